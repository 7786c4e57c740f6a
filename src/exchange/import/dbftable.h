#pragma once
// dBASE and FoxPro tables (.dbf) read as a source table.
//
// Texts are decoded in the code page that the header's language-driver byte names (0x4D and 0x7A:
// GBK, 0x4F and 0x78: Big5, …), else in the one a .cpg file beside the table names, else in the one
// that all the table's texts together show (likelyUtf8: UTF-8, else GB18030), so that short GBK
// texts whose bytes are valid UTF-8 too ("片石", "水") are read like the rest of the table.
// Numbers come from character fields (N, F) as written and from Visual FoxPro's binary fields (B
// double, I integer, Y currency) as the program writes numbers; dates as "2026-12-15". Memo texts are
// read from the .fpt or .dbt beside the table; when that file is missing or damaged the cells are
// left empty and named in the table's unreadable cells. FoxPro's hidden _NULLFLAGS column is left
// out and its null marks give empty cells. Deleted and wholly empty records are left out.

#include "exchange/import/importsource.h"

namespace ostrel::exchange {

SourceTable readDbf(const QString& path);

}  // namespace ostrel::exchange
