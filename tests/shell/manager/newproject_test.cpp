/*
 * Runs the new-project wizard and compares the tables it fills with the template, the fee sheets,
 * the fee-rate file and the standards. Wizard::request() describes a unit, w.create() makes a
 * project file whose root has id 1 and whose first unit has id 2, and addUnitProject() puts a
 * further unit into an open project. The helpers turn sheets and tables into lists of fields
 * joined by bars, so both sides compare as text. Tests steer the wizard by changing its source
 * files beforehand: without a .qzfl file, for instance, the rates are derived through
 * sources.deriveRates.
 */
#include "shell/managerwizard.h"

#include "shell/appstate.h"
#include "grid/gridfile.h"
#include "grid/gridmodel.h"
#include "shell/manager/contentsteps.h"
#include "shell/manager/projectcontent.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

using namespace ostrel;
using namespace ostrel::manager;
using ostrel::test::lines;
using ostrel::test::Wizard;

namespace {

// The template names double as file stems: with .qzzj, -自采材料.qzzj, .qzcs or .qzfl added they name
// files in the fee folder, and with .qzgl the template project.
const QString kBudget2007 = QStringLiteral("公路工程概预算2007");
const QString kBudget2016 = QStringLiteral("公路工程概预算2016营改增");
const QString kBill2016 = QStringLiteral("公路工程量清单2016营改增");
const QString kBudgetItems = QStringLiteral("公路工程概预算项目表(2007)");
const QString kBillItems = QStringLiteral("公路工程标准施工招标文件工程量清单(2009)");
const QString kRoad = QStringLiteral("路线工程");
const QString kBridge = QStringLiteral("独立桥梁工程");

// A failed load is recorded but does not end the test; the grid is returned either way, so the
// pointer is never null.
std::unique_ptr<GridModel> sheet(const Wizard& w, const QString& name) {
  auto grid = std::make_unique<GridModel>(0, 0, 0, 0);
  EXPECT_TRUE(gridfile::load(*grid, w.sources.feeFolder + QLatin1Char('/') + name)) << name.toStdString();
  return grid;
}

// ∅ is how the expected lines write NULL. Only columns that store NULL for an empty cell go
// through here; the others compare as empty text.
QString orNull(const QString& text) { return text.isEmpty() ? QStringLiteral("∅") : text; }

// The fee program a .qzzj sheet gives fee file fy.
QStringList programOf(const std::unique_ptr<GridModel>& sheet, int fy) {
  // The program starts at grid row 2, which becomes "row" 1 in the table, hence r - 1. Cells 0 and
  // 5 are not compared.
  const GridModel& g = *sheet;
  QStringList out;
  for (int r = 2; r < g.rows(); ++r) {
    out << QStringList{QString::number(fy), QString::number(r - 1), g.text(r, 1), g.text(r, 2), g.text(r, 3), orNull(g.text(r, 4)),
                       g.text(r, 6), g.text(r, 7), g.text(r, 8), g.text(r, 9), g.text(r, 10), g.text(r, 11), g.text(r, 12)}
               .join(QLatin1Char('|'));
  }
  return out;
}
// The columns stand in the order in which programOf() joins its fields; change one only together
// with the other.
const QString kProgramSql = QStringLiteral("SELECT fy, \"row\", dh, mc, gs, fl, mc1, dh1, note, sc, st, st1, gs1 FROM zjb WHERE fy=? ORDER BY \"row\"");

// The measure fees a .qzcs sheet gives a unit (the columns whose empty cells keep NULL).
QStringList measuresOf(const std::unique_ptr<GridModel>& sheet, int unit) {
  // Only one heading row is passed over here, so the grid row is itself the id. Cells 9 to 15 are
  // not compared, and kMeasureSql must keep the same field order.
  const GridModel& g = *sheet;
  QStringList out;
  for (int r = 1; r < g.rows(); ++r) {
    out << QStringList{QString::number(r), QString::number(unit), g.text(r, 1), g.text(r, 2), g.text(r, 3), g.text(r, 4), g.text(r, 5),
                       g.text(r, 6), orNull(g.text(r, 7)), orNull(g.text(r, 8)), g.text(r, 16), g.text(r, 17), g.text(r, 18)}
               .join(QLatin1Char('|'));
  }
  return out;
}
const QString kMeasureSql = QStringLiteral("SELECT id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, hj, note, st FROM csxmb WHERE sy=? ORDER BY id");

// Every column of a rate table from the third on (no sy, no id), for one unit.
QStringList rateRows(const store::Database& db, const QString& table, int unit, const QString& order) {
  // The columns are read from the given database, so a column that only one side has makes the
  // lines differ. Names are quoted because some, such as Row, are SQL keywords; order is inserted
  // as it stands, so callers quote it themselves.
  const QStringList cols = db.columns(table).mid(2);
  QStringList quoted;
  for (const QString& c : cols) quoted << store::quoteIdentifier(c);
  return lines(db, QStringLiteral("SELECT %1 FROM %2 WHERE sy=? ORDER BY %3").arg(quoted.join(QLatin1Char(',')), table, order), {unit});
}

int count(const store::Database& db, const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params).toInt(); }

}  // namespace

