// Consistency of the shipped project-side data: the template map points at existing templates and
// fee sheets, sheet layouts and fee programs name only real columns, lines and rates, the fee sheets
// equal the templates' tables, and the rates of the fee-rate files follow from the standards.

#include "store/numbers/values.h"
#include "grid/gridfile.h"
#include "grid/gridmodel.h"
#include "store/database.h"
#include "support/shipped.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <memory>

using namespace ostrel;
using namespace ostrel::test;
using store::Database;
using store::Row;

namespace {

// The tests open the built databases and sheets and compare them with each other, mostly by
// counting rows that should or should not exist. Small helpers open each kind of file, turn layout
// cells and fee lines into comparable values, and split formulas into names. Formulas and select
// lists are checked by preparing them against a template's own tables, so a wrong column fails
// without any data. One test goes further and runs the fee programs over an inserted row,
// recomputing the amounts by hand. ASSERT guards the lookups whose results are indexed afterwards;
// EXPECT lets a loop go on to the next file.
const QString kLibrary = QStringLiteral("公路工程预算定额2007");
// The order carries meaning: the fee class with code c is kClasses[c - 1], so class 8 is 构造物I.
// Inserting or moving a name shifts every code after it.
const QStringList kClasses = {"人工土方", "机械土方", "汽车运输", "人工石方", "机械石方", "高级路面", "其他路面",
                              "构造物I", "构造物II", "构造物III", "技术复杂大桥", "隧道", "钢材及钢结构"};

Database standards() { return openBuilt(QStringLiteral("定额文件/st.stk")); }
Database settings() { return openBuilt(QStringLiteral("glzj.sys")); }
// Opens with the project key; ext picks between the ordinary templates and the qzys ones.
Database templateDb(const QString& name, const QString& ext = QStringLiteral("qzgl")) {
  return openBuilt(QStringLiteral("模板文件/%1.%2").arg(name, ext), builtKeys().project);
}

QStringList templateNames() { return builtBaseNames(QStringLiteral("模板文件"), QStringLiteral("qzgl")); }

// Lists the names in an expression in order, repeats and function names included; numbers are
// passed over because a name cannot begin with a digit. For example f3+rgf*2 gives f3 and rgf.
QStringList identifiers(const QString& expr) {
  static const QRegularExpression re(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
  QStringList names;
  for (auto it = re.globalMatch(expr); it.hasNext();) names << it.next().captured();
  return names;
}

// SQLite matches column names without regard to case but QSet does not, so whatever is looked up
// in the result must be lowered as well.
QSet<QString> lowered(const QStringList& names) {
  QSet<QString> set;
  for (const QString& n : names) set.insert(n.toLower());
  return set;
}

// A null column comes back as an empty string, so callers cannot tell the two apart here.
QString text(const Row& row, const char* column) { return row.value(QString::fromUtf8(column)).toString(); }

// Walks every category through modes 0 to 5 and follows each mapping to the files and the
// standards rows it needs, then does the same for the takeoff kinds of the libraries.
TEST(ShippedConsistency, TemplateMapsPointAtTemplatesAndTheirFeeSheets) {
  Database set = settings();
  Database st = standards();
  const auto categories = set.query(QStringLiteral("SELECT mc FROM demc ORDER BY rowid"));
  ASSERT_FALSE(categories.empty());
  for (const Row& c : categories) {
    const QString category = c[0].toString();
    for (int mode = 0; mode <= 5; ++mode) {
      SCOPED_TRACE(QStringLiteral("%1 mode %2").arg(category).arg(mode).toStdString());
      // One category and mode may map to several templates; each of them is checked.
      const auto files = set.query(QStringLiteral("SELECT file FROM filegl WHERE dek=? AND jjlb=?"), {category, mode});
      EXPECT_FALSE(files.empty()) << "the wizard offers a template for every category and pricing mode";
      for (const Row& f : files) {
        const QString name = f[0].toString();
        EXPECT_TRUE(QFile::exists(builtPath(QStringLiteral("模板文件/%1.qzgl").arg(name)))) << name.toStdString();
        for (const QString& sheet : {QStringLiteral(".qzzj"), QStringLiteral("-自采材料.qzzj"), QStringLiteral(".qzcs"),
                                     QStringLiteral(".qzfl"), QStringLiteral(".qzjf")})
          EXPECT_TRUE(QFile::exists(builtPath(QStringLiteral("费用文件/") + name + sheet))) << (name + sheet).toStdString();
        Database tpl = templateDb(name);
        // The template must store its own file name, so a copied template whose name row was not
        // changed fails.
        EXPECT_EQ(tpl.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc='计价模板'")).toString(), name);
        const int stored = tpl.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc='计价方式'")).toInt();
        // Both sides are tests for the bill modes 0 and 1, so only the group has to agree: a
        // template storing 2 may serve mode 4, but not mode 1.
        EXPECT_EQ(stored <= 1, mode <= 1) << "bill templates serve the bill modes, quota templates the others";
      }
      const auto kinds = st.query(QStringLiteral("SELECT wjlb, lb FROM 项目表类别 WHERE mc=? AND jjlb=?"), {category, mode});
      // The count below reads kinds[0], which needs at least one row; further rows are not looked
      // at.
      ASSERT_FALSE(kinds.empty()) << "an item table for the skeleton";
      EXPECT_GT(st.scalar(QStringLiteral("SELECT count(*) FROM 项目表 WHERE PType=? AND FType=?"), {kinds[0][0], kinds[0][1]})
                    .toInt(),
                0);
      // The placeholders stand in the other order here, mode before category.
      const QVariant wjlb = st.scalar(QStringLiteral("SELECT wjlb FROM 费率类别 WHERE jjlb=? AND mc=?"), {mode, category});
      ASSERT_TRUE(wjlb.isValid()) << "fee parameters shown as project information";
      EXPECT_GT(st.scalar(QStringLiteral("SELECT count(*) FROM 费率属性 WHERE TableNo=?"), {wjlb}).toInt(), 0);
    }
  }
  // The same dek column is searched by library name here, where the loop above searched it by
  // category name.
  for (const Row& lib : set.query(QStringLiteral("SELECT mc FROM dqmc"))) {
    for (int kind = 1; kind <= 3; ++kind) {
      const QVariant file = set.scalar(QStringLiteral("SELECT file FROM filegl WHERE dek=? AND jjlb=?"), {lib[0], kind});
      ASSERT_TRUE(file.isValid()) << "takeoff kind " << kind;
      EXPECT_TRUE(QFile::exists(builtPath(QStringLiteral("模板文件/%1.qzgl").arg(file.toString()))));
    }
  }
  // This database has its own filegl, whose files are the qzys templates.
  Database map = openBuilt(QStringLiteral("gdsd.sys"));
  for (const Row& r : map.query(QStringLiteral("SELECT file FROM filegl WHERE jjlb=3")))
    EXPECT_TRUE(QFile::exists(builtPath(QStringLiteral("模板文件/%1.qzys").arg(r[0].toString()))));
  EXPECT_GT(map.scalar(QStringLiteral("SELECT count(*) FROM filegl WHERE dek=? AND jjlb=3"), {kLibrary}).toInt(), 0);
}

// Reads the xtxx key and value rows of each template into a map, then checks the values against
// the settings, the standards and the template's other tables.
TEST(ShippedConsistency, TemplatesCarryEverySettingsKeyOfAProject) {
  QStringList keys = {"密码", "计价方式", "清单库", "定额库", "主材库", "计价模板", "工程类别", "小数位", "利润率", "辅材系数",
                      "报表名称", "编制依据", "选项页", "分项选项页", "其他项目", "报表设置", "价目表", "单价分析", "里程计算",
                      "更换集料", "地区类别"};
  for (int i = 0; i < 4; ++i) keys << QStringLiteral("下拉名称%1").arg(i);
  for (int i = 0; i < 10; ++i) keys << QStringLiteral("设置%1").arg(i);
  Database st = standards();
  Database set = settings();
  // Full file names are collected because both extensions go through the same checks.
  QStringList files;
  for (const QString& n : templateNames()) files << n + QStringLiteral(".qzgl");
  for (const QString& n : builtBaseNames(QStringLiteral("模板文件"), QStringLiteral("qzys"))) files << n + QStringLiteral(".qzys");
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    Database tpl = openBuilt(QStringLiteral("模板文件/") + file, builtKeys().project);
    std::map<QString, QString> xtxx;
    for (const Row& r : tpl.query(QStringLiteral("SELECT mc, nr FROM xtxx"))) xtxx[r[0].toString()] = r[1].toString();
    // This check has to stand before the value checks: operator[] below gives an empty text for a
    // missing key, so a template without a password row would otherwise look like one with an
    // empty password.
    for (const QString& key : keys) EXPECT_TRUE(xtxx.count(key)) << key.toStdString();
    EXPECT_TRUE(xtxx["密码"].isEmpty()) << "templates open without a password";
    EXPECT_EQ(xtxx["小数位"], QStringLiteral("0.00"));
    EXPECT_GT(set.scalar(QStringLiteral("SELECT count(*) FROM dqmc WHERE mc=?"), {xtxx["定额库"]}).toInt(), 0);
    // The three values must meet in one row of the table; each being known by itself is not
    // enough.
    EXPECT_GT(st.scalar(QStringLiteral("SELECT count(*) FROM 项目表类别 WHERE note=? AND jjlb=? AND mc=?"),
                        {xtxx["清单库"], xtxx["计价方式"].toInt(), xtxx["工程类别"]})
                  .toInt(),
              0);
    // Empty parts are dropped, so a backslash at either end of the text does not add to the count
    // of 30.
    const QStringList flags = xtxx["报表设置"].split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    EXPECT_EQ(flags.size(), 30);
    // Each value has the form captions|flags, both halves separated by backslashes. Comparing the
    // number of separators is enough to know that the halves are equally long.
    for (const QString& tabs : {xtxx["选项页"], xtxx["分项选项页"], xtxx["其他项目"]}) {
      const QStringList groups = tabs.split(QLatin1Char('|'));
      ASSERT_EQ(groups.size(), 2);
      EXPECT_EQ(groups[0].count(QLatin1Char('\\')), groups[1].count(QLatin1Char('\\'))) << "a flag per caption";
    }
    // The three counts fix how many separators each caption list has, so adding a caption to the
    // templates means changing the number here as well.
    EXPECT_EQ(xtxx["选项页"].section(QLatin1Char('|'), 0, 0).count(QLatin1Char('\\')), 8);
    EXPECT_EQ(xtxx["分项选项页"].section(QLatin1Char('|'), 0, 0).count(QLatin1Char('\\')), 10);
    EXPECT_EQ(xtxx["其他项目"].section(QLatin1Char('|'), 0, 0).count(QLatin1Char('\\')), 4);
    // The VAT templates (2016 and current practice) take profit 7.42 %.
    const bool vat = file.contains(QStringLiteral("16")) || file.contains(QStringLiteral("增值税"));
    // The rate is chosen by file name: 公路工程概预算2016营改增 contains 16 and must hold 7.42, 公路工程概预算2007
    // must hold 7. The texts are compared, so 7.0 would fail.
    EXPECT_EQ(xtxx["利润率"], vat ? QStringLiteral("7.42") : QStringLiteral("7"));

    // The information page tree: three rich-text pages first, the fee-parameter page 文件属性 = 0104.
    const auto pages = tpl.query(QStringLiteral("SELECT syid, mc FROM gcxxtree ORDER BY rowid"));
    // The three pages indexed below need this guard; rowid order is the order in which the rows
    // were stored.
    ASSERT_GE(pages.size(), 4u);
    EXPECT_EQ(pages[0][1].toString(), QStringLiteral("封面"));
    EXPECT_EQ(pages[1][1].toString(), QStringLiteral("填表说明"));
    EXPECT_EQ(pages[2][1].toString(), QStringLiteral("总说明"));
    EXPECT_EQ(pages[0][0].toString().size(), 2) << "the first page is a top node";
    EXPECT_EQ(tpl.scalar(QStringLiteral("SELECT syid FROM gcxxtree WHERE mc='文件属性'")).toString(), QStringLiteral("0104"));
    EXPECT_GT(tpl.scalar(QStringLiteral("SELECT count(*) FROM gcxxtree WHERE syid='0103'")).toInt(), 0);
    const auto categories = tpl.query(QStringLiteral("SELECT mc FROM cjtree"));
    QSet<QString> nodes;
    for (const Row& r : categories) nodes.insert(r[0].toString());
    for (const char* node : {"主要材料", "补充材料", "甲供材", "评标指定材料", "暂定材料", "人工", "材料", "半成品", "机械", "主材", "设备"})
      EXPECT_TRUE(nodes.contains(QString::fromUtf8(node))) << node;

    // Report tree: folders and reports, kinds a document shows.
    EXPECT_GT(tpl.scalar(QStringLiteral("SELECT count(*) FROM bb WHERE lb=2")).toInt(), 0);
    // With | named as the escape character the backslash is an ordinary one, so the pattern asks
    // for a path that begins with a backslash and ends in .glbb.
    EXPECT_GT(tpl.scalar(QStringLiteral("SELECT count(*) FROM bb WHERE lb<>2 AND path LIKE '\\%.glbb' ESCAPE '|'")).toInt(), 0);
    // Two characters per level, so the tree has at most three levels.
    EXPECT_EQ(tpl.scalar(QStringLiteral("SELECT count(*) FROM bb WHERE length(syid) NOT IN (2, 4, 6)")).toInt(), 0);
    // Names must be unique. A null name fails too, since count(DISTINCT mc) leaves it out while
    // count(*) does not.
    EXPECT_EQ(tpl.scalar(QStringLiteral("SELECT count(DISTINCT mc) FROM bb")).toInt(),
              tpl.scalar(QStringLiteral("SELECT count(*) FROM bb")).toInt());

    // Variables are valid evaluator names.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    for (const Row& r : tpl.query(QStringLiteral("SELECT bl, syid FROM xtbl"))) {
      EXPECT_TRUE(name.match(r[0].toString()).hasMatch()) << r[0].toString().toStdString();
      // A comparison of texts: 0104 gives 01 and is checked, 0401 gives 04 and is not. An empty
      // syid sorts before 03 and is checked as well.
      if (r[1].toString().left(2) <= QLatin1String("03")) {
        EXPECT_TRUE(tpl.hasColumn(QStringLiteral("tjb"), r[0].toString())) << "a column sum names a tjb column";
      }
    }
  }
}

// The select list of the sheet grids, built from layout 1 as the sheet builder does.
QStringList sheetColumns(const Database& tpl, int bgid) {
  // gs is the expression a column selects, yc its hidden flag; the position in col order decides
  // what is kept below.
  const auto rows = tpl.query(QStringLiteral("SELECT gs, yc FROM bg WHERE bgid=? ORDER BY col"), {bgid});
  QStringList cols;
  const int n = int(rows.size());
  for (int i = 0; i < n; ++i) {
    const bool hidden = rows[size_t(i)][1].toInt() != 0;
    // Hidden columns are dropped only in the middle. The first eleven and the last four stay
    // whatever their flag, because they are found by position. With 30 columns, hidden ones at
    // indexes 11 to 25 go, and 0 to 10 and 26 to 29 stay.
    if (hidden && i > 10 && i < n - 4) continue;
    cols << rows[size_t(i)][0].toString();
  }
  return cols;
}

// Checks the layouts in two ways: preparing the whole select list proves that the columns exist,
// and the comparisons by position prove that they stand where the grid expects them.
TEST(ShippedConsistency, SheetAndRateLayoutsSelectRealColumns) {
  for (const QString& name : templateNames()) {
    SCOPED_TRACE(name.toStdString());
    Database tpl = templateDb(name);
    const QStringList cols = sheetColumns(tpl, 1);
    // The positions read below must exist: a shorter list would be indexed past its end.
    ASSERT_GE(cols.size(), 24);
    // Preparing compiles the statement without running it, so an unknown column is found even
    // though no row is read.
    EXPECT_NO_THROW(tpl.prepare(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(",lbid FROM tjb")));
    // The two nulls pad the array so that its index is the grid column number; the list itself
    // counts from 0, hence cols[k - 1]. Grid column 2 is cols[1], deh.
    const char* fixed[] = {nullptr, nullptr, "deh", "lb", "mc", "dw", "fy", "jsgs", "gcl", "dj", "hj", "xhgg", "zc"};
    for (int k = 2; k <= 12; ++k) EXPECT_EQ(cols[k - 1], QString::fromUtf8(fixed[k])) << "grid column " << k;
    // Labour, material and machinery at market prices, per unit and in total, as the reports print them.
    EXPECT_EQ(cols.mid(13, 3), (QStringList{"scrgf", "scclf", "scjxf"}));
    EXPECT_EQ(cols.mid(20, 3), (QStringList{"scrgf*gcl", "scclf*gcl", "scjxf*gcl"}));
    // Counted from the end, because the number of columns before them may differ between layouts.
    EXPECT_EQ(cols.mid(cols.size() - 4), (QStringList{"zj", "sybh", "id1", "id"}));
    for (const QString& gs : cols) {
      // A cell with a single name must be that bare column, since the whole text is looked up.
      // Products such as scrgf*gcl have two names and are covered by the prepared statement.
      if (!gs.contains(QLatin1Char('(')) && identifiers(gs).size() == 1) {
        EXPECT_TRUE(tpl.hasColumn(QStringLiteral("tjb"), gs)) << gs.toStdString();
      }
    }
    EXPECT_EQ(sheetColumns(tpl, 10), cols) << "the second sheet shows the same select list";
    // hj may stand in column 10 and nowhere else, in any layout of the table.
    EXPECT_EQ(tpl.scalar(QStringLiteral("SELECT count(*) FROM bg WHERE gs='hj' AND col<>10")).toInt(), 0);
    QStringList checks;
    for (const Row& r : tpl.query(QStringLiteral("SELECT gs FROM bg WHERE bgid=1 AND lb<>0 ORDER BY col"))) checks << r[0].toString();
    EXPECT_EQ(checks, (QStringList{"tj", "zs"}));

    QStringList rates;
    for (const Row& r : tpl.query(QStringLiteral("SELECT gs FROM bg WHERE bgid=19 ORDER BY col"))) rates << r[0].toString();
    ASSERT_GE(rates.size(), 3);
    EXPECT_EQ(rates.mid(0, 2), (QStringList{"Code", "mc"}));
    // The rate grid gets the same treatment as the sheet, with fl as its table.
    EXPECT_NO_THROW(tpl.prepare(QStringLiteral("SELECT ") + rates.join(QLatin1Char(',')) + QStringLiteral(" FROM fl")));
    // Layout number and the number of columns it must have.
    const std::map<int, int> counts = {{11, 18}, {12, 18}, {13, 18}, {14, 18}, {16, 18}, {18, 9}};
    for (const auto& [bgid, count] : counts)
      EXPECT_EQ(tpl.scalar(QStringLiteral("SELECT count(*) FROM bg WHERE bgid=?"), {bgid}).toInt(), count) << bgid;
  }
}

struct Line {
  int row = 0;
  QString dh, mc, gs, mc1, note, gs1;
  // Kept as a QVariant because null and 0 differ: null means no percentage, so the whole formula
  // value counts, while 0 makes the result 0.
  QVariant fl;
  int dh1 = 0, sc = 0, st = 0, st1 = 0;
};

// Reads the program of one fy value, here 2 for the estimate sheets and 902 for the self-procured
// ones. The order by row matters, as lines read the results of earlier ones and callers use the
// index as row - 1. An unknown fy gives an empty list.
std::vector<Line> program(const Database& db, const QString& fy) {
  std::vector<Line> lines;
  for (const Row& r : db.query(QStringLiteral("SELECT * FROM zjb WHERE fy=? ORDER BY \"row\""), {fy})) {
    Line l;
    l.row = r.value("row").toInt();
    l.dh = text(r, "dh"), l.mc = text(r, "mc"), l.gs = text(r, "gs"), l.mc1 = text(r, "mc1");
    l.note = text(r, "note"), l.gs1 = text(r, "gs1");
    l.fl = r.value("fl");
    l.dh1 = r.value("dh1").toInt(), l.sc = r.value("sc").toInt(), l.st = r.value("st").toInt(), l.st1 = r.value("st1").toInt();
    lines.push_back(l);
  }
  return lines;
}

// Checks each line's formula, target and rate against the columns of tjb and fl, for both programs
// of every template.
TEST(ShippedConsistency, FeeProgramsNameOnlyRealColumnsLinesAndRates) {
  Database st = standards();
  QSet<QString> rateCodes;
  for (const Row& r : st.query(QStringLiteral("SELECT name1 FROM 费率代号"))) rateCodes.insert(r[0].toString().toLower());
  // These three are not in the table of rate codes but are still valid as rate columns.
  for (const char* info : {"lr", "sj", "jszb"}) rateCodes.insert(QString::fromUtf8(info));  // set from the information rows
  for (const QString& name : templateNames()) {
    SCOPED_TRACE(name.toStdString());
    Database tpl = templateDb(name);
    const QSet<QString> tjb = lowered(tpl.columns(QStringLiteral("tjb")));
    const QSet<QString> fl = lowered(tpl.columns(QStringLiteral("fl")));
    const auto sheet1 = program(tpl, QStringLiteral("2"));
    const auto sheet10 = program(tpl, QStringLiteral("902"));
    ASSERT_FALSE(sheet1.empty());
    ASSERT_FALSE(sheet10.empty());
    EXPECT_EQ(tpl.scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy NOT IN ('2', '902')")).toInt(), 0);
    // Collected from the estimate program before either program is checked, because a line of the
    // second one may borrow from it. Lines that borrow themselves are left out, so a loan never
    // points at another loan.
    QSet<int> rateLines;
    for (const Line& l : sheet1)
      if (l.mc1.contains(QLatin1Char('%')) && !l.mc1.contains(QLatin1Char('-'))) rateLines.insert(l.row);
    for (const auto* lines : {&sheet1, &sheet10}) {
      ASSERT_LE(lines->size(), 60u) << "one f column per line";
      for (size_t i = 0; i < lines->size(); ++i) {
        const Line& l = (*lines)[i];
        SCOPED_TRACE(QStringLiteral("line %1 %2").arg(l.row).arg(l.mc).toStdString());
        // Line numbers run from 1 without gaps, which is what lets a line be found at index row -
        // 1 further down.
        EXPECT_EQ(l.row, int(i) + 1);
        EXPECT_EQ(l.dh1, l.row) << "evaluated in line order";
        for (const QString& id : identifiers(l.gs)) {
          static const QRegularExpression fline(QStringLiteral("^[fF](\\d+)$"));
          const auto m = fline.match(id);
          if (m.hasMatch())
            EXPECT_LT(m.captured(1).toInt(), l.row) << "a line uses results of earlier lines";
          else
            EXPECT_TRUE(tjb.contains(id.toLower())) << id.toStdString();
        }
        // The same shape as the statement that computes a line, with a rate of 100. An empty
        // formula does not compile either, so every line must have one.
        EXPECT_NO_THROW(tpl.prepare(QStringLiteral("SELECT (") + l.gs + QStringLiteral(")*100/100 FROM tjb")));
        // The part before the percent sign: gdzy% and gdzy%-6 both give gdzy, and a name without
        // the sign is kept whole.
        const QString target = l.mc1.section(QLatin1Char('%'), 0, 0);
        if (!target.isEmpty()) {
          EXPECT_TRUE(tjb.contains(target.toLower())) << target.toStdString();
        }
        if (l.mc1.contains(QLatin1Char('%'))) {
          EXPECT_TRUE(fl.contains(target.toLower()) && rateCodes.contains(target.toLower())) << "rate " << target.toStdString();
          EXPECT_TRUE(l.fl.isNull()) << "a rate line takes its rate from the rate table";
          if (l.mc1.contains(QLatin1Char('-'))) {
            // The number after the hyphen is a line number of the estimate program: from gdzy%-6
            // comes 6, and sheet1[5] must then hold gdzy%.
            const int borrowed = l.mc1.section(QLatin1Char('-'), 1).toInt();
            EXPECT_TRUE(rateLines.contains(borrowed)) << "borrows a rate line of the estimate program";
            EXPECT_EQ(sheet1[size_t(borrowed - 1)].mc1, target + QLatin1Char('%'));
          }
        }
      }
    }
    EXPECT_GT(tpl.scalar(QStringLiteral("SELECT count(*) FROM zjb WHERE fy='902' AND mc1='jjf'")).toInt(), 0)
        << "the self-procured program names its indirect-cost line";
  }
}

// A fee sheet of the program folder loaded by the grid-file reader.
std::unique_ptr<GridModel> loadSheet(const QString& relative, int fixedRows, int columns) {
  // A failed load is recorded and the grid is returned all the same, so the caller's own row count
  // assertion is what stops further reading.
  auto grid = std::make_unique<GridModel>();
  QString error;
  EXPECT_TRUE(gridfile::load(*grid, builtPath(relative), &error)) << relative.toStdString() << ": " << error.toStdString();
  EXPECT_EQ(grid->fixedRows(), fixedRows) << relative.toStdString();
  // Column 0 is the fixed one, so the data of a row begins at cell 1 in the tests that read these
  // sheets.
  EXPECT_EQ(grid->fixedCols(), 1);
  EXPECT_EQ(grid->cols(), columns) << relative.toStdString();
  return grid;
}

// A null becomes an empty text, the way a cell without a number is stored in the sheets.
QString numberOrEmpty(const QVariant& v) { return v.isNull() ? QString() : numberText(v.toDouble()); }

// Compares every sheet row with the table row at the same place, so a change made in only one of
// the two is found. Both sides must have the same order.
TEST(ShippedConsistency, FeeSheetsEqualTheTemplatesTables) {
  for (const QString& name : templateNames()) {
    SCOPED_TRACE(name.toStdString());
    Database tpl = templateDb(name);
    // Each suffix goes with the fy value of its program.
    for (const auto& [suffix, fy] : {std::pair{QStringLiteral(".qzzj"), QStringLiteral("2")},
                                     std::pair{QStringLiteral("-自采材料.qzzj"), QStringLiteral("902")}}) {
      const auto grid = loadSheet(QStringLiteral("费用文件/") + name + suffix, 2, 14);
      const auto lines = program(tpl, fy);
      // Two fixed heading rows come before the lines, so line i is grid row i + 2. The equal
      // counts also keep the loop inside the grid.
      ASSERT_EQ(grid->rows(), int(lines.size()) + 2);
      for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const QStringList c = grid->rowTexts(int(i) + 2);
        // Cells 1 to 4 are compared here and 6 to 12 below; cells 5 and 13 are not compared.
        EXPECT_EQ(c.mid(1, 4), (QStringList{l.dh, l.mc, l.gs, numberOrEmpty(l.fl)})) << l.mc.toStdString();
        EXPECT_EQ(c.mid(6, 7), (QStringList{l.mc1, QString::number(l.dh1), l.note, QString::number(l.sc),
                                            QString::number(l.st), QString::number(l.st1), l.gs1}));
      }
    }
    // The measures sheet has one heading row, hence the offset of 1 here against 2 above.
    const auto measures = loadSheet(QStringLiteral("费用文件/%1.qzcs").arg(name), 1, 19);
    const auto rows = tpl.query(QStringLiteral("SELECT * FROM csxmb WHERE sy=2 ORDER BY id"));
    ASSERT_EQ(measures->rows(), int(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
      const Row& r = rows[i];
      const QStringList c = measures->rowTexts(int(i) + 1);
      EXPECT_EQ(r.value("id").toInt(), int(i) + 1);
      EXPECT_EQ(c.mid(1, 6), (QStringList{text(r, "bl"), text(r, "mc"), text(r, "dw"), text(r, "lb"), text(r, "gs"), text(r, "gs1")}));
      EXPECT_EQ(c[7], numberOrEmpty(r.value("fl")));
      EXPECT_EQ(c[8], numberOrEmpty(r.value("gcl")));
      // Any nonzero hj is written as -1 in the sheet, the other rows as 0.
      EXPECT_EQ(c[16], r.value("hj").toInt() ? QStringLiteral("-1") : QStringLiteral("0"));
      EXPECT_EQ(c.mid(17, 2), (QStringList{text(r, "note"), text(r, "st")}));
    }
    // The flag has to be on the row with the highest id; that no other row carries it is checked
    // with the five tables below.
    EXPECT_EQ(tpl.scalar(QStringLiteral("SELECT hj FROM csxmb WHERE sy=2 ORDER BY id DESC LIMIT 1")).toInt(), -1)
        << "the last row is the total row";

    const auto summary = loadSheet(QStringLiteral("费用文件/%1.qzjf").arg(name), 1, 10);
    const auto sums = tpl.query(QStringLiteral("SELECT * FROM hzb WHERE sy=2 ORDER BY id"));
    ASSERT_EQ(summary->rows(), int(sums.size()) + 1);
    for (size_t i = 0; i < sums.size(); ++i) {
      const Row& r = sums[i];
      const QStringList c = summary->rowTexts(int(i) + 1);
      EXPECT_EQ(c.mid(1, 5), (QStringList{text(r, "bl"), text(r, "mc"), text(r, "gs"), text(r, "gs1"), numberOrEmpty(r.value("fl"))}));
      EXPECT_EQ(c[7], r.value("hj").toInt() ? QStringLiteral("-1") : QStringLiteral("0"));
    }
    // These sheets have no table to be compared with here, so only their loading and their shape
    // are checked.
    for (const QString& other : builtBaseNames(QStringLiteral("费用文件"), QStringLiteral("qzqt")))
      loadSheet(QStringLiteral("费用文件/%1.qzqt").arg(other), 1, 19);
    for (const char* table : {"csxmb", "qtcsf", "qtxmf", "qtgzf", "hzb"}) {
      const QString t = QString::fromUtf8(table);
      EXPECT_EQ(tpl.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE sy<>2").arg(t)).toInt(), 0) << table;
      // Exactly one: none would leave the table without a total, two would make it ambiguous.
      EXPECT_EQ(tpl.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE hj<>0").arg(t)).toInt(), 1) << "one total row in " << table;
    }
  }
}

// Runs a unit's fee program over one estimate row the way the row fee build-up does (lines in
// order, rates of the row's fee class, results rounded to cents and stored before the next line).
std::map<int, double> runProgram(const Database& db, const QString& fy, int cls) {
  std::map<int, double> f;
  // Always filled from the estimate program, whichever program runs, because a borrowed rate is
  // named by a line number of that program.
  std::map<int, QString> rateColumn;
  // Only texts ending in the percent sign name a column of their own; gdzy%-6 ends in a digit and
  // is not entered.
  for (const Line& l : program(db, QStringLiteral("2")))
    if (l.mc1.endsWith(QLatin1Char('%'))) rateColumn[l.row] = l.mc1.chopped(1);
  // Formulas are put into the SQL text, so only names, numbers, brackets and the four operators
  // are let through. A comma or a quote makes the line be skipped.
  static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_+*/(). -]*$"));
  for (const Line& l : program(db, fy)) {
    // A skipped line gets no entry in the result and writes nothing, so its f column keeps its old
    // value and at() on that row throws.
    if (l.gs.isEmpty() || !safe.match(l.gs).hasMatch()) continue;
    // Without a percentage the rate is 100, which the division by 100 below cancels.
    double rate = l.fl.isNull() ? 100.0 : l.fl.toDouble();
    QString target = l.mc1;
    if (l.mc1.contains(QLatin1Char('%'))) {
      target = l.mc1.section(QLatin1Char('%'), 0, 0);
      // A borrowing line looks up the column of the line it names, other rate lines their own row.
      const int from = l.mc1.contains(QLatin1Char('-')) ? l.mc1.section(QLatin1Char('-'), 1).toInt() : l.row;
      rate = db.scalar(QStringLiteral("SELECT %1 FROM fl WHERE sy=2 AND Code=?").arg(store::quoteIdentifier(rateColumn[from])), {cls})
                 .toDouble();
    }
    // For instance a base of 2400 at a rate of 20 gives 2400 × 20 / 100 = 480. The rate is bound
    // as a double, so the division by 100 does not cut off decimals.
    const double v = roundHalfAway(
        db.scalar(QStringLiteral("SELECT (") + l.gs + QStringLiteral(")*?/100 FROM tjb WHERE id=1"), {rate}).toDouble(), 2);
    f[l.row] = v;
    // Written back before the next line is computed, since later formulas read f columns and
    // target columns from this row. Collecting the results and writing them at the end would give
    // them stale values.
    db.execute(QStringLiteral("UPDATE tjb SET f%1=? WHERE id=1").arg(l.row), {v});
    if (!target.isEmpty()) db.execute(QStringLiteral("UPDATE tjb SET %1=? WHERE id=1").arg(store::quoteIdentifier(target)), {v});
  }
  return f;
}

// Inserts one row with known amounts, runs the program and works out every amount again in the
// test. The three templates cover both profit rates and two tax rates.
TEST(ShippedConsistency, FeeProgramComputesTheConstructionCostChain) {
  TestHome home;
  const struct {
    QString name;
    double profit, tax;
  } cases[] = {{QStringLiteral("公路工程概预算2007"), 7, 3.41}, {QStringLiteral("公路工程概预算2016营改增"), 7.42, 11},
               {QStringLiteral("公路工程量清单2016营改增"), 7.42, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    Database db = Database::open(home.file(QStringLiteral("模板文件/%1.qzgl").arg(c.name)), builtKeys().project,
                                 store::OpenMode::ReadWrite);
    // The rates lie in a separate file; attaching it lets one statement copy them into the
    // template's own fl table, where the program looks them up.
    db.attach(home.file(QStringLiteral("费用文件/%1.qzfl").arg(c.name)), builtKeys().project, QStringLiteral("rates"));
    db.executeScript(QStringLiteral("INSERT INTO main.fl SELECT * FROM rates.fl WHERE sy=2"));
    // A cast-in-place concrete sub-item (class 8) of quantity 2: labour 1000, material 3000,
    // machinery 500 per unit at quota prices, 1200 / 3300 / 550 at market prices.
    db.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, lb, gcl, fy, rgf, clf, jxf, scrgf, scclf, scjxf) "
                              "VALUES (1, 2, 1, '子目', 2, '8)构造物I', 1000, 3000, 500, 1200, 3300, 550)"));
    const auto f = runProgram(db, QStringLiteral("2"), 8);
    // Expected values use the template's own rates, so most of the checks below follow a change of
    // the shipped rates. The profit and tax rates are pinned to fixed numbers.
    auto rateOf = [&](const char* column) {
      return db.scalar(QStringLiteral("SELECT %1 FROM fl WHERE Code=8").arg(QString::fromUtf8(column))).toDouble();
    };
    // Reads the row as it is at the moment of the call, so after the second run it gives the
    // results of that run.
    auto at = [&](const char* column) {
      return db.scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id=1").arg(QString::fromUtf8(column))).toDouble();
    };
    EXPECT_DOUBLE_EQ(rateOf("lr"), c.profit);
    EXPECT_DOUBLE_EQ(rateOf("sj"), c.tax);
    // (1200 + 3300 + 550) × 2 = 10100.
    EXPECT_DOUBLE_EQ(at("scjf"), 10100) << "直接工程费 at market prices";
    // The base is the direct cost at quota prices, (1000 + 3000 + 500) × 2 = 9000, not the 10100
    // at market prices. Each share is rounded before adding, as the program rounds line by line;
    // rounding only the sum could differ by cents.
    const double other = roundHalfAway(9000 * rateOf("djsg") / 100, 2) + roundHalfAway(9000 * rateOf("yjsg") / 100, 2) +
                         roundHalfAway(9000 * rateOf("aqwm") / 100, 2) + roundHalfAway(9000 * rateOf("lsss") / 100, 2) +
                         roundHalfAway(9000 * rateOf("sgfz") / 100, 2) + roundHalfAway(9000 * rateOf("gdzy") / 100, 2);
    EXPECT_NEAR(at("qtzjf"), other, 0.005) << "其他工程费 on the quota direct cost (no night or regional works)";
    const double direct = 10100 + at("qtzjf");
    EXPECT_NEAR(f.at(14), direct, 0.005);
    // The base is labour at market prices, 1200 × 2 = 2400. The parts are 480, 48, 168, 216 and
    // 24, together 936.
    const double fees = roundHalfAway(2400 * 0.20, 2) + roundHalfAway(2400 * 0.02, 2) + roundHalfAway(2400 * 0.07, 2) +
                        roundHalfAway(2400 * 0.09, 2) + roundHalfAway(2400 * 0.01, 2);
    EXPECT_NEAR(f.at(20), fees, 0.005) << "规费 = labour at market prices × 39 %";
    const double management = at("glf");
    // The wider tolerance allows for five lines each rounded to cents: they can be off by 5 ×
    // 0.005 = 0.025 together, just under 0.03.
    EXPECT_NEAR(management, direct * (rateOf("jbfy") + rateOf("spyf") + rateOf("tqlf") + rateOf("qlpt") + rateOf("cwf")) / 100, 0.03);
    EXPECT_NEAR(at("jjf"), fees + management, 0.005);
    // Profit is taken on direct cost and management only; the 936 of fees on labour are left out
    // of its base.
    EXPECT_NEAR(at("lr"), roundHalfAway((direct + management) * c.profit / 100, 2), 0.005);
    // The tax base does include those fees, because jjf holds them together with management.
    EXPECT_NEAR(at("sj"), roundHalfAway((direct + at("jjf") + at("lr")) * c.tax / 100, 2), 0.005);
    const double total = direct + at("jjf") + at("lr") + at("sj");
    EXPECT_NEAR(at("jahj"), total, 0.005);
    EXPECT_NEAR(at("hj"), total, 0.005);
    // The unit price is the total over the quantity of 2.
    EXPECT_NEAR(at("dj"), roundHalfAway(total / 2, 2), 0.005);
    EXPECT_NEAR(at("jadj"), at("dj"), 0.005);

    // The self-procured program: direct cost, 5 % indirect cost on labour, altitude surcharge
    // borrowed from the estimate program (none here).
    db.execute(QStringLiteral("UPDATE tjb SET bg=10 WHERE id=1"));
    // Uses the same row and rates again, now with bg 10. Labour at market prices is still 2400, so
    // 5 % gives 120, the total is 10100 + 120 = 10220 and the unit price 5110.
    runProgram(db, QStringLiteral("902"), 8);
    EXPECT_NEAR(at("jjf"), 120, 0.005);
    EXPECT_NEAR(at("hj"), 10220, 0.005);
    EXPECT_NEAR(at("dj"), 5110, 0.005);
    db.close();
  }
}

// Follows each default parameter from its name to the rate code and on to the rows of the
// standard, once per region class.
TEST(ShippedConsistency, StandardsGiveEveryFeeClassAndParameterItsRates) {
  Database st = standards();
  Database set = settings();
  // Class 99 is checked in any case; the rest come from the settings, and the set keeps a class
  // shared by several libraries from being checked twice.
  QSet<int> regionClasses = {99};
  for (const Row& r : set.query(QStringLiteral("SELECT lb FROM dqmc"))) regionClasses.insert(r[0].toInt());
  for (int cls : regionClasses) {
    SCOPED_TRACE(QStringLiteral("region class %1").arg(cls).toStdString());
    QStringList names;
    for (const Row& r : st.query(QStringLiteral("SELECT code, mc FROM 费率模板 WHERE lb=? ORDER BY code"), {cls})) {
      // Codes must run 1, 2, 3 without gaps, as the list of names is matched to them by position.
      EXPECT_EQ(r[0].toInt(), names.size() + 1);
      names << r[1].toString();
    }
    EXPECT_EQ(names, kClasses) << "the thirteen work classes";

    const auto params = st.query(QStringLiteral("SELECT \"Row\", Type, Name, PValue FROM 费率属性 WHERE TableNo=? ORDER BY \"Row\""), {cls});
    ASSERT_FALSE(params.empty());
    EXPECT_EQ(params.front().value("Type").toInt(), 100) << "the region line comes first";
    // The standard found here gives the fid under which the rate values are searched further down.
    const auto standard = st.queryOne(QStringLiteral("SELECT fid, Name FROM 费率标准 WHERE FType=19 AND lb=?"), {cls});
    ASSERT_TRUE(standard);
    const int fid = (*standard)[0].toInt();
    int seen = 0;
    for (size_t i = 0; i < params.size(); ++i) {
      const Row& p = params[i];
      const QString name = text(p, "Name"), value = text(p, "PValue");
      SCOPED_TRACE(name.toStdString());
      // Chosen options are written as number)name. The part after the first bracket is the name,
      // and it must be that of the standard just read.
      if (p.value("Type").toInt() == 19) {
        EXPECT_EQ(value.section(QLatin1Char(')'), 1), (*standard)[1].toString());
      }
      if (p.value("Type").toInt() == 100) {
        // The region is known by the number before the bracket; rows with lb 0 are accepted for
        // every class.
        EXPECT_GT(st.scalar(QStringLiteral("SELECT count(*) FROM 地区列表 WHERE PValue=? AND lb IN (?, 0)"),
                            {value.section(QLatin1Char(')'), 0, 0).toInt(), cls})
                      .toInt(),
                  0);
      }
      const auto code = st.queryOne(QStringLiteral("SELECT name1, XM_ID FROM 费率代号 WHERE Name=?"), {name});
      // Parameters without a rate code set no rate and are passed over. They are not counted in
      // seen, which is compared with the number of codes at the end.
      if (!code) continue;
      ++seen;
      // A name with a percent sign holds the rate itself as a plain number, so there is no table
      // row to look for.
      if (name.contains(QLatin1Char('%'))) {
        EXPECT_TRUE(isNumeric(value));
        continue;
      }
      const int item = (*code)[1].toInt();
      // Item 42 depends on the order of the parameters: its row must come straight after 企业管理.
      if (item == 42) {
        EXPECT_EQ(text(params[i - 1], "Name"), QStringLiteral("企业管理")) << "paired with the row above";
      }
      // Two kinds of value remain: an option such as 2)name, which must match exactly one row in
      // both number and name, and a bare number, which is placed between thresholds.
      if (value.contains(QLatin1Char(')'))) {
        EXPECT_EQ(st.scalar(QStringLiteral("SELECT count(*) FROM 费率值 WHERE fid=? AND XM_ID=? AND PValue=? AND name=?"),
                            {fid, item, value.section(QLatin1Char(')'), 0, 0).toInt(), value.section(QLatin1Char(')'), 1)})
                      .toInt(),
                  1)
            << "the default option is a row of the standard";
      } else {
        EXPECT_TRUE(isNumeric(value));
        // The row for each further step is no threshold, so it is left out of the count; with only
        // one threshold there would be nothing to interpolate to.
        EXPECT_GE(st.scalar(QStringLiteral("SELECT count(*) FROM 费率值 WHERE fid=? AND XM_ID=? AND name NOT LIKE '%每增加%'"),
                            {fid, item})
                      .toInt(),
                  2)
            << "thresholds to interpolate between";
      }
    }
    EXPECT_EQ(seen, st.scalar(QStringLiteral("SELECT count(*) FROM 费率代号")).toInt()) << "every rate code has its parameter";
  }
  // Thresholds ascend; increment rows come last.
  for (const Row& item : st.query(QStringLiteral("SELECT DISTINCT fid, XM_ID FROM 费率值"))) {
    // Starts below 0, so a first threshold of 0 counts as ascending.
    double last = -1;
    bool increment = false;
    for (const Row& r : st.query(QStringLiteral("SELECT name, PValue FROM 费率值 WHERE fid=? AND XM_ID=? ORDER BY rowid"), {item[0], item[1]})) {
      // Tested before the flag is set for the current row: the increment row itself passes and any
      // row after it fails.
      EXPECT_FALSE(increment) << "nothing after the increment row";
      increment = text(r, "name").contains(QStringLiteral("每增加"));
      EXPECT_GT(r.value("PValue").toDouble(), last);
      last = r.value("PValue").toDouble();
    }
  }
  // Every rate code names a rate column of the project files.
  const QSet<QString> fl = lowered(templateDb(templateNames().first()).columns(QStringLiteral("fl")));
  for (const Row& r : st.query(QStringLiteral("SELECT name1 FROM 费率代号"))) EXPECT_TRUE(fl.contains(r[0].toString().toLower()));
  // Options of the region line cover the regions.
  EXPECT_EQ(st.scalar(QStringLiteral("SELECT count(*) FROM 费率选项 o WHERE TableNo=0 AND NOT EXISTS "
                                     "(SELECT 1 FROM 地区列表 a WHERE a.PValue=o.PValue)"))
                .toInt(),
            0);
}

// Computes the rates again from the parameters stored in each file and the standards, then
// compares them class by class with the file's fl table.
TEST(ShippedConsistency, FeeRateFilesHoldTheRatesOfTheDefaultParameters) {
  Database st = standards();
  for (const QString& name : builtBaseNames(QStringLiteral("费用文件"), QStringLiteral("qzfl"))) {
    SCOPED_TRACE(name.toStdString());
    Database rates = openBuilt(QStringLiteral("费用文件/%1.qzfl").arg(name), builtKeys().project);
    EXPECT_EQ(rates.scalar(QStringLiteral("SELECT count(*) FROM fl WHERE sy<>2")).toInt(), 0);
    std::map<int, Row> classes;
    for (const Row& r : rates.query(QStringLiteral("SELECT * FROM fl WHERE sy=2"))) classes[r.value("Code").toInt()] = r;
    // The map is keyed by Code, so a duplicate code collapses into one entry and this counts
    // different classes.
    ASSERT_EQ(classes.size(), 13u);
    for (int c = 1; c <= 13; ++c) EXPECT_EQ(classes[c].value("mc").toString(), kClasses[c - 1]);
    // Tax 11 % for the VAT rules of 2016, 9 % for current practice (增值税), 3.41 % before.
    const bool vat9 = name.contains(QStringLiteral("增值税"));
    // A name with 增值税 counts as VAT even without 16 in it, so both flags are true for it.
    const bool vat = name.contains(QStringLiteral("16")) || vat9;
    std::map<QString, std::map<int, double>> expected;  // column -> class -> rate
    // Row order matters here, because a parameter of item 42 changes what an earlier row has put
    // into its column.
    for (const Row& p : rates.query(QStringLiteral("SELECT * FROM flset WHERE sy=2 ORDER BY \"Row\""))) {
      const QString pname = text(p, "Name"), value = text(p, "PValue"), blz = text(p, "blz");
      // blz repeats the option number: 3)name gives 3. A bare number has no option and is marked
      // with 999.
      EXPECT_EQ(blz, value.contains(QLatin1Char(')')) ? value.section(QLatin1Char(')'), 0, 0) : QStringLiteral("999"));
      EXPECT_EQ(st.scalar(QStringLiteral("SELECT PValue FROM 费率属性 WHERE TableNo=1 AND \"Row\"=?"), {p.value("Row")}).toString(), value)
          << "the defaults of the standards";
      const auto code = st.queryOne(QStringLiteral("SELECT name1, XM_ID FROM 费率代号 WHERE Name=?"), {pname});
      if (!code) continue;
      const QString column = (*code)[0].toString();
      const int item = (*code)[1].toInt();
      for (int c = 1; c <= 13; ++c) {
        double r = 0;
        if (pname.contains(QLatin1Char('%'))) {
          r = value.toDouble();
        } else if (value.contains(QLatin1Char(')'))) {
          // Each work class has its own value column, so class 8 reads Value8.
          r = st.scalar(QStringLiteral("SELECT Value%1 FROM 费率值 WHERE fid=1 AND XM_ID=? AND PValue=?").arg(c), {item, blz.toInt()})
                  .toDouble();
        } else {
          // A bare number is looked up as a threshold and must hit one. No interpolation is done
          // in this test, so a default between two thresholds would need it added here.
          const QVariant exact = st.scalar(QStringLiteral("SELECT Value%1 FROM 费率值 WHERE fid=1 AND XM_ID=? AND PValue=?").arg(c),
                                           {item, value.toDouble()});
          ASSERT_TRUE(exact.isValid()) << "the default lies on a threshold";
          r = exact.toDouble();
        }
        // For item 42 the value is taken off what the column already holds, so 5 followed by 2
        // leaves 3; other items replace the column. A column not yet filled counts as 0.
        expected[column][c] = roundHalfEven(item == 42 ? expected[column][c] - r : r, 2);
      }
    }
    // Profit and tax are not taken from the parameters: anything entered for them above is cleared
    // and set from the file name.
    expected[QStringLiteral("lr")] = {};
    expected[QStringLiteral("sj")] = {};
    for (int c = 1; c <= 13; ++c) {
      expected[QStringLiteral("lr")][c] = vat ? 7.42 : 7;
      // vat9 has to be asked first: vat is true for these files too and would give 11 instead of
      // 9.
      expected[QStringLiteral("sj")][c] = vat9 ? 9 : vat ? 11 : 3.41;
    }
    for (const auto& [column, perClass] : expected)
      for (const auto& [c, r] : perClass)
        EXPECT_DOUBLE_EQ(classes[c].value(column).toDouble(), r) << column.toStdString() << " class " << c;
  }
}

// Reads every item tree in the order of its WBS codes, checking levels and parents on the way,
// then checks the formulas once all names are known.
TEST(ShippedConsistency, StandardItemTreesGiveEveryUnitItsSkeleton) {
  Database st = standards();
  // Formulas may use template variables as well as names from the tree; the first template stands
  // for all of them here.
  QSet<QString> variables;
  for (const Row& r : templateDb(templateNames().first()).query(QStringLiteral("SELECT bl FROM xtbl"))) variables.insert(r[0].toString().toLower());
  for (const Row& kind : st.query(QStringLiteral("SELECT DISTINCT wjlb, lb FROM 项目表类别"))) {
    SCOPED_TRACE(QStringLiteral("tree %1/%2").arg(kind[0].toInt()).arg(kind[1].toInt()).toStdString());
    // Sorted as text, a code comes before the codes that begin with it, so each parent is read
    // before its children.
    const auto rows = st.query(QStringLiteral("SELECT * FROM 项目表 WHERE PType=? AND FType=? ORDER BY WBS"), {kind[0], kind[1]});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().value("Class").toInt(), 1);
    EXPECT_EQ(text(rows.front(), "bl"), QStringLiteral("zzj")) << "the total row names the unit total";
    std::map<QString, int> classOf;
    QSet<QString> names;
    int chapters = 0;
    for (const Row& r : rows) {
      const QString wbs = text(r, "WBS"), parent = text(r, "Parent");
      const int cls = r.value("Class").toInt();
      EXPECT_GE(cls, 1);
      EXPECT_LE(cls, 5);
      if (cls > 1) {
        // Stops the test if the parent has not been read, since the level comparison below relies
        // on its entry. A level may not be left out: a row of class 3 needs a parent of class 2.
        ASSERT_TRUE(classOf.count(parent)) << wbs.toStdString() << " follows its parent";
        EXPECT_EQ(classOf[parent], cls - 1);
        EXPECT_TRUE(wbs.startsWith(parent));
      }
      classOf[wbs] = cls;
      if (!text(r, "bl").isEmpty()) names.insert(text(r, "bl").toLower());
      // Only second-level rows without a hyphen in strMe count as chapters.
      if (cls == 2 && !text(r, "strMe").contains(QLatin1Char('-'))) ++chapters;
      EXPECT_FALSE(text(r, "Name").isEmpty());
    }
    EXPECT_GE(chapters, 3) << "chapters of the skeleton";
    EXPECT_EQ(st.scalar(QStringLiteral("SELECT count(*) FROM 项目表 WHERE PType=? AND FType=? AND Class=1"), {kind[0], kind[1]}).toInt(), 1);
    // A second pass is needed because a formula may use the name of a row that comes after it,
    // such as a total at the top.
    for (const Row& r : rows) {
      const QString gs = text(r, "gs");
      // jgf is accepted as a whole formula without being looked up among the names.
      if (gs.isEmpty() || gs == QLatin1String("jgf")) continue;
      for (const QString& id : identifiers(gs))
        EXPECT_TRUE(names.contains(id.toLower()) || variables.contains(id.toLower())) << gs.toStdString();
    }
  }
  // Construction-management fee tiers: progressive, from 0, rates falling.
  for (const Row& s : st.query(QStringLiteral("SELECT fid FROM 建管费"))) {
    // Start values that let the first tier pass: its bound 0 is above -1, and its rate must be
    // below 100.
    double bound = -1, rate = 100;
    int n = 0;
    for (const Row& t : st.query(QStringLiteral("SELECT gs FROM 建管费用 WHERE fid=? ORDER BY \"row\""), {s[0]})) {
      // A tier is written as bound,rate. The bounds must rise and the rates fall strictly, so a
      // repeated bound fails.
      const QStringList parts = t[0].toString().split(QLatin1Char(','));
      ASSERT_EQ(parts.size(), 2);
      if (n++ == 0) {
        EXPECT_EQ(parts[0].toDouble(), 0.0);
      }
      EXPECT_GT(parts[0].toDouble(), bound);
      EXPECT_LT(parts[1].toDouble(), rate);
      bound = parts[0].toDouble();
      rate = parts[1].toDouble();
    }
    EXPECT_GE(n, 3);
  }
  // The fee parameters shown as project information.
  for (const Row& t : st.query(QStringLiteral("SELECT DISTINCT wjlb FROM 费率类别"))) {
    QSet<QString> bls;
    for (const Row& r : st.query(QStringLiteral("SELECT \"Row\", Name, PValue, bl FROM 费率属性 WHERE TableNo=?"), {t[0]})) {
      bls.insert(text(r, "bl"));
      const QString value = text(r, "PValue");
      // The ljbf parameter takes its choices from the table of fee tiers, so it is looked up there
      // instead of among the general options. Number and name must both match.
      if (text(r, "bl") == QLatin1String("ljbf")) {
        EXPECT_GT(st.scalar(QStringLiteral("SELECT count(*) FROM 建管费 WHERE fid=? AND mc=?"),
                            {value.section(QLatin1Char(')'), 0, 0).toInt(), value.section(QLatin1Char(')'), 1)})
                      .toInt(),
                  0);
      } else if (value.contains(QLatin1Char(')'))) {
        EXPECT_GT(st.scalar(QStringLiteral("SELECT count(*) FROM 费率选项 WHERE TableNo=? AND \"Row\"=? AND PValue=? AND Name=?"),
                            {t[0], r.value("Row"), value.section(QLatin1Char(')'), 0, 0).toInt(), value.section(QLatin1Char(')'), 1)})
                      .toInt(),
                  0)
            << text(r, "Name").toStdString();
      }
    }
    // Every parameter table must supply these five names.
    for (const char* bl : {"sl", "ljbf", "lr", "sj", "jszb"}) EXPECT_TRUE(bls.contains(QString::fromUtf8(bl))) << bl;
  }
  for (const char* bl : {"XMMC", "YSMC", "tbr", "bjy", "zzj", "zzjdx", "jjzb", "glf"})
    EXPECT_EQ(st.scalar(QStringLiteral("SELECT count(*) FROM 信息模板 WHERE bl=?"), {QString::fromUtf8(bl)}).toInt(), 1) << bl;
  EXPECT_EQ(st.scalar(QStringLiteral("SELECT count(*) FROM id")).toInt(), 1);
}

