#pragma once
// The resource lines of the project (hlb) read in one pass for a run of parts, so that each part
// takes its sub-items' lines from memory instead of looking every sub-item's lines up. A line keeps
// what the per-part totals read of it: its code, its category, its consumption shl × xs and the
// factors shl and xs, with the types SQLite gives them.

#include "report/forms/directcosts.h"
#include "store/database.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <span>
#include <vector>

namespace ostrel::report {

struct BookLine {
  int code = 0;            // the index of its code in LineBook::codes
  int category = 0;        // cjlb as readLine reads it
  double consumption = 0;  // shl × xs as readLine reads it
  double shl = 0, xs = 0;  // null where shlReal, xsReal are false
  bool taken = false;      // cjlb <> 4 holds (a whole-number category other than 4)
  bool reproduced = true;  // its code is text, its category a whole number or null, shl and xs reals or null
  bool shlReal = false, xsReal = false;
};

class LineBook {
 public:
  // Every line whose row id is a whole number, by id in line order (stid).
  explicit LineBook(const store::Database& db);

  struct Code {
    QByteArray stored;  // as SQLite gives it
    QString text;       // as readLine reads it
  };
  const std::vector<Code>& codes() const { return codes_; }
  // The lines of the row of that id, in line order; none when it has none.
  std::span<const BookLine> of(qint64 id) const;

 private:
  std::vector<Code> codes_;
  std::vector<BookLine> lines_;                    // grouped by row id
  QHash<qint64, std::pair<size_t, size_t>> rows_;  // row id → [first, last) of its lines
};

}  // namespace ostrel::report
