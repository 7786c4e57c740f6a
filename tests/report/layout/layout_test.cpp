#include "report/layout/layout.h"
#include "report/layout/textmeasure.h"
#include "report/report.h"

#include "report/amountgrid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace ostrel::report;

// A4 portrait; the sheet's content runs from 1.5 to 28.2 cm. Page header 2 cm, page footer 1 cm,
// one title row of 1 cm and detail rows of 0.5 cm: without a report header the rows run from
// 4.5 to at most 27.2 cm, 45 rows a page.
constexpr double kRowsTop = 4.5;
constexpr double kLimit = 27.2;

Template synthetic() {
  Template t;
  t.title = QStringLiteral("测试报表");
  t.page.topMargin = 1.5;
  t.page.bottomMargin = 1.5;
  t.pageHeader.height = 2.0;
  Box& header = t.pageHeader.addBox(BoxKind::Memo, QStringLiteral("bb2"));
  header.text = QStringLiteral("第[#PageNumber#]页 共[#PageCount#]页");
  header.width = 6;
  header.centerH = true;
  t.pageFooter.height = 1.0;
  Box& footer = t.pageFooter.addBox(BoxKind::Memo, QStringLiteral("bh1"));
  footer.text = QStringLiteral("本页小计[#Sum(金额):0.00#]");
  footer.width = 8;

  ostrel::test::setAmountGrid(t.grid, 6, 3, QStringLiteral("0.00"), QStringLiteral("金额(元)"));
  t.grid.title.rowHeight = 1.0;
  t.grid.rowHeight = 0.5;
  return t;
}

Recordset rows(const Template& t, int count, double amount = 1.0) {
  Recordset r(t.grid.fields);
  for (int i = 0; i < count; ++i) {
    r.append({{QStringLiteral("编码"), QString::number(i + 1)},
              {QStringLiteral("名称"), QStringLiteral("项目%1").arg(i + 1)},
              {QStringLiteral("金额"), amount}});
  }
  return r;
}

// The synthetic template with a quantity column of 2.5 cm before the amount, both headed by a
// group: 编码 | 名称 | 工程量: [数量 | 金额(元)].
Template groupedTitles(const QString& quantityCaption) {
  Template t = synthetic();
  Column qty{QStringLiteral("数量")};
  qty.width = 2.5;
  t.grid.columns.insert(2, qty);
  TitleCell group{QStringLiteral("工程量组"), QStringLiteral("工程量")};
  group.children = {TitleCell{QStringLiteral("数量"), quantityCaption}, t.grid.title.cells[2]};
  t.grid.title.cells.removeLast();
  t.grid.title.cells.append(group);
  return t;
}

Section sectionOf(double height) {
  Section s;
  s.height = height;
  return s;
}

int countOf(const PagePlan& plan, Placement::Kind kind) {
  int n = 0;
  for (const Placement& p : plan.items) n += p.kind == kind;
  return n;
}

const Placement* firstOf(const PagePlan& plan, Placement::Kind kind) {
  for (const Placement& p : plan.items) {
    if (p.kind == kind) return &p;
  }
  return nullptr;
}

QStringList textsOf(const Page& page) {
  QStringList out;
  for (const TextItem& t : page.texts) out.append(t.lines.join(QLatin1Char('\n')));
  return out;
}

const TextItem* cell(const Page& page, int row, int column) {
  for (const TextItem& t : page.texts) {
    if (t.row == row && t.column == column) return &t;
  }
  return nullptr;
}

TEST(ReportLayout, RepeatsPageHeaderAndColumnTitlesAndNumbersThePages) {
  Template t = synthetic();
  t.reportHeaders.append(sectionOf(3.0));
  const Recordset r = rows(t, 100);
  Layout layout(t, r);
  const QList<PagePlan> plans = layout.paginate();
  ASSERT_EQ(plans.size(), 3);
  // The form's heading (its report header) opens every page.
  const int expectedRows[] = {39, 39, 22};
  for (int i = 0; i < 3; ++i) {
    const PagePlan& plan = plans[i];
    EXPECT_EQ(countOf(plan, Placement::Row), expectedRows[i]) << "page " << i + 1;
    EXPECT_EQ(countOf(plan, Placement::PageHeader), 1);
    EXPECT_EQ(countOf(plan, Placement::Title), 1);
    EXPECT_EQ(countOf(plan, Placement::PageFooter), 1);
    EXPECT_EQ(countOf(plan, Placement::ReportHeader), 1);
    EXPECT_DOUBLE_EQ(plan.items.first().top, 1.5);
    EXPECT_DOUBLE_EQ(firstOf(plan, Placement::PageFooter)->top, kLimit);
    for (const Placement& p : plan.items) {
      if (p.kind == Placement::Row) {
        EXPECT_LE(p.top + p.height, kLimit + 1e-9);
      }
    }
    const Page page = layout.build(plan, i + 1, 3);
    EXPECT_TRUE(textsOf(page).contains(QStringLiteral("第%1页 共3页").arg(i + 1)));
    EXPECT_TRUE(textsOf(page).contains(QStringLiteral("金额(元)")));
  }
  EXPECT_EQ(plans[1].firstRow, 39);
  EXPECT_EQ(plans[1].lastRow, 77);
  EXPECT_DOUBLE_EQ(firstOf(plans[1], Placement::Row)->top, kRowsTop + 3.0);
  EXPECT_DOUBLE_EQ(firstOf(plans[0], Placement::Row)->top, kRowsTop + 3.0);

  // A report header of more than a third of the page is a cover of the form: printed once.
  Template tall = synthetic();
  tall.reportHeaders.append(sectionOf(10.0));
  Layout tallLayout(tall, r);
  const QList<PagePlan> tallPlans = tallLayout.paginate();
  ASSERT_GT(tallPlans.size(), 1);
  EXPECT_EQ(countOf(tallPlans[0], Placement::ReportHeader), 1);
  EXPECT_EQ(countOf(tallPlans[1], Placement::ReportHeader), 0);
}

