#pragma once
// The content of some estimate rows (their resource lines hlb and conversion records hsb) kept as
// it was, so that a change of that content can be undone as one step.

#include "document/docslot.h"
#include "store/database.h"

#include <vector>

namespace ostrel::content {

struct ContentSnapshot {
  std::vector<qint64> ids;           // the rows whose content is kept
  std::vector<store::Row> hlb, hsb;  // their records, every column
  bool empty() const { return ids.empty(); }
};

ContentSnapshot takeContent(const store::Database& db, const std::vector<qint64>& ids);

// Replaces the content of the snapshot's rows by the kept records (one transaction).
void restoreContent(const store::Database& db, const ContentSnapshot& snapshot);
// The same for rows of a sheet (1 or 10) of the unit in use, each marked to be costed from its
// lines again (content/lineprices.h).
void restoreContent(DocSlot& doc, int sheet, const ContentSnapshot& snapshot);

}  // namespace ostrel::content
