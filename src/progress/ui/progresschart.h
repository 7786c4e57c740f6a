#pragma once
// The progress chart of the 进度分析 tab: the running sums of the periods drawn as the chosen kind
// (bars, lines, areas, steps, bars with lines, pie of the final sums, points), saved as PNG or PDF.

#include "progress/chartseries.h"

#include <QChartView>

namespace ostrel::progress {

class ProgressChart : public QChartView {
  Q_OBJECT
 public:
  explicit ProgressChart(QWidget* parent = nullptr);

  // Draws the data as a kind of chartKinds() (its code before "-"; an unknown code draws lines).
  void draw(const ChartData& data, const QString& kind);
  const ChartData& data() const { return data_; }
  int kindCode() const { return code_; }

  // Saves the chart as a picture: a PDF for a path ending in .pdf, else PNG. Answers false when the
  // file cannot be written.
  bool save(const QString& path);

 private:
  ChartData data_;
  int code_ = 3;
};

}  // namespace ostrel::progress
