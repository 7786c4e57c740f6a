/*
 * Fills a cross table with resources down the rows and four sub-items of the estimate across the
 * columns, then adds fee lines below. Each part of the report takes its own four slots;
 * consumption comes from hlb, quantities and fees from tjb, prices from the rows themselves.
 * Unused rows are dropped before the numbering, and the appended lines come after it, so they get
 * no number. A group owns four columns from 定额量1 on: consumption, quantity, quota amount, market
 * amount.
 */
#include "report/crosstable.h"

#include "report/partparameters.h"
#include "store/values.h"

#include <QHash>

#include <array>
#include <utility>

namespace ostrel::report {

namespace {

using Amounts = std::array<double, 3>;  // quantity, quota amount, market amount

struct SubItem {
  qint64 id = 0;
  double gcl = 0;
  QHash<QString, double> consumption;  // code → shl × xs over the row's non-mix lines
};

SubItem loadSubItem(const store::Database& db, qint64 id, int sy) {
  SubItem sub;
  sub.id = id;
  sub.gcl = val(db.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id = ? AND sy = ?"), {id, sy}));
  // Codes are folded to lower case here and where they are looked up, and several lines of one
  // code add up: 0.2 and 0.3 give 0.5.
  for (const store::Row& line : db.query(QStringLiteral("SELECT cjid, shl * xs FROM hlb WHERE id = ? AND cjlb <> 4"), {id})) {
    sub.consumption[line[0].toString().toLower()] += val(line[1]);
  }
  return sub;
}

double feeAmount(const store::Database& db, qint64 id, int sy, int fee) {
  // The number becomes part of a column name, fee 3 reading f3, so it is checked against the table
  // before it goes into the query; an unknown fee counts as 0.
  if (fee < 1 || !db.hasColumn(QStringLiteral("tjb"), QStringLiteral("f%1").arg(fee))) return 0;
  return val(db.scalar(QStringLiteral("SELECT f%1 FROM tjb WHERE id = ? AND sy = ?").arg(fee), {id, sy}));
}

}  // namespace

// The point is tried before the dash: 1001.1 gives 1001, and 12-3.4 gives 12-3 rather than 12.
QString baseCode(const QString& code) {
  for (const QChar sep : {QLatin1Char('.'), QLatin1Char('-')}) {
    if (const int at = code.indexOf(sep); at >= 0) return code.left(at);
  }
  return code;
}

void sectionBudgetTable(FeedState& s) {
  const int d1 = s.pos(QStringLiteral("定额量1"));
  if (d1 <= 0) return;
  const store::Database& db = s.doc.gcdb;
  const int sy = s.doc.dqsy;
  const int part = s.doc.bbpart;
  const QHash<int, qint64> slotIds = subItemSlots(db, sy);

  std::array<std::optional<SubItem>, 4> groups;
  for (int g = 0; g < 4; ++g) {
    // Slots count from 1 across the parts: part 2 shows slots 5 to 8. A slot without a sub-item
    // leaves its group empty, and the loops below skip it.
    if (const auto it = slotIds.constFind(1 + g + (part - 1) * 4); it != slotIds.constEnd()) groups[g] = loadSubItem(db, *it, sy);
  }
  const Parameter* unit4 = s.report.parameter(QStringLiteral("单位4"));
  const bool totalMode = !unit4 || unit4->asText() == QStringLiteral("合计");

  // The totals of the section item whose total column this part shows: over all its sub-items,
  // whichever parts they fall on, so a part generated again (printing, export) adds nothing twice.
  QHash<QString, Amounts> totals;
  QHash<int, double> feeTotals;
  std::vector<SubItem> sectionSubs;
  if (totalMode) {
    // Starts at the part's last slot and steps back over unused ones; the sub-item found decides
    // whose section is totalled.
    int last = 4 * part;
    while (last >= 1 && !slotIds.contains(last)) --last;
    if (last >= 1) {
      const auto section = db.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {slotIds.value(last)});
      for (const store::Row& sub : db.query(QStringLiteral("SELECT id FROM tjb WHERE sybh = ? AND +sy = ? AND lb IN ('子目', '估价') ORDER BY syid"),
                                            {section, sy})) {
        sectionSubs.push_back(loadSubItem(db, sub[0].toLongLong(), sy));
      }
    }
  }