// A new construction project, for each kind of template: every table the wizard fills, against the
// fee sheets, the fee-rate file and the standards.
TEST(NewProject, ContentOfANewConstructionProject) {
  struct Case {
    int jjlb;
    QString category;
    QString templ;
    QString items;
    QStringList skeleton;  // lb|mc|lbid|syid|deh|zj of the unit's estimate rows in order
    QString lr, sj;        // profit and tax of the unit
    int parameterTable;    // 费率属性 table of the "0104" rows
  };
  const QStringList budget = {
      QStringLiteral("合计|公路基本造价|1|1|∅|∅"),
      QStringLiteral("分部|第一部分 建筑安装工程费|2|2|1|1"),
      QStringLiteral("分部|第二部分 设备及工具、器具购置费|2|3|2|2"),
      QStringLiteral("分部|第三部分 工程建设其他费用|2|4|3|3"),
      QStringLiteral("分部|预备费|2|6|4|4"),  // 1-3 is left out; its place stays empty
  };
  // The bill skips syid 9: chapter 700 has 8 and the day works have 10, while deh runs on from 700
  // to 800.
  const QStringList bill = {
      QStringLiteral("合计|投标报价|1|1|∅|∅"),
      QStringLiteral("分部|第100章 总则|2|2|100|100"),
      QStringLiteral("分部|第200章 路基|2|3|200|200"),
      QStringLiteral("分部|第300章 路面|2|4|300|300"),
      QStringLiteral("分部|第400章 桥梁、涵洞|2|5|400|400"),
      QStringLiteral("分部|第500章 隧道|2|6|500|500"),
      QStringLiteral("分部|第600章 安全设施及预埋管线|2|7|600|600"),
      QStringLiteral("分部|第700章 绿化及环境保护设施|2|8|700|700"),
      QStringLiteral("分部|计日工合计|2|10|800|800"),
      QStringLiteral("分部|暂列金额(不含计日工总额)|2|11|900|900"),
  };
  // Profit and tax go with the template, 7 and 3.41 for 2007 and 7.42 and 11 for 2016. The
  // parameter table goes with the category, 101 for a road and 102 for a bridge, which only the
  // last case reaches.
  const Case cases[] = {
      {2, kRoad, kBudget2007, kBudgetItems, budget, QStringLiteral("7"), QStringLiteral("3.41"), 101},
      {2, kRoad, kBudget2016, kBudgetItems, budget, QStringLiteral("7.42"), QStringLiteral("11"), 101},
      {0, kRoad, kBill2016, kBillItems, bill, QStringLiteral("7.42"), QStringLiteral("11"), 101},
      {3, kBridge, kBudget2007, kBudgetItems, budget, QStringLiteral("7"), QStringLiteral("3.41"), 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.templ + QLatin1Char(' ') + c.category + QLatin1Char(' ') + QString::number(c.jjlb)).toStdString());
    // A wizard for each case, so that the folder listing and the list of derived units hold
    // nothing from the case before.
    Wizard w;
    const WizardOutcome out = w.create(Wizard::request(c.jjlb, c.category, c.templ, c.items));
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    EXPECT_EQ(out.unit, 2);
    EXPECT_EQ(out.path, w.folder + QStringLiteral("/某高速公路.qzgl"));
    EXPECT_EQ(w.folderFiles(), QStringList{QStringLiteral("某高速公路.qzgl")}) << "no temporary file is left";
    EXPECT_TRUE(w.derived.isEmpty()) << "the rates come from the template's fee-rate file";
    store::Database db = test::openProject(out.path);

    EXPECT_EQ(lines(db, QStringLiteral("SELECT id, id1, mc, lb, coalesce(glb, ''), coalesce(dek, ''), bh FROM xmb ORDER BY id")),
              (QStringList{QStringLiteral("1|0|某高速公路|1|||0"),
                           QStringLiteral("2|1|第一合同段|2|") + c.category + QStringLiteral("|公路工程预算定额2007|1")}));

    // A unit has two fee programs: fy is the unit number for the main sheet and 900 more for the
    // 自采材料 sheet, so 2 and 902 here.
    EXPECT_EQ(lines(db, kProgramSql, {QStringLiteral("2")}), programOf(sheet(w, c.templ + QStringLiteral(".qzzj")), 2));
    EXPECT_EQ(lines(db, kProgramSql, {QStringLiteral("902")}), programOf(sheet(w, c.templ + QStringLiteral("-自采材料.qzzj")), 902));
    // Nothing may remain under another number, such as programs the template file brought along.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM zjb WHERE fy NOT IN ('2', '902')")), 0);
    EXPECT_EQ(lines(db, kMeasureSql, {2}), measuresOf(sheet(w, c.templ + QStringLiteral(".qzcs")), 2));

    EXPECT_EQ(lines(db, QStringLiteral("SELECT lb, mc, lbid, syid, deh, zj FROM tjb WHERE sy=2 ORDER BY syid")), c.skeleton);
    const qint64 total = db.scalar(QStringLiteral("SELECT id FROM tjb WHERE sy=2 AND lb='合计'")).toLongLong();
    // Each part row points through sybh at the id of the unit's total row; the query counts the
    // rows that do not.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM tjb WHERE sy=2 AND lb='分部' AND sybh<>?"), {total}), 0);
    // Top rows measured in the unit of the unit's length (路线长度 in 公路公里 or km, or 桥长米) show
    // that length of 文件属性, the others 1.
    const auto sl = db.queryOne(QStringLiteral("SELECT nr, mc FROM gcxx WHERE sy=2 AND syid='0104' AND bl='sl'"));
    // Must be an ASSERT, because the row is dereferenced next and a unit without a length has
    // none.
    ASSERT_TRUE(sl);
    const double length = (*sl)[0].toDouble();
    EXPECT_GT(length, 0);
    const QString measured = (*sl)[1].toString() == QStringLiteral("桥长米") ? QStringLiteral("dw = '桥长米'") : QStringLiteral("dw IN ('公路公里', 'km')");
    // Counts the offending rows, so 0 means that all agree. For a road, a row in km must show the
    // unit's length as gcl and a row in another unit 1; for a bridge only 桥长米 rows show the
    // length.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM tjb WHERE sy=2 AND (bg<>1 OR st<>-1 OR gcl<>(CASE WHEN %1 THEN ? ELSE 1 END))").arg(measured),
                    {length}),
              0);
    EXPECT_EQ(lines(db, QStringLiteral("SELECT bl FROM tjb WHERE sy=2 AND lbid=1")), QStringList{QStringLiteral("zzj")});

    // The fee-rate file is itself a database and keeps its rows under unit 2, so both sides are
    // read with the same number.
    store::Database rates = test::openProject(w.sources.feeFolder + QLatin1Char('/') + c.templ + QStringLiteral(".qzfl"));
    EXPECT_EQ(rateRows(db, QStringLiteral("fl"), 2, QStringLiteral("Code")), rateRows(rates, QStringLiteral("fl"), 2, QStringLiteral("Code")));
    EXPECT_EQ(rateRows(db, QStringLiteral("flset"), 2, QStringLiteral("\"Row\"")),
              rateRows(rates, QStringLiteral("flset"), 2, QStringLiteral("\"Row\"")));
    // DISTINCT must leave a single line: every fee class of the unit carries the same profit and
    // tax.
    EXPECT_EQ(lines(db, QStringLiteral("SELECT DISTINCT lr, sj FROM fl WHERE sy=2")), QStringList{c.lr + QLatin1Char('|') + c.sj});

    const int information = count(w.sources.xtdb, QStringLiteral("SELECT count(*) FROM 信息模板"));
    const int parameters = count(w.sources.xtdb, QStringLiteral("SELECT count(*) FROM 费率属性 WHERE TableNo=?"), {c.parameterTable});
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM gcxx WHERE sy=2 AND syid<>'0104'")), information);
    EXPECT_EQ(lines(db, QStringLiteral("SELECT bl, nr FROM gcxx WHERE sy=2 AND bl IN ('XMMC', 'YSMC', 'tbr', 'bjy') ORDER BY id")),
              (QStringList{QStringLiteral("XMMC|某高速公路"), QStringLiteral("YSMC|第一合同段"), QStringLiteral("tbr|第一工程公司"),
                           QStringLiteral("bjy|王工")}));
    // syid 0104 separates the fee parameters from the general information. The two groups come
    // from different tables of the standards, so each is counted against its own source.
    EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM gcxx WHERE sy=2 AND syid='0104'")), parameters);
    EXPECT_EQ(lines(db, QStringLiteral("SELECT bl, nr FROM gcxx WHERE sy=2 AND syid='0104' AND bl IN ('lr', 'sj', 'jszb') ORDER BY id")),
              (QStringList{QStringLiteral("lr|") + c.lr, QStringLiteral("sj|") + c.sj, QStringLiteral("jszb|0")}));

    EXPECT_EQ(lines(db, QStringLiteral("SELECT mc, nr FROM xtxx WHERE mc IN ('计价方式', '计价模板', '工程类别', '定额库', '清单库') ORDER BY mc")),
              (QStringList{QStringLiteral("定额库|公路工程预算定额2007"), QStringLiteral("工程类别|") + c.category,
                           QStringLiteral("清单库|") + c.items, QStringLiteral("计价方式|") + QString::number(c.jjlb),
                           QStringLiteral("计价模板|") + c.templ}));
  }
}

