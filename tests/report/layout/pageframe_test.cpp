// The page frame a document gives every report: page switches, header and footer texts, logo,
// separator lines, and the running page number "编页".

#include "report/layout/pageframe.h"
#include "report/report.h"

#include "report/amountgrid.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <array>

using namespace ostrel::report;

namespace {

using Settings = std::array<QString, 10>;

// The starting values differ from what the tests expect the layout to write: a border of 3 is
// neither the 1 nor the 2 of the page switches, and a header height of 3 is not the top margin of
// 2.5. A value left untouched therefore shows up.
Template withOwnFrame() {
  Template t;
  t.page.topMargin = 2.5;
  t.page.bottomMargin = 2.0;
  t.pageHeader.height = 3;
  t.pageHeader.addBox(BoxKind::StaticText, QStringLiteral("模板页眉")).text = QStringLiteral("页眉");
  t.pageFooter.height = 1;
  Box& number = t.pageFooter.addBox(BoxKind::Memo, kPageNumberBox);
  number.text = QStringLiteral("第[#PageNumber#]页");
  t.pageFooter.addBox(BoxKind::StaticText, QStringLiteral("模板页脚")).text = QStringLiteral("页脚");
  t.grid.borderWidth = 3;
  return t;
}

// Names come in stored order, so comparing the list checks the order of the boxes and catches a
// box added twice, not just that a name is present.
QStringList names(const Section& s) {
  QStringList list;
  for (const Box& b : s.boxes) list << b.name;
  return list;
}

// Slots 0 to 2 are the header texts and 3 to 5 the footer texts, each left, centre, right; "1" in
// slot 9 turns the separator lines on. Slots 6 to 8, which place the logo, stay null, so no logo
// box is expected.
Settings texts() {
  Settings s;
  s[0] = QStringLiteral("左页眉");
  s[1] = QStringLiteral("中页眉");
  s[2] = QStringLiteral("右页眉");
  s[3] = QStringLiteral("编制：");
  s[4] = QStringLiteral("复核：");
  s[5] = QStringLiteral("右页脚");
  s[9] = QStringLiteral("1");
  return s;
}

// The picture lives only as long as the caller's directory object, which deletes its contents when
// destroyed. The check is an EXPECT because ASSERT macros cannot be used in a function that
// returns a value.
QString logoFile(const QTemporaryDir& dir) {
  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString path = dir.filePath(QStringLiteral("logo.png"));
  EXPECT_TRUE(image.save(path));
  return path;
}

}  // namespace

