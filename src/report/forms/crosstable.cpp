/*
 * Fills the section budget form, where resources run down and the sub-items of one part run
 * across, four to a part. The prices are read from the rows first, since they value both the
 * sub-item columns and the section totals, and the same rows are then filled, thinned out and
 * numbered. Fee lines go below them with amounts taken from the sub-items' own records. On a bill
 * form the last fee line becomes the sum from which the closing unit price rows are divided.
 */
#include "report/forms/crosstable.h"

#include "report/data/partparameters.h"
#include "report/forms/cents.h"
#include "report/forms/directcosts.h"
#include "report/reportstate.h"
#include "store/numbers/values.h"

#include <QHash>

#include <array>
#include <optional>

namespace ostrel::report {

namespace {

// A column name cannot be bound as a query value, so it is built from the number after checking
// that tjb has it. A fee below 1 or without a column counts as 0.
double feeAmount(const store::Database& db, qint64 id, int sy, int fee) {
  if (fee < 1 || !db.hasColumn(QStringLiteral("tjb"), QStringLiteral("f%1").arg(fee))) return 0;
  return val(db.scalar(QStringLiteral("SELECT f%1 FROM tjb WHERE id = ? AND sy = ?").arg(fee), {id, sy}));
}

}  // namespace

// Group g takes four columns from d1 + 4g: consumption, quantity, quota amount and market amount.
// The section total uses d1 + 13 to d1 + 15, which are also the last three columns of group 3.
void sectionBudgetTable(FeedState& s) {
  const int d1 = s.pos(QStringLiteral("定额量1"));
  if (d1 <= 0) return;
  const store::Database& db = s.doc.gcdb;
  const int sy = s.doc.dqsy;
  const int part = reportState(s.doc).bbpart;
  const int decimals = decimalsOf(s.doc.xsfmt);
  const QHash<int, qint64> slotIds = subItemSlots(db, sy);

  const int quotaPrice = s.pos(QStringLiteral("定额单价"));
  const int marketPrice = s.pos(QStringLiteral("市场单价"));
  // Each line is valued at the prices the form lists for its code.
  PriceList prices;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    prices.insert(s.get(row, QStringLiteral("编码")).toLower(), {s.table.number(row, quotaPrice), s.table.number(row, marketPrice)});
  }

  std::array<std::optional<SubItemCost>, 4> groups;
  for (int g = 0; g < 4; ++g) {
    // Slots count on across the parts: part 2 takes slots 5 to 8. A slot with no sub-item leaves
    // its group empty, and its columns are not written.
    if (const auto it = slotIds.constFind(1 + g + (part - 1) * 4); it != slotIds.constEnd()) groups[g] = subItemCost(db, *it, sy, prices, decimals);
  }
  const Parameter* unit4 = s.report.parameter(QStringLiteral("单位4"));
  // Without the parameter 单位4, or when it reads 合计, the fourth group shows the section total.
  const bool totalMode = !unit4 || unit4->asText() == QStringLiteral("合计");

  // The totals of the section item whose total column this part shows: over all its sub-items,
  // whichever parts they fall on, so a part generated again (printing, export) adds nothing twice.
  // Each code adds up its own lines as the groups print them, a derived code (1001.1) on its own
  // row at its own price.
  CostTotals totals;
  std::vector<qint64> sectionSubs;
  if (totalMode) {
    // The last filled slot up to this part's end names the section: with slots 5 and 6 filled on
    // part 2, the search goes 8, 7, 6.
    int last = 4 * part;
    while (last >= 1 && !slotIds.contains(last)) --last;
    if (last >= 1) {
      const auto section = db.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {slotIds.value(last)});
      for (const store::Row& sub : db.query(QStringLiteral("SELECT id FROM tjb WHERE sybh = ? AND +sy = ? AND lb IN ('子目', '估价') ORDER BY syid"),
                                            {section, sy})) {
        sectionSubs.push_back(sub[0].toLongLong());
      }
      totals = costTotals(db, sectionSubs, sy, prices, decimals);
    }
  }

  // Runs from the bottom up because removing a row shifts those below it, which have already been
  // handled.
  for (int row = s.table.lastRow(); row >= 1; --row) {
    const QString key = s.get(row, QStringLiteral("编码")).toLower();
    bool used = false;
    for (int g = 0; g < 4; ++g) {
      if (!groups[g]) continue;
      const CostLine* l = groups[g]->line(key);
      used = used || l;
      const int c = d1 + 4 * g;
      s.table.setCell(row, c, numberText(l ? l->consumption : 0));
      s.table.setCell(row, c + 1, numberText(l ? l->quantity : 0));
      s.table.setCell(row, c + 2, centsText(l ? l->quota : 0));
      s.table.setCell(row, c + 3, centsText(l ? l->market : 0));
    }
    if (totalMode) {
      const CostLine t = totals.byCode.value(key);
      s.table.setCell(row, d1 + 13, numberText(roundHalfAway(t.quantity, 3)));
      s.table.setCell(row, d1 + 14, centsText(t.quota));
      s.table.setCell(row, d1 + 15, centsText(t.market));
      // The section total decides here, so a resource used only by sub-items on another part keeps
      // its row.
      if (t.market == 0 && t.quantity == 0) s.table.removeRow(row);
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

  // Each line's "row" is the number of its fee column in tjb, and sc sets the printing order.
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
      qint64 total = 0;
      // Each sub-item is converted to cents before adding: two amounts of 10.333 give 20.66, not
      // 20.666.
      for (const qint64 sub : sectionSubs) total += toCents(feeAmount(db, sub, sy, fee));
      s.table.setCell(row, d1 + 15, centsText(total));
    }
  }
  if (!bill) return;
  // The fee line with the highest sc is the last row at this point, and it is renamed as the sum.
  const int sumRow = s.table.lastRow();
  s.put(sumRow, QStringLiteral("名称"), QStringLiteral("合计"));
  const int unitPrice = append(QStringLiteral("单位单价"), QStringLiteral("元"));
  const Parameter* itemUnit = s.report.parameter(QStringLiteral("分项单位"));
  const int perItem = append(QStringLiteral("每") + (itemUnit ? itemUnit->asText() : QString()) + QStringLiteral("单价"), QStringLiteral("元"));
  const Parameter* itemQty = s.report.parameter(QStringLiteral("分项数量"));
  for (int g = 0; g < 4; ++g) {
    const double quota = s.table.number(sumRow, d1 + 4 * g + 3);
    const Parameter* qty = s.report.parameter(QStringLiteral("数量%1").arg(g + 1));
    // An amount of 1200 with 数量1 at 10 gives 120, and with 分项数量 at 4 gives 300 in the row below. A
    // missing or zero quantity leaves the cell unwritten.
    if (qty && qty->asFloat() != 0) s.table.setCell(unitPrice, d1 + 4 * g + 3, numberText(quota / qty->asFloat()));
    if (itemQty && itemQty->asFloat() != 0) s.table.setCell(perItem, d1 + 4 * g + 3, numberText(quota / itemQty->asFloat()));
  }
  s.table.setCell(unitPrice, d1 + 15, numberText(s.table.sum(unitPrice, d1 + 3, unitPrice, d1 + 11)));
}

}  // namespace ostrel::report
