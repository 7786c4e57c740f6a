// The sample projects the data builder leaves in 我的工程文件. The budget: two priced unit projects
// whose stored figures add up row by row, whose owner's management fee follows its progressive
// scale, whose fee summary, estimate total and status bar show one figure, whose material prices
// are worked out on their own sheet, whose road is 5 km long, and which a fresh recalculation leaves
// exactly as shipped. The bid: bill items of chapters 100 to 700 with their sub-items, day work and
// the provisional sum, its 投标报价汇总 the estimate's total, and a recalculation leaving it as shipped.

#include "calc/engine.h"
#include "calc/feetables/feetablecalc.h"
#include "calc/prices/marketprice.h"
#include "calc/prices/materialcalc.h"
#include "calc/prices/pricefile.h"
#include "calc/staleness.h"
#include "calc/summary/rcj.h"
#include "calc/uptodate.h"
#include "calc/variables/variablesload.h"
#include "document/documents.h"
#include "document/opener.h"
#include "document/projecttree.h"
#include "library/documentlibrary.h"
#include "report/richtext/richpage.h"
#include "store/numbers/values.h"
#include "support/shipped.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

#include <algorithm>
#include <map>
#include <cmath>

namespace {

using ostrel::val;
using ostrel::store::Database;

const QString kSample = QStringLiteral("我的工程文件/示例公路工程.qzgl");
const QString kBidSample = QStringLiteral("我的工程文件/示例公路工程投标文件.qzgl");

double cents(double v) { return std::round(v * 100.0) / 100.0; }

// Two totals that agree to the cent may differ by the rounding of one line.
constexpr double kOneCent = 0.01 + 1e-7;

struct Figures {
  QHash<qint64, double> hj;  // every estimate row's total
  double zzj = 0;            // the unit total of the project information
  double summary = 0;        // the fee summary's total
};

Figures figures(const Database& db, int unit) {
  Figures f;
  for (const auto& r : db.query(QStringLiteral("SELECT id, hj FROM tjb WHERE sy = ? AND bg = 1"), {unit})) f.hj.insert(r[0].toLongLong(), val(r[1]));
  f.zzj = val(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zzj'"), {unit}));
  f.summary = val(db.scalar(QStringLiteral("SELECT je FROM hzb WHERE sy = ? AND hj <> 0"), {unit}));
  return f;
}

QList<int> units(const Database& db) {
  QList<int> out;
  for (const auto& r : db.query(QStringLiteral("SELECT id FROM xmb WHERE lb = 2 ORDER BY bh"))) out << r[0].toInt();
  return out;
}

TEST(SampleProject, TwoPricedUnitsOfEveryKindOfWork) {
  const Database db = ostrel::test::openBuilt(kSample, ostrel::test::builtKeys().project);
  const QList<int> all = units(db);
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT mc FROM xmb WHERE id = ?"), {all[1]}).toString(), QStringLiteral("K2+350 大桥"));
  EXPECT_GE(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '子目' AND bg = 1")).toInt(), 270);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '分项' AND gcl <= 0")).toInt(), 0) << "every item has its quantity";
  // Conversions of every kind the dialog applies, marked 换, the choices kept for 修改: step quotas
  // by haul distance or thickness, footnote options, and mixes swapped for another grade.
  const int converted = db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '子目' AND deh LIKE '%换%'")).toInt();
  EXPECT_GE(converted, 40);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(DISTINCT id) FROM hsb WHERE id NOT IN (SELECT id FROM tjb WHERE deh LIKE '%换%')")).toInt(), 0);
  EXPECT_GE(db.scalar(QStringLiteral("SELECT count(*) FROM hsb WHERE lb = 0")).toInt(), 30);
  EXPECT_GE(db.scalar(QStringLiteral("SELECT count(*) FROM hsb WHERE lb = 1")).toInt(), 5);
  EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM tjb t JOIN hlb h ON h.id = t.id WHERE t.debh = '4-6-8-3' AND h.cjid = '1815'")).toInt(), 0)
      << "the bridge deck's concrete swapped to C40";
  // Every sub-item has its content and a positive amount; quotas of every chapter but tunnels.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb t WHERE lb = '子目' AND (hj IS NULL OR hj <= 0 OR "
                                     "NOT EXISTS (SELECT 1 FROM hlb h WHERE h.id = t.id))")).toInt(), 0);
  for (const char* chapter : {"1-", "2-", "4-", "5-", "6-", "7-", "8-", "9-"}) {
    EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '子目' AND deh LIKE ?"), {QString::fromLatin1(chapter) + u'%'}).toInt(), 0)
        << chapter;
  }
  // The market prices are the price file's, but for the materials whose unit price is worked out;
  // machine shifts and mixes are priced from their breakdowns.
  const ostrel::calc::PriceFile file = ostrel::calc::readPriceFile(ostrel::test::builtPath(QStringLiteral("价格文件/2026年4季度信息价.qzjg")),
                                                                   ostrel::test::builtKeys().price);
  int priced = 0;
  for (const auto& r : db.query(QStringLiteral("SELECT cjid, scdj FROM rcj WHERE lb = ?"), {all[0]})) {
    const auto price = file.prices.constFind(r[0].toString());
    if (price == file.prices.constEnd() || file.alternatives.contains(r[0].toString()) ||
        db.queryOne(QStringLiteral("SELECT 1 FROM cjphb WHERE phid = ?"), {r[0]}) ||
        db.queryOne(QStringLiteral("SELECT 1 FROM 材料计算 WHERE cjid = ?"), {r[0]})) {
      continue;
    }
    EXPECT_DOUBLE_EQ(val(r[1]), *price) << r[0].toString().toStdString();
    ++priced;
  }
  EXPECT_GT(priced, 30);
}