TEST(ReportLayout, TextThatDoesNotFitGrowsItsRow) {
  // "公路公里" in a unit column of 1 cm, not marked to grow: the row takes two lines, nothing is cut;
  // a number stays on its line.
  Template t = synthetic();
  Column& unit = t.grid.columns[1];
  unit.canGrow = false;
  unit.width = 1.0;
  Recordset r(t.grid.fields);
  r.append({{QStringLiteral("名称"), QStringLiteral("公路公里")}, {QStringLiteral("金额"), 12345678.9}});
  r.append({{QStringLiteral("名称"), QStringLiteral("km")}});
  Layout layout(t, r);
  const QList<PagePlan> plans = layout.paginate();
  ASSERT_EQ(plans.size(), 1);
  QList<const Placement*> placed;
  for (const Placement& p : plans[0].items) {
    if (p.kind == Placement::Row) placed.append(&p);
  }
  ASSERT_EQ(placed.size(), 2);
  EXPECT_GT(placed[0]->height, 0.5);
  EXPECT_DOUBLE_EQ(placed[1]->height, 0.5);
  const Page page = layout.build(plans[0], 1, 1);
  const TextItem* grown = cell(page, 0, 1);
  ASSERT_NE(grown, nullptr);
  EXPECT_FALSE(grown->clip);
  EXPECT_EQ(grown->lines.join(QString()), QStringLiteral("公路公里"));
}

