// Reading RTF as word processors write it, and writing the rich-text pages as RTF that reads back
// the same.

#include "report/richtext/richpage.h"
#include "report/richtext/rtfreader.h"
#include "report/richtext/rtfwriter.h"
#include "report/reportproject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace {

using namespace ostrel::report;

// The paragraphs' texts joined by "|".
QString paragraphs(const QTextDocument& doc) {
  QStringList texts;
  // Empty paragraphs count too and show as "||". A forced line break (U+2028) stays inside its
  // paragraph's text and adds no bar.
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) texts << b.text();
  return texts.join(QLatin1Char('|'));
}

// The character format of the first character of a text in the document.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
  const QTextCursor found = doc.find(text);
  if (found.isNull()) {
    // An ASSERT can't be used in a function that returns a value, so the failure is recorded and
    // the caller's comparisons go on with an empty format.
    ADD_FAILURE() << "no " << text.toStdString();
    return {};
  }
  // A fresh cursor has no selection, and found.document() supplies the non-const pointer that its
  // constructor needs.
  QTextCursor at(found.document());
  // charFormat() describes the character before the cursor, hence the step past the first one: for
  // "b" in "abcdefgh" the match starts at 1 and the cursor goes to 2.
  at.setPosition(found.selectionStart() + 1);
  return at.charFormat();
}

// A text that isn't found gives empty flags, which differ from every alignment compared here; a
// paragraph with no alignment set reports AlignLeft.
Qt::Alignment alignmentOf(const QTextDocument& doc, const QString& text) {
  const QTextCursor found = doc.find(text);
  return found.isNull() ? Qt::Alignment() : found.block().blockFormat().alignment();
}

// Only the first family counts; fallback families after it are ignored.
QString family(const QTextCharFormat& f) {
  const QStringList families = f.fontFamilies().toStringList();
  return families.isEmpty() ? QString() : families.first();
}