// The material unit-price sheet: purchased materials with their freight, self-procured ones with
// their row of sheet 10, each budget price worked out from its card and used in every unit.
TEST(SampleProject, MaterialPricesAreWorkedOutOnTheirOwnSheet) {
  const Database db = ostrel::test::openBuilt(kSample, ostrel::test::builtKeys().project);
  const QList<int> all = units(db);
  const auto cards = db.query(QStringLiteral("SELECT cjid, scdj, dedj, dwyf, ywsh, cgbgf, bz, ywshl, cgbgfl FROM 材料计算"));
  ASSERT_GE(cards.size(), size_t(6));
  int selfProcured = 0, transported = 0;
  for (const auto& c : cards) {
    const QString code = c[0].toString();
    const double base = val(c[2]) + val(c[3]);
    EXPECT_GT(val(c[2]), 0) << code.toStdString();
    EXPECT_NEAR(val(c[4]), base * val(c[7]) / 100, 1e-6) << code.toStdString();
    EXPECT_NEAR(val(c[5]), (base + val(c[4])) * val(c[8]) / 100, 1e-6) << code.toStdString();
    // The budget price as shown, to the cent.
    EXPECT_DOUBLE_EQ(val(c[1]), ostrel::roundHalfAway(base + val(c[4]) + val(c[5]) - val(c[6]), 2)) << code.toStdString();
    for (const int unit : all) {
      const QVariant used = db.scalar(QStringLiteral("SELECT scdj FROM rcj WHERE lb = ? AND cjid = ?"), {unit, code});
      if (!used.isNull()) {
        EXPECT_NEAR(val(used), val(c[1]), 0.005) << code.toStdString() << " in unit " << unit;
      }
    }
    const auto row = db.queryOne(QStringLiteral("SELECT dj FROM tjb WHERE bg = 10 AND lbid = 1 AND debh = ?"), {code});
    if (row) {
      ++selfProcured;
      EXPECT_DOUBLE_EQ(val(c[2]), val((*row)[0])) << "the source price of " << code.toStdString() << " is its sheet-10 unit price";
      EXPECT_DOUBLE_EQ(val(c[3]), 0) << code.toStdString();
    } else if (val(c[3]) > 0) {
      ++transported;
    }
  }
  EXPECT_EQ(selfProcured, 3);
  EXPECT_EQ(transported, 3);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE bg = 10 AND lb = '子目' AND (hj IS NULL OR hj <= 0)")).toInt(), 0);
}