// Counts are compared with exactly 1, so a key stored twice fails just as a missing one does.
TEST(ShippedConsistency, SettingsDatabaseStartsWithEveryKeyAndNoRecentProjects) {
  Database set = settings();
  for (const char* key : {"计价方式", "定额库", "工程类别", "保存编号", "浏览", "施工单位", "编制人", "XP", "备份份数"})
    EXPECT_EQ(set.scalar(QStringLiteral("SELECT count(*) FROM \"set\" WHERE mc=?"), {QString::fromUtf8(key)}).toInt(), 1) << key;
  EXPECT_EQ(set.scalar(QStringLiteral("SELECT count(*) FROM filelist")).toInt(), 0);
  EXPECT_EQ(set.scalar(QStringLiteral("SELECT \"set\" FROM \"set\" WHERE mc='定额库'")).toString(), kLibrary);
  EXPECT_NE(set.scalar(QStringLiteral("SELECT mc FROM dqmc ORDER BY syid LIMIT 1")).toString(), QStringLiteral("建筑工程"));
  Database st = standards();
  // Each row links a four-character number to a chapter: lb and mc must match a second-level item,
  // and some item must have a number beginning with syid.
  for (const Row& r : set.query(QStringLiteral("SELECT syid, mc, lb FROM qdfb"))) {
    EXPECT_EQ(r[0].toString().size(), 4);
    EXPECT_GT(st.scalar(QStringLiteral("SELECT count(*) FROM 项目表 WHERE PType=2 AND Class=2 AND strMe=? AND Name=?"), {r[2], r[1]}).toInt(), 0);
    EXPECT_GT(st.scalar(QStringLiteral("SELECT count(*) FROM 项目表 WHERE PType=2 AND strMe LIKE ?"), {r[0].toString() + QLatin1Char('%')}).toInt(), 0)
        << "a bill number begins so";
  }
  EXPECT_GT(set.scalar(QStringLiteral("SELECT count(*) FROM defb")).toInt(), 0);
}