TEST(NewProject, AFurtherUnitTakesTheRatesOfTheProjectsFirstUnit) {
  Wizard w;
  const WizardOutcome made = w.create(Wizard::request(2, kRoad, kBudget2016, kBudgetItems));
  ASSERT_TRUE(made.ok);
  store::Database db = test::openProject(made.path);
  // Marks the first unit's rates with values set by hand. Finding 1.23 and 4.5 under the new unit
  // proves they were copied from the project and not read from a fee-rate file.
  db.execute(QStringLiteral("UPDATE fl SET djsg=1.23, glf=4.5 WHERE sy=2 AND Code=1"));
  db.execute(QStringLiteral("UPDATE flset SET PValue='7)冬三区', blz='7' WHERE sy=2 AND \"Row\"=2"));
  const int rowsBefore = count(db, QStringLiteral("SELECT count(*) FROM tjb"));
  // Taken before the unit is added; the new rows must number on from here so that no id is used
  // twice.
  const qint64 lastId = db.scalar(QStringLiteral("SELECT max(id) FROM tjb")).toLongLong();

  // Category and template both differ from the first unit's, which shows what follows the request
  // (fee programs, skeleton, parameter table 102) and what follows the project (rates, profit and
  // tax).
  UnitRequest r = Wizard::request(2, kBridge, kBudget2007, kBudgetItems);
  r.unitName = QStringLiteral("第二合同段");
  const WizardOutcome added = addUnitProject(db, r, w.sources);
  ASSERT_TRUE(added.ok) << added.message.toStdString();
  EXPECT_EQ(added.unit, 3);
  EXPECT_TRUE(w.derived.isEmpty());
  // The new unit hangs under root 1 beside the first unit.
  EXPECT_EQ(lines(db, QStringLiteral("SELECT id1, mc, glb, bh FROM xmb WHERE id=3")), QStringList{QStringLiteral("1|第二合同段|独立桥梁工程|3")});

  EXPECT_EQ(lines(db, QStringLiteral("SELECT djsg, glf FROM fl WHERE sy=3 AND Code=1")), QStringList{QStringLiteral("1.23|4.5")});
  EXPECT_EQ(rateRows(db, QStringLiteral("flset"), 3, QStringLiteral("\"Row\"")), rateRows(db, QStringLiteral("flset"), 2, QStringLiteral("\"Row\"")));
  EXPECT_EQ(lines(db, QStringLiteral("SELECT DISTINCT lr, sj FROM fl WHERE sy=3")), QStringList{QStringLiteral("7.42|11")})
      << "the project's own declaration, not the chosen template's name";
  EXPECT_EQ(lines(db, kProgramSql, {QStringLiteral("3")}), programOf(sheet(w, kBudget2007 + QStringLiteral(".qzzj")), 3));
  EXPECT_EQ(lines(db, kProgramSql, {QStringLiteral("903")}), programOf(sheet(w, kBudget2007 + QStringLiteral("-自采材料.qzzj")), 903));

  // Five rows are the whole skeleton of a budget template: the total and its four parts.
  EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM tjb")), rowsBefore + 5);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT min(id) FROM tjb WHERE sy=3")).toLongLong(), lastId + 1);
  EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM gcxx WHERE sy=3 AND syid='0104'")),
            count(w.sources.xtdb, QStringLiteral("SELECT count(*) FROM 费率属性 WHERE TableNo=102")));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=3 AND bl='YSMC'")).toString(), QStringLiteral("第二合同段"));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT djsg FROM fl WHERE sy=2 AND Code=1")).toDouble(), 1.23) << "the first unit is untouched";
}

