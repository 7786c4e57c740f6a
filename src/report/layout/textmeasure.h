#pragma once
// Text measurement shared by the layout and the painting. Both work in dots of 1/720 inch with
// fonts sized in dots, so the lines the layout breaks are the lines every device paints.

#include "report/template/template.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTextDocument>

#include <memory>
#include <optional>
#include <vector>

namespace ostrel::report {

inline constexpr double kDotsPerInch = 720.0;
inline constexpr double kDotsPerCm = kDotsPerInch / 2.54;

// The font sized in dots (a point is ten dots).
QFont toQFont(const ReportFont& style);
Qt::Alignment toQtAlignment(int code);
// A pen width in pixels at 96 dpi, in centimetres.
inline double penWidthCm(double pixels) { return pixels * 2.54 / 96.0; }

// Measurements are kept per font: a report repeats the same texts (names, units, titles) on
// every row and part, and a text measured once is not shaped again. A measure kept from one
// generation of a report to the next keeps what it measured.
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
  // The lines of a text at a width in dots, with or without wrapping.
  struct LinesKey {
    QString text;
    double widthDots;
    bool wrap;
    bool operator==(const LinesKey&) const = default;
  };
  friend size_t qHash(const LinesKey& key, size_t seed) { return qHashMulti(seed, key.text, key.widthDots, key.wrap); }
  struct Broken {
    QStringList lines;
    bool tooWide = false;
  };
  struct Entry {
    ReportFont style;
    QFont font;
    QFontMetricsF metrics;
    double lineHeight;
    QHash<QString, double> advances;  // dots
    QHash<LinesKey, Broken> broken;
    // The advances of the characters figures are written with (kFigureCharacters), when the font
    // sets them side by side whatever their neighbours (tried once on every pair); empty when it
    // does not, or not yet tried.
    std::vector<double> figureAdvances;
    bool figuresTried = false;
  };
  Entry& entry(const ReportFont& font);
  double advance(Entry& e, const QString& text);
  // The advance of a figure's text as the sum of its characters' advances; none when the text has
  // another character or the font's figures do not add up.
  std::optional<double> figureAdvance(Entry& e, const QString& text);
  Broken breakLines(Entry& e, const QString& text, double widthDots, bool wrap);

  QImage device_;
  QList<Entry> entries_;
  int last_ = -1;
};

}  // namespace ostrel::report
