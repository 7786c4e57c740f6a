// The bid copy of a two-unit tender: no amount of the tender base survives in any unit or sheet,
// and what the options do not keep is gone.

#include "exchange/bidcopy.h"

#include "base/keys.h"
#include "document/password.h"
#include "exchange/tenderfixture.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace ostrel;
using namespace ostrel::exchange;
using ostrel::store::Database;

namespace {

// Gives each test a fresh two-unit tender project and the path its bid copy will have. Tests call
// make with their options and then inspect the written file, not the project it came from.
class BidCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = test::makeTenderDocument(home);
    target = bidCopyPath(doc.gcfile, home.file(QStringLiteral("我的工程文件")));
  }

  // Writes the copy and reopens it from disk with the project key, so the checks see what really
  // reached the file. It is opened read-only, so no check can alter it. Repeated calls in one test
  // write to the same target.
  Database make(const BidCopyOptions& options) {
    writeBidCopy(doc.gcdb, doc.gcfile, target, options);
    return Database::open(target, Keys::current().project, store::OpenMode::ReadOnly);
  }

  // "table.column" of every non-zero cost cell of the copy.
  static QStringList nonZeroCosts(const Database& copy) {
    // The columns come from bidCostColumns itself, so a cost column added there is checked here
    // without changing the test.
    QStringList found;
    for (const CostColumns& cost : bidCostColumns(copy)) {
      for (const QString& column : cost.columns) {
        // COALESCE turns NULL into 0, and adding 0 turns text into a number; without that, SQLite
        // would treat a stored text '0' as different from 0. The table's own condition is put in
        // parentheses so that an OR inside it cannot escape the AND.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COALESCE(%2, 0)+0 <> 0%3")
                                .arg(store::quoteIdentifier(cost.table), store::quoteIdentifier(column),
                                     cost.where.isEmpty() ? QString() : QStringLiteral(" AND (") + cost.where + QStringLiteral(")"));
        if (copy.scalar(sql).toInt() > 0) found << cost.table + QLatin1Char('.') + column;
      }
    }
    return found;
  }

  static int count(const Database& db, const QString& sql) { return db.scalar(sql).toInt(); }

  // Declared before doc, and so destroyed after it: the project database is closed while its home
  // still exists.
  test::TestHome home;
  DocSlot doc;
  QString target;
};