TEST(PageFrame, HeaderAndFooterTextsFromTheSettings) {
  Template t = withOwnFrame();
  // The copy must be taken before the first call, which overwrites the template's header. Later
  // runs need the header as designed, not the rebuilt one.
  const Section designed = t.pageHeader;
  layOutPageFrame(t, designed, texts(), {});

  EXPECT_EQ(names(t.pageHeader), (QStringList{"bb1", "bb2", "bb3", kHeaderLine, "模板页眉"}))
      << "the header is rebuilt, the template's own box under the settings";
  EXPECT_GE(t.pageHeader.height, 2.5) << "as high as the top margin";
  const Box* left = t.pageHeader.box(QStringLiteral("bb1"));
  EXPECT_EQ(left->text, QStringLiteral("左页眉"));
  EXPECT_EQ(left->top, 1.0);
  EXPECT_EQ(left->width, 10.0);
  EXPECT_EQ(left->font->size, 9.0);
  EXPECT_EQ(left->dock, Dock::Left);
  EXPECT_EQ(left->align, 33);
  const Box* centre = t.pageHeader.box(QStringLiteral("bb2"));
  EXPECT_TRUE(centre->centerH);
  EXPECT_EQ(centre->align, 34);
  const Box* right = t.pageHeader.box(QStringLiteral("bb3"));
  EXPECT_EQ(right->dock, Dock::Right);
  EXPECT_EQ(right->align, 36);
  const Box* line = t.pageHeader.box(kHeaderLine);
  EXPECT_EQ(line->kind, BoxKind::Line);
  EXPECT_GT(line->top, left->top + left->height) << "the line runs under the texts";
  EXPECT_EQ(line->width, t.page.pageWidth());

  EXPECT_EQ(t.page.bottomMargin, kFrameBottomMargin);
  // Unlike the header, the footer keeps its own boxes in front and gets the settings' boxes
  // appended behind them.
  EXPECT_EQ(names(t.pageFooter), (QStringList{kPageNumberBox, "模板页脚", "bh1", "bh2", "bh3", kFooterLine}))
      << "the template's own footer boxes stay";
  const Box* bh1 = t.pageFooter.box(QStringLiteral("bh1"));
  EXPECT_EQ(bh1->text, QStringLiteral("编制："));
  EXPECT_EQ(bh1->top, 0.2);
  EXPECT_EQ(bh1->font->size, 10.0);
  EXPECT_EQ(bh1->dock, Dock::Left);
  EXPECT_EQ(bh1->align, 17);
  const Box* bh2 = t.pageFooter.box(QStringLiteral("bh2"));
  EXPECT_EQ(bh2->dock, Dock::None);
  EXPECT_TRUE(bh2->centerH);
  EXPECT_EQ(bh2->align, 18);
  EXPECT_EQ(t.pageFooter.box(QStringLiteral("bh3"))->dock, Dock::Right);
  EXPECT_EQ(t.pageFooter.box(kFooterLine)->top, 0.0);
  // The template gave this box only a text, so its font, width, dock and alignment here come from
  // the layout.
  const Box* number = t.pageFooter.box(kPageNumberBox);
  EXPECT_EQ(number->font->size, 8.0);
  EXPECT_EQ(number->width, 7.0);
  EXPECT_EQ(number->dock, Dock::Right);
  EXPECT_EQ(number->align, 68);
  EXPECT_GE(t.pageFooter.height, kFrameBottomMargin);

  // A second generation of the same report: nothing is added twice.
  const Section first = t.pageHeader;
  // The untouched design is passed again, not the header just built, which already holds bb1 to
  // bb3. The footer has no such design argument, so the layout itself must recognise the footer
  // boxes it added before.
  layOutPageFrame(t, designed, texts(), {});
  EXPECT_EQ(names(t.pageFooter), (QStringList{kPageNumberBox, "模板页脚", "bh1", "bh2", "bh3", kFooterLine}));
  EXPECT_EQ(t.pageHeader, first);
}

TEST(PageFrame, EmptySettingsLeaveAnEmptyHeaderOfTheTopMarginsHeight) {
  Template t = withOwnFrame();
  Settings none;
  none[9] = QStringLiteral("0");
  // An empty section as the design drops the template's own header box too, so neither source has
  // anything to put in the header.
  layOutPageFrame(t, Section(), none, {});
  EXPECT_TRUE(t.pageHeader.boxes.isEmpty());
  // The template's header was 3 high, so 2.5 shows that the height is set anew from the top margin
  // and can shrink.
  EXPECT_EQ(t.pageHeader.height, 2.5);
  EXPECT_EQ(names(t.pageFooter), (QStringList{kPageNumberBox, "模板页脚"})) << "no separator lines";
  EXPECT_EQ(t.pageFooter.height, kFrameBottomMargin);

  Template small;
  // With a margin of 1.0, a text at the usual top of 1.0 would begin just where the margin ends.
  small.page.topMargin = 1.0;
  Settings one;
  one[0] = QStringLiteral("两行\n页眉");
  one[9] = QStringLiteral("1");
  layOutPageFrame(small, small.pageHeader, one, {});
  const Box* text = small.pageHeader.box(QStringLiteral("bb1"));
  EXPECT_LT(text->top, 1.0) << "a small header raises its texts";
  EXPECT_GT(text->height, 1.0) << "one line's height per line";
  EXPECT_GE(small.pageHeader.height, small.pageHeader.box(kHeaderLine)->top) << "the header grows to hold its line";
}

