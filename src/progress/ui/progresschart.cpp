/*
 * Turns the chart data into Qt Charts series and writes the result to a picture file. draw clears
 * the previous series and axes, then builds either a pie without axes or series that share one
 * category axis and one value axis. It also keeps the data and the chosen code for data() and
 * kindCode(). save renders what the last draw left, after letting pending layout work finish.
 */
#include "progress/ui/progresschart.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QEvent>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QScatterSeries>
#include <QValueAxis>

namespace ostrel::progress {

namespace {

enum Kind { Bars = 1, Lines = 3, Areas = 5, Steps = 7, Combined = 9, Pie = 14, Points = 16 };

// "3-2D线形图" is cut at its first dash and gives 3; a text without a leading number falls back to
// Lines.
int codeOf(const QString& kind) {
  const int dash = kind.indexOf(QLatin1Char('-'));
  bool ok = false;
  const int code = (dash < 0 ? kind : kind.left(dash)).trimmed().toInt(&ok);
  return ok ? code : Lines;
}

// The points of a series that have a value, at their period's index; steps hold each value to the next period.
void fill(QXYSeries* series, const ChartSeries& s, bool steps) {
  for (size_t i = 0; i < s.points.size(); ++i) {
    if (!s.points[i]) continue;
    series->append(static_cast<double>(i), *s.points[i]);
    // The values 10 and 20 give (0,10), (1,10), (1,20), (2,20): a flat stretch for each period and
    // an upright between them.
    if (steps) series->append(static_cast<double>(i) + 1, *s.points[i]);
  }
}

}  // namespace

ProgressChart::ProgressChart(QWidget* parent) : QChartView(parent) {
  setObjectName(QStringLiteral("MSChart1"));
  setRenderHint(QPainter::Antialiasing);
  chart()->legend()->setAlignment(Qt::AlignBottom);
}

void ProgressChart::draw(const ChartData& data, const QString& kind) {
  data_ = data;
  code_ = codeOf(kind);
  const int drawn = drawnKind(code_);
  QChart* c = chart();
  c->setTitle(data.title);
  c->legend()->setVisible(true);
  c->removeAllSeries();
  // removeAxis hands ownership back to the caller, so the axis is deleted here; otherwise old axes
  // would pile up with each redraw.
  for (QAbstractAxis* axis : c->axes()) {
    c->removeAxis(axis);
    delete axis;
  }

  if (drawn == Pie) {
    auto* pie = new QPieSeries;
    for (const ChartSeries& s : data.series) {
      std::optional<double> last;
      for (const auto& p : s.points)
        if (p) last = p;
      // A slice needs a positive size, so a series without values or with a last value of 0 or
      // less is left out.
      if (last && *last > 0) pie->append(s.name, *last);
    }
    c->addSeries(pie);
    return;
  }

  auto* x = new QBarCategoryAxis;
  x->append(data.labels.isEmpty() ? QStringList{QString()} : data.labels);
  auto* y = new QValueAxis;
  // Leaves 5% of room above the highest value: a maximum of 200 gives 210 before rounding. Without
  // a spread the range is one unit high, since an axis needs a nonzero span.
  y->setRange(data.axisMin, data.axisMax > data.axisMin ? data.axisMax * 1.05 : data.axisMin + 1);
  y->applyNiceNumbers();
  y->setLabelFormat(QStringLiteral("%.0f"));
  x->setTitleText(data.periodTitle);
  y->setTitleText(data.valueTitle);
  c->addAxis(x, Qt::AlignBottom);
  c->addAxis(y, Qt::AlignLeft);

  const auto attach = [&](QAbstractSeries* series) {
    c->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
  };
  if (drawn == Bars || drawn == Combined) {
    auto* bars = new QBarSeries;
    for (size_t s = 0; s < data.series.size(); ++s) {
      // The combined kind takes its bars from the first series; the loop below skips that one and
      // draws the rest as lines.
      if (drawn == Combined && s > 0) break;
      auto* set = new QBarSet(data.series[s].name);
      // Bars are placed by position, so an empty period needs a 0 to keep later bars under their
      // own labels.
      for (const auto& p : data.series[s].points) *set << p.value_or(0);
      bars->append(set);
    }
    attach(bars);
  }
  for (size_t s = 0; s < data.series.size(); ++s) {
    const ChartSeries& series = data.series[s];
    if (drawn == Bars || (drawn == Combined && s == 0)) continue;
    if (drawn == Points) {
      auto* points = new QScatterSeries;
      points->setName(series.name);
      fill(points, series, false);
      attach(points);
    } else if (drawn == Areas) {
      auto* upper = new QLineSeries;
      fill(upper, series, false);
      auto* area = new QAreaSeries(upper);
      area->setName(series.name);
      area->setOpacity(0.6);
      attach(area);
    } else {
      auto* line = new QLineSeries;
      line->setName(series.name);
      fill(line, series, drawn == Steps);
      line->setPointsVisible(true);
      attach(line);
    }
  }
}

bool ProgressChart::save(const QString& path) {
  // The chart lays its legend and axes out, and lets the items of removed axes go, only when events
  // are processed; a picture taken right after drawing waits for both.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // User input is held back, so a click cannot start another draw in the middle of saving.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
    QPdfWriter pdf(path);
    pdf.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    render(&painter);
    // Ending the painter finishes the PDF, and its result tells whether that worked.
    return painter.end();
  }
  // The format is named, so a path with another extension or none still receives a PNG.
  return grab().save(path, "PNG");
}

}  // namespace ostrel::progress
