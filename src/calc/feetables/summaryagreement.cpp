#include "calc/feetables/summaryagreement.h"

#include "calc/feetables/amounttext.h"
#include "calc/operation.h"
#include "calc/staleness.h"
#include "calc/uptodate.h"
#include "store/numbers/values.h"

#include <cmath>
#include <tuple>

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
  double summaryBefore = 0, estimateBefore = 0, summary = 0, estimate = 0;
  {
    // A command never committed: its rollback puts back the project, the staleness and the rates
    // the engine holds, and what its readings computed is told to no view.
    Operation trial(doc);
    bringUpToDate(doc, unit, false);  // what was stale before the edit
    std::tie(summaryBefore, estimateBefore) = totals(doc.gcdb, unit);
    write();
    markStale(doc, unit, Derived::FeeTables);
    bringUpToDate(doc, unit, false);
    std::tie(summary, estimate) = totals(doc.gcdb, unit);
  }
  // Let through, the edit's own command computes the fee tables the trial left stale. Refused, the
  // project's variables are those of the stored figures again at once (a reading: no stored figure
  // moves).
  if (std::abs((summary - estimate) - (summaryBefore - estimateBefore)) < kCent) return {};
  bringUpToDate(doc, unit, false);
  return QStringLiteral("修改后工程总价表合计为%1元，与概预算表工程造价%2元不一致，修改未保存。\n"
                        "工程总价表取自概预算表，预算的各项费用请在概预算表中计列。")
      .arg(amountText(summary, doc.xsfmt), amountText(estimate, doc.xsfmt));
}

}  // namespace ostrel::calc
