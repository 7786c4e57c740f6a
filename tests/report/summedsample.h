#pragma once
// The report sample with the unit's labour-material-machine summary built, and with what entering
// the report tab marks (the resources the unit uses, the item quantity on its sub-items).

#include "calc/summary/rcj.h"
#include "document/projectoption.h"
#include "report/reportsample.h"
#include "store/numbers/values.h"

namespace ostrel::test {

struct SummedSample : ReportSample {
  SummedSample() {
    calc::rcj(doc(), kUnit, 0);
    db().executeScript(QStringLiteral(
        "UPDATE cjb SET sc = CASE WHEN EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid AND hlb.lb = 2) THEN -1 ELSE 0 END;"
        "UPDATE tjb SET xs = (SELECT p.gcl FROM tjb p WHERE p.id = tjb.sybh) WHERE lb IN ('子目', '估价');"
        "UPDATE rcj SET sc = (SELECT cjb.sc FROM cjb WHERE cjb.cjid = rcj.cjid);"));
    // The template's switches.
    for (const ProjectOption o : {kDottedNumbers, kWithSubItems, kMarketPriceItems, kBillPriceTimesQuantity, kMarketPriceMeasures}) doc().xtcs[o] = true;
  }
  double scalar(const QString& sql, const QVariantList& params = {}) { return val(db().scalar(sql, params)); }
  // Σ gcl × shl × xs of a code over the sub-items of an item.
  double itemQuantity(qint64 item, const QString& code) {
    return scalar(QStringLiteral("SELECT sum(t.gcl * h.shl * h.xs) FROM hlb h JOIN tjb t ON t.id = h.id WHERE t.sybh = ? AND h.cjid = ?"),
                  {item, code});
  }
};

// Resource codes print as the 2007 library lists them for print (its alternative codes).
inline QString printed(ReportSample& sample, const QString& code) {
  const QString alt = sample.doc().dedb.scalar(QStringLiteral("SELECT cjid1 FROM cjb WHERE cjid = ?"), {code}).toString();
  return alt.isEmpty() ? code : alt;
}

}  // namespace ostrel::test
