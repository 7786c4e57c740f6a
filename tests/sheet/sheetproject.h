#pragma once
// A project file with both estimate sheets of its unit built from the rows a test adds, for the
// tests of row operations on the sheets (clipboard, moving, merging).

#include "calc/operation.h"
#include "calc/projectfixture.h"
#include "followfigures.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "store/numbers/values.h"

namespace ostrel::test {

// A project with its sheets built; rows are added by the test and the sheets built again.
class SheetProject : public ProjectFixture {
 public:
  // The unit's fee program has one line: a row's total is its market-price cost times its quantity.
  SheetProject() : s1(1), s10(10) {
    doc.ckslot = QStringLiteral("0");
    feeLine(doc.dqsy, 1, QStringLiteral("(scrgf+scclf+scjxf)*gcl"), QStringLiteral("hj"));
  }
  void build() {
    sheet::settjb(doc, s1, s10);
    s1.grid().outline(-1);
  }
  int at(qint64 id) const { return s1.findRow(id); }
  void select(qint64 from, qint64 to) {
    s1.grid().setRow(at(from));
    s1.grid().setSelection(at(to), 2);
  }
  // A sub-item costed from one resource line (market price × consumption).
  void subItem(qint64 id, qint64 parent, int lbid, double quantity, const QString& code, double price, double shl) {
    row(M({{"id", id}, {"sybh", parent}, {"lbid", lbid}, {"lb", "子目"}, {"deh", "1-1-" + QString::number(id)},
           {"mc", "子目" + QString::number(id)}, {"dw", "m3"}, {"gcl", quantity}}));
    insert(QStringLiteral("hlb"), M({{"id", id}, {"lb", doc.dqsy}, {"cjid", code}, {"mc", code}, {"cjlb", 2}, {"dedj", price},
                                     {"scdj", price}, {"shl", shl}, {"xs", 1}}));
  }
  // Runs the writes as one command of the write path (calc/operation.h), as the window does.
  template <typename Write>
  void command(Write&& write) {
    calc::Operation op(doc);
    write();
    op.commit();
  }
  // 造价计算 of the estimate.
  void recalculate() {
    command([this] { calc::markSheetRecalculation(doc, doc.dqsy, 1); });
  }
  // Every stored cell of the unit's rows and its information values, to compare two ways of
  // computing the same unit.
  QStringList figures() const {
    QStringList rows;
    for (const store::Row& r : doc.gcdb.query(QStringLiteral("SELECT * FROM tjb WHERE sy = ? ORDER BY id"), {doc.dqsy})) {
      QStringList cells;
      for (const QVariant& v : r.values()) cells << (v.isNull() ? QStringLiteral("∅") : v.toString());
      rows << cells.join(QLatin1Char('|'));
    }
    for (const store::Row& r : doc.gcdb.query(QStringLiteral("SELECT bl, nr FROM gcxx WHERE sy = ? ORDER BY bl"), {doc.dqsy})) {
      rows << r[0].toString() + QLatin1Char('=') + r[1].toString();
    }
    return rows;
  }
  int rowCountOf() const { return doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(); }
  double hj(qint64 id) const { return number(id, QStringLiteral("hj")); }
  int lines(const QString& table, qint64 id) const {
    return doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE id = ?").arg(table), {id}).toInt();
  }

  sheet::SheetGrid s1;
  sheet::SheetGrid s10;
  FollowFigures follow{doc, {&s1, &s10}};  // the sheets follow the commits
};

}  // namespace ostrel::test