// A further unit belongs to the same construction project: it takes the first unit's project-wide
// 基本信息 (project name, client, office, compiler, checker, date), keeps its own name and stakes;
// each unit's top rows measured in its length's unit show the length of its 文件属性.
TEST(NewProject, AFurtherUnitTakesTheProjectWideInformationOfTheFirst) {
  Wizard w;
  const WizardOutcome made = w.create(Wizard::request(2, kRoad, kBudget2016, kBudgetItems));
  ASSERT_TRUE(made.ok);
  store::Database db = test::openProject(made.path);
  // Read from the file because the length comes with the parameters and is not part of the
  // request; an empty value would make the comparison below meaningless.
  const QString length = db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=2 AND syid='0104' AND bl='sl'")).toString();
  ASSERT_FALSE(length.isEmpty());
  EXPECT_EQ(lines(db, QStringLiteral("SELECT DISTINCT gcl FROM tjb WHERE sy=2 AND lbid<=2 AND dw IN ('公路公里', 'km')")), QStringList{length})
      << "the top rows show the unit's route length";
  // Overwrites the first unit's information with values that no default supplies. qzzh is among
  // them to show the opposite: the stakes must not pass to the new unit.
  const std::pair<const char*, const char*> given[] = {{"XMMC", "某某公路改建工程"}, {"jsdw", "某某公路建设指挥部"}, {"tbr", "某某设计院"},
                                                       {"bjy", "张工"},             {"fhr", "李工"},             {"bzrq", "2026年12月"},
                                                       {"qzzh", "K0+000~K6+500"}};
  for (const auto& [bl, nr] : given) {
    db.execute(QStringLiteral("UPDATE gcxx SET nr=? WHERE sy=2 AND bl=?"), {QString::fromUtf8(nr), QString::fromLatin1(bl)});
  }
  UnitRequest r = Wizard::request(2, kBridge, kBudget2016, kBudgetItems);
  r.unitName = QStringLiteral("大桥");
  // Must lose against 张工, the compiler entered in the first unit.
  r.bzr = QStringLiteral("默认编制人");
  ASSERT_TRUE(addUnitProject(db, r, w.sources).ok);
  // qzzh stays empty and YSMC holds the unit's own name, while the other six values are those
  // given to the first unit above.
  EXPECT_EQ(lines(db, QStringLiteral("SELECT bl, nr FROM gcxx WHERE sy=3 AND syid='0103' AND bl IN ('XMMC','YSMC','jsdw','qzzh','tbr','bjy','fhr','bzrq') ORDER BY id")),
            (QStringList{QStringLiteral("XMMC|某某公路改建工程"), QStringLiteral("YSMC|大桥"), QStringLiteral("jsdw|某某公路建设指挥部"),
                         QStringLiteral("qzzh|"), QStringLiteral("tbr|某某设计院"), QStringLiteral("bjy|张工"), QStringLiteral("fhr|李工"),
                         QStringLiteral("bzrq|2026年12月")}));
}

