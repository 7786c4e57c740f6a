/*
 * Measures and breaks text on a one-pixel image set to 720 dpi, so advances come out in the dots
 * that the painting uses too. entry() finds or makes the record of a font, and the other measuring
 * methods keep their results in that record. A text is first tried as a figure, summed from its
 * characters; other texts go through tables keyed by the text, and by width and wrapping for
 * broken lines. breakLines runs only when such a table has no answer. Widths enter and leave in
 * centimetres, while everything kept in the tables is in dots.
 */
#include "report/layout/textmeasure.h"

#include "report/layout/fontfaces.h"

#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace ostrel::report {

// A size of 9 points becomes 9 * 720 / 72 = 90 pixels; at least 1 is passed because QFont accepts
// no pixel size of 0 or less. Kerning is off so that neighbouring characters do not shift each
// other, which figureAdvance needs and still checks.
QFont toQFont(const ReportFont& style) {
  installChineseFaces();
  QFont font(faceChain(style.family));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.size * kDotsPerInch / 72.0))));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  font.setKerning(false);
  return font;
}

// When several bits are set the first one tested wins: Center before Right, Middle before Bottom
// before Top. A code with none of them gives left and vertically centred.
Qt::Alignment toQtAlignment(int code) {
  Qt::Alignment a;
  if (code & Align::Center) {
    a |= Qt::AlignHCenter;
  } else if (code & Align::Right) {
    a |= Qt::AlignRight;
  } else {
    a |= Qt::AlignLeft;
  }
  if (code & Align::Middle) {
    a |= Qt::AlignVCenter;
  } else if (code & Align::Bottom) {
    a |= Qt::AlignBottom;
  } else if (code & Align::Top) {
    a |= Qt::AlignTop;
  } else {
    a |= Qt::AlignVCenter;
  }
  return a;
}

TextMeasure::TextMeasure() : device_(1, 1, QImage::Format_RGB32) {
  // QImage takes whole dots per metre: 720 / 0.0254 = 28346.46 is rounded to 28346, a hair under
  // 720 dpi.
  const int dotsPerMeter = static_cast<int>(std::lround(kDotsPerInch / 0.0254));
  device_.setDotsPerMeterX(dotsPerMeter);
  device_.setDotsPerMeterY(dotsPerMeter);
}

TextMeasure::Entry& TextMeasure::entry(const ReportFont& font) {
  // Repeated calls with the same font skip the search below.
  if (last_ >= 0 && entries_[last_].style == font) return entries_[last_];
  for (int i = 0; i < entries_.size(); ++i) {
    if (entries_[i].style == font) {
      last_ = i;
      return entries_[i];
    }
  }
  const QFont qfont = toQFont(font);
  QFontMetricsF metrics(qfont, &device_);
  // The append may move the list, so a reference returned earlier must not be used after a call
  // with a font not met before.
  entries_.append({font, qfont, metrics, metrics.lineSpacing() / kDotsPerCm});
  last_ = static_cast<int>(entries_.size()) - 1;
  return entries_[last_];
}

double TextMeasure::lineHeight(const ReportFont& font) {
  return entry(font).lineHeight;
}

namespace {

// Measurements kept per font before they are forgotten and gathered anew: enough for the texts a
// report repeats, while the one-off figures of a long report do not pile up.
constexpr qsizetype kKept = 20000;

}  // namespace

namespace {

// The characters of figures: a form's numbers are written with these only.
constexpr char16_t kFigureCharacters[] = u"0123456789.,-%";
// The literal's closing zero is not counted, which leaves 14 characters.
constexpr int kFigureCount = int(std::size(kFigureCharacters)) - 1;

// The place of c among kFigureCharacters; -1 for another character.
int figureIndex(QChar c) {
  // Digits map straight to their value, so '7' gives 7; the search for the others starts at index
  // 10 with '.' and ends at 13 with '%'. The index must match the order of kFigureCharacters,
  // since figureAdvances is filled in that order.
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  for (int k = 10; k < kFigureCount; ++k) {
    if (kFigureCharacters[k] == u) return k;
  }
  return -1;
}

}  // namespace

// The first call for a font measures 14 single characters and up to 14 * 14 pairs; later calls
// only add up numbers. figuresTried is set before the trial, so a font that fails is not tried
// again.
std::optional<double> TextMeasure::figureAdvance(Entry& e, const QString& text) {
  if (!e.figuresTried) {
    e.figuresTried = true;
    // Shaped alone and in every pair: a font that kerns, joins or substitutes any of them keeps
    // measuring whole texts.
    std::vector<double> own(kFigureCount);
    for (int k = 0; k < kFigureCount; ++k) own[size_t(k)] = e.metrics.horizontalAdvance(QString(QChar(kFigureCharacters[k])));
    bool sideBySide = true;
    for (int a = 0; a < kFigureCount && sideBySide; ++a) {
      for (int b = 0; b < kFigureCount && sideBySide; ++b) {
        const QString pair = QString(QChar(kFigureCharacters[a])) + QChar(kFigureCharacters[b]);
        // The comparison is exact on purpose of the sum: one pair that differs by any fraction
        // ends both loops and leaves figureAdvances empty for this font.
        sideBySide = e.metrics.horizontalAdvance(pair) == own[size_t(a)] + own[size_t(b)];
      }
    }
    if (sideBySide) e.figureAdvances = std::move(own);
  }
  if (e.figureAdvances.empty() || text.isEmpty()) return std::nullopt;
  double sum = 0;
  for (const QChar c : text) {
    const int k = figureIndex(c);
    // One other character, as the "m" in "12.5m", sends the whole text back to be measured as a
    // unit.
    if (k < 0) return std::nullopt;
    sum += e.figureAdvances[size_t(k)];
  }
  return sum;
}