// Cross-checks against the shipped quota library; they run once the library is built.
TEST(ShippedConsistency, LibraryFeeClassesAndMachinesHaveTheirRates) {
  const QString path = QStringLiteral("定额文件/%1.gde").arg(kLibrary);
  // Without the library file the test is skipped, not failed, so the other checks can run before
  // it is built.
  if (!QFile::exists(builtPath(path))) GTEST_SKIP() << "the sample quota library is not built";
  Database lib = openBuilt(path, builtKeys().library);
  Database st = standards();
  // The fee classes are looked up under the region class the settings give for this library.
  const int region = settings().scalar(QStringLiteral("SELECT lb FROM dqmc WHERE mc=?"), {kLibrary}).toInt();
  // Null and 0 are left out, so a quota without a fee class is no error.
  for (const Row& r : lib.query(QStringLiteral("SELECT DISTINCT fy FROM DEB WHERE fy IS NOT NULL AND fy<>0")))
    EXPECT_EQ(st.scalar(QStringLiteral("SELECT count(*) FROM 费率模板 WHERE lb=? AND code=?"), {region, r[0]}).toInt(), 1)
        << "fee class " << r[0].toInt();
  for (const Row& r : st.query(QStringLiteral("SELECT DISTINCT ResID FROM 车船税")))
    EXPECT_EQ(lib.scalar(QStringLiteral("SELECT count(*) FROM CJB WHERE cjid=? AND cjlb=3"), {r[0]}).toInt(), 1)
        << "machine " << r[0].toString().toStdString();
  // Chapter names of generated chapter rows cover the library's bill numbers.
  Database set = settings();
  // The first four characters of each hyphenated bill number must be a chapter number, once and
  // only once.
  for (const Row& r : lib.query(QStringLiteral("SELECT DISTINCT substr(bh, 1, 4) FROM qdxm WHERE bh LIKE '%-%'")))
    EXPECT_EQ(set.scalar(QStringLiteral("SELECT count(*) FROM qdfb WHERE syid=?"), {r[0]}).toInt(), 1)
        << r[0].toString().toStdString();
  // Every quota number of the section templates is a quota of the library.
  const QDir templates(builtPath(QStringLiteral("分项模板")));
  int numbers = 0;
  for (const QString& folder : templates.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    for (const QString& file : QDir(templates.filePath(folder)).entryList({QStringLiteral("*.txt")}, QDir::Files)) {
      QFile f(templates.filePath(folder + QLatin1Char('/') + file));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      // Splits at any run of line ends, so files with either kind of line ending give the same
      // lines and blank ones are not counted.
      for (const QString& line : QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        ++numbers;
        // The quota number is the text before the first comma; the rest of the line is not
        // checked.
        EXPECT_EQ(lib.scalar(QStringLiteral("SELECT count(*) FROM DEB WHERE deh=?"), {line.section(QLatin1Char(','), 0, 0)}).toInt(), 1)
            << (folder + QLatin1Char('/') + file + QLatin1Char(' ') + line).toStdString();
      }
    }
  }
  // Without this the test would pass when the folder is missing or empty, as the loops would
  // simply not run.
  EXPECT_GT(numbers, 0);
}

}  // namespace