// A template whose name holds "16" gives profit 7.42 and tax 11, though it declares nothing and the
// standards say otherwise (the 2007 template's 7 and 3.41).
TEST(NewProject, ATemplateNamedSixteenGivesProfitAndTaxOfThatRule) {
  Wizard w;
  const WizardOutcome made = w.create(Wizard::request(2, kRoad, kBudget2007, kBudgetItems));
  ASSERT_TRUE(made.ok);
  store::Database db = test::openProject(made.path);
  // Fixes the starting point, so that 7.42 and 11 further down can only come from the step called
  // in between.
  ASSERT_EQ(lines(db, QStringLiteral("SELECT DISTINCT lr, sj FROM fl WHERE sy=2")), QStringList{QStringLiteral("7|3.41")});
  // Clears the parameters the wizard wrote, so that the rows read afterwards come from the direct
  // call alone.
  db.execute(QStringLiteral("DELETE FROM gcxx WHERE sy=2 AND syid='0104'"));
  // No template file of this name is set up. The step is called directly because the wizard
  // refuses a template it cannot find, and here only the name counts.
  UnitRequest r = Wizard::request(2, kRoad, QStringLiteral("自编公路模板16"), kBudgetItems);
  steps::writeFeeParameters(db, w.sources.xtdb, r, steps::regionClass(w.sources.setdb, r.library), 2);
  EXPECT_EQ(lines(db, QStringLiteral("SELECT bl, nr FROM gcxx WHERE sy=2 AND syid='0104' AND bl IN ('lr', 'sj') ORDER BY id")),
            (QStringList{QStringLiteral("lr|7.42"), QStringLiteral("sj|11")}));
  // The step also carries profit and tax into the existing fee classes, not just into the
  // information rows.
  EXPECT_EQ(lines(db, QStringLiteral("SELECT DISTINCT lr, sj FROM fl WHERE sy=2")), QStringList{QStringLiteral("7.42|11")});
}

// The rows of a fee table of one unit, without the unit column.
QStringList feeTableRows(const store::Database& db, const QString& table, int unit) {
  // Leaves out the unit column, whatever its case, so that rows of unit 3 can equal those of unit
  // 2. Unlike in rateRows(), the id stays in and is compared too.
  QStringList cols = db.columns(table);
  cols.removeIf([](const QString& c) { return c.compare(QLatin1String("sy"), Qt::CaseInsensitive) == 0; });
  return lines(db, QStringLiteral("SELECT %1 FROM %2 WHERE sy=? ORDER BY id").arg(cols.join(QLatin1Char(',')), table), {unit});
}

// A further unit receives every fee table its template gives: the fee summary and the other-fee
// tables of the template file, the measure fees of its fee sheet; the first unit keeps its own.
TEST(NewProject, AFurtherUnitTakesEveryFeeTableOfItsTemplate) {
  Wizard w;
  const WizardOutcome made = w.create(Wizard::request(0, kRoad, kBill2016, kBillItems));
  ASSERT_TRUE(made.ok);
  store::Database db = test::openProject(made.path);
  // A rate set by hand in the first unit's summary: had adding the second unit rewritten that
  // table, the final comparison would show it.
  db.execute(QStringLiteral("UPDATE hzb SET fl=50 WHERE sy=2 AND id=2"));
  const QStringList tables{QStringLiteral("hzb"), QStringLiteral("csxmb"), QStringLiteral("qtcsf"), QStringLiteral("qtxmf"),
                           QStringLiteral("qtgzf")};
  QStringList firstUnit;
  for (const QString& t : tables) firstUnit << feeTableRows(db, t, 2);

  UnitRequest r = Wizard::request(2, kRoad, kBudget2007, kBudgetItems);
  r.unitName = QStringLiteral("第二合同段");
  const WizardOutcome added = addUnitProject(db, r, w.sources);
  ASSERT_TRUE(added.ok) << added.message.toStdString();
  // The template project keeps its own rows under unit 2, hence the different unit numbers on the
  // two sides.
  store::Database templ = test::openProject(w.home.file(QStringLiteral("模板文件/") + kBudget2007 + QStringLiteral(".qzgl")));
  for (const QString& t : {QStringLiteral("hzb"), QStringLiteral("qtcsf"), QStringLiteral("qtxmf"), QStringLiteral("qtgzf")}) {
    SCOPED_TRACE(t.toStdString());
    EXPECT_EQ(feeTableRows(db, t, 3), feeTableRows(templ, t, 2));
  }
  // Two empty lists are equal as well, so the loop above proves something only if the tables hold
  // rows.
  EXPECT_FALSE(feeTableRows(db, QStringLiteral("hzb"), 3).isEmpty());
  EXPECT_FALSE(feeTableRows(db, QStringLiteral("qtxmf"), 3).isEmpty());
  // Measure fees are checked against the .qzcs sheet, not the template file, which is why csxmb is
  // missing from the loop above.
  EXPECT_EQ(lines(db, kMeasureSql, {3}), measuresOf(sheet(w, kBudget2007 + QStringLiteral(".qzcs")), 3));
  QStringList firstAfter;
  for (const QString& t : tables) firstAfter << feeTableRows(db, t, 2);
  EXPECT_EQ(firstAfter, firstUnit);
}

