#pragma once
// Rows of another project file taken into the current sheet (导入公路造价文件, Frmgcl mode "1"): the
// source's estimate rows listed in sheet order, and the chosen rows read with every detail line
// into a row clipboard that the sheet's row importer (drzm) pastes.

#include "sheet/clipboard/rowclipboard.h"
#include "store/database.h"

#include <QString>

#include <vector>

namespace ostrel::exchange {

// One estimate row of the source as the list shows it.
struct SourceRow {
  qint64 id = 0;
  int lbid = 0;  // depth: the list's outline level
  QString deh, lb, mc, dw;
  double gcl = 0, dj = 0, hj = 0;
};

// The file name the copies of source projects stand for: each copy is a temporary file of that
// target in the system's temporary folder (store/temporaryfiles.h), swept at the next start when
// the program that made it is gone.
inline const QString kSourceCopyName = QStringLiteral("ostrel-source.qzgl");

// The source project opened with the project key as a copy in the temporary folder (store::StoreError
// when it cannot be); the caller removes the copy (its path()) after closing it.
store::Database openSourceProject(const QString& path);

// The estimate rows (sheet 1 only) of every unit of the source, unit by unit in the order of the
// project tree, each unit's rows depth-first in their sheet order.
std::vector<SourceRow> sourceRows(const store::Database& source);

// The rows with the given ids read from the source with their detail lines, as a copy (not a cut)
// of sheet 1 for drzm.
sheet::RowClipboard sourceClipboard(const store::Database& source, const std::vector<qint64>& ids);

}  // namespace ostrel::exchange