TEST(PageFrame, TheLogoGoesWhereTheSettingsSay) {
  QTemporaryDir dir;
  const QString logo = logoFile(dir);
  struct Case {
    const char* place;
    const char* align;
    bool inHeader;
    bool inFooter;
    Dock dock;
    bool centred;
  };
  // Place "0" means header and "1" footer, while "2" or an empty place gives no logo. Alignment
  // "0" docks left, "1" centres without docking, and both "2" and an empty string dock right. For
  // example, place "1" with an empty alignment gives a footer logo docked right.
  const Case cases[] = {
      {"0", "0", true, false, Dock::Left, false},   {"0", "1", true, false, Dock::None, true},
      {"0", "2", true, false, Dock::Right, false},  {"1", "0", false, true, Dock::Left, false},
      {"1", "", false, true, Dock::Right, false},   {"2", "0", false, false, Dock::None, false},
      {"", "0", false, false, Dock::None, false},
  };
  for (const Case& c : cases) {
    // A fresh template for each case keeps the logo box of one case from being found in the next.
    Template t = withOwnFrame();
    Settings s;
    s[6] = QString::fromLatin1(c.align);
    s[7] = QString::fromLatin1(c.place);
    s[8] = logo;
    layOutPageFrame(t, t.pageHeader, s, {});
    const Box* inHeader = t.pageHeader.box(kLogoBox);
    const Box* inFooter = t.pageFooter.box(kLogoBox);
    EXPECT_EQ(inHeader != nullptr, c.inHeader) << c.place << c.align;
    EXPECT_EQ(inFooter != nullptr, c.inFooter) << c.place << c.align;
    const Box* box = inHeader ? inHeader : inFooter;
    if (!box) continue;
    EXPECT_EQ(box->kind, BoxKind::Picture);
    EXPECT_EQ(box->pictureFile, logo);
    EXPECT_EQ(box->dock, c.dock) << c.align;
    EXPECT_EQ(box->centerH, c.centred) << c.align;
    // For 120 pixels this is 1800 / 566, about 3.18, and for 60 pixels 900 / 566, about 1.59, so
    // the picture keeps its proportions.
    EXPECT_NEAR(box->width, 120 * 15 / 566.0, 1e-9) << "twips of the picture / 566";
    EXPECT_NEAR(box->height, 60 * 15 / 566.0, 1e-9);
    EXPECT_EQ(box->top, inHeader ? 1.0 : 0.2);
  }

  // The place is set to the header, so only the file name can prevent the box. The directory does
  // hold a logo.png, but the bare name without its path does not count as found.
  for (const QString& missing : {QString(), QStringLiteral("0"), dir.filePath(QStringLiteral("无.png")),
                                 QStringLiteral("logo.png")}) {
    Template t = withOwnFrame();
    Settings s;
    s[7] = QStringLiteral("0");
    s[8] = missing;
    layOutPageFrame(t, t.pageHeader, s, {});
    EXPECT_FALSE(t.pageHeader.box(kLogoBox)) << missing.toStdString();
  }
}

TEST(PageFrame, PageSwitches) {
  Template t = withOwnFrame();
  layOutPageFrame(t, t.pageHeader, {}, {});
  EXPECT_EQ(t.grid.borderWidth, 1) << "thin lines whatever the template says";
  EXPECT_FALSE(t.grid.appendBlankRows);
  EXPECT_EQ(t.page.paper, Paper::A4);

  // The three calls share one template and their order matters: this one turns blank rows on, and
  // the next shows that cleared switches leave them on.
  layOutPageFrame(t, Section(), {}, PageSwitches{true, true, true});
  EXPECT_EQ(t.page.paper, Paper::A3);
  EXPECT_EQ(t.grid.borderWidth, 2);
  EXPECT_TRUE(t.grid.appendBlankRows);

  layOutPageFrame(t, Section(), {}, PageSwitches{false, false, false});
  EXPECT_TRUE(t.grid.appendBlankRows) << "switched off only by loading the template again";
}