TEST_F(BidCopyTest, DefaultOptionsLeaveNoAmountAndNoSubItem) {
  // Empty braces mean the default options: sub-items are dropped, the three material kinds are
  // kept.
  const Database copy = make({});
  EXPECT_EQ(target, home.file(QStringLiteral("我的工程文件/两段公路(投标文件).qzgl")));
  EXPECT_EQ(nonZeroCosts(copy), QStringList());
  // Both units, both sheets: outline rows stay, sub-items, priced items and resource rows go.
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM tjb WHERE lb IN ('子目','估价','人工','材料','机械')"), 0);
  // There is no condition on the unit, so the 7 rows are those of both units together.
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM tjb WHERE lb IN ('合计','分部','分项')"), 7);
  for (const char* table : {"hlb", "hsb", "gcf", "gcl", "cjhlb", "材料计算"})
    EXPECT_EQ(count(copy, QStringLiteral("SELECT COUNT(*) FROM ") + table), 0) << table;
  // The other-item fees are sums every bidder carries as given: they keep their amounts.
  EXPECT_EQ(copy.scalar(QStringLiteral("SELECT je FROM qtxmf WHERE sy=3")).toDouble(), 300);
  // Comparing with the source instead of a fixed number shows that no fee row was dropped,
  // whatever the fixture holds.
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM qtxmf"), count(doc.gcdb, "SELECT COUNT(*) FROM qtxmf"));
  // The values of page 0107 are reset to the text '0' and not emptied, while the project name must
  // survive.
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM gcxx WHERE syid='0107' AND nr<>'0'"), 0);
  EXPECT_EQ(copy.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE bl='XMMC'")).toString(), QStringLiteral("两段公路"));
  // Fee rates and parameters cleared; market prices are the quota prices.
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM fl WHERE djsg<>0 OR glf<>0 OR lr<>0 OR jszb<>0"), 0);
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM flset WHERE PValue<>'0'"), 0);
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM cjb WHERE scdj<>dedj"), 0);
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM rcj WHERE scdj<>dedj"), 0);
  // The three material kinds stay by default.
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM cjb WHERE cjid IN ('5001','5503','5505')"), 3);
  EXPECT_EQ(copy.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc='计价方式'")).toString(), QStringLiteral("0"));
}

// With all five options on, quantities, market prices, conversions and fee rates survive, yet the
// cost cells must still be zero: no option brings amounts back.
TEST_F(BidCopyTest, KeptSubItemsKeepWhatTheOptionsSay) {
  BidCopyOptions all;
  all.subItems = all.quantities = all.marketPrices = all.conversions = all.feeAdjustments = true;
  const Database copy = make(all);
  EXPECT_EQ(nonZeroCosts(copy), QStringList());
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM tjb WHERE lb IN ('子目','估价','材料')"), 6);
  EXPECT_EQ(copy.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=4")).toDouble(), 1.25);
  // 80 is the market price. It has to survive both in the consumption row and in the resource
  // table, since each stores its own copy.
  EXPECT_EQ(copy.scalar(QStringLiteral("SELECT scdj FROM hlb WHERE stid=1")).toDouble(), 80);
  EXPECT_EQ(copy.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid='1'")).toDouble(), 80);
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM hsb"), 1);
  EXPECT_EQ(copy.scalar(QStringLiteral("SELECT djsg FROM fl WHERE sy=2 AND Code=2")).toDouble(), 1);
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM gcf"), 1);
  // The project has 8 consumption rows too, so none was lost.
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM hlb"), 8);
}

// Sub-items alone keep their rows but lose what the other options would keep: quantities become 0,
// market prices fall back to quota prices, and conversions and fee rates are cleared.
TEST_F(BidCopyTest, SubItemsWithoutTheirDetails) {
  BidCopyOptions options;
  options.subItems = true;
  const Database copy = make(options);
  EXPECT_EQ(nonZeroCosts(copy), QStringList());
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM tjb WHERE lb='子目'"), 3);
  // The quantity and its expression are cleared together; jsgs is text and is therefore compared
  // with '0'.
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM tjb WHERE lb IN ('子目','估价','材料') AND (gcl<>0 OR jsgs<>'0')"), 0);
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM hlb WHERE scdj<>dedj OR gcl<>0"), 0);
  // A price in zc may be 0 or the quota price of the resource with the same code, but no other
  // value.
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM tjb WHERE zc<>0 AND zc<>(SELECT dedj FROM cjb WHERE cjb.cjid=tjb.deh)"), 0);
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM hsb"), 0);
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM gcf"), 0);
  EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM fl WHERE lr<>0"), 0);
}

TEST_F(BidCopyTest, MaterialOptionsRemoveTheirKind) {
  // Pointers to members let one loop switch off a different option each time. Every pair names the
  // option and the code of the one resource that must disappear.
  const std::vector<std::tuple<bool BidCopyOptions::*, QString>> cases = {
      {&BidCopyOptions::mainMaterials, QStringLiteral("5001")},
      {&BidCopyOptions::bidMaterials, QStringLiteral("5503")},
      {&BidCopyOptions::ownerMaterials, QStringLiteral("5505")}};
  for (const auto& [option, code] : cases) {
    BidCopyOptions options;
    options.*option = false;
    // The copy is closed at the end of each pass, before the next pass writes to the same path.
    const Database copy = make(options);
    EXPECT_EQ(count(copy, QStringLiteral("SELECT COUNT(*) FROM cjb WHERE cjid='%1'").arg(code)), 0) << code.toStdString();
    EXPECT_EQ(count(copy, QStringLiteral("SELECT COUNT(*) FROM rcj WHERE cjid='%1'").arg(code)), 0) << code.toStdString();
    // Three kinds less the one switched off leaves 2, so an option must not take a neighbouring
    // kind with it.
    EXPECT_EQ(count(copy, "SELECT COUNT(*) FROM cjb WHERE cjid IN ('5001','5503','5505')"), 2);
  }
}

// The copy holds a value that verifies against the password but does not contain it as readable
// text.
TEST_F(BidCopyTest, PasswordIsStoredAsAHash) {
  BidCopyOptions options;
  options.password = QStringLiteral("投标123");
  const Database copy = make(options);
  const QString stored = copy.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc='密码'")).toString();
  EXPECT_TRUE(document::isPasswordHash(stored));
  EXPECT_TRUE(document::verifyPassword(stored, QStringLiteral("投标123")));
  EXPECT_FALSE(stored.contains(QStringLiteral("投标123")));
}

TEST_F(BidCopyTest, TheProjectIsNeverChanged) {
  doc.gcdb.execute(QStringLiteral("UPDATE xtxx SET nr='x' WHERE mc='密码'"));
  // The returned copy is discarded; what matters is that the source still has its amounts,
  // consumption rows and fees afterwards.
  make({});
  EXPECT_EQ(doc.gcdb.scalar(QStringLiteral("SELECT hj FROM tjb WHERE id=1")).toDouble(), 10000);
  EXPECT_EQ(count(doc.gcdb, "SELECT COUNT(*) FROM hlb"), 8);
  EXPECT_EQ(doc.gcdb.scalar(QStringLiteral("SELECT je FROM qtxmf WHERE sy=3")).toDouble(), 300);
  // A project that is a bid copy already is not written over itself.
  const QString self = home.file(QStringLiteral("我的工程文件/甲(投标文件).qzgl"));
  // The name already carries the mark, so the derived path equals the source path.
  EXPECT_EQ(bidCopyPath(self, home.file(QStringLiteral("我的工程文件"))), self);
  EXPECT_THROW(writeBidCopy(doc.gcdb, self, self, {}), store::StoreError);
  // No file ever existed under this name, so its absence shows that the refusal comes before
  // anything is created.
  EXPECT_FALSE(QFileInfo::exists(self));
}

TEST(BidCopyPath, MarkedOnce) {
  // The base name ends at the first dot, so a.b.qzgl becomes a, and the folder is replaced by the
  // one given.
  EXPECT_EQ(bidCopyPath(QStringLiteral("/p/a.b.qzgl"), QStringLiteral("/q")), QStringLiteral("/q/a(投标文件).qzgl"));
  EXPECT_EQ(bidCopyPath(QStringLiteral("/p/a(投标文件).qzgl"), QStringLiteral("/q")), QStringLiteral("/q/a(投标文件).qzgl"));
}

}  // namespace