TEST(ReportLayout, TitleCellsGrowWithTheirText) {
  // A long caption over the 3 cm amount column wraps; the title row grows to show every line and
  // the rows move down with it, so fewer fit on a page.
  Template t = synthetic();
  const QString caption = QStringLiteral("建筑安装工程费合计金额（含规费及税金，元）");
  t.grid.title.cells[2].text = caption;
  TextMeasure measure;
  const int n = static_cast<int>(measure.lines(caption, t.font, 3 - 2 * 0.1, true).size());
  ASSERT_GT(n, 2);
  const double titleH = n * measure.lineHeight(t.font) + 0.1;
  ASSERT_GT(titleH, 1.0);
  const int perPage = static_cast<int>(std::floor((kLimit - 3.5 - titleH) / 0.5 + 1e-9));
  const Recordset r = rows(t, 3 * perPage + 2);  // the last page holds two rows (the last never alone)
  Layout layout(t, r);
  const QList<PagePlan> plans = layout.paginate();
  ASSERT_EQ(plans.size(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(countOf(plans[i], Placement::Row), perPage) << "page " << i + 1;
  for (const PagePlan& plan : plans) {
    EXPECT_NEAR(firstOf(plan, Placement::Title)->height, titleH, 1e-9);
    EXPECT_NEAR(firstOf(plan, Placement::Row)->top, 3.5 + titleH, 1e-9);
  }
  const Page page = layout.build(plans[1], 2, 4);
  const TextItem* title = nullptr;
  for (const TextItem& item : page.texts) {
    if (item.row == -1 && item.column == 2) title = &item;
  }
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->lines.join(QString()), caption);
  EXPECT_FALSE(title->clip);
  EXPECT_NEAR(title->rect.height(), titleH, 1e-9);
  // Every cell of the title row has the grown height, so the borders close.
  for (const TextItem& item : page.texts) {
    if (item.row == -1 && item.column >= 0) {
      EXPECT_NEAR(item.rect.height(), titleH, 1e-9);
    }
  }
}

TEST(ReportLayout, TitleCellsOverSeveralRowsGrowTheLowestRow) {
  // 编码 | 名称 | 工程量: [数量 | 金额(元)] with a caption of four lines over 数量 (one row) and nine
  // over 编码 (both rows): the second row grows for 数量, then again for 编码; a caption that fits
  // leaves its row alone.
  Template t = groupedTitles(QStringLiteral("数\n量\n单\n位"));
  t.grid.title.cells[0].text = QStringLiteral("一\n二\n三\n四\n五\n六\n七\n八\n九");
  TextMeasure measure;
  const double lh = measure.lineHeight(t.font);
  ASSERT_GT(4 * lh, 1.0);
  ASSERT_GT(9 * lh, 4 * lh + 0.1 + 1.0);
  const LaidOutReport out = layOut(t, rows(t, 2));
  QHash<QString, QRectF> rects;
  for (const TextItem& item : out.pages[0].texts) {
    if (item.row == -1) rects.insert(item.lines.join(QString()), item.rect);
  }
  const double second = 9 * lh + 0.1 - 1.0;  // the lowest row takes what 编码 still lacks
  EXPECT_NEAR(rects[QStringLiteral("工程量")].height(), 1.0, 1e-9);
  EXPECT_NEAR(rects[QStringLiteral("数量单位")].top(), 4.5, 1e-9);
  EXPECT_NEAR(rects[QStringLiteral("数量单位")].height(), second, 1e-9);
  EXPECT_NEAR(rects[QStringLiteral("一二三四五六七八九")].height(), 1.0 + second, 1e-9);
  EXPECT_NEAR(rects[QStringLiteral("金额(元)")].height(), second, 1e-9);
  for (const TextItem& item : out.pages[0].texts) {
    if (item.row == -1) {
      EXPECT_FALSE(item.clip) << item.lines.join(QString()).toStdString();
    }
  }
  const TextItem* firstCell = cell(out.pages[0], 0, 0);
  ASSERT_NE(firstCell, nullptr);
  EXPECT_NEAR(firstCell->rect.top(), 3.5 + 1.0 + second, 1e-9);
}

TEST(ReportLayout, ARowTallerThanAPageContinuesOnTheNextPages) {
  // Ten rows, then one whose name runs to 150 lines (about two and a half pages), then one more.
  Template t = synthetic();
  TextMeasure measure;
  const double lh = measure.lineHeight(t.font);
  QStringList lines;
  for (int i = 1; i <= 150; ++i) lines << QStringLiteral("第%1行说明").arg(i);
  Recordset r = rows(t, 10);
  r.append({{QStringLiteral("编码"), QStringLiteral("11")},
            {QStringLiteral("名称"), lines.join(QLatin1Char('\n'))},
            {QStringLiteral("金额"), 100.0}});
  r.append({{QStringLiteral("编码"), QStringLiteral("12")}, {QStringLiteral("名称"), QStringLiteral("末行")}, {QStringLiteral("金额"), 1.0}});
  const double tall = 150 * lh + 0.1;
  ASSERT_GT(tall, 2 * (kLimit - kRowsTop));

  Layout layout(t, r);
  const QList<PagePlan> plans = layout.paginate();
  ASSERT_GE(plans.size(), 3);
  QStringList shown;
  double content = 0;
  for (int i = 0; i < plans.size(); ++i) {
    const PagePlan& plan = plans[i];
    EXPECT_EQ(countOf(plan, Placement::Title), 1) << "page " << i + 1;
    for (const Placement& p : plan.items) {
      if (p.kind != Placement::Row) continue;
      EXPECT_LE(p.top + p.height, kLimit + 1e-9) << "page " << i + 1;
      if (p.index == 10) content += p.until - p.from;
    }
    const Page page = layout.build(plan, i + 1, int(plans.size()));
    for (const TextItem& item : page.texts) {
      if (item.row != 10) continue;
      // Each slice shows whole lines inside its part of the page.
      EXPECT_FALSE(item.clip);
      EXPECT_LE(item.rect.bottom(), kLimit + 1e-9);
      EXPECT_NEAR(item.rect.height(), item.lines.size() * lh, 1e-9);
      if (item.column == 1) shown << item.lines;
      if (item.column == 2) {
        EXPECT_EQ(i, 0);  // the amount at the row's top, on its first page
      }
    }
    // The slice is closed by a border at its foot and framed at both sides.
    const Placement* slice = nullptr;
    for (const Placement& p : plan.items) {
      if (p.kind == Placement::Row && p.index == 10) slice = &p;
    }
    if (!slice) continue;
    const double bottom = slice->top + slice->height;
    bool foot = false;
    bool left = false;
    for (const LineItem& l : page.lines) {
      if (std::abs(l.line.y1() - bottom) < 1e-9 && std::abs(l.line.y2() - bottom) < 1e-9) foot = true;
      if (std::abs(l.line.x1() - t.page.leftMargin) < 1e-9 && l.line.y1() <= slice->top + 1e-9 && l.line.y2() >= bottom - 1e-9)
        left = true;
    }
    EXPECT_TRUE(foot) << "page " << i + 1;
    EXPECT_TRUE(left) << "page " << i + 1;
  }
  EXPECT_EQ(shown, lines);  // every line once, in order
  EXPECT_NEAR(content, tall, 1e-9);
  // The tall row starts below the ten rows on the first page; the last row follows its end.
  const Placement* start = nullptr;
  for (const Placement& p : plans[0].items) {
    if (p.kind == Placement::Row && p.index == 10) start = &p;
  }
  ASSERT_NE(start, nullptr);
  EXPECT_NEAR(start->top, kRowsTop + 10 * 0.5, 1e-9);
  EXPECT_EQ(plans.last().lastRow, 11);
  // Page sums count the row on the page where it starts.
  EXPECT_EQ(plans[0].firstRow, 0);
  EXPECT_EQ(plans[0].lastRow, 10);
  EXPECT_EQ(plans[1].firstRow, -1);
  const LaidOutReport out = layOut(t, r);
  EXPECT_TRUE(textsOf(out.pages[0]).contains(QStringLiteral("本页小计110.00")));
  EXPECT_TRUE(textsOf(out.pages.last()).contains(QStringLiteral("本页小计1.00")));
}

TEST(ReportLayout, FillsTheLastPageWithBlankRows) {
  Template t = synthetic();
  t.grid.appendBlankRows = true;
  const Recordset r = rows(t, 100);
  {
    Layout layout(t, r);
    const QList<PagePlan> plans = layout.paginate();
    ASSERT_EQ(plans.size(), 3);
    EXPECT_EQ(countOf(plans[0], Placement::BlankRow), 0);  // full pages stay as they are
    EXPECT_EQ(countOf(plans[2], Placement::Row), 10);
    EXPECT_EQ(countOf(plans[2], Placement::BlankRow), 35);
    // The grid lines reach down to the last blank row.
    const Page page = layout.build(plans[2], 3, 3);
    double lowest = 0;
    for (const LineItem& l : page.lines) {
      if (l.line.p1().y() < kLimit) lowest = std::max(lowest, std::max(l.line.p1().y(), l.line.p2().y()));
    }
    EXPECT_NEAR(lowest, kRowsTop + 45 * 0.5, 1e-9);
  }
  // A report footer keeps its room on the last page.
  t.reportFooters.append(sectionOf(2.0));
  {
    Layout layout(t, r);
    const QList<PagePlan> plans = layout.paginate();
    ASSERT_EQ(plans.size(), 3);
    EXPECT_EQ(countOf(plans[2], Placement::BlankRow), 41 - 10);
    const Placement* footer = firstOf(plans[2], Placement::ReportFooter);
    ASSERT_NE(footer, nullptr);
    EXPECT_NEAR(footer->top, kRowsTop + 41 * 0.5, 1e-9);
  }
  // Without records the page shows the titles and blank rows.
  {
    const Recordset none(t.grid.fields);
    Layout layout(t, none);
    const QList<PagePlan> plans = layout.paginate();
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(countOf(plans[0], Placement::Title), 1);
    EXPECT_EQ(countOf(plans[0], Placement::BlankRow), 41);
    EXPECT_EQ(plans[0].firstRow, -1);
  }
}

// A report footer never stands alone on a page: when it does not fit below the last row, that
// row goes over with it.
TEST(ReportLayout, ReportFooterTakesTheLastRowAlongWhenItDoesNotFit) {
  Template t = synthetic();
  t.reportFooters.append(sectionOf(2.0));
  const Recordset r = rows(t, 45);  // exactly one page of rows
  const LaidOutReport out = layOut(t, r);
  Layout layout(t, r);
  const QList<PagePlan> plans = layout.paginate();
  ASSERT_EQ(plans.size(), 2);
  // The last row does not stand alone either: the row before it goes along.
  EXPECT_EQ(countOf(plans[0], Placement::Row), 43);
  EXPECT_EQ(countOf(plans[1], Placement::Row), 2);
  EXPECT_EQ(countOf(plans[1], Placement::Title), 1);  // the grid continues there
  EXPECT_EQ(firstOf(plans[1], Placement::Row)->index, 43);
  const Placement* last = &plans[1].items[plans[1].items.size() - 1];
  for (const Placement& p : plans[1].items) {
    if (p.kind == Placement::Row) last = &p;
  }
  EXPECT_EQ(last->index, 44);
  EXPECT_DOUBLE_EQ(firstOf(plans[1], Placement::ReportFooter)->top, last->top + last->height);
  ASSERT_EQ(out.pages.size(), 2);
  EXPECT_TRUE(textsOf(out.pages[1]).contains(QStringLiteral("第2页 共2页")));
}

// The last row (an item's last line, its total) never stands alone on a page: the row before it
// goes over with it; rows that fit stay on one page.
TEST(ReportLayout, TheLastRowNeverStandsAloneOnAPage) {
  const Template t = synthetic();
  for (const auto& [count, first, second] : {std::tuple{45, 45, 0}, std::tuple{46, 44, 2}, std::tuple{47, 45, 2}}) {
    const Recordset r = rows(t, count);
    Layout layout(t, r);
    const QList<PagePlan> plans = layout.paginate();
    ASSERT_EQ(plans.size(), second == 0 ? 1 : 2) << count;
    EXPECT_EQ(countOf(plans[0], Placement::Row), first) << count;
    if (second > 0) EXPECT_EQ(countOf(plans[1], Placement::Row), second) << count;
  }
}

// A code or a unit wider than its cell is printed smaller on one line, never broken into two codes;
// a name still wraps.
TEST(ReportLayout, ACodeOrAUnitIsNeverBrokenOverLines) {
  Template t = synthetic();
  t.grid.columns[0].width = 0.9;
  t.grid.columns[0].wordWrap = true;
  t.grid.columns[0].canGrow = true;
  Recordset r(t.grid.fields);
  for (const char* code : {"1000m3", "7-1-1-11换", "路基挖方工程"}) {
    r.append({{QStringLiteral("编码"), QString::fromUtf8(code)}, {QStringLiteral("名称"), QStringLiteral("名称")}, {QStringLiteral("金额"), 1.0}});
  }
  const LaidOutReport out = layOut(t, r);
  ASSERT_FALSE(out.pages.isEmpty());
  for (int row = 0; row < 2; ++row) {
    const TextItem* item = cell(out.pages[0], row, 0);
    ASSERT_TRUE(item) << row;
    EXPECT_EQ(item->lines.size(), 1) << item->lines.join(QLatin1Char('/')).toStdString();
    EXPECT_LT(item->font.size, t.font.size) << "printed smaller";
  }
  const TextItem* name = cell(out.pages[0], 2, 0);
  ASSERT_TRUE(name);
  EXPECT_GT(name->lines.size(), 1) << "Chinese text wraps";
}

// The parts of a form put into one file are numbered through: 第k页 共n页 over all their pages.
TEST(ReportLayout, PagesOfPartsPutTogetherAreNumberedThrough) {
  const Template t = synthetic();
  LaidOutReport whole = layOut(t, rows(t, 60));
  ASSERT_EQ(whole.pages.size(), 2);
  whole.pages += layOut(t, rows(t, 10)).pages;
  EXPECT_TRUE(textsOf(whole.pages[2]).contains(QStringLiteral("第1页 共1页")));
  numberPagesThrough(whole);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(whole.pages[i].number, i + 1);
    EXPECT_TRUE(textsOf(whole.pages[i]).contains(QStringLiteral("第%1页 共3页").arg(i + 1))) << textsOf(whole.pages[i]).join(QLatin1Char('|')).toStdString();
  }
}

