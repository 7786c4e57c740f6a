#pragma once
// The outline of a bill item as the bill-rule library window lists it: each work content, under it
// its processes (in key order), under each process the quotas linked to it that the quota table
// holds. Work contents without processes and processes without quotas are listed too. Also the
// batch of quota numbers typed for 增加定额 and the text of the explanation box.

#include "library/bills/billrules.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ostrel::library {

struct BillOutlineRow {
  enum class Kind { Content, Process, Quota };
  Kind kind = Kind::Content;
  qint64 nrid = 0;  // the work content of the row (of its process on process and quota rows)
  qint64 zyid = 0;  // the process (0 on a work-content row)
  QString name;     // work-content or process name, or the quota's name
  QString deh, dw;  // the quota's number and unit
};

std::vector<BillOutlineRow> billOutline(const BillRules& rules, qint64 xmid, const QString& quotaTable);

// The quota numbers of an answer to 增加定额: an answer without "," as typed; "prefix + first,last"
// every number from first to last (written without leading zeros) after the prefix. None when the
// part before the comma ends in no digit, the last number is below the first or not a number, or
// the batch is longer than kMaxBatchLinks.
constexpr int kMaxBatchLinks = 1000;
QStringList batchQuotaNumbers(const QString& answer);

// What the explanation box shows of a chapter or item: its explanation when it has one, else its
// rule text.
QString explanationText(const QString& sm, const QString& rule);

}  // namespace ostrel::library