TEST(Rtf, SnippetsGiveTheirTextAndFormat) {
  using Check = std::function<void(const QTextDocument&)>;
  struct Case {
    const char* rtf;
    const char* text;  // paragraphs joined by "|"
    // May be left empty, as {}; the loop below then compares the text only.
    Check check;
  };
  const auto s = [](const char* text) { return QString::fromUtf8(text); };
  const Case cases[] = {
      {R"({\rtf1\ansi Hello world})", "Hello world",
       [](const QTextDocument& d) { EXPECT_EQ(formatOf(d, QStringLiteral("Hello")).fontPointSize(), 12.0) << "12 pt without \\fs"; }},
      {R"({\rtf1 a{\b b}c\b d\b0 e\i f\i0\ul g\ulnone h})", "abcdefgh",
       [&](const QTextDocument& d) {
         // The space after a control word only ends the word, so none of the blanks in the source
         // reach the text.
         EXPECT_FALSE(formatOf(d, s("a")).fontWeight() >= QFont::Bold);
         EXPECT_TRUE(formatOf(d, s("b")).fontWeight() >= QFont::Bold);
         EXPECT_FALSE(formatOf(d, s("c")).fontWeight() >= QFont::Bold) << "the group ends the bold";
         EXPECT_TRUE(formatOf(d, s("d")).fontWeight() >= QFont::Bold);
         EXPECT_FALSE(formatOf(d, s("e")).fontWeight() >= QFont::Bold);
         EXPECT_TRUE(formatOf(d, s("f")).fontItalic());
         EXPECT_TRUE(formatOf(d, s("g")).fontUnderline());
         EXPECT_FALSE(formatOf(d, s("h")).fontUnderline());
       }},
      // Chinese in the document's code page (GBK bytes), and in a font of charset 134.
      {R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4\'b1\'a8\'b1\'ed})", "中文报表", {}},
      {R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fswiss Arial;}{\f1\fnil\fcharset134 \'cb\'ce\'cc\'e5;}}\f1\fs28 \'d6\'d0\f0 ab})",
       "中ab",
       [&](const QTextDocument& d) {
         // The bytes D6 D0 are decoded by the charset of font \f1, not by the document's code page
         // 1252; the font's own name is decoded the same way.
         EXPECT_EQ(family(formatOf(d, s("中"))), s("宋体"));
         // \fs counts half points: 28 gives 14 pt.
         EXPECT_EQ(formatOf(d, s("中")).fontPointSize(), 14.0);
         EXPECT_EQ(family(formatOf(d, s("ab"))), s("Arial"));
       }},
      // \uN with its fallback skipped: "?" by default, two bytes after \uc2; negative numbers and
      // surrogate pairs.
      {R"({\rtf1\ansi \u20013?\u25991?{\uc2\u25253\'b1\'a8} \u-10179?\u-8704?})", "中文报 😀", {}},
      {R"({\rtf1 \{braces\} and \\ back\~space\tab tab\line next})", "{braces} and \\ back\u00A0space\ttab\u2028next", {}},
      {R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\cf1 red \cf2 blue\cf0 auto})", "red blueauto",
       [&](const QTextDocument& d) {
         // The colour table opens with an empty entry, which is number 0, so red is 1 and blue is
         // 2.
         EXPECT_EQ(formatOf(d, s("red")).foreground().color(), QColor(255, 0, 0));
         EXPECT_EQ(formatOf(d, s("blue")).foreground().color(), QColor(0, 0, 255));
         // Colour 0 must leave the colour unset, not set it to black.
         EXPECT_FALSE(formatOf(d, s("auto")).hasProperty(QTextFormat::ForegroundBrush));
       }},
      {R"({\rtf1\pard\qc Centre\par\qr Right\par\pard Left\par\qj Just})", "Centre|Right|Left|Just",
       [&](const QTextDocument& d) {
         EXPECT_EQ(alignmentOf(d, s("Centre")), Qt::AlignHCenter);
         EXPECT_EQ(alignmentOf(d, s("Right")), Qt::AlignRight) << "paragraph settings go on after \\par";
         EXPECT_EQ(alignmentOf(d, s("Left")), Qt::AlignLeft) << "until \\pard";
         EXPECT_EQ(alignmentOf(d, s("Just")), Qt::AlignJustify);
       }},
      // Destinations that hold no text of the document.
      {R"({\rtf1{\*\generator Writer 1.0;}{\info{\title Title}{\author Me}}{\stylesheet{\s0 Normal;}})"
       R"({\header head}{\*\unknown hidden}{\pict\pngblip 89504e47}{\footnote note}Body})",
       "Body", {}},
      // Binary data may hold braces.
      {"{\\rtf1 a{\\pict\\bin4 {}}x}b}", "ab", {}},
      // A field shows its result, not its instruction.
      {R"({\rtf1 see {\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}} here})", "see link here", {}},
      // A table reads as one paragraph per cell.
      {R"({\rtf1\trowd\cellx1000\cellx2000\intbl A1\cell B1\cell\row\trowd\cellx1000\intbl A2\cell\row\pard after})",
       "A1|B1|A2|after", {}},
      {R"({\rtf1 \fs36 big\plain small})", "bigsmall",
       [&](const QTextDocument& d) {
         EXPECT_EQ(formatOf(d, s("big")).fontPointSize(), 18.0);
         EXPECT_EQ(formatOf(d, s("small")).fontPointSize(), 12.0) << "\\plain";
       }},
      {R"({\rtf1 one\page two})", "one|two",
       [&](const QTextDocument& d) {
         // \page both ends the paragraph and marks the next one. The policy is a set of flags, so
         // the one flag is tested.
         EXPECT_TRUE(d.find(s("two")).block().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
         EXPECT_FALSE(d.find(s("one")).block().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
       }},
      {R"({\rtf1 \emdash\lquote q\rquote\ldblquote\rdblquote})", "—‘q’“”", {}},
      {"{\\rtf1 line\r\nbreaks\nignored}", "linebreaksignored", {}},
  };
  for (const Case& c : cases) {
    // Names the row in failures reported from inside its check, which would otherwise point only
    // at the lambda.
    SCOPED_TRACE(c.rtf);
    QTextDocument doc;
    QString error;
    // A row that can't be read ends the whole test; wrong text or format lets the later rows run.
    ASSERT_TRUE(readRtf(QByteArray(c.rtf), doc, &error)) << error.toStdString();
    EXPECT_EQ(paragraphs(doc), QString::fromUtf8(c.text));
    if (c.check) c.check(doc);
  }
}

TEST(Rtf, OtherDataAreNoRtf) {
  // The last item breaks off inside the signature, so a matching beginning isn't enough.
  for (const char* data : {"", "<p>html</p>", "\xD0\xCF\x11\xE0 word binary", "{\\rt"}) {
    QTextDocument doc;
    QString error;
    EXPECT_FALSE(readRtf(QByteArray(data), doc, &error)) << data;
    EXPECT_FALSE(error.isEmpty());
  }
  // A UTF-8 byte order mark and a blank before the signature are accepted.
  EXPECT_TRUE(isRtf("\xEF\xBB\xBF {\\rtf1 x}"));
  // There is no error argument here: empty HTML is the sign of failure.
  EXPECT_TRUE(rtfToHtml("plain").isEmpty());
}

// A page as the editor stores it, written as RTF and read back: the text, bold, sizes, fonts,
// alignment, colours and the markers stay.
TEST(Rtf, PageRoundTrip) {
  const QString html = QStringLiteral(
      "<p align=\"center\" style=\"margin-top:40px; margin-bottom:18px; font-family:'WenQuanYi Micro Hei'; "
      "font-size:22pt; font-weight:700;\">"
      "&lt;#XMMC#&gt;施工图预算</p>"
      "<p align=\"right\"><span style=\"font-size:10pt; font-style:italic;\">编制：</span>"
      "<span style=\"font-size:10pt; text-decoration: underline; color:#ff0000;\">&lt;#bzr#&gt;</span></p>"
      "<p>普通 {括号} \\ 行 A&amp;B</p><p></p><p align=\"justify\">最后一段&lt;#bzrq#&gt;</p>");
  QTextDocument page;
  page.setHtml(html);
  const QByteArray rtf = writeRtf(page);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936"));
  // Plain char may be signed, and a byte such as 0xD6 would then be negative and pass; the cast
  // prevents that. Chinese text therefore has to be written as escapes.
  for (const char c : rtf) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is seven-bit text";

  QTextDocument back;
  ASSERT_TRUE(readRtf(rtf, back));
  // The reference is what Qt made of the HTML, not the HTML itself.
  EXPECT_EQ(paragraphs(back), paragraphs(page));
  EXPECT_TRUE(back.toPlainText().contains(QStringLiteral("<#XMMC#>施工图预算")));
  EXPECT_TRUE(back.toPlainText().contains(QStringLiteral("<#bzr#>")));
  EXPECT_TRUE(back.toPlainText().contains(QStringLiteral("<#bzrq#>")));

  QTextBlock a = page.begin();
  QTextBlock b = back.begin();
  for (; a.isValid() && b.isValid(); a = a.next(), b = b.next()) {
    SCOPED_TRACE(a.text().toStdString());
    // Leaves out the vertical and absolute flags, which aren't compared.
    const Qt::Alignment sides = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
    EXPECT_EQ(b.blockFormat().alignment() & sides, a.blockFormat().alignment() & sides);
    EXPECT_DOUBLE_EQ(b.blockFormat().topMargin(), a.blockFormat().topMargin());
    EXPECT_DOUBLE_EQ(b.blockFormat().bottomMargin(), a.blockFormat().bottomMargin());
    for (int i = 0; i < a.text().size(); ++i) {
      QTextCursor ca(a);
      // One past character i, as in formatOf; the same i means the same character in both
      // documents only while the paragraph texts agree.
      ca.setPosition(a.position() + i + 1);
      QTextCursor cb(b);
      cb.setPosition(b.position() + i + 1);
      const QTextCharFormat fa = ca.charFormat();
      const QTextCharFormat fb = cb.charFormat();
      // Weights are compared only as bold or not, since \b carries no finer weight.
      EXPECT_EQ(fb.fontWeight() >= QFont::Bold, fa.fontWeight() >= QFont::Bold) << i;
      EXPECT_EQ(fb.fontItalic(), fa.fontItalic()) << i;
      EXPECT_EQ(fb.fontUnderline(), fa.fontUnderline()) << i;
      // Size, font and colour are compared only where the page sets them: the reader gives text
      // without a size 12 pt, so the copy may state what the page left open.
      if (fa.fontPointSize() > 0) EXPECT_EQ(fb.fontPointSize(), fa.fontPointSize()) << i;
      if (!family(fa).isEmpty()) EXPECT_EQ(family(fb), family(fa)) << i;
      if (fa.hasProperty(QTextFormat::ForegroundBrush)) EXPECT_EQ(fb.foreground().color(), fa.foreground().color()) << i;
    }
  }
  // The loop stops at the shorter document; both iterators at their end show that no paragraph was
  // left uncompared.
  EXPECT_FALSE(a.isValid());
  EXPECT_FALSE(b.isValid());
  // Saving a page opened from RTF again and again gives the same file.
  const QByteArray again = writeRtf(back);
  QTextDocument third;
  ASSERT_TRUE(readRtf(again, third));
  // The second and third writings are compared, not the first: reading may add explicit defaults,
  // and the output has to be stable from then on.
  EXPECT_EQ(writeRtf(third).toStdString(), again.toStdString());
}

// A cover as LibreOffice writes it (fixtures/封面-libreoffice.rtf, see fixtures/README): Chinese text
// takes its size, bold and font from the associated words after \dbch, and \pagebb starts a page.
TEST(Rtf, LibreOfficeCoverKeepsItsSizesAndPages) {
  // The path starts at the source folder, so the test doesn't depend on the working directory.
  QFile f(QStringLiteral(OSTREL_TEST_SOURCE_DIR "/report/fixtures/封面-libreoffice.rtf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QTextDocument doc;
  ASSERT_TRUE(readRtf(f.readAll(), doc));
  const struct {
    const char* text;
    double points;
    bool bold;
    const char* font;
  } runs[] = {
      {"某某高速公路", 26, true, "SimHei"},
      {"施工图预算", 22, true, "SimHei"},
      {"编制单位", 14, false, "SimSun"},
      {"编制日期", 10.5, false, "SimSun"},
      {"2026", 10.5, false, "SimSun"},
      {"总说明第二页", 12, false, "SimSun"},
  };
  for (const auto& r : runs) {
    const QTextCharFormat f = formatOf(doc, QString::fromUtf8(r.text));
    // Exact comparison works for 10.5 as well: it is 21 half points, and halves have exact
    // doubles.
    EXPECT_EQ(f.fontPointSize(), r.points) << r.text;
    EXPECT_EQ(f.fontWeight() >= QFont::Bold, r.bold) << r.text;
    EXPECT_EQ(family(f), QString::fromUtf8(r.font)) << r.text;
  }
  EXPECT_TRUE(doc.find(QStringLiteral("总说明第二页")).block().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
  // The break belongs to the second page's paragraph alone and must not reach the one on the
  // cover.
  EXPECT_FALSE(doc.find(QStringLiteral("编制日期")).block().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

// Quotes, dashes, ≥, ℃ and circled numbers inside a Chinese run of 16 pt, as LibreOffice writes
// them (fixtures/符号-libreoffice.rtf, see fixtures/README): they keep the run's size, as do the
// Chinese characters around them.
TEST(Rtf, SymbolsInAChineseRunKeepItsSize) {
  QFile f(QStringLiteral(OSTREL_TEST_SOURCE_DIR "/report/fixtures/符号-libreoffice.rtf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QTextDocument doc;
  ASSERT_TRUE(readRtf(f.readAll(), doc));
  QString seen;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    // A fragment is a run of one format, so a symbol given another size would turn up in a
    // fragment of its own.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      for (const QChar c : fragment.text()) {
        if (QStringLiteral("混“”—≥℃①②③").contains(c)) {
          seen += c;
          EXPECT_DOUBLE_EQ(fragment.charFormat().fontPointSize(), 16) << QString(c).toStdString();
        }
      }
    }
  }
  // Guards the size check above, which never runs for a character that was lost: each one must be
  // met once, in this order.
  EXPECT_EQ(seen, QStringLiteral("混“”—≥℃①②③"));
}

TEST(Rtf, AssociatedWordsOfOtherScriptsAndPagebbEndWithPard) {
  // \afs40 would be 20 pt, but it follows \rtlch and so belongs to other scripts; the Chinese
  // character keeps the 12 pt of \fs24. \af1 follows \dbch and gives that character SimHei, while
  // the Latin a stays in \f0.
  const char* rtf = R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 SimHei;}}\f0\fs24 {\rtlch\afs40\ab\dbch\af1 \u20013?a}\par\pagebb b\par\pard c})";
  QTextDocument doc;
  ASSERT_TRUE(readRtf(QByteArray(rtf), doc));
  EXPECT_EQ(formatOf(doc, QStringLiteral("中")).fontPointSize(), 12.0) << "\\afs after \\rtlch is not the Chinese size";
  EXPECT_EQ(family(formatOf(doc, QStringLiteral("中"))), QStringLiteral("SimHei"));
  EXPECT_EQ(family(formatOf(doc, QStringLiteral("a"))), QStringLiteral("Arial"));
  EXPECT_TRUE(doc.find(QStringLiteral("b")).block().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
  // \pagebb is a paragraph setting that would go on after \par; \pard clears it before c.
  EXPECT_FALSE(doc.find(QStringLiteral("c")).block().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

// A page template kept as an RTF file in the user folder is read like one of rich text.
TEST(Rtf, PageTemplateFileInRtf) {
  ostrel::test::ReportProject project;
  const QString file = project.file(QStringLiteral("用户报表/封面/封面模板.rtf"));
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The four escaped bytes are 概算 in GBK, and \fs44 is 22 pt. The marker stands unescaped, as
  // angle brackets mean nothing in RTF.
  f.write(R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}}\qc\b\fs44 <#XMMC#>\'b8\'c5\'cb\'e3\par})");
  f.close();
  QTextDocument doc;
  // Only the bare file name is given; the page kind 封面 leads to its folder. The result is HTML
  // although the file is RTF.
  doc.setHtml(richPageText({}, QStringLiteral("封面模板.rtf"), QStringLiteral("封面")));
  // The marker survives only if its brackets were escaped in that HTML; otherwise they would be
  // parsed as markup.
  EXPECT_TRUE(doc.toPlainText().startsWith(QStringLiteral("<#XMMC#>概算")));
  EXPECT_EQ(alignmentOf(doc, QStringLiteral("概算")), Qt::AlignHCenter);
  EXPECT_EQ(formatOf(doc, QStringLiteral("概算")).fontPointSize(), 22.0);
}

}  // namespace
