#include "content/lineprices.h"

#include "calc/prices/marketprice.h"
#include "calc/staleness.h"
#include "content/composites.h"
#include "document/projectoption.h"

#include <QSet>

namespace ostrel::content {

void priceRowLines(DocSlot& doc, qint64 rowId) { priceRowLines(doc, std::vector<qint64>{rowId}); }

void rowFilled(DocSlot& doc, int sheet, qint64 rowId, bool rebuild) {
  priceRowLines(doc, rowId);
  calc::markRowStale(doc, doc.dqsy, sheet, rowId, rebuild);
}

void priceRowLines(DocSlot& doc, const std::vector<qint64>& rowIds) {
  const store::Database& gc = doc.gcdb;
  // Category-0 lines carry the engine's own consumption and are no resources.
  std::vector<store::Row> lines;
  for (const qint64 id : rowIds) {
    for (store::Row& l : gc.query(QStringLiteral("SELECT cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc FROM hlb "
                                                 "WHERE id = ? AND cjid IS NOT NULL AND cjid <> '' AND cjlb <> 0 ORDER BY stid"),
                                  {id})) {
      lines.push_back(std::move(l));
    }
  }
  if (lines.empty()) return;
  store::Transaction tx(gc, store::Transaction::Nesting::Join);
  QSet<QString> codes;
  QStringList composites;
  for (const store::Row& l : lines) {
    const QString code = l[0].toString();
    if (codes.contains(code.toLower())) continue;
    codes.insert(code.toLower());
    if (gc.queryOne(QStringLiteral("SELECT 1 FROM cjb WHERE cjid = ? COLLATE NOCASE"), {code})) continue;
    gc.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {code, l[1], l[2], l[3], l[4], l[5], l[6], l[7]});
    // A composite new to the project is priced from its breakdown; the price of one the list
    // holds already is the project's (the summary reprices those when it is listed).
    const int category = l[6].toInt();
    if ((category == 3 || category == 4) && copyBreakdown(doc, code)) composites << code;
  }
  if (!doc.xtcs[kManualComposites] && !composites.isEmpty()) {
    QSet<QString> targets;
    for (const QString& code : composites) targets.insert(code.toLower());
    // Other rows carrying a composite whose price moved took its new price too: their figures
    // are stale.
    QStringList moved;
    for (const calc::PriceChange& change : calc::priceComposites(gc, targets)) {
      if (change.moved) moved << change.cjid;
    }
    calc::markPriceUsers(doc, moved);
  }
  store::Statement price = gc.prepare(QStringLiteral(
      "UPDATE hlb SET scdj = (SELECT c.scdj FROM cjb c WHERE c.cjid = hlb.cjid COLLATE NOCASE LIMIT 1) "
      "WHERE id = ? AND cjlb <> 0 AND EXISTS (SELECT 1 FROM cjb c WHERE c.cjid = hlb.cjid COLLATE NOCASE AND c.scdj IS NOT NULL)"));
  for (const qint64 id : rowIds) {
    price.bindAll({id});
    price.execute();
    price.reset();
  }
  tx.commit();
}

}  // namespace ostrel::content
