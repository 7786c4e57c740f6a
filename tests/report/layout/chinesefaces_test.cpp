// The Chinese faces a form names print in named Debian fonts, and the PDF holds its Chinese text as
// the characters printed, with the fonts embedded, also where Noto CJK is installed.

#include "report/layout/fontfaces.h"
#include "report/layout/textmeasure.h"
#include "report/output/render.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using namespace ostrel::report;

const QString kText = QStringLiteral("工程示例日期一二三部分费用合计");

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

struct Face {
  const char* name;
  const char* family;   // the font it resolves to
  const char* pdfName;  // the embedded font as pdffonts names it
};

const Face kFaces[] = {
    {"宋体", "AR PL UMing CN", "UMingCN"},
    {"SimSun", "AR PL UMing CN", "UMingCN"},
    {"仿宋_GB2312", "AR PL UMing CN", "UMingCN"},
    {"楷体", "AR PL UKai CN", "UKaiCN"},
    {"KaiTi", "AR PL UKai CN", "UKaiCN"},
    {"黑体", "WenQuanYi Micro Hei", "WenQuanYiMicroHei"},
    {"微软雅黑", "WenQuanYi Micro Hei", "WenQuanYiMicroHei"},
    {"WenQuanYi Micro Hei", "WenQuanYi Micro Hei", "WenQuanYiMicroHei"},
};

}  // namespace

TEST(ChineseFaces, EachWindowsFacePrintsInItsNamedFontWithTheTextAsPrinted) {
  LaidOutReport out;
  out.title = QStringLiteral("字体");
  Page page;
  page.number = 1;
  double top = 1;
  for (const Face& face : kFaces) {
    const ReportFont font{QString::fromUtf8(face.name), 12};
    EXPECT_EQ(QFontInfo(toQFont(font)).family(), QString::fromUtf8(face.family)) << face.name;
    TextItem item;
    item.rect = QRectF(1, top, 15, 1);
    item.lines = {kText};
    item.font = font;
    item.lineHeight = 0.8;
    page.texts.append(item);
    top += 1.2;
  }
  // A rich-text page names its faces itself, as a word processor writes them.
  RichTextItem rich;
  rich.rect = QRectF(1, top, 15, 2);
  rich.html = QStringLiteral("<p style=\"font-family:'SimSun'\">%1</p><p style=\"font-family:'楷体'\">%1</p>").arg(kText);
  page.richTexts.append(rich);
  out.pages.append(page);

  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("faces.pdf"));
  QString error;
  ASSERT_TRUE(writePdf(out, pdf, &error)) << error.toStdString();
  const QStringList lines = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.count(kText), std::size(kFaces) + 2) << lines.join(QLatin1Char('|')).toStdString();
  const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
  for (const QString& row : fonts.split(QLatin1Char('\n')).mid(2)) {
    if (row.trimmed().isEmpty()) continue;
    EXPECT_FALSE(row.contains(QStringLiteral("Noto"))) << row.toStdString();
    // Columns emb, sub and uni: the font is embedded and maps its glyphs back to characters.
    static const QRegularExpression flags(QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s"));
    const auto m = flags.match(row);
    EXPECT_TRUE(m.hasMatch() && m.captured(1) == QStringLiteral("yes") && m.captured(3) == QStringLiteral("yes")) << row.toStdString();
  }
  for (const char* name : {"UMingCN", "UKaiCN", "WenQuanYiMicroHei"}) EXPECT_TRUE(fonts.contains(QString::fromUtf8(name))) << name;
}
