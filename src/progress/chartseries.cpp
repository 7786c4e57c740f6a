/*
 * Turns the periods of a progress file into the figures a chart draws. Each series is a name with
 * a function that picks one period's value; one loop runs these functions over the periods, keeps
 * a running sum and widens the axis range as it goes. The first series has a point at every
 * period, while the others leave a gap where a period adds nothing.
 */
#include "progress/chartseries.h"

#include <algorithm>
#include <functional>

namespace ostrel::progress {

// The year is remembered only from names that carry the mark, so a name without it passes through
// whole and does not disturb the shortening of the names after it.
QStringList periodLabels(const QStringList& names) {
  QStringList labels;
  QString year;
  bool labelled = false;
  for (const QString& name : names) {
    const int mark = name.indexOf(QStringLiteral("年"));
    if (mark < 0) {
      labels << name;
    } else if (!labelled || !name.contains(year)) {
      year = name.left(mark);
      labelled = true;
      labels << name;
    } else {
      labels << name.mid(mark + 1);
    }
  }
  return labels;
}

ChartData chartData(const std::vector<Period>& periods, ChartBasis basis) {
  using Value = std::function<double(const Period&)>;
  std::vector<std::pair<QString, Value>> columns;
  if (basis == ChartBasis::Progress) {
    columns = {{QStringLiteral("计划"), [](const Period& p) { return p.jd; }},
               {QStringLiteral("实际"), [](const Period& p) { return p.gq; }},
               {QStringLiteral("收款"), [](const Period& p) { return p.fk; }},
               {QStringLiteral("未收"), [](const Period& p) { return p.sk; }}};
  } else {
    columns = {{QStringLiteral("计划收入"), [](const Period& p) { return p.jd; }},
               {QStringLiteral("实际收入"), [](const Period& p) { return p.gq; }},
               {QStringLiteral("计划成本"), [](const Period& p) { return p.jhcb; }},
               {QStringLiteral("实际成本"), [](const Period& p) { return p.sjcb; }},
               {QStringLiteral("工程利润"), [](const Period& p) { return p.gq - p.sjcb; }}};
  }

  ChartData data;
  data.title = basis == ChartBasis::Progress ? QStringLiteral("累计进度分析") : QStringLiteral("累计成本分析");
  data.periodTitle = QStringLiteral("工期");
  data.valueTitle = QStringLiteral("金额(元)");
  QStringList names;
  for (const Period& p : periods) names << p.mc;
  data.labels = periodLabels(names);
  // The first period is enough here because the division writes the same project total into each
  // period's zj. With no periods the range stays 0 to 0.
  if (!periods.empty()) data.axisMax = std::max(0.0, periods.front().zj);
  for (size_t s = 0; s < columns.size(); ++s) {
    ChartSeries series;
    series.name = columns[s].first;
    double sum = 0;
    for (const Period& p : periods) {
      const double v = columns[s].second(p);
      sum += v;
      // A gap does not reset the sum: period values 5, 0, 3 give the points 5, none, 8.
      if (s == 0 || v != 0) {
        series.points.push_back(sum);
        data.axisMax = std::max(data.axisMax, sum);
        // The minimum starts at 0 and falls only when a running sum goes negative, as the profit
        // does when cost exceeds income.
        data.axisMin = std::min(data.axisMin, sum);
      } else {
        series.points.push_back(std::nullopt);
      }
    }
    data.series.push_back(std::move(series));
  }
  return data;
}

QStringList chartKinds() {
  return {QStringLiteral("0-3D柱形图"), QStringLiteral("1-2D矩形图"), QStringLiteral("2-3D线形图"), QStringLiteral("3-2D线形图"),
          QStringLiteral("4-3D区域图"), QStringLiteral("5-2D区域图"), QStringLiteral("6-3D步骤图"), QStringLiteral("7-2D步骤图"),
          QStringLiteral("8-3D组合图"), QStringLiteral("9-2D组合图"), QStringLiteral("14-2D饼形图"), QStringLiteral("16-XY散形图")};
}

// Codes 14 and 16 are even too, but they have no 2D twin following them, hence the upper bound of
// 8: 4 becomes 5, while 14 stays 14.
int drawnKind(int code) { return code >= 0 && code <= 8 && code % 2 == 0 ? code + 1 : code; }

}  // namespace ostrel::progress
