/*
 * Flattens the work contents, processes and quotas of a bill item into one list, and expands typed
 * quota ranges. billOutline walks BillRules level by level and pushes a parent row before its
 * children, so a row's depth is told by its kind. The other two functions work on text alone.
 */
#include "library/bills/billoutline.h"

#include <QRegularExpression>

#include <algorithm>

namespace ostrel::library {

std::vector<BillOutlineRow> billOutline(const BillRules& rules, qint64 xmid, const QString& quotaTable) {
  using Kind = BillOutlineRow::Kind;
  std::vector<BillOutlineRow> out;
  for (const WorkContent& content : rules.workContents(xmid)) {
    out.push_back({Kind::Content, content.nrid, 0, content.mc, {}, {}});
    std::vector<Process> processes = rules.processes(content.nrid);
    // processes answers in stored order; the stable sort leaves rows with equal keys in that
    // order.
    std::stable_sort(processes.begin(), processes.end(), [](const Process& a, const Process& b) { return a.zyid < b.zyid; });
    for (const Process& p : processes) {
      out.push_back({Kind::Process, content.nrid, p.zyid, p.mc, {}, {}});
      for (const LinkedQuota& q : rules.linkedQuotas(p.zyid, quotaTable)) {
        out.push_back({Kind::Quota, content.nrid, p.zyid, q.quota.mc, q.quota.deh, q.quota.dw});
      }
    }
  }
  return out;
}

QStringList batchQuotaNumbers(const QString& answer) {
  const qsizetype comma = answer.indexOf(QLatin1Char(','));
  if (comma < 0) return {answer};
  static const QRegularExpression trailingDigits(QStringLiteral("^(.*?)(\\d+)$"));
  // The lazy prefix leaves the whole final run of digits to the second group: "A3-08,11" gives
  // prefix "A3-", first 8 and last 11, and so A3-8, A3-9, A3-10, A3-11.
  const QRegularExpressionMatch m = trailingDigits.match(answer.left(comma).trimmed());
  if (!m.hasMatch()) return {};
  bool ok = false;
  const qint64 first = m.captured(2).toLongLong(&ok);
  if (!ok) return {};
  const qint64 last = answer.mid(comma + 1).trimmed().toLongLong(&ok);
  // A difference of 999 is the largest accepted, which makes 1000 numbers.
  if (!ok || last < first || last - first >= kMaxBatchLinks) return {};
  QStringList out;
  for (qint64 n = first; n <= last; ++n) out << m.captured(1) + QString::number(n);
  return out;
}

QString explanationText(const QString& sm, const QString& rule) { return sm.isEmpty() ? rule : sm; }

}  // namespace ostrel::library
