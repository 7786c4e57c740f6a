// A figure measured from its characters is exactly as wide as the whole text shaped at once, in
// every face the forms print in; so is a text with other characters, measured whole. A figure in a
// box wider than it is one line; in a narrower box it is one line too wide unless
// wrapped, and wrapped it is broken into lines that give it back.

#include "report/layout/textmeasure.h"

#include <gtest/gtest.h>

using namespace ostrel::report;

TEST(FigureWidths, AreTheWidthsOfTheWholeTexts) {
  const QStringList texts = {QStringLiteral("0"),         QStringLiteral("58.72"),           QStringLiteral("-1,234.50"),
                             QStringLiteral("100%"),      QStringLiteral("0.0975"),          QStringLiteral("12345678901234.5"),
                             QStringLiteral("--..,,%%"),  QStringLiteral("1.1.1-1"),         QStringLiteral("58.72元"),
                             QStringLiteral("第1项"),     QStringLiteral("1e+15"),           QStringLiteral("7 8")};
  TextMeasure measure;
  for (const char* family : {"宋体", "楷体", "黑体", "WenQuanYi Micro Hei", "Arial"}) {
    for (const double size : {9.0, 10.5, 16.0}) {
      for (const bool bold : {false, true}) {
        ReportFont font;
        font.family = QString::fromUtf8(family);
        font.size = size;
        font.bold = bold;
        const QFontMetricsF whole(toQFont(font), measure.device());
        for (const QString& text : texts) {
          SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(font.family).arg(size).arg(bold).arg(text).toStdString());
          // Twice: measured first, then as kept.
          const double width = whole.horizontalAdvance(text) / kDotsPerCm;
          EXPECT_EQ(measure.width(font, text), width);
          EXPECT_EQ(measure.width(font, text), width);
          for (const bool wrap : {false, true}) {
            bool tooWide = true;
            EXPECT_EQ(measure.lines(text, font, width + 0.01, wrap, &tooWide), QStringList{text});
            EXPECT_FALSE(tooWide);
          }
          bool tooWide = false;
          EXPECT_EQ(measure.lines(text, font, width - 0.01, false, &tooWide), QStringList{text});
          EXPECT_TRUE(tooWide);
          if (text.size() > 1 && !text.contains(QLatin1Char(' '))) {
            const QStringList broken = measure.lines(text, font, width - 0.01, true, &tooWide);
            EXPECT_GT(broken.size(), 1);
            EXPECT_EQ(broken.join(QString()), text);
          }
        }
      }
    }
  }
}
