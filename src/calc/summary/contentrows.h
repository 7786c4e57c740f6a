#pragma once
// The unit's content rows whose resource lines the summary adds up (calc/summary/summarylines.h):
// each row's id with its quantity as stored. A reading of the unit's rows made for another purpose
// can gather them on its way (UnitSums::readAhead), so that the summary's reading ahead scans only
// the lines, not the rows once more.

#include "calc/rows/sqlproduct.h"

#include <QString>

#include <future>
#include <optional>
#include <vector>

namespace ostrel::calc {

struct ContentRow {
  qint64 id;
  SqlNumber gcl;
};

// The kinds of the rows whose lines the summary counts: sub-items, estimated sub-items and the rows
// that stand for one resource. A 配合比 row shows a mix's make-up, which the mix's own line counts.
// As a list for a query: ('子目', '估价', …).
const QString& summaryContentKinds();

// Whether column i of the statement's row holds one of those kinds as the summary's query finds
// it (the column's NOCASE collation leaves these kinds, which hold no ASCII letter, to their bytes;
// a blob or a number is none).
bool isSummaryContentKind(const store::Statement& st, int i);

// The content rows of stretches of rowids read apart, in rowid order, each given when its reading
// has ended; none for a stretch whose reading failed.
using ContentRowsAhead = std::vector<std::future<std::optional<std::vector<ContentRow>>>>;

}  // namespace ostrel::calc
