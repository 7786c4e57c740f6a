/*
 * Copies the vehicle-tax quantities of a named region from the standards database into the machine
 * breakdowns, in a single transaction on the project file.
 */
#include "calc/rates/feeratesvehicletax.h"

namespace ostrel::calc {

int setccs(DocSlot& doc, const QString& regionName) {
  const store::Database& xtdb = doc.shared().xtdb;
  if (!doc.gcdb.isOpen() || !xtdb.isOpen()) return 0;
  const auto region = xtdb.queryOne(QStringLiteral("SELECT ResRFeeAID FROM 车船税地区 WHERE ResRFeeAName = ? ORDER BY rowid"),
                                    {regionName});
  if (!region) return 0;
  const auto quantities = xtdb.query(QStringLiteral("SELECT ResID, QuotaRoadTax FROM 车船税 WHERE ResRFeeAID = ? ORDER BY rowid"),
                                     {(*region)[0]});
  int changed = 0;
  store::Transaction tx(doc.gcdb);
  for (const store::Row& row : quantities) {
    // The comparison adds 1 per listed machine however many rows it updates, and 0 for a machine
    // the project lacks.
    changed += doc.gcdb.execute(QStringLiteral("UPDATE cjphb SET sl = ? WHERE phid = ? AND cjid = ?"),
                                {row[1], row[0], kVehicleTaxComponent}) > 0;
  }
  tx.commit();
  return changed;
}

}  // namespace ostrel::calc