TEST(NewProject, RegionClassOfTheLibrary) {
  Wizard w;
  // Gives the library a region of class 0 (lb). The class is looked up by the library's name,
  // which the request below passes as its last argument.
  w.sources.setdb.execute(QStringLiteral("INSERT INTO dqmc (syid, mc, lb) VALUES (2, '零类定额', 0)"));
  // With the fee-rate file gone, the fee classes have to come from the standards, where the region
  // class decides which ones apply.
  QFile::remove(w.sources.feeFolder + QStringLiteral("/公路工程概预算2007.qzfl"));

  // A library of region class 0 takes profit 4 when the template declares no profit of its own (a
  // declaration would still win).
  test::openProject(w.home.file(QStringLiteral("模板文件/") + kBudget2007 + QStringLiteral(".qzgl")))
      .execute(QStringLiteral("UPDATE xtxx SET nr = 'sj=3.41|' WHERE mc = '取费参数'"));
  WizardOutcome out = w.create(Wizard::request(2, kRoad, kBudget2007, kBudgetItems, QStringLiteral("零类定额")));
  ASSERT_TRUE(out.ok);
  store::Database db = test::openProject(out.path);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=2 AND bl='lr'")).toString(), QStringLiteral("4"));
  EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM fl WHERE sy=2")), 0) << "the standards have no fee classes for class 0";
  db.close();

  // A library without a region: the generic class 99, and the parameter row 0 stays out of the
  // information rows.
  Wizard w2;
  // w2 has its own home, so the file removed for w is still there and has to go as well.
  QFile::remove(w2.sources.feeFolder + QStringLiteral("/公路工程概预算2007.qzfl"));
  UnitRequest r = Wizard::request(2, kRoad, kBudget2007, kBudgetItems, QStringLiteral("某省定额"));
  out = w2.create(r);
  ASSERT_TRUE(out.ok);
  db = test::openProject(out.path);
  EXPECT_EQ(lines(db, QStringLiteral("SELECT Code, mc FROM fl WHERE sy=2 ORDER BY Code")),
            lines(w2.sources.xtdb, QStringLiteral("SELECT code, mc FROM 费率模板 WHERE lb=99 ORDER BY code")));
  EXPECT_EQ(lines(db, QStringLiteral("SELECT DISTINCT TableNo FROM flset WHERE sy=2")), QStringList{QStringLiteral("99")});
  EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM gcxx WHERE sy=2 AND syid='0104' AND id=0")), 0);
  // Leaves parameter row 0 out of the expected count, matching the check above that no information
  // row has id 0.
  EXPECT_EQ(count(db, QStringLiteral("SELECT count(*) FROM gcxx WHERE sy=2 AND syid='0104'")),
            count(w2.sources.xtdb, QStringLiteral("SELECT count(*) FROM 费率属性 WHERE TableNo=101 AND \"Row\"<>0")));
  // The derivation is asked for once, for unit 2.
  EXPECT_EQ(w2.derived, QList<int>{2}) << "without a fee-rate file the rates follow from the parameters";
}

