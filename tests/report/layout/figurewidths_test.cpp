// A figure measured from its characters is exactly as wide as the whole text shaped at once, in
// every face the forms print in; so is a text with other characters, measured whole.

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
          EXPECT_EQ(measure.width(font, text), whole.horizontalAdvance(text) / kDotsPerCm);
          EXPECT_EQ(measure.width(font, text), whole.horizontalAdvance(text) / kDotsPerCm);
        }
      }
    }
  }
}
