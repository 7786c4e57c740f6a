#pragma once
// Units 1 and 3 under one construction project, each a total row over a sub-item with labour 100
// and quantity 2 (unit 1) or 3 (unit 3), and a fee program doubling the labour; every figure stale.

#include "calc/projectfixture.h"
#include "calc/staleness.h"

#include <QStringList>

#include <map>

namespace ostrel::test {

struct TwoUnits {
  ProjectFixture project{1};
  std::map<int, qint64> top;   // each unit's total row
  std::map<int, qint64> item;  // each unit's sub-item

  TwoUnits() {
    project.insert(QStringLiteral("xmb"), M({{"id", 5}, {"id1", 0}, {"mc", "建设项目"}, {"lb", 1}}));
    for (const int unit : {1, 3}) {
      project.insert(QStringLiteral("xmb"), M({{"id", unit}, {"id1", 5}, {"mc", QStringLiteral("合同段%1").arg(unit)}, {"lb", 2}, {"bh", unit}}));
      project.doc.dqsy = unit;
      top[unit] = project.row(M({{"lb", "合计"}, {"lbid", 1}, {"gcl", 1.0}, {"bl", "zzj"}}));
      item[unit] = project.row(M({{"lb", "子目"}, {"lbid", 2}, {"sybh", top[unit]}, {"gcl", unit == 1 ? 2.0 : 3.0}}));
      project.resource(item[unit], 1, 100, 100, 1);
      project.info(unit, QStringLiteral("zzj"), QString());
      project.feeLine(unit, 1, QStringLiteral("rgf*gcl"), QString());
      project.feeLine(unit, 2, QStringLiteral("f1*2"), QStringLiteral("hj"));
    }
    project.doc.dqsy = 1;
    calc::markEveryUnitStale(project.doc, calc::Derived::MaterialSheet);
  }

  double hj(qint64 id) const { return project.number(id, QStringLiteral("hj")); }

  // Every stored figure the recalculation may write.
  QStringList figures() const {
    QStringList out;
    for (const char* table : {"tjb", "gcxx", "xtbl", "rcj", "cjb", "hlb"}) {
      for (const auto& row : project.doc.gcdb.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)))) {
        QStringList cells;
        for (const QVariant& v : row.values()) cells << v.toString();
        out << QLatin1String(table) + u':' + cells.join(u'|');
      }
    }
    return out;
  }
};

}  // namespace ostrel::test
