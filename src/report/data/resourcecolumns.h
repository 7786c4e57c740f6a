#pragma once
// Column captions of the resource lists (工料机) in report and export templates: the rules find
// their columns by these names.

#include <QString>

namespace ostrel::report::resourcecolumns {

inline const QString kSeq = QStringLiteral("序号");
inline const QString kCode = QStringLiteral("编码");
inline const QString kName = QStringLiteral("名称");
inline const QString kUnit = QStringLiteral("单位");
inline const QString kQty = QStringLiteral("消耗量");
inline const QString kQuotaPrice = QStringLiteral("定额单价");
inline const QString kMarketPrice = QStringLiteral("市场单价");
inline const QString kQuota = QStringLiteral("定额合价");
inline const QString kMarket = QStringLiteral("市场合价");

}  // namespace ostrel::report::resourcecolumns
