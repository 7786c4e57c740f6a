/*
 * Lays out a 60-row sample estimate book and checks what the output stage makes of it. Two tests
 * write a PDF and read it back through the command-line tools pdfinfo and pdftotext, one for the
 * text of each page and one for word positions; the third paints a page to an image and samples
 * its pixels. The template and its rows come from shared helpers, and the expected strings and
 * positions are worked out from their margins, widths and texts, so both sides must change
 * together.
 */
#include "report/layout/layout.h"
#include "report/output/render.h"

#include "report/amountgrid.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace ostrel::report;

// The template measures in centimetres and the PDF in points, 72 to an inch of 2.54 cm: 13 cm is
// about 368.5 points.
constexpr double kPointsPerCm = 72.0 / 2.54;

Template estimateBook() {
  Template t;
  t.title = QStringLiteral("总预算书");
  t.page.leftMargin = 2.0;
  Section head;
  head.height = 1.5;
  Box& title = head.addBox(BoxKind::StaticText, QStringLiteral("标题"));
  title.text = QStringLiteral("总预算书");
  title.width = 8;
  title.height = 1.2;
  title.centerH = true;
  title.align = Align::MiddleCenter;
  title.font = ReportFont{QStringLiteral("WenQuanYi Micro Hei"), 18, true};
  t.reportHeaders.append(head);
  t.pageHeader.height = 1.0;
  Box& pages = t.pageHeader.addBox(BoxKind::Memo, QStringLiteral("bb3"));
  pages.text = QStringLiteral("第[#PageNumber#]页 共[#PageCount#]页");
  pages.width = 5;
  pages.dock = Dock::Right;
  pages.align = Align::MiddleRight;
  Box& line = t.pageHeader.addBox(BoxKind::Line, QStringLiteral("line1"));
  line.top = 0.9;
  line.height = 0;
  line.width = t.page.pageWidth();

  // The position checks rest on these widths: after a 2 cm margin and a 2 cm first column, the 5
  // cm name column spans 4 to 9 cm and the 4 cm amount column ends at 13 cm.
  ostrel::test::setAmountGrid(t.grid, 5, 4, QStringLiteral("#,##0.00"), QStringLiteral("金额"));
  // At this height 60 rows need at least 36 cm, more than an A4 sheet's 29.7 cm, which forces the
  // second page the tests expect.
  t.grid.rowHeight = 0.6;
  return t;
}

const QString kLongName = QStringLiteral("路基挖方及填方工程包括挖除非适用材料借土填方利用方填筑和台背回填");

Recordset estimateRows(const Template& t) {
  Recordset r(t.grid.fields);
  // The four amounts repeat down the rows. Each prints with a leading digit and a decimal point
  // (0.5 as 0.50), which is how the alignment test recognises them.
  const double amounts[] = {1234.5, 7.25, 1234567.891, 0.5};
  for (int i = 0; i < 60; ++i) {
    r.append({{QStringLiteral("编码"), QStringLiteral("1-%1").arg(i + 1)},
              {QStringLiteral("名称"), i == 1 ? kLongName : QStringLiteral("工程%1").arg(i + 1)},
              {QStringLiteral("金额"), amounts[i % 4]}});
  }
  return r;
}

// Returns the program's standard output. A program that can't start, runs over 30 seconds or exits
// with an error records a non-fatal failure and yields an empty string, so the caller carries on
// and its own checks fail too.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

// One word of the PDF; page counts from 1.
struct Word {
  QString text;
  double xMin, yMin, xMax, yMax;
  int page;
};

// Words with their boxes (points) as pdftotext -bbox lists them.
QList<Word> words(const QString& pdf) {
  const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  static const QRegularExpression pageStart(QStringLiteral("<page "));
  static const QRegularExpression word(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  QList<Word> out;
  int page = 0;
  qsizetype pos = 0;
  for (const QString& chunk : html.split(QStringLiteral("<page "))) {
    // The first chunk is what precedes the first page tag, so it holds no words and must not
    // advance the page number. Empty output splits into that one chunk and gives an empty list.
    if (pos++ == 0) continue;
    ++page;
    for (auto it = word.globalMatch(chunk); it.hasNext();) {
      const auto m = it.next();
      out.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                  m.captured(4).toDouble(), page});
    }
  }
  return out;
}