// The cover and the general notes are written, and printing them fills the project's name and date.
TEST(SampleProject, CoverAndNotesShowTheProject) {
  const Database db = ostrel::test::openBuilt(kSample, ostrel::test::builtKeys().project);
  for (const char* page : {"封面", "总说明"}) {
    const ostrel::report::RichPageRow row = ostrel::report::richPageRow(db, QString::fromUtf8(page));
    ASSERT_TRUE(row.found) << page;
    ASSERT_TRUE(row.nr.contains(QStringLiteral("&lt;#XMMC#&gt;"))) << page;
    const QString filled = ostrel::report::fillMarkers(row.nr, [&](const QString& name) { return ostrel::report::projectVariable(db, name); });
    EXPECT_TRUE(filled.contains(QStringLiteral("示例公路工程"))) << page;
    EXPECT_TRUE(filled.contains(QStringLiteral("2026年12月"))) << page;
    EXPECT_FALSE(filled.contains(QStringLiteral("&lt;#"))) << page;
  }
}

TEST(SampleProject, EveryTotalIsTheSumOfItsRows) {
  const Database db = ostrel::test::openBuilt(kSample, ostrel::test::builtKeys().project);
  for (const int unit : units(db)) {
    const Figures f = figures(db, unit);
    // Rows without a formula carry the sum of their children.
    for (const auto& parent : db.query(QStringLiteral("SELECT id, hj FROM tjb p WHERE sy = ? AND bg = 1 AND (js IS NULL OR js = '') "
                                                      "AND EXISTS (SELECT 1 FROM tjb c WHERE c.sybh = p.id)"), {unit})) {
      double sum = 0;
      for (const auto& c : db.query(QStringLiteral("SELECT hj FROM tjb WHERE sybh = ?"), {parent[0]})) sum += val(c[0]);
      EXPECT_NEAR(val(parent[1]), sum, 0.005) << "row " << parent[0].toLongLong();
    }
    const auto part = [&](const char* code) {
      return val(db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 2 AND strMe = ?"), {unit, QString::fromLatin1(code)}));
    };
    const double a = part("1"), c = part("3"), d = part("4");
    ASSERT_GT(a, 0);
    // The owner's management fee of JTG B06-2007 on part one: 3.48 % of the first 5 million yuan,
    // 2.73 % up to 10 million, 2.18 % up to 50 million, 1.84 % up to 100 million.
    const double w = a / 10000;
    ASSERT_LT(w, 10000);
    double fee = std::min(w, 500.0) * 3.48;
    if (w > 500) fee += (std::min(w, 1000.0) - 500) * 2.73;
    if (w > 1000) fee += (std::min(w, 5000.0) - 1000) * 2.18;
    if (w > 5000) fee += (w - 5000) * 1.84;
    const double jgf = val(db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND strMe = '30201'"), {unit}));
    EXPECT_NEAR(jgf, cents(fee * 100), 0.01);
    EXPECT_NEAR(c, jgf + cents(a * 0.02) + cents(a * 0.001), 0.02);
    EXPECT_NEAR(d, (a + part("2") + c) * 0.03, 0.01);
    EXPECT_NEAR(f.zzj, a + part("2") + c + d, 0.01);
    // The fee summary's part three and contingency are the estimate's.
    EXPECT_NEAR(val(db.scalar(QStringLiteral("SELECT je FROM hzb WHERE sy = ? AND mc = '第三部分 工程建设其他费用'"), {unit})), c, 0.01);
    EXPECT_NEAR(val(db.scalar(QStringLiteral("SELECT je FROM hzb WHERE sy = ? AND mc = '预备费'"), {unit})), d, 0.01);
    // The fee summary's part one is the estimate's part one, and its total the unit total: the
    // summary works each line to the cent, the estimate's formula rows keep three decimals.
    EXPECT_NEAR(val(db.scalar(QStringLiteral("SELECT je FROM hzb WHERE sy = ? AND mc = '第一部分 建筑安装工程费'"), {unit})), a, 0.005);
    EXPECT_NEAR(f.summary, f.zzj, kOneCent);
  }
}

// The road of the sample is 5 km long, as its items are: the unit's top rows in road kilometres
// have that quantity, and the figure per kilometre is the unit total over it.
TEST(SampleProject, TheRoadIsFiveKilometres) {
  const Database db = ostrel::test::openBuilt(kSample, ostrel::test::builtKeys().project);
  const QList<int> all = units(db);
  const double lengths[] = {5, 0.26};
  for (int k = 0; k < all.size(); ++k) {
    const int unit = all[k];
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'sl'"), {unit}).toDouble(), lengths[k]);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = ? AND lbid <= 2 AND dw = '公路公里' AND gcl <> ?"),
                        {unit, lengths[k]}).toInt(), 0);
    const double zzj = val(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zzj'"), {unit}));
    const double top = val(db.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 1"), {unit}));
    EXPECT_DOUBLE_EQ(top, lengths[k]);
    EXPECT_NEAR(val(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'jjzb'"), {unit})), zzj / lengths[k], 0.01);
  }
  const double perKm = val(db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'jjzb'"), {all[0]}));
  EXPECT_GT(perKm, 5e6);
  EXPECT_LT(perKm, 2e7) << "a first-class road costs some ten million yuan per kilometre";
}

// A writable copy of a built sample opened in slot 0 as the program opens it, with the standards and
// settings the program computes with.
struct OpenedSample {
  ostrel::test::TestHome home;
  ostrel::Documents docs;
  ostrel::DocSlot& doc() { return docs.slot(0); }
};

void openCopy(const QString& sample, OpenedSample& copy) {
  const ostrel::test::TestHome& home = copy.home;
  ostrel::Documents& docs = copy.docs;
  ASSERT_TRUE(QFile::copy(ostrel::test::builtPath(sample), home.file(sample)));
  QFile::setPermissions(home.file(sample), QFile::permissions(home.file(sample)) | QFile::WriteOwner);
  docs.bindLibrary = [](ostrel::DocSlot& doc) { return ostrel::library::bindDocumentLibrary(doc, ostrel::library::libraryPath(doc.dekmc)); };
  docs.xtdb = Database::open(home.file(QStringLiteral("定额文件/st.stk")), QString(), ostrel::store::OpenMode::ReadOnly);
  docs.setdb = Database::open(home.file(QStringLiteral("glzj.sys")), QString(), ostrel::store::OpenMode::ReadOnly);
  const auto opened = ostrel::document::openfile(docs, 0, home.file(sample), [](auto&) { return false; });
  ASSERT_EQ(opened.status, ostrel::document::OpenStatus::Opened);
}

TEST(SampleProject, ARecalculationLeavesTheShippedFigures) {
  for (const QString& sample : {kSample, kBidSample}) {
    SCOPED_TRACE(sample.toStdString());
    OpenedSample copy;
    ASSERT_NO_FATAL_FAILURE(openCopy(sample, copy));
    ostrel::DocSlot& doc = copy.doc();
    for (const int unit : units(doc.gcdb)) {
      const Figures shipped = figures(doc.gcdb, unit);
      ASSERT_TRUE(ostrel::document::opendb(copy.docs, 0, unit).has_value());
      // Every figure computed again in the program's one order: the self-procured material sheet,
      // the material prices taken from it, the summary, the estimate, the fee tables and the totals.
      ostrel::calc::markStale(doc, unit, ostrel::calc::Derived::MaterialSheet);
      ostrel::calc::markStale(doc, unit, ostrel::calc::Derived::Summary);
      ostrel::calc::markStale(doc, unit, ostrel::calc::Derived::FeeTables);
      const auto result = ostrel::calc::bringUpToDate(doc, unit, true).estimate;
      ASSERT_TRUE(result.total.has_value());
      const Figures again = figures(doc.gcdb, unit);
      EXPECT_DOUBLE_EQ(*result.total, shipped.zzj);
      EXPECT_DOUBLE_EQ(again.zzj, shipped.zzj);
      EXPECT_DOUBLE_EQ(again.summary, shipped.summary);
      // The status bar shows the estimate's total; the fee summary's total is the same to the cent.
      EXPECT_EQ(result.statusText, ostrel::calc::statusText(again.zzj));
      EXPECT_NEAR(again.summary, again.zzj, kOneCent);
      for (auto it = shipped.hj.constBegin(); it != shipped.hj.constEnd(); ++it) {
        EXPECT_DOUBLE_EQ(again.hj.value(it.key()), it.value()) << "row " << it.key();
      }
    }
  }
}

// Each sample opens at its fixed point: the opening computes nothing that moves a figure, and
// 造价计算 of every unit afterwards changes nothing either, in any unit.
TEST(SampleProject, OpensAtItsFixedPoint) {
  for (const QString& sample : {kSample, kBidSample}) {
    SCOPED_TRACE(sample.toStdString());
    OpenedSample copy;
    ASSERT_NO_FATAL_FAILURE(openCopy(sample, copy));
    ostrel::DocSlot& doc = copy.doc();
    std::map<int, Figures> shipped;
    for (const int unit : units(doc.gcdb)) shipped[unit] = figures(doc.gcdb, unit);
    EXPECT_FALSE(ostrel::calc::markOpened(doc)) << "the file holds nothing stale";
    ostrel::calc::bringEveryUnitUpToDate(doc, true);
    for (const int unit : units(doc.gcdb)) ostrel::calc::markUnitRecalculation(doc, unit);
    ostrel::calc::bringEveryUnitUpToDate(doc, true);
    for (const auto& [unit, before] : shipped) {
      SCOPED_TRACE(unit);
      const Figures again = figures(doc.gcdb, unit);
      EXPECT_DOUBLE_EQ(again.zzj, before.zzj);
      EXPECT_DOUBLE_EQ(again.summary, before.summary);
      for (auto it = before.hj.constBegin(); it != before.hj.constEnd(); ++it) {
        EXPECT_DOUBLE_EQ(again.hj.value(it.key()), it.value()) << "row " << it.key();
      }
    }
  }
}

// 02表 counts the resources of the estimate's chapters (machine shifts broken into their labour and
// fuel); 总工料机 and 工料机分析 count every line of the unit, the self-procured material sheet
// included. Their labour and diesel differ by exactly that sheet, and each form says what it counts.
TEST(SampleProject, TheResourceFormsDifferByTheSelfProcuredSheetAndSaySo) {
  const Database db = ostrel::test::openBuilt(kSample, ostrel::test::builtKeys().project);
  const int unit = units(db).at(0);
  const QString bySheet = QStringLiteral(
      "WITH direct AS (SELECT h.cjid, sum(t.gcl * h.shl * h.xs) AS q FROM hlb h JOIN tjb t ON t.id = h.id "
      "                WHERE t.sy = ?1 AND t.bg = ?2 AND h.cjlb <> 4 GROUP BY h.cjid) "
      "SELECT coalesce((SELECT q FROM direct WHERE cjid = ?3), 0) + "
      "       coalesce((SELECT sum(d.q * p.sl) FROM direct d JOIN cjphb p ON p.phid = d.cjid JOIN cjb c ON c.cjid = d.cjid "
      "                 WHERE c.cjlb = 3 AND p.cjid = ?3), 0)");
  for (const char* code : {"1", "1052"}) {  // 人工, 柴油
    const double estimate = val(db.scalar(bySheet, {unit, 1, QString::fromLatin1(code)}));
    const double selfProcured = val(db.scalar(bySheet, {unit, 10, QString::fromLatin1(code)}));
    const double summary = val(db.scalar(QStringLiteral("SELECT shl FROM rcj WHERE lb = ? AND cjid = ?"), {unit, QString::fromLatin1(code)}));
    EXPECT_GT(selfProcured, 0) << code;
    EXPECT_NEAR(summary, estimate + selfProcured, 1e-6) << code;
  }
  const auto footer = [](const char* form) {
    QFile f(ostrel::test::builtPath(QStringLiteral("报表文件/") + QString::fromUtf8(form)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  };
  EXPECT_TRUE(footer("公路概预算/人工主要材料机械台班数量汇总表.glbb").contains(QStringLiteral("不含自采材料计算表的辅助生产数量")));
  EXPECT_TRUE(footer("公路清单/人工主要材料机械台班数量汇总表.glbb").contains(QStringLiteral("不含自采材料计算表的辅助生产数量")));
  EXPECT_TRUE(footer("公路概预算/总工料机.glbb").contains(QStringLiteral("含自采材料计算表的辅助生产数量")));
}

// The bid sample: bill items of every chapter from 100 to 700, priced by quota sub-items (some of
// them converted) or, for the general items, by a base formula; day work and the provisional sum
// of the bill; every bill item's total its rounded unit price times its quantity.
TEST(BidSampleProject, BillItemsOfEveryChapterWithTheirSubItems) {
  const Database db = ostrel::test::openBuilt(kBidSample, ostrel::test::builtKeys().project);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc = '计价方式'")).toString(), QStringLiteral("1"));
  const QList<int> all = units(db);
  ASSERT_EQ(all.size(), 1);
  const int unit = all[0];
  for (const char* chapter : {"100", "200", "300", "400", "500", "600", "700"}) {
    EXPECT_GT(val(db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND lbid = 2 AND strMe = ?"), {unit, QString::fromLatin1(chapter)})), 0)
        << chapter;
  }
  EXPECT_GE(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '清单' AND fs <> 0")).toInt(), 20);
  EXPECT_GE(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '子目' AND deh LIKE '%换%'")).toInt(), 5);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb t WHERE lb = '子目' AND (hj IS NULL OR hj <= 0 OR "
                                     "NOT EXISTS (SELECT 1 FROM hlb h WHERE h.id = t.id))")).toInt(), 0);
  const auto bills = db.query(QStringLiteral("SELECT id, dj, gcl, hj, js FROM tjb p WHERE sy = ? AND lb = '清单' AND fs <> 0"), {unit});
  for (const auto& b : bills) {
    EXPECT_GT(val(b[3]), 0) << "bill " << b[0].toLongLong();
    if (b[4].toString().isEmpty()) {
      EXPECT_DOUBLE_EQ(val(b[3]), cents(val(b[1]) * val(b[2]))) << "bill " << b[0].toLongLong();
    }
  }
}

TEST(BidSampleProject, EveryTotalIsTheSumOfItsRows) {
  const Database db = ostrel::test::openBuilt(kBidSample, ostrel::test::builtKeys().project);
  const int unit = units(db).at(0);
  const Figures f = figures(db, unit);
  // Rows without a formula carry the sum of their children, but for the bill items priced by their
  // sub-items, which carry their unit price times their quantity.
  for (const auto& parent : db.query(QStringLiteral("SELECT id, hj FROM tjb p WHERE sy = ? AND bg = 1 AND (js IS NULL OR js = '') "
                                                    "AND lb <> '清单' AND EXISTS (SELECT 1 FROM tjb c WHERE c.sybh = p.id)"), {unit})) {
    double sum = 0;
    for (const auto& c : db.query(QStringLiteral("SELECT hj FROM tjb WHERE sybh = ?"), {parent[0]})) sum += val(c[0]);
    EXPECT_NEAR(val(parent[1]), sum, 0.005) << "row " << parent[0].toLongLong();
  }
  const auto chapter = [&](const char* code) {
    return val(db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 2 AND strMe = ?"), {unit, QString::fromLatin1(code)}));
  };
  double bill = 0;
  for (const char* c : {"100", "200", "300", "400", "500", "600", "700"}) bill += chapter(c);
  const double dayWork = val(db.scalar(QStringLiteral("SELECT je FROM qtgzf WHERE sy = ? AND hj <> 0"), {unit}));
  EXPECT_GT(dayWork, 0);
  EXPECT_NEAR(chapter("800"), dayWork, 0.005);
  EXPECT_NEAR(chapter("900"), bill * 0.05, 0.005);
  EXPECT_NEAR(f.zzj, bill + chapter("800") + chapter("900"), 0.01);
  EXPECT_NEAR(val(db.scalar(QStringLiteral("SELECT je FROM hzb WHERE sy = ? AND mc = '第100章至第700章清单合计'"), {unit})), bill, 0.01);
  EXPECT_NEAR(f.summary, f.zzj, kOneCent);
  // The general items priced on the bill: 0.3 % and 1.5 % of chapters 200 to 700.
  double works = bill - chapter("100");
  EXPECT_NEAR(val(db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND strMe = '101-1-a'"), {unit})), works * 0.003, 0.01);
  EXPECT_NEAR(val(db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND strMe = '102-3'"), {unit})), works * 0.015, 0.01);
}

}  // namespace
