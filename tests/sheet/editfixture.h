#pragma once
// A document with its two sheets built for the editing tests: the shipped budget template opened as
// the document of slot 0 (unit 2), rows added by the test, the sheets built from them; what the
// edits mark to be computed (calc/staleness.h) is read back instead of running the engine.

#include "calc/enginestate.h"
#include "calc/staleness.h"
#include "sheet/editing/celledit.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/sheetfixture.h"
#include "store/numbers/values.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace ostrel::test {

// A row marked to be computed: 'c' costed from its lines, 'b' rebuilt as a leaf, 's' summed from
// its children, with its id.
using Mark = std::pair<char, qint64>;

class EditFixture : public SheetFixture {
 public:
  EditFixture() : s1(1), s10(10) {}

  // Builds both sheets from tjb; the current row becomes the row id (when given).
  void build(qint64 current = 0) {
    sheet::settjb(doc, s1, s10);
    s1.grid().outline(-1);
    if (current) s1.grid().setRow(row(current));
  }
  int row(qint64 id, int bg = 1) const { return (bg == 10 ? s10 : s1).findRow(id); }
  QString cell(qint64 id, int col, int bg = 1) const { return (bg == 10 ? s10 : s1).grid().text(row(id, bg), col); }

  // Types text into a cell of sheet 1 and commits it as the grid does.
  sheet::SheetEdit edit(qint64 id, int col, const QString& text, const sheet::QuantityEntry& quantity = {}) {
    const int r = row(id);
    const QString old = s1.grid().text(r, col);
    s1.grid().setText(r, col, text);
    return sheet::afterEdit(doc, s1, r, col, old, quantity);
  }
  // The rows marked to be computed, in the order marked.
  std::vector<Mark> marked() const {
    std::vector<Mark> out;
    for (const calc::StaleRow& r : calc::engine(doc).staleRows) out.emplace_back(r.costing == 0 ? 's' : r.costing == 5 ? 'b' : 'c', r.id);
    return out;
  }
  QVariant field(qint64 id, const char* column) const {
    return db().scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(QLatin1String(column)), {id});
  }
  void set(qint64 id, const char* column, const QVariant& value) const {
    db().execute(QStringLiteral("UPDATE tjb SET %1 = ? WHERE id = ?").arg(QLatin1String(column)), {value, id});
  }
  void addLine(qint64 id, const QString& cjid, double shl = 1, double scdj = 0, int cjlb = 2, const QString& mc = QString()) const {
    db().execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, shl, scdj, dedj, cjlb) VALUES (?, 2, ?, ?, ?, ?, ?, ?)"),
                 {id, cjid, mc, shl, scdj, scdj, cjlb});
  }
  int count(const QString& table, qint64 id) const {
    return db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id = ?").arg(table), {id}).toInt();
  }

  sheet::SheetGrid s1;
  sheet::SheetGrid s10;
};

}  // namespace ostrel::test
