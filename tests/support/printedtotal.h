#pragma once
// The project's total as the report tab prints it for the unit in use, entered as the tab enters
// it: a budget's 总预算书 on its 合计 line, a bid's 投标报价汇总表 over its chapters, 计日工 and
// 暂列金额 (each line in whole cents, as printed).

#include "report/data/recordfetch.h"
#include "report/reportsession.h"
#include "report/reportstate.h"
#include "shell/appstate.h"
#include "store/numbers/values.h"

#include <QString>

#include <optional>

namespace ostrel::test {

// None when the form does not load or a budget's has no 合计 line; why then says which.
inline std::optional<double> printedTotal(AppState& app, int slot, QString* why = nullptr) {
  DocSlot& doc = app.slot(slot);
  const bool bid = doc.zblx.value_or(2) <= 1;
  report::ReportSession session(app, slot);
  report::installReportData(session);
  const auto loaded = session.load(bid ? QStringLiteral("投标报价汇总表") : QStringLiteral("总预算书"));
  if (loaded.status != report::ReportSession::LoadStatus::Loaded) {
    if (why) *why = loaded.error;
    return std::nullopt;
  }
  report::reportState(doc).bbreload = 1;
  report::reportState(doc).bbpart = 1;
  session.generate();
  report::Recordset& r = session.report().records();
  const int kind = r.fieldIndex(QStringLiteral("类别名称")), amount = r.fieldIndex(QStringLiteral("合价"));
  double total = 0;
  for (int i = 0; i < r.count(); ++i) {
    const QString line = r.value(i, kind).toString();
    if (!bid && line == QStringLiteral("合计")) return roundHalfAway(val(r.value(i, amount)), 2);
    if (bid && line == QStringLiteral("分部")) total += roundHalfAway(val(r.value(i, amount)), 2);
  }
  if (!bid) {
    if (why) *why = QStringLiteral("总预算书 has no 合计 line");
    return std::nullopt;
  }
  return roundHalfAway(total, 2);
}

}  // namespace ostrel::test