TEST(PageFrame, PageNumbersRunOnFromTheLoad) {
  Template t;
  int bbreload = 0;
  countPage(t, bbreload);
  EXPECT_FALSE(t.parameter(QStringLiteral("编页"))) << "before the first load nothing is written";
  EXPECT_EQ(bbreload, 0);

  // Setting this to 1 stands for the load; the next call then writes "1". It is not set again
  // before the fourth call, so the count goes on to 4.
  bbreload = 1;
  QStringList seen;
  for (int i = 0; i < 3; ++i) {
    countPage(t, bbreload);
    seen << t.parameter(QStringLiteral("编页"))->asText();
  }
  EXPECT_EQ(seen, (QStringList{"1", "2", "3"}));
  countPage(t, bbreload);
  EXPECT_EQ(t.parameter(QStringLiteral("编页"))->asText(), QStringLiteral("4")) << "a regeneration counts on";
}

// A box the user put in the template's page-header band prints on every page, under the header
// texts of the settings (or at the top when there are none), and the column titles and rows of
// every page start below it; regenerating the report prints the same pages.
TEST(PageFrame, TheTemplatesHeaderBoxesPrintOnEveryPage) {
  for (const bool withSettings : {true, false}) {
    SCOPED_TRACE(withSettings ? "with header texts" : "without header texts");
    Template t;
    t.page.topMargin = 1.5;
    t.pageHeader.height = 0.8;
    Box& reviewer = t.pageHeader.addBox(BoxKind::StaticText, QStringLiteral("审核人"));
    reviewer.text = QStringLiteral("审核人：张三");
    reviewer.top = 0.1;
    reviewer.width = 6;
    ostrel::test::setAmountGrid(t.grid, 6, 3, QStringLiteral("0.00"), QStringLiteral("金额(元)"));
    // The handler below captures this copy by reference and lays the header out from it, so it
    // must stay separate from the template being changed and outlive the report.
    const Section designed = t.pageHeader;
    const Settings settings = withSettings ? texts() : Settings();

    Report report(t);
    report.events.initialize = [&](Report& r) { layOutPageFrame(r.tmpl(), designed, settings, {}); };
    report.events.fetchRecords = [](Report&, Recordset& records) {
      for (int i = 0; i < 150; ++i) {
        records.append({{QStringLiteral("编码"), QString::number(i + 1)},
                        {QStringLiteral("名称"), QStringLiteral("项目%1").arg(i + 1)},
                        {QStringLiteral("金额"), 1.0}});
      }
    };
    const LaidOutReport first = report.generate();
    // The second result is the one examined, because boxes doubled by a repeated layout would
    // appear there.
    const LaidOutReport out = report.generate();
    ASSERT_GE(out.pages.size(), 3);
    EXPECT_EQ(out.pages.size(), first.pages.size());

    for (const Page& page : out.pages) {
      SCOPED_TRACE(page.number);
      QList<QRectF> reviewers;
      QRectF headerText;
      // The start value lies far below any real position on the page, so the first grid text
      // replaces it.
      double gridTop = 1e9;
      for (const TextItem& item : page.texts) {
        // A text may be broken over several lines, so they are joined before comparing.
        const QString text = item.lines.join(QString());
        if (text == QStringLiteral("审核人：张三")) reviewers << item.rect;
        if (text == QStringLiteral("左页眉")) headerText = item.rect;
        if (item.column >= 0) gridTop = std::min(gridTop, item.rect.top());
      }
      ASSERT_EQ(reviewers.size(), 1) << "once on every page";
      EXPECT_EQ(!headerText.isNull(), withSettings);
      if (withSettings) {
        EXPECT_GE(reviewers.first().top(), headerText.bottom()) << "under the settings' header";
      } else {
        EXPECT_NEAR(reviewers.first().top(), t.page.topMargin + 0.1, 1e-9) << "at the top of the header";
      }
      // The box sits 0.1 below the top of its band, so its top plus 0.8 - 0.1 is the band's lower
      // edge. Without header texts that is 1.6 + 0.7 = 2.3, the margin of 1.5 plus the band's 0.8.
      // The 1e-9 absorbs floating-point rounding.
      EXPECT_GE(gridTop, reviewers.first().top() + designed.height - 0.1 - 1e-9) << "the band's height is kept free";
    }
  }
}