double TextMeasure::advance(Entry& e, const QString& text) {
  // A figure is measured from its characters: the forms write new ones on every part.
  if (const std::optional<double> figure = figureAdvance(e, text)) return *figure;
  if (const auto it = e.advances.constFind(text); it != e.advances.constEnd()) return *it;
  // The whole table is dropped at the limit instead of single entries, so it never holds more than
  // kKept texts; anything forgotten is simply measured again.
  if (e.advances.size() >= kKept) e.advances.clear();
  return *e.advances.insert(text, e.metrics.horizontalAdvance(text));
}

double TextMeasure::width(const ReportFont& font, const QString& text) {
  return advance(entry(font), text) / kDotsPerCm;
}

QStringList TextMeasure::lines(const QString& text, const ReportFont& font, double width, bool wrap,
                               bool* tooWide) {
  if (tooWide) *tooWide = false;
  if (text.isEmpty()) return {};
  Entry& e = entry(font);
  // A negative width, as from a box narrower than its padding, counts as 0. The key holds the
  // width in dots because breakLines compares against dots.
  const LinesKey key{text, std::max(0.0, width * kDotsPerCm), wrap};
  // A figure is one line: kept only when it must be broken (the forms write new ones on every part).
  if (const std::optional<double> figure = figureAdvance(e, text); figure && (*figure <= key.widthDots || !wrap)) {
    // Without wrapping a wide figure stays one line and is only reported as too wide. With
    // wrapping it does not get here and is broken below like other text.
    if (tooWide) *tooWide = *figure > key.widthDots;
    return {text};
  }
  auto it = e.broken.constFind(key);
  if (it == e.broken.constEnd()) {
    if (e.broken.size() >= kKept) e.broken.clear();
    // The result depends on nothing but the font and the key, so it can be kept for later calls;
    // tooWide is stored with the lines so that a repeated call reports it too.
    it = e.broken.insert(key, breakLines(e, text, key.widthDots, wrap));
  }
  if (tooWide) *tooWide = it->tooWide;
  return it->lines;
}

TextMeasure::Broken TextMeasure::breakLines(Entry& e, const QString& text, double widthDots, bool wrap) {
  Broken result;
  // "\r\n" stands first so that the pair counts as one break; otherwise each would add an empty
  // line.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  const QStringList paragraphs = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
                                     ? text.split(breaks)
                                     : QStringList{text};
  for (const QString& paragraph : paragraphs) {
    if (paragraph.isEmpty()) {
      // An empty paragraph stays as an empty line, so that blank lines keep their height when
      // painted.
      result.lines.append(paragraph);
      continue;
    }
    const double advance = this->advance(e, paragraph);
    if (advance <= widthDots || !wrap) {
      if (advance > widthDots) result.tooWide = true;
      result.lines.append(paragraph);
      continue;
    }
    QTextLayout layout(paragraph, e.font, &device_);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      // The width must be set before the line is queried, because this call decides which
      // characters the line takes.
      line.setLineWidth(widthDots);
      // Still possible after wrapping anywhere, when a single character is wider than the box.
      if (line.naturalTextWidth() > widthDots) result.tooWide = true;
      // Blanks at the end of a broken line would shift right-aligned and centred text, so they are
      // cut, but one character is left even when the piece is all blanks.
      QString piece = paragraph.mid(line.textStart(), line.textLength());
      while (piece.size() > 1 && piece.back().isSpace()) piece.chop(1);
      result.lines.append(piece);
    }
    layout.endLayout();
  }
  return result;
}

std::unique_ptr<QTextDocument> TextMeasure::richDocument(const QString& html, const ReportFont& font,
                                                         double width) {
  auto doc = std::make_unique<QTextDocument>();
  // The device is set before the text and its width, so that the layout is made at 720 dpi. The
  // document keeps the pointer to device_ and must not outlive this TextMeasure.
  doc->documentLayout()->setPaintDevice(&device_);
  doc->setDefaultFont(toQFont(font));
  doc->setDocumentMargin(0);
  doc->setHtml(html);
  doc->setTextWidth(width * kDotsPerCm);
  return doc;
}

}  // namespace ostrel::report
