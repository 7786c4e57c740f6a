#pragma once
// Text measurement shared by the layout and the painting. Both work in dots of 1/720 inch with
// fonts sized in dots, so the lines the layout breaks are the lines every device paints.

#include "report/template.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTextDocument>

#include <memory>

namespace ostrel::report {

inline constexpr double kDotsPerInch = 720.0;
inline constexpr double kDotsPerCm = kDotsPerInch / 2.54;

// The font sized in dots (a point is ten dots).
QFont toQFont(const ReportFont& style);
Qt::Alignment toQtAlignment(int code);
// A pen width in pixels at 96 dpi, in centimetres.
inline double penWidthCm(double pixels) { return pixels * 2.54 / 96.0; }

class TextMeasure {
 public:
  TextMeasure();

  double lineHeight(const ReportFont& font);  // cm
  double width(const ReportFont& font, const QString& text);  // cm
  // The lines of the text in a box that wide: split at line feeds and carriage returns, and with
  // wrap on, broken where a line is wider than the box (between Chinese characters, at the word
  // boundaries of other text, inside a word only when it is wider than the box).
  // tooWide, when given, tells whether some line is still wider than the box.
  QStringList lines(const QString& text, const ReportFont& font, double width, bool wrap,
                    bool* tooWide = nullptr);
  // A rich text laid out at that width on the measuring device, without a margin.
  std::unique_ptr<QTextDocument> richDocument(const QString& html, const ReportFont& font, double width);
  // The device the measurements refer to (720 dpi).
  QPaintDevice* device() { return &device_; }

 private:
  struct Entry {
    ReportFont style;
    QFont font;
    QFontMetricsF metrics;
    double lineHeight;
  };
  Entry& entry(const ReportFont& font);

  QImage device_;
  QList<Entry> entries_;
  int last_ = -1;
};

}  // namespace ostrel::report
