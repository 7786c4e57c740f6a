// The sample project the data builder leaves in 我的工程文件: two priced unit projects whose stored
// figures add up row by row, whose owner's management fee follows its progressive scale, and which a
// fresh recalculation leaves exactly as shipped.

#include "calc/engine.h"
#include "calc/feetablecalc.h"
#include "calc/pricefile.h"
#include "document/documents.h"
#include "document/opener.h"
#include "document/projecttree.h"
#include "library/documentlibrary.h"
#include "store/values.h"
#include "support/shipped.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

using ostrel::val;
using ostrel::store::Database;

const QString kSample = QStringLiteral("我的工程文件/示例公路工程.qzgl");

double cents(double v) { return std::round(v * 100.0) / 100.0; }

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
  EXPECT_GE(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '子目'")).toInt(), 75);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '分项' AND gcl <= 0")).toInt(), 0) << "every item has its quantity";
  // Haul distances and thicknesses converted by their step quotas, marked 换 and kept for 修改.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '子目' AND deh LIKE '%换%'")).toInt(), 8);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(DISTINCT id) FROM hsb")).toInt(), 8);
  // Every sub-item has its content and a positive amount; quotas of every chapter but materials.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tjb t WHERE lb = '子目' AND (hj IS NULL OR hj <= 0 OR "
                                     "NOT EXISTS (SELECT 1 FROM hlb h WHERE h.id = t.id))")).toInt(), 0);
  for (const char* chapter : {"1-", "2-", "4-", "5-", "6-", "7-"}) {
    EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE lb = '子目' AND deh LIKE ?"), {QString::fromLatin1(chapter) + u'%'}).toInt(), 0)
        << chapter;
  }
  // The market prices are the price file's; machine shifts and mixes are priced from their breakdowns.
  const ostrel::calc::PriceFile file = ostrel::calc::readPriceFile(ostrel::test::builtPath(QStringLiteral("价格文件/2026年4季度信息价.qzjg")),
                                                                   ostrel::test::builtKeys().price);
  int priced = 0;
  for (const auto& r : db.query(QStringLiteral("SELECT cjid, scdj FROM rcj WHERE lb = ?"), {all[0]})) {
    const auto price = file.prices.constFind(r[0].toString());
    if (price == file.prices.constEnd() || file.alternatives.contains(r[0].toString()) ||
        db.queryOne(QStringLiteral("SELECT 1 FROM cjphb WHERE phid = ?"), {r[0]})) {
      continue;
    }
    EXPECT_DOUBLE_EQ(val(r[1]), *price) << r[0].toString().toStdString();
    ++priced;
  }
  EXPECT_GT(priced, 30);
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
    // 2.73 % up to 10 million, 2.18 % up to 50 million.
    const double w = a / 10000;
    double fee = std::min(w, 500.0) * 3.48;
    if (w > 500) fee += (std::min(w, 1000.0) - 500) * 2.73;
    if (w > 1000) fee += (std::min(w, 5000.0) - 1000) * 2.18;
    const double jgf = val(db.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND strMe = '30201'"), {unit}));
    EXPECT_NEAR(jgf, cents(fee * 100), 0.01);
    EXPECT_NEAR(c, jgf + cents(a * 0.02) + cents(a * 0.001), 0.02);
    EXPECT_NEAR(d, (a + part("2") + c) * 0.03, 0.01);
    EXPECT_NEAR(f.zzj, a + part("2") + c + d, 0.01);
    // The fee summary charges the same management fee on the same part one.
    EXPECT_NEAR(val(db.scalar(QStringLiteral("SELECT je FROM hzb WHERE sy = ? AND mc = '建设单位(业主)管理费'"), {unit})), jgf, 0.01);
    EXPECT_GT(f.summary, a);
  }
}

TEST(SampleProject, ARecalculationLeavesTheShippedFigures) {
  ostrel::test::TestHome home;
  ASSERT_TRUE(QFile::copy(ostrel::test::builtPath(kSample), home.file(kSample)));
  QFile::setPermissions(home.file(kSample), QFile::permissions(home.file(kSample)) | QFile::WriteOwner);
  ostrel::Documents docs;
  docs.bindLibrary = [](ostrel::DocSlot& doc) { return ostrel::library::bindDocumentLibrary(doc, ostrel::library::libraryPath(doc.dekmc)); };
  docs.xtdb = Database::open(home.file(QStringLiteral("定额文件/st.stk")), QString(), ostrel::store::OpenMode::ReadOnly);
  docs.setdb = Database::open(home.file(QStringLiteral("glzj.sys")), QString(), ostrel::store::OpenMode::ReadOnly);
  const auto opened = ostrel::document::openfile(docs, 0, home.file(kSample), [](auto&) { return false; });
  ASSERT_EQ(opened.status, ostrel::document::OpenStatus::Opened);
  ostrel::DocSlot& doc = docs.slot(0);
  for (const int unit : units(doc.gcdb)) {
    const Figures shipped = figures(doc.gcdb, unit);
    ASSERT_TRUE(ostrel::document::opendb(docs, 0, unit).has_value());
    const auto result = ostrel::calc::recalculateUnit(doc, 1);
    ostrel::calc::loadqtfy(doc, unit);
    ASSERT_TRUE(result.total.has_value());
    const Figures again = figures(doc.gcdb, unit);
    EXPECT_DOUBLE_EQ(*result.total, shipped.zzj);
    EXPECT_DOUBLE_EQ(again.zzj, shipped.zzj);
    EXPECT_DOUBLE_EQ(again.summary, shipped.summary);
    for (auto it = shipped.hj.constBegin(); it != shipped.hj.constEnd(); ++it) {
      EXPECT_DOUBLE_EQ(again.hj.value(it.key()), it.value()) << "row " << it.key();
    }
  }
}

}  // namespace
