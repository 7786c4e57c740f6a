/*
 * Fills the scratch lists behind a resource query and reworks its loaded rows.
 * prepareResourceLists must run before the query: temp.rcjsl holds content rows with their
 * quantities, temp.rcjsl1 the consumption per resource summed from it, and managementFee reads
 * temp.rcjsl again afterwards. sortResources then recodes and sorts the rows, can put sub-items on
 * top, and answers the first resource row, which groupResources takes as its starting row.
 */
#include "exchange/excel/templateresources.h"

#include "document/projectoption.h"
#include "report/data/resourcecolumns.h"
#include "report/forms/detailrows.h"
#include "report/shownreport.h"
#include "store/numbers/values.h"

namespace ostrel::exchange {

namespace {

using report::FeedState;

using namespace report::resourcecolumns;

// The unit's sub-items above the resources, in sheet order; answers the row below them.
int subItems(FeedState& s) {
  std::vector<store::Row> items;
  try {
    items = s.doc.gcdb.query(QStringLiteral("SELECT deh, mc, dw, gcl, dj, hj FROM tjb WHERE sy = ? AND lb = '子目' ORDER BY bg, syid"),
                             {s.doc.dqsy});
  } catch (const store::StoreError&) {
    return 1;
  }
  int row = 1;
  for (const store::Row& item : items) {
    const QString deh = item[0].toString();
    if (deh.isEmpty()) continue;
    // Each insert pushes the resources down one row: three items with codes fill rows 1 to 3 and
    // the answer is 4.
    s.table.insertRow(row);
    s.put(row, kCode, deh);
    s.put(row, kSeq, deh);
    s.put(row, kName, item[1].toString());
    s.put(row, kUnit, item[2].toString());
    s.put(row, kQty, report::cellText(item[3]));
    s.put(row, kMarketPrice, report::cellText(item[4]));
    s.put(row, kMarket, report::cellText(item[5]));
    ++row;
  }
  return row;
}

// The management-fee line: the quota amount of the unit's management-fee lines, its price that
// amount per unit of the line's consumption.
void managementFee(FeedState& s, int first) {
  QVariant glf;
  try {
    // In temp.rcjsl shl holds the row id and cjid the quantity. A row of quantity 10 with shl 2,
    // xs 1.1 and dedj 3 adds 10 * 2 * 1.1 * 3 = 66.
    glf = s.doc.gcdb.scalar(QStringLiteral("SELECT sum(rcjsl.cjid * hlb.shl * hlb.xs * hlb.dedj) FROM temp.rcjsl "
                                           "CROSS JOIN main.hlb ON hlb.id = rcjsl.shl WHERE hlb.cjid = 'glf'"));
  } catch (const store::StoreError&) {
    return;
  }
  // The sum is NULL when no glf line matches; the table then stays as it is.
  if (glf.isNull()) return;
  const double fee = val(glf);
  for (int row = first; row <= s.table.lastRow(); ++row) {
    if (s.get(row, kName) != QStringLiteral("管理费")) continue;
    const double quantity = val(s.get(row, kQty));
    // A zero quantity cannot divide the fee, so the price stays as loaded while both amounts are
    // still set.
    if (quantity != 0) s.put(row, kMarketPrice, numberText(fee / quantity));
    s.put(row, kQuota, numberText(fee));
    s.put(row, kMarket, numberText(fee));
  }
}

}  // namespace

bool isResourceList(const QString& source) {
  return source.contains(QStringLiteral("rcjsl")) && !(source.contains(QStringLiteral("cjb")) && source.contains(QStringLiteral("rcjsl.shl")));
}

void prepareResourceLists(report::ScratchTables& scratch, const DocSlot& doc) {
  if (!scratch.make(QStringLiteral("rcjsl")) || !scratch.make(QStringLiteral("rcjsl1"))) return;
  const store::Database& db = doc.gcdb;
  if (const std::optional<report::ChosenSubItem> chosen = report::chosenSubItem(doc)) {
    db.execute(QStringLiteral("INSERT INTO temp.rcjsl (shl, cjid) SELECT id, gcl FROM main.tjb WHERE deh = ?"), {chosen->code});
  } else {
    db.execute(QStringLiteral("INSERT INTO temp.rcjsl (shl, cjid) SELECT id, gcl FROM main.tjb t WHERE sy = ? "
                              "AND EXISTS (SELECT 1 FROM main.hlb WHERE hlb.id = t.id)"),
               {doc.dqsy});
  }
  // Here cjid is the resource code. Two rows of quantity 10 and 5 using one code with shl 2 and 4
  // at xs 1 give 10 * 2 + 5 * 4 = 40.
  db.execute(QStringLiteral("INSERT INTO temp.rcjsl1 (cjid, shl) SELECT hlb.cjid, sum(rcjsl.cjid * hlb.shl * hlb.xs) "
                            "FROM temp.rcjsl CROSS JOIN main.hlb ON hlb.id = rcjsl.shl GROUP BY hlb.cjid"));
  if (!doc.xtcs[kWithManagementFee]) db.execute(QStringLiteral("DELETE FROM temp.rcjsl1 WHERE cjid = 'glf'"));
  db.execute(QStringLiteral("DELETE FROM temp.rcjsl1 WHERE cjid LIKE '%tz'"));
}

int sortResources(FeedState& s) {
  if (const int seq = s.pos(kSeq); seq > 0) {
    // Mixes from the first one down count as materials.
    if (const int mix = s.table.find(seq, QStringLiteral("4")); mix > 0) {
      for (int row = mix; row <= s.table.lastRow(); ++row) {
        if (s.table.cell(row, seq) == QLatin1String("4")) s.table.setCell(row, seq, QStringLiteral("2"));
      }
    }
    // Sorting follows the recoding, so categories 1, 4, 3, 2 end as 1, 2, 2, 3. It precedes
    // subItems, whose codes go into the sequence column and must not be sorted in with the
    // categories.
    s.table.sortRows(seq);
  }
  const std::optional<report::ChosenSubItem> chosen = report::chosenSubItem(s.doc);
  const int first = s.doc.xtcs[kWithSubItems] && !chosen ? subItems(s) : 1;
  if (chosen && chosen->quantity != 0) {
    // The chosen sub-item's list is per unit of it, as its report shows it.
    for (int row = first; row <= s.table.lastRow(); ++row) {
      // A consumption of 40 for a quantity of 8 becomes 5. The market price is not among these
      // columns, being a price and not a total.
      for (const QString& column : {kQty, kQuota, kMarket}) {
        if (s.has(column)) s.put(row, column, numberText(val(s.get(row, column)) / chosen->quantity));
      }
    }
  }
  if (s.doc.xtcs[kWithManagementFee]) managementFee(s, first);
  return first;
}

void groupResources(FeedState& s, int first) { report::resourceCategories(s, first); }

}  // namespace ostrel::exchange