TEST(ReportRender, PdfCarriesTheTextOfEveryPage) {
  const Template t = estimateBook();
  const Recordset r = estimateRows(t);
  const LaidOutReport out = layOut(t, r);
  ASSERT_EQ(out.pages.size(), 2);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("总预算书.pdf"));
  QString error;
  ASSERT_TRUE(writePdf(out, pdf, &error)) << error.toStdString();

  const QString info = run(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
  // A4 is 595.28 x 841.89 points, so the pattern takes a height beginning with 841 or 842, with or
  // without decimals.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts")))) << info.toStdString();

  const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  // pdftotext ends each page with a form feed, so two pages split into three parts, the last one
  // empty.
  const QStringList pages = text.split(QLatin1Char('\f'));
  ASSERT_GE(pages.size(), 2);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("总预算书")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("第1页 共2页")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("第2页 共2页")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("总预算书")));  // the form's heading opens every page
  for (const QString& page : pages.mid(0, 2)) {
    EXPECT_TRUE(page.contains(QStringLiteral("编码"))) << "column titles on every page";
    EXPECT_TRUE(page.contains(QStringLiteral("金额")));
  }
  EXPECT_TRUE(pages[0].contains(QStringLiteral("1,234,567.89")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("工程1 ")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("工程60")));
  // Every row is there, each on one page only.
  for (int i = 1; i <= 60; ++i) {
    // The trailing space keeps 1-1 from also matching 1-10 to 1-19.
    const QString code = QStringLiteral("1-%1 ").arg(i);
    // Comparing the two booleans for inequality fails both when a code is missing and when it
    // stands on both pages.
    EXPECT_NE(pages[0].contains(code), pages[1].contains(code)) << i;
  }
}

TEST(ReportRender, NumbersAlignRightAndChineseWrapsInsideItsColumn) {
  const Template t = estimateBook();
  const LaidOutReport out = layOut(t, estimateRows(t));
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("a.pdf"));
  ASSERT_TRUE(writePdf(out, pdf));
  const QList<Word> all = words(pdf);
  ASSERT_FALSE(all.isEmpty());

  // The amount column ends 2 + 2 + 5 + 4 = 13 cm from the sheet's left edge, less the padding.
  const double right = (13 - t.grid.cellPadding) * kPointsPerCm;
  int amounts = 0;
  for (const Word& w : all) {
    // Codes and names hold no decimal point, so this picks out the amounts alone. The point test
    // comes first and also guarantees that at(0) exists.
    if (w.text.contains(QLatin1Char('.')) && w.text.at(0).isDigit()) {
      EXPECT_NEAR(w.xMax, right, 1.0) << w.text.toStdString();
      ++amounts;
    }
  }
  EXPECT_EQ(amounts, 60);

  // The long name: broken into several lines, all inside the name column (4 to 9 cm).
  QString joined;
  QList<double> tops;
  for (const Word& w : all) {
    // The long name belongs to the second row, hence page 1. Words that are not part of it are
    // passed over, as are single characters, so a line holding just one character would be missing
    // from the joined text.
    if (w.page != 1 || !kLongName.contains(w.text) || w.text.size() < 2) continue;
    joined += w.text;
    EXPECT_GE(w.xMin, 4 * kPointsPerCm) << w.text.toStdString();
    EXPECT_LE(w.xMax, 9 * kPointsPerCm + 0.5) << w.text.toStdString();
    if (!tops.contains(w.yMin)) tops.append(w.yMin);
  }
  EXPECT_EQ(joined, kLongName);
  EXPECT_GE(tops.size(), 3);
}

TEST(ReportRender, PaintsAnImageOfThePaperSize) {
  Template t = estimateBook();
  t.page.landscape = true;
  const LaidOutReport out = layOut(t, estimateRows(t));
  const QImage image = pageImage(out, 0, 96);
  // A4 landscape at 96 dpi: 29.7 / 2.54 * 96 = 1122.5 and 21 / 2.54 * 96 = 793.7, rounded to whole
  // pixels.
  EXPECT_EQ(image.size(), QSize(1123, 794));
  // Something dark is painted inside the title of the first column, and nothing in the right margin.
  const auto darkIn = [&image](const QRectF& cm) {
    const double k = 96 / 2.54;
    for (int y = static_cast<int>(cm.top() * k); y < cm.bottom() * k; ++y) {
      for (int x = static_cast<int>(cm.left() * k); x < cm.right() * k; ++x) {
        if (qGray(image.pixel(x, y)) < 128) return true;
      }
    }
    return false;
  };
  // The column spans 2 to 4 cm; staying 0.1 cm inside it keeps its side borders from passing as
  // text.
  EXPECT_TRUE(darkIn(QRectF(2.1, 4.1, 1.8, 0.6)));
  EXPECT_FALSE(darkIn(QRectF(28.5, 1, 1, 19)));
  EXPECT_TRUE(pageImage(out, 5, 96).pixel(10, 10) == QColor(Qt::white).rgb());  // no such page: blank
}

}  // namespace