TEST(NewProject, RateParametersKeepTheirOptionCodes) {
  Wizard w;
  QFile::remove(w.sources.feeFolder + QStringLiteral("/公路工程概预算2016营改增.qzfl"));
  const WizardOutcome out = w.create(Wizard::request(2, kRoad, kBudget2016, kBudgetItems));
  ASSERT_TRUE(out.ok);
  store::Database db = test::openProject(out.path);
  // A value such as "6)冬二区Ⅰ" is an option, and the number before the bracket becomes its code, 6.
  // A plain number such as 100 is no option and gets 999.
  EXPECT_EQ(lines(db, QStringLiteral("SELECT Name, PValue, blz FROM flset WHERE sy=2 AND \"Row\" IN (0, 2, 12, 19) ORDER BY \"Row\"")),
            (QStringList{QStringLiteral("工程所在地|1)北京市|1"), QStringLiteral("冬季施工|6)冬二区Ⅰ|6"), QStringLiteral("工地转移(km)|100|999"),
                         QStringLiteral("养老保险费(%)|20|999")}));
  EXPECT_EQ(lines(db, QStringLiteral("SELECT DISTINCT lr, sj FROM fl WHERE sy=2")), QStringList{QStringLiteral("7.42|11")})
      << "the declared profit and tax reach every fee class";

  struct Case {
    const char* pvalue;
    const char* code;
  };
  // Only the first bracket counts, so "12)x)y" gives 12. Without a bracket the code is 999, even
  // for "12%"; empty text gives an empty code, and blanks around the number are dropped.
  const Case cases[] = {{"2)山岭重丘区", "2"}, {"12)x)y", "12"}, {"5", "999"}, {"12%", "999"}, {"", ""}, {" 3 )三", "3"}};
  for (const Case& c : cases) EXPECT_EQ(parameterCode(QString::fromUtf8(c.pvalue)), QString::fromUtf8(c.code)) << c.pvalue;
}

// The fee-rate files hold the rates of the standards' default parameters, so a project made
// without one gets the same rates by deriving them.
TEST(NewProject, WithoutAFeeRateFileTheRatesFollowFromTheStandards) {
  for (const QString& templ : {kBudget2007, kBudget2016}) {
    SCOPED_TRACE(templ.toStdString());
    Wizard w;
    // AppState is shared by the whole process, so its standards are exchanged only for the run
    // that derives the rates, and the previous ones are kept to put back.
    const store::Database previous = AppState::instance().xtdb;
    AppState::instance().xtdb = w.sources.xtdb;
    w.sources.deriveRates = standardRates();
    const QString rateFile = w.sources.feeFolder + QLatin1Char('/') + templ + QStringLiteral(".qzfl");
    QStringList expected;
    {
      // Read before the file is deleted. The inner scope ends the database object first, so the
      // file is no longer held open when it is removed.
      store::Database rates = test::openProject(rateFile);
      expected = rateRows(rates, QStringLiteral("fl"), 2, QStringLiteral("Code"));
    }
    ASSERT_TRUE(QFile::remove(rateFile));
    const WizardOutcome out = w.create(Wizard::request(2, kRoad, templ, kBudgetItems));
    // Put back before the ASSERT that follows, which would leave the function at once and let
    // later tests run on this wizard's standards.
    AppState::instance().xtdb = previous;
    ASSERT_TRUE(out.ok) << out.message.toStdString();
    store::Database db = test::openProject(out.path);
    EXPECT_EQ(rateRows(db, QStringLiteral("fl"), 2, QStringLiteral("Code")), expected);
  }
}

TEST(NewProject, ATemplateGivenAsAPath) {
  Wizard w;
  // A full path in place of a bare name; the fee sheets are then found by the file's base name,
  // here 公路工程概预算2016营改增.
  UnitRequest r = Wizard::request(2, kRoad, w.home.file(QStringLiteral("模板文件/公路工程概预算2016营改增.qzgl")), kBudgetItems);
  const WizardOutcome out = w.create(r);
  ASSERT_TRUE(out.ok) << out.message.toStdString();
  store::Database db = test::openProject(out.path);
  EXPECT_EQ(lines(db, kProgramSql, {QStringLiteral("2")}), programOf(sheet(w, kBudget2016 + QStringLiteral(".qzzj")), 2))
      << "the fee sheets are those named after the template file";
  // The project records the template just as it was given, so the whole path is stored.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc='计价模板'")).toString(), r.templateName);
}

