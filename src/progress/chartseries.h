#pragma once
// The figures of the progress chart: one point per period, running sums by progress (计划, 实际,
// 收款, 未收) or by cost (计划收入, 实际收入, 计划成本, 实际成本, 工程利润), the period labels with the
// year shown only where it changes, and the value range the axis must cover.

#include "progress/progressfile.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ostrel::progress {

enum class ChartBasis { Progress, Cost };

struct ChartSeries {
  QString name;
  // The running sum at each period; empty where the period's own value is 0 (计划 always has one).
  std::vector<std::optional<double>> points;
};

struct ChartData {
  QString title;        // 累计进度分析 or 累计成本分析
  QString periodTitle;  // the period axis: 工期
  QString valueTitle;   // the value axis with its unit: 金额(元)
  QStringList labels;
  std::vector<ChartSeries> series;
  double axisMin = 0;
  double axisMax = 0;  // covers the project total and every running sum
};

// Labels of period names: a name with "年" shows whole at the first period and wherever its year
// differs from the last labelled year, else only the text after "年" (16年11月, 12月, 17年1月, 2月).
QStringList periodLabels(const QStringList& names);

ChartData chartData(const std::vector<Period>& periods, ChartBasis basis);

// The chart kinds offered, "code-name" as the list shows them; a 3D kind (0, 2, 4, 6, 8) is drawn as
// the 2D kind that follows it.
QStringList chartKinds();
// The kind drawn for a listed code: the 2D counterpart of a 3D code, else the code itself.
int drawnKind(int code);

}  // namespace ostrel::progress
