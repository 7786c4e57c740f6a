#include "calc/summaryagreement.h"

#include "calc/amounttext.h"
#include "calc/feerates.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"
#include "store/values.h"

#include <cmath>

namespace ostrel::calc {

namespace {

constexpr double kCent = 0.005;

// The fee summary's total (gcxx zj) and the estimate's (zzj) as stored for the unit.
std::pair<double, double> totals(const store::Database& db, int unit) {
  const auto stored = [&](const char* bl) {
    return val(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = ?"), {unit, QString::fromLatin1(bl)}));
  };
  return {stored("zj"), stored("zzj")};
}

}  // namespace

QString partingRefusal(DocSlot& doc, int unit, const std::function<void()>& write) {
  if (!doc.zblx || *doc.zblx <= 1) return {};
  const auto saved = doc.stale;
  QString refusal;
  try {
    store::Transaction trial(doc.gcdb);  // never committed
    bringUpToDate(doc, unit, false);  // what was stale before the edit
    const auto [summaryBefore, estimateBefore] = totals(doc.gcdb, unit);
    write();
    markStale(doc, unit, Derived::FeeTables);
    bringUpToDate(doc, unit, false);
    const auto [summary, estimate] = totals(doc.gcdb, unit);
    if (std::abs((summary - estimate) - (summaryBefore - estimateBefore)) >= kCent) {
      refusal = QStringLiteral("修改后工程总价表合计为%1元，与概预算表工程造价%2元不一致，修改未保存。\n"
                               "工程总价表取自概预算表，预算的各项费用请在概预算表中计列。")
                    .arg(amountText(summary, doc.xsfmt), amountText(estimate, doc.xsfmt));
    }
  } catch (...) {
    doc.stale = saved;
    markStale(doc, unit, Derived::FeeTables);
    Compute::readfl(doc, doc.dqsy);
    throw;
  }
  // The document's variables hold what the trial computed: the fee tables are computed again.
  doc.stale = saved;
  markStale(doc, unit, Derived::FeeTables);
  Compute::readfl(doc, doc.dqsy);
  return refusal;
}

}  // namespace ostrel::calc