TEST(ReportLayout, StartsANewPageWhereARowAsksForIt) {
  Template t = synthetic();
  t.grid.appendBlankRows = true;
  Recordset r(t.grid.fields);
  const char16_t* groups[] = {u"A", u"A", u"A", u"B", u"B", u"C"};
  for (const char16_t* g : groups) r.append({{QStringLiteral("编码"), QString::fromUtf16(g)}});
  {
    Template byField = t;
    byField.grid.pageBreakField = QStringLiteral("编码");
    Layout layout(byField, r);
    const QList<PagePlan> plans = layout.paginate();
    ASSERT_EQ(plans.size(), 3);
    EXPECT_EQ(plans[0].lastRow, 2);
    EXPECT_EQ(plans[1].firstRow, 3);
    EXPECT_EQ(plans[2].firstRow, 5);
    EXPECT_EQ(countOf(plans[0], Placement::BlankRow), 42);  // a page that ends early is filled too
    EXPECT_EQ(countOf(plans[1], Placement::Title), 1);
  }
  r.setPageBreakBefore(4);
  r.setPageBreakBefore(0);  // nothing to break away from on the first page
  Layout layout(t, r);
  const QList<PagePlan> plans = layout.paginate();
  ASSERT_EQ(plans.size(), 2);
  EXPECT_EQ(plans[0].firstRow, 0);
  EXPECT_EQ(plans[1].firstRow, 4);
}