  const int quotaPrice = s.pos(QStringLiteral("定额单价"));
  const int marketPrice = s.pos(QStringLiteral("市场单价"));
  // A derived code (1001.1) adds into its base code's totals at its own prices; a code the form
  // does not list is not totalled.
  QHash<QString, std::pair<double, double>> prices;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    prices.insert(s.get(row, QStringLiteral("编码")).toLower(), {s.table.number(row, quotaPrice), s.table.number(row, marketPrice)});
  }
  // Runs upwards because rows are removed on the way, which would shift the rows still to be
  // visited.
  for (int row = s.table.lastRow(); row >= 1; --row) {
    const QString code = s.get(row, QStringLiteral("编码"));
    const QString key = code.toLower();
    const double dedj = s.table.number(row, quotaPrice);
    const double scdj = s.table.number(row, marketPrice);
    bool used = false;
    for (int g = 0; g < 4; ++g) {
      if (!groups[g]) continue;
      const SubItem& sub = *groups[g];
      const auto k = sub.consumption.constFind(key);
      const double consumption = k == sub.consumption.constEnd() ? 0 : *k;
      // Quantity 10 and consumption 0.5 make q 5; at prices 20 and 30 the amounts are 100 and 150.
      const double q = sub.gcl * consumption;
      if (k != sub.consumption.constEnd()) used = true;
      const int c = d1 + 4 * g;
      s.table.setCell(row, c, numberText(consumption));
      s.table.setCell(row, c + 1, numberText(q));
      s.table.setCell(row, c + 2, numberText(q * dedj));
      s.table.setCell(row, c + 3, numberText(q * scdj));
    }
    const QString base = baseCode(code);
    if (totalMode && isNumeric(base)) {
      Amounts sum{0, 0, 0};
      for (const SubItem& sub : sectionSubs) {
        for (auto it = sub.consumption.constBegin(); it != sub.consumption.constEnd(); ++it) {
          const auto price = prices.constFind(it.key());
          if (price == prices.constEnd() || baseCode(it.key()) != base.toLower()) continue;
          const double q = sub.gcl * it.value();
          sum[0] += q;
          sum[1] += q * price->first;
          sum[2] += q * price->second;
        }
      }
      // The totals take the last three columns of the fourth group and so are written after the
      // group loop.
      for (int k = 0; k < 3; ++k) s.table.setCell(row, d1 + 13 + k, numberText(sum[k]));
      // In this mode the market total decides whether a row with a numeric base code stays, even
      // if this part's sub-items do not use it; rows with other codes go by their use in the four
      // groups.
      if (sum[2] == 0) s.table.removeRow(row);
    } else if (!used) {
      s.table.removeRow(row);
    }
  }

  const int seq = s.pos(QStringLiteral("序号"));
  if (seq > 0) {
    for (int row = 1; row <= s.table.lastRow(); ++row) s.table.setCell(row, seq, QString::number(row));
  }
  const bool bill = s.title.contains(QStringLiteral("清单"));
  const auto append = [&s](const QString& name, const QString& unit) {
    const int row = s.table.rows();
    s.table.insertRow(row);
    s.put(row, QStringLiteral("名称"), name);
    s.put(row, QStringLiteral("单位"), unit);
    return row;
  };
  if (bill) {
    append(QStringLiteral("其他材料费"), QStringLiteral("元"));
    append(QStringLiteral("其他机械使用费"), QStringLiteral("元"));
  }

  const auto lines = db.query(QStringLiteral("SELECT \"row\", mc FROM zjb WHERE fy = ? AND sc <> 0 ORDER BY sc"), {QString::number(sy)});
  if (lines.empty()) return;
  append(QString(), QString());
  // A fee line has one amount, the sub-item's: it shows under 金额 alone (a 定额金额 beside it would
  // only repeat it).
  for (const store::Row& line : lines) {
    const int fee = static_cast<int>(val(line[0]));
    const int row = append(line[1].toString(), QStringLiteral("元"));
    for (int g = 0; g < 4; ++g) {
      if (groups[g]) s.table.setCell(row, d1 + 4 * g + 3, numberText(feeAmount(db, groups[g]->id, sy, fee)));
    }
    if (totalMode) {
      double total = 0;
      for (const SubItem& sub : sectionSubs) total += feeAmount(db, sub.id, sy, fee);
      s.table.setCell(row, d1 + 15, numberText(total));
    }
  }
  if (!bill) return;
  // The fee line with the highest sc ends the list and is renamed 合计; the unit prices below divide
  // its amounts.
  const int sumRow = s.table.lastRow();
  s.put(sumRow, QStringLiteral("名称"), QStringLiteral("合计"));
  const int unitPrice = append(QStringLiteral("单位单价"), QStringLiteral("元"));
  const Parameter* itemUnit = s.report.parameter(QStringLiteral("分项单位"));
  const int perItem = append(QStringLiteral("每") + (itemUnit ? itemUnit->asText() : QString()) + QStringLiteral("单价"), QStringLiteral("元"));
  const Parameter* itemQty = s.report.parameter(QStringLiteral("分项数量"));
  for (int g = 0; g < 4; ++g) {
    const double quota = s.table.number(sumRow, d1 + 4 * g + 3);
    const Parameter* qty = s.report.parameter(QStringLiteral("数量%1").arg(g + 1));
    if (qty && qty->asFloat() != 0) s.table.setCell(unitPrice, d1 + 4 * g + 3, numberText(quota / qty->asFloat()));
    if (itemQty && itemQty->asFloat() != 0) s.table.setCell(perItem, d1 + 4 * g + 3, numberText(quota / itemQty->asFloat()));
  }
  // The sum stops at d1 + 11, short of the total column it is written to, and replaces what the
  // loop may have put there for the fourth group.
  s.table.setCell(unitPrice, d1 + 15, numberText(s.table.sum(unitPrice, d1 + 3, unitPrice, d1 + 11)));
}

}  // namespace ostrel::report