TEST(NewProject, RefusedBeforeAnythingIsWritten) {
  struct Case {
    QString projectName;
    QString unitName;
    QString templ;
    QString folder;  // relative to the test home
    QString message;
    bool warning;
  };
  const QString mine = QStringLiteral("我的工程文件");
  // An empty message stands for the long text about forbidden characters, and %1 for the folder,
  // which is known only once the wizard exists. A missing template is tried both as a name and as
  // a path.
  const Case cases[] = {
      {QString(), QStringLiteral("一标"), kBudget2007, mine, QStringLiteral("请输入建设项目名称!"), true},
      {QStringLiteral("项目"), QString(), kBudget2007, mine, QStringLiteral("请输入工程名称!"), true},
      {QStringLiteral("已有"), QStringLiteral("一标"), kBudget2007, mine, QStringLiteral("新建的工程名称已经存在！"), false},
      {QStringLiteral("项目"), QStringLiteral("一标"), QStringLiteral("没有的模板"), mine, QStringLiteral("新建的工程,没有相关模板文件！"), false},
      {QStringLiteral("项目"), QStringLiteral("一标"), QStringLiteral("/没有/模板.qzgl"), mine, QStringLiteral("新建的工程,没有相关模板文件！"), false},
      {QStringLiteral("a/b"), QStringLiteral("一标"), kBudget2007, mine, QString(), true},
      {QStringLiteral(".."), QStringLiteral("一标"), kBudget2007, mine, QString(), true},
      {QStringLiteral("项目"), QStringLiteral("一标"), kBudget2007, QStringLiteral("没有的文件夹"),
       QStringLiteral("对不起！文件位置[%1]不存在！"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projectName.toStdString() + " " + c.templ.toStdString());
    Wizard w;
    // Present in every case: it is the clash for the project named 已有, and for the others it lets
    // the last check show that the listing is unchanged.
    QFile(w.folder + QStringLiteral("/已有.qzgl")).open(QIODevice::WriteOnly);
    UnitRequest r = Wizard::request(2, kRoad, c.templ, kBudgetItems);
    r.projectName = c.projectName;
    r.unitName = c.unitName;
    const QString folder = w.home.path() + QLatin1Char('/') + c.folder;
    // createProject() is called directly because the folder differs from case to case.
    const WizardOutcome out = createProject(folder, c.templ, r, w.sources);
    EXPECT_FALSE(out.ok);
    const QString expected = c.message.isEmpty() ? QStringLiteral("对不起！名称中不能含有\\ / : * ? \" < > |等字符，也不能含有“..”！")
                                                 : c.message.contains(QStringLiteral("%1")) ? c.message.arg(folder) : c.message;
    EXPECT_EQ(out.message, expected);
    EXPECT_EQ(out.warning, c.warning);
    EXPECT_EQ(w.folderFiles(), QStringList{QStringLiteral("已有.qzgl")});
  }
}

// Failures in the middle of the creation: a new construction project leaves no file, a further
// unit leaves no row.
TEST(NewProject, AFailureMidwayLeavesNothing) {
  Wizard w;
  // A template that lacks the information table fails after the tree, fee programs and rates are
  // written.
  const QString broken = w.home.file(QStringLiteral("模板文件/残缺模板.qzgl"));
  ASSERT_TRUE(QFile::copy(w.home.file(QStringLiteral("模板文件/公路工程概预算2007.qzgl")), broken));
  // A copy takes over the permissions of its source; without write access for the owner the table
  // could not be dropped.
  QFile::setPermissions(broken, QFile::permissions(broken) | QFile::WriteOwner);
  test::openProject(broken).execute(QStringLiteral("DROP TABLE gcxx"));
  WizardOutcome out = w.create(Wizard::request(2, kRoad, QStringLiteral("残缺模板"), kBudgetItems));
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.message, QStringLiteral("对不起！新建工程[某高速公路]失败！"));
  // Covers a temporary file as well as the finished project, since the creation got well under way
  // before it failed.
  EXPECT_TRUE(w.folderFiles().isEmpty()) << w.folderFiles().join(QLatin1Char(',')).toStdString();

  // The rate derivation fails after every fee table was written.
  QFile::remove(w.sources.feeFolder + QStringLiteral("/公路工程概预算2007.qzfl"));
  // The hook runs only when there is no fee-rate file, hence the removal just before it.
  w.sources.deriveRates = [](const store::Database&, int) { throw store::StoreError(QStringLiteral("injected")); };
  out = w.create(Wizard::request(2, kRoad, kBudget2007, kBudgetItems));
  EXPECT_FALSE(out.ok);
  EXPECT_TRUE(w.folderFiles().isEmpty());

  // A further unit whose measure-fee sheet is broken: the tree node and fee programs written before
  // it are gone with it.
  w.sources.deriveRates = {};
  // The 2016 template still has its fee-rate file, so the emptied hook is not needed here.
  out = w.create(Wizard::request(2, kRoad, kBudget2016, kBudgetItems));
  ASSERT_TRUE(out.ok);
  store::Database db = test::openProject(out.path);
  QStringList before;
  // Notes the row count of every table as "table=count", so that a row left behind in any of them
  // changes the list.
  for (const QString& table : db.tables()) before << table + QLatin1Char('=') + db.scalar(QStringLiteral("SELECT count(*) FROM ") + store::quoteIdentifier(table)).toString();
  {
    // Broken only now, since the first unit needed the sheet intact. The scope closes the file, so
    // the new content is on disk before the unit is added.
    QFile bad(w.sources.feeFolder + QStringLiteral("/公路工程概预算2016营改增.qzcs"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Well-formed JSON with a foreign format name: the sheet opens and parses but is not accepted
    // as a grid.
    bad.write("{\"format\":\"something else\"}");
  }
  UnitRequest r = Wizard::request(2, kRoad, kBudget2016, kBudgetItems);
  r.unitName = QStringLiteral("第二合同段");
  const WizardOutcome added = addUnitProject(db, r, w.sources);
  EXPECT_FALSE(added.ok);
  EXPECT_EQ(added.message, QStringLiteral("对不起！新建单位工程[第二合同段]失败！"));
  QStringList after;
  for (const QString& table : db.tables()) after << table + QLatin1Char('=') + db.scalar(QStringLiteral("SELECT count(*) FROM ") + store::quoteIdentifier(table)).toString();
  // Equal counts in every table mean that the rows written before the failure were taken back as
  // one step.
  EXPECT_EQ(after, before);
}