TEST(ReportLayout, RowsGrowToShowWrappedChineseText) {
  Template t = synthetic();
  Recordset r(t.grid.fields);
  const QString lines = QStringLiteral("路基工程\n【项目特征】\n1、挖土方");
  const QString longName = QStringLiteral("路基挖方及填方工程，包括挖除非适用材料、借土填方、利用方填筑和结构物台背回填等全部工作内容");
  r.append({{QStringLiteral("名称"), lines}});
  r.append({{QStringLiteral("名称"), longName}});
  r.append({{QStringLiteral("名称"), QStringLiteral("短")}});
  Layout layout(t, r);
  const QList<PagePlan> plans = layout.paginate();
  ASSERT_EQ(plans.size(), 1);
  const Page page = layout.build(plans[0], 1, 1);
  TextMeasure measure;
  const ReportFont font = t.font;
  const double lineHeight = measure.lineHeight(font);

  QList<const Placement*> placed;
  for (const Placement& p : plans[0].items) {
    if (p.kind == Placement::Row) placed.append(&p);
  }
  ASSERT_EQ(placed.size(), 3);
  EXPECT_NEAR(placed[0]->height, 3 * lineHeight + 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(placed[2]->height, 0.5);
  EXPECT_DOUBLE_EQ(placed[1]->top, placed[0]->top + placed[0]->height);

  const TextItem* wrapped = cell(page, 1, 1);
  ASSERT_NE(wrapped, nullptr);
  EXPECT_GT(wrapped->lines.size(), 2);
  EXPECT_EQ(wrapped->lines.join(QString()), longName);  // broken, nothing lost
  EXPECT_FALSE(wrapped->clip);
  for (const QString& line : wrapped->lines) EXPECT_LE(measure.width(font, line), 6 - 2 * 0.1 + 1e-9);
  EXPECT_NEAR(placed[1]->height, wrapped->lines.size() * lineHeight + 0.1, 1e-9);
  // No line starts with a closing punctuation mark.
  for (const QString& line : wrapped->lines) EXPECT_FALSE(line.startsWith(QStringLiteral("，")));
}

TEST(ReportLayout, FormatsAndAlignsValues) {
  Template t = synthetic();
  t.grid.column(QStringLiteral("金额"))->format = QStringLiteral("#,##0.00;-#,##0.00;#");
  Parameter& qty = t.addParameter(QStringLiteral("清单工程量"), ParameterType::Float);
  qty.format = QStringLiteral("0.000;;#");
  qty.setNumber(12.5);
  t.addParameter(QStringLiteral("合价")).setNumber(18.525);
  t.addParameter(QStringLiteral("空")).setNumber(0);
  t.parameter(QStringLiteral("空"))->type = ParameterType::Float;
  t.parameter(QStringLiteral("空"))->format = QStringLiteral("0.000;;#");
  Box& memo = t.pageHeader.addBox(BoxKind::Memo, QStringLiteral("bb1"));
  memo.text = QStringLiteral("数量[#清单工程量#]合价[#合价:0.00#]空[#空#]无[#没有#]");
  memo.width = 12;
  memo.top = 1;
  Box& field = t.pageHeader.addBox(BoxKind::Field, QStringLiteral("f"));
  field.dataName = QStringLiteral("清单工程量");
  field.format = QStringLiteral("0.0");
  field.top = 1.2;

  Recordset r(t.grid.fields);
  r.append({{QStringLiteral("名称"), QStringLiteral("甲")}, {QStringLiteral("金额"), 1234567.891}});
  r.append({{QStringLiteral("名称"), QStringLiteral("乙")}, {QStringLiteral("金额"), 0.0}});
  r.append({{QStringLiteral("名称"), QStringLiteral("丙")}, {QStringLiteral("金额"), QStringLiteral("-2.5")}});
  r.append({{QStringLiteral("名称"), QStringLiteral("丁")}});
  const LaidOutReport out = layOut(t, r);
  ASSERT_EQ(out.pages.size(), 1);
  const Page& page = out.pages[0];

  ASSERT_NE(cell(page, 0, 2), nullptr);
  EXPECT_EQ(cell(page, 0, 2)->lines, QStringList{QStringLiteral("1,234,567.89")});
  EXPECT_EQ(cell(page, 0, 2)->align, Align::MiddleRight);
  EXPECT_EQ(cell(page, 1, 2), nullptr);  // zero shows blank
  EXPECT_EQ(cell(page, 2, 2)->lines, QStringList{QStringLiteral("-2.50")});
  EXPECT_EQ(cell(page, 3, 2), nullptr);  // no value
  EXPECT_EQ(cell(page, 0, 1)->align, Align::MiddleLeft);

  EXPECT_TRUE(textsOf(page).contains(QStringLiteral("数量12.500合价18.53空无")));
  EXPECT_TRUE(textsOf(page).contains(QStringLiteral("12.5")));
  EXPECT_TRUE(textsOf(page).contains(QStringLiteral("本页小计1234565.39")));
}

TEST(ReportLayout, ColumnsCanBeHiddenAndRemovedAndTitlesMerge) {
  Template t = groupedTitles(QStringLiteral("数量"));
  const Recordset r = rows(t, 2);

  const auto titleTexts = [](const Page& page) {
    QHash<QString, QRectF> rects;
    for (const TextItem& item : page.texts) {
      if (item.row == -1) rects.insert(item.lines.join(QString()), item.rect);
    }
    return rects;
  };
  {
    const LaidOutReport out = layOut(t, r);
    const auto rects = titleTexts(out.pages[0]);
    const double x0 = t.page.leftMargin;
    ASSERT_TRUE(rects.contains(QStringLiteral("工程量")));
    // Two title rows from the bottom of the page header (3.5 cm).
    EXPECT_EQ(rects[QStringLiteral("工程量")], QRectF(x0 + 8, 3.5, 5.5, 1));
    EXPECT_EQ(rects[QStringLiteral("数量")], QRectF(x0 + 8, 4.5, 2.5, 1));
    EXPECT_EQ(rects[QStringLiteral("金额(元)")], QRectF(x0 + 10.5, 4.5, 3, 1));
    EXPECT_EQ(rects[QStringLiteral("编码")], QRectF(x0, 3.5, 2, 2));  // spans both title rows
    EXPECT_EQ(cell(out.pages[0], 1, 3)->rect.left(), x0 + 10.5);
  }
  // A hidden column takes no room; the group shrinks to what it still heads.
  t.grid.column(QStringLiteral("名称"))->visible = false;
  t.grid.column(QStringLiteral("数量"))->visible = false;
  {
    const LaidOutReport out = layOut(t, r);
    const auto rects = titleTexts(out.pages[0]);
    const double x0 = t.page.leftMargin;
    EXPECT_FALSE(rects.contains(QStringLiteral("名称")));
    EXPECT_EQ(rects[QStringLiteral("工程量")], QRectF(x0 + 2, 3.5, 3, 1));
    EXPECT_EQ(cell(out.pages[0], 1, 3)->rect.left(), x0 + 2);
    EXPECT_EQ(cell(out.pages[0], 1, 1), nullptr);
  }
  // Removing the group's columns removes the group.
  EXPECT_TRUE(t.grid.removeColumn(QStringLiteral("数量")));
  EXPECT_NE(t.grid.title.cell(QStringLiteral("工程量组")), nullptr);
  EXPECT_TRUE(t.grid.removeColumn(QStringLiteral("金额")));
  EXPECT_EQ(t.grid.title.cell(QStringLiteral("工程量组")), nullptr);
  EXPECT_EQ(t.grid.columns.size(), 2);
  EXPECT_FALSE(t.grid.removeColumn(QStringLiteral("金额")));
  EXPECT_EQ(t.grid.columnIndex(QStringLiteral("名称")), 1);
}

TEST(ReportLayout, DocksAndCentresBoxes) {
  Template t = synthetic();
  t.pageHeader.clearBoxes();
  const double w = t.page.pageWidth();
  const double x0 = t.page.leftMargin;
  const auto add = [&t](const char16_t* name, Dock dock, bool centre) {
    Box& b = t.pageHeader.addBox(BoxKind::StaticText, QString::fromUtf16(name));
    b.text = b.name;
    b.width = 4;
    b.dock = dock;
    b.centerH = centre;
  };
  add(u"左一", Dock::Left, false);
  add(u"左二", Dock::Left, false);
  add(u"右一", Dock::Right, false);
  add(u"中", Dock::None, true);
  const LaidOutReport out = layOut(t, rows(t, 1));
  QHash<QString, double> left;
  for (const TextItem& item : out.pages[0].texts) left.insert(item.lines.join(QString()), item.rect.left());
  EXPECT_DOUBLE_EQ(left[QStringLiteral("左一")], x0);
  EXPECT_DOUBLE_EQ(left[QStringLiteral("左二")], x0 + 4);
  EXPECT_DOUBLE_EQ(left[QStringLiteral("右一")], x0 + w - 4);
  EXPECT_DOUBLE_EQ(left[QStringLiteral("中")], x0 + (w - 4) / 2);
}

TEST(ReportRun, EventsShapeTheGeneration) {
  Report report(synthetic());
  QList<int> started;
  int initialised = 0;
  report.events.initialize = [&](Report& rep) {
    ++initialised;
    rep.pageHeader().clearBoxes();
    Box& b = rep.pageHeader().addBox(BoxKind::Memo, QStringLiteral("bb1"));
    b.text = QStringLiteral("编页[#编页#]/[#PageCount#]");
    b.width = 8;
    rep.addParameter(QStringLiteral("编页"));
    rep.grid().column(QStringLiteral("编码"))->visible = false;
  };
  report.events.fetchRecords = [&](Report& rep, Recordset& records) {
    EXPECT_EQ(records.count(), 0);
    EXPECT_EQ(records.fields().size(), 3);
    EXPECT_EQ(rep.querySql(), QString());
    for (int i = 0; i < 50; ++i) records.append({{QStringLiteral("名称"), QStringLiteral("行%1").arg(i)}});
  };
  report.events.pageStart = [&](Report& rep, int number) {
    EXPECT_EQ(rep.pageCount(), 2);
    started.append(number);
    rep.parameter(QStringLiteral("编页"))->setText(QString::number(number * 10));
  };
  const LaidOutReport out = report.generate();
  EXPECT_EQ(initialised, 1);
  EXPECT_EQ(started, (QList<int>{1, 2}));
  ASSERT_EQ(out.pages.size(), 2);
  EXPECT_TRUE(textsOf(out.pages[0]).contains(QStringLiteral("编页10/2")));
  EXPECT_TRUE(textsOf(out.pages[1]).contains(QStringLiteral("编页20/2")));
  EXPECT_EQ(cell(out.pages[0], 0, 0), nullptr);  // hidden by the initialise handler

  // A second generation fetches again into an emptied recordset.
  const LaidOutReport again = report.generate();
  EXPECT_EQ(again.pages.size(), 2);
  EXPECT_EQ(report.records().count(), 50);
}

TEST(ReportLayout, PageAndReportSums) {
  Template t = synthetic();
  Section footer = sectionOf(1.0);
  Box& total = footer.addBox(BoxKind::Memo, QStringLiteral("合计"));
  total.text = QStringLiteral("合计[#Sum(金额):0.00#]");
  total.width = 8;
  t.reportFooters.append(footer);
  const LaidOutReport out = layOut(t, rows(t, 50, 0.1));
  ASSERT_EQ(out.pages.size(), 2);
  EXPECT_TRUE(textsOf(out.pages[0]).contains(QStringLiteral("本页小计4.50")));
  EXPECT_TRUE(textsOf(out.pages[1]).contains(QStringLiteral("本页小计0.50")));
  EXPECT_TRUE(textsOf(out.pages[1]).contains(QStringLiteral("合计5.00")));
}

TEST(ReportLayout, GrowingRichTextContinuesOnTheNextPages) {
  Template t = synthetic();
  t.grid.columns.clear();
  t.grid.title.cells.clear();
  Section header = sectionOf(1.0);
  Box& rich = header.addBox(BoxKind::RichText, QStringLiteral("RichTextBox1"));
  rich.top = 0.5;
  rich.width = 17;
  rich.canGrow = true;
  QString html;
  for (int i = 1; i <= 150; ++i) html += QStringLiteral("<p>第%1段 编制说明</p>").arg(i);
  rich.richText = html;
  t.reportHeaders.append(header);

  TextMeasure measure;
  const auto doc = measure.richDocument(html, t.font, 17);
  const double total = doc->size().height() / kDotsPerCm;

  const LaidOutReport out = layOut(t, Recordset(t.grid.fields));
  ASSERT_GE(out.pages.size(), 3);
  double shown = 0;
  double expectedFrom = 0;
  for (const Page& page : out.pages) {
    ASSERT_EQ(page.richTexts.size(), 1);
    const RichTextItem& slice = page.richTexts[0];
    EXPECT_NEAR(slice.from, expectedFrom, 1e-9);
    EXPECT_LE(slice.rect.bottom(), kLimit + 1e-9);
    expectedFrom += slice.rect.height();
    shown += slice.rect.height();
  }
  EXPECT_NEAR(shown, total, 1e-6);
  EXPECT_NEAR(out.pages[0].richTexts[0].rect.top(), 3.5 + 0.5, 1e-9);
  EXPECT_NEAR(out.pages[1].richTexts[0].rect.top(), 3.5, 1e-9);
}

TEST(ReportLayout, EndsWhenSectionsAreTallerThanThePage) {
  Template t = synthetic();
  t.reportHeaders.append(sectionOf(60));  // more than two pages
  t.reportFooters.append(sectionOf(30));
  const Recordset three = rows(t, 3);
  {
    Layout layout(t, three);
    const QList<PagePlan> plans = layout.paginate();
    EXPECT_EQ(plans.size(), 5);  // header over three pages, rows, footer over two pages
    double header = 0;
    for (const PagePlan& plan : plans) {
      for (const Placement& p : plan.items) header += p.kind == Placement::ReportHeader ? p.height : 0;
    }
    EXPECT_NEAR(header, 60, 1e-9);
  }
  // A page header and footer that leave no room: every section still ends up somewhere.
  t.pageHeader.height = 20;
  t.pageFooter.height = 10;
  Layout layout(t, three);
  const QList<PagePlan> plans = layout.paginate();
  EXPECT_LE(plans.size(), 6);
  int placedRows = 0;
  for (const PagePlan& plan : plans) placedRows += countOf(plan, Placement::Row);
  EXPECT_EQ(placedRows, 3);
}

}  // namespace

