#pragma once
// The budget handbook: pages of reference tables in the table yssc of the formula database
// Ostrel公式.gsk, each page its cells as clip text (tabs between cells, carriage returns between
// rows, row 0 and column 0 included) and its column widths in twips ("w\w\...").

#include "store/database.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ostrel::library {

// A page of the tree; parent indexes an earlier page (-1 at the top).
struct BudgetPageNode {
  QString mc;
  int parent = -1;
};

struct BudgetPage {
  QString mc;
  QString txt;  // rows separated by "\n" (as the grid's clip text)
  std::vector<int> widths;  // twips per column from column 0; 0 where the stored item is no number
};

class BudgetHandbook {
 public:
  // Opens the formula database with the handbook key; raises store::StoreError when it cannot.
  static BudgetHandbook open(const QString& path);

  // The pages in stored order, each placed by the trimmed length of its code (4 top, 8 under the
  // last top page, 12 under the last 8-character page, other lengths under the last 12-character
  // page); a page whose name repeats an earlier one's is left out.
  std::vector<BudgetPageNode> pages() const;
  // The first page of that name.
  std::optional<BudgetPage> page(const QString& mc) const;
  // Stores the cells and widths into the first page of that name.
  void save(const BudgetPage& page);

 private:
  explicit BudgetHandbook(store::Database db) : db_(std::move(db)) {}
  store::Database db_;
};

// Whether a cell matches the searched text: equal to it with wholeCell, else containing it;
// compared in lower case unless caseSensitive.
bool handbookCellMatches(const QString& cell, const QString& text, bool wholeCell, bool caseSensitive);

}  // namespace ostrel::library
