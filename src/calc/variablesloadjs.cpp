/*
 * Brings a unit's results up to date by running the steps the caller hands in, as the document's
 * change flags demand. The order carries the data: sheet 10 gives the material prices, the prices
 * go into the summary, and sheet 1 is computed last.
 */
#include "calc/variablesloadjs.h"

#include "store/values.h"

namespace ostrel::calc {

namespace {

constexpr size_t kSummaryStale = 0;    // the labour-material-machine summary
constexpr size_t kMaterialsStale = 2;  // prices of the self-procured materials

std::vector<store::Row> materialRows(const store::Database& db, int unit) {
  return db.query(QStringLiteral("SELECT dj, debh FROM tjb WHERE bg = 10 AND sy = ? AND lbid = 1 AND debh IS NOT NULL ORDER BY syid"),
                  {unit});
}

}  // namespace

void loadjs(DocSlot& doc, int unit, const RecalculationSteps& steps) {
  const store::Database& db = doc.gcdb;
  if (!db.isOpen()) return;
  if (doc.fygx && !materialRows(db, unit).empty() && steps.jszj) steps.jszj(10);
  if (doc.gxbz[kMaterialsStale]) {
    if (steps.jsclj) {
      // The rows are read again here because recalculating sheet 10 above may have changed their
      // dj.
      for (const store::Row& row : materialRows(db, unit)) steps.jsclj(val(row[0]), row[1].toString());
    }
    // Raised before flag 0 is tested below, so the summary is rebuilt in this same call.
    doc.gxbz[kSummaryStale] = true;
    doc.gxbz[kMaterialsStale] = false;
  }
  if (doc.gxbz[kSummaryStale] && steps.rcj) steps.rcj();
  // fygx is lowered only here because both sheets depend on it; lowering it after sheet 10 would
  // leave sheet 1 out.
  if (doc.fygx || doc.jsbz) {
    if (steps.jszj) steps.jszj(1);
    doc.fygx = false;
    doc.jsbz = false;
  }
}

}  // namespace ostrel::calc