namespace {

Box& memoBox(Section& s, const QString& name, const QString& text) {
  Box& b = s.addBox(BoxKind::Memo, name);
  b.text = text;
  b.width = 8;
  b.height = s.height;
  return b;
}

QList<Placement::Kind> bodyKinds(const PagePlan& plan) {
  QList<Placement::Kind> kinds;
  for (const Placement& p : plan.items) {
    if (p.kind != Placement::PageHeader && p.kind != Placement::PageFooter) kinds << p.kind;
  }
  return kinds;
}

}  // namespace

TEST(ReportLayout, GroupBandsFrameEachGroupWithItsSums) {
  Template t = synthetic();
  Group outer{QStringLiteral("编码"), sectionOf(0.5), sectionOf(0.5)};
  memoBox(outer.header, QStringLiteral("g1"), QStringLiteral("分部[#编码#]"));
  memoBox(outer.footer, QStringLiteral("g1sum"), QStringLiteral("小计[#Sum(金额):0.00#]"));
  Group inner{QStringLiteral("名称"), sectionOf(0), sectionOf(0.5)};  // a header without height is left out
  memoBox(inner.footer, QStringLiteral("g2sum"), QStringLiteral("[#名称#]计[#Sum(金额):0.00#]"));
  t.groups = {outer, inner};
  Recordset r(t.grid.fields);
  const char* codes[] = {"A", "A", "A", "B", "B"};
  const char* names[] = {"x", "x", "y", "z", "z"};
  for (int i = 0; i < 5; ++i) {
    r.append({{QStringLiteral("编码"), QString::fromLatin1(codes[i])},
              {QStringLiteral("名称"), QString::fromLatin1(names[i])},
              {QStringLiteral("金额"), i + 1.0}});
  }
  Layout layout(t, r);
  const QList<PagePlan> plans = layout.paginate();
  ASSERT_EQ(plans.size(), 1);
  using P = Placement;
  const QList<P::Kind> expected = {P::Title,       P::GroupHeader, P::Row,         P::Row,
                                   P::GroupFooter, P::Row,         P::GroupFooter, P::GroupFooter,
                                   P::GroupHeader, P::Row,         P::Row,         P::GroupFooter,
                                   P::GroupFooter};
  EXPECT_EQ(bodyKinds(plans[0]), expected);
  const Page page = layout.build(plans[0], 1, 1);
  const QStringList texts = textsOf(page);
  for (const char* text : {"分部A", "x计3.00", "y计3.00", "小计6.00", "分部B", "z计9.00", "小计9.00", "本页小计15.00"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
  }
  // The footers follow the group's last row, the grid lines stop above them.
  const Placement& firstFooter = plans[0].items[bodyKinds(plans[0]).indexOf(P::GroupFooter) + 1];
  EXPECT_EQ(firstFooter.firstRow, 0);
  EXPECT_EQ(firstFooter.lastRow, 1);
}

TEST(ReportLayout, GroupHeaderStaysWithItsFirstRow) {
  Template t = synthetic();
  Group group{QStringLiteral("编码"), sectionOf(0.5), {}};
  memoBox(group.header, QStringLiteral("g1"), QStringLiteral("[#编码#]"));
  t.groups = {group};
  Recordset r(t.grid.fields);
  // The header and 44 rows fill the first page to 27.0 cm; the second group's header and first
  // row need 1 cm more than is left.
  for (int i = 0; i < 60; ++i) {
    r.append({{QStringLiteral("编码"), i < 44 ? QStringLiteral("一") : QStringLiteral("二")},
              {QStringLiteral("名称"), QStringLiteral("n")},
              {QStringLiteral("金额"), 1.0}});
  }
  Layout layout(t, r);
  const QList<PagePlan> plans = layout.paginate();
  ASSERT_EQ(plans.size(), 2);
  EXPECT_EQ(countOf(plans[0], Placement::Row), 44);
  EXPECT_EQ(bodyKinds(plans[0]).last(), Placement::Row);
  EXPECT_EQ(bodyKinds(plans[1]).mid(0, 3), (QList<Placement::Kind>{Placement::Title, Placement::GroupHeader, Placement::Row}));
  EXPECT_TRUE(textsOf(layout.build(plans[1], 2, 2)).contains(QStringLiteral("二")));
}
