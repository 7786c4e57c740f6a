// The data builder's checks of a quota library: the shipped library passes them, and each kind of
// fault in a copy of it is named.

#include "mkdata/librarychecks.h"

#include "base/keys.h"
#include "store/database.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using ostrel::Keys;
using ostrel::mkdata::checkQuotaLibrary;
using ostrel::store::Database;
using ostrel::store::OpenMode;

const QString kLibrary = QStringLiteral("定额文件/公路工程预算定额2007.gde");

// GoogleTest builds a new fixture for each test, so a change one test writes does not reach
// another's library or the built folder.
class LibraryChecks : public ::testing::Test {
 protected:
  // Opened for writing because the tests plant faults; each call opens the same copied file again.
  Database library() { return Database::open(home_.file(kLibrary), Keys::current().library, OpenMode::ReadWrite); }
  ostrel::test::TestHome home_;
};

TEST_F(LibraryChecks, TheShippedLibraryPasses) {
  const Database db = library();
  // Joined to one string so that a failure prints the problems themselves.
  EXPECT_EQ(checkQuotaLibrary(db).join(QLatin1Char('\n')).toStdString(), "");
  // Every chapter of the budget quota is there, each with its quotas.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM fbmc")).toInt(), 9);
  // Counts the chapters with fewer than 15 quotas, so 15 passes and 14 fails.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM fbmc WHERE (SELECT count(*) FROM DEB WHERE zj = fbid) < 15"))
                .toInt(),
            0);
}

TEST_F(LibraryChecks, EachFaultIsNamed) {
  struct Case {
    const char* name;
    const char* change;
    const char* expected;  // text the problem list holds
  };
  // One cent on dergf is over the 0.005 tolerance. The code 99999 drops out of the join in the
  // cost sums, so only the reference check reports it. Raising scdj of 1301 leaves its other two
  // prices as they were. The last case empties the quota's consumption while its DEB row stays, so
  // it is listed as a quota without consumption.
  const Case cases[] = {
      {"labour cost off by a cent", "UPDATE DEB SET dergf = dergf + 0.01 WHERE deh = '3-1-9-1'", "3-1-9-1"},
      {"material cost off", "UPDATE DEB SET declf = declf - 1 WHERE deh = '5-1-8-1'", "5-1-8-1"},
      {"changed consumption", "UPDATE decjb SET sl = sl * 2 WHERE deh = '9-2-4-1' AND cjid = '1383'", "9-2-4-1"},
      {"machine priced apart from its breakdown", "UPDATE CJB SET scdj = scdj + 5 WHERE cjid = '1301'", "composite 1301"},
      {"unknown resource", "INSERT INTO decjb (deh, cjid, sl) VALUES ('6-1-2-1', '99999', 1)", "99999"},
      {"mix component missing", "DELETE FROM decjb WHERE deh = '3-1-8-1' AND cjid = '311'", "without its component"},
      {"unknown chapter code", "UPDATE DEB SET zj = 'j99' WHERE deh = '7-1-2-1'", "7-1-2-1 / j99"},
      {"auxiliary quota gone", "DELETE FROM decjb WHERE deh = '9-2-3-2'", "9-2-3-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Database db = library();
    // Not committed, so the fault ends with this pass and the next case starts from the shipped
    // content.
    auto tx = db.transaction();
    db.execute(QString::fromUtf8(c.change));
    const QString problems = checkQuotaLibrary(db).join(QLatin1Char('\n'));
    // One fault may trip several checks, so the expected text need only occur somewhere in the
    // list.
    EXPECT_TRUE(problems.contains(QString::fromUtf8(c.expected))) << problems.toStdString();
  }
}

// Every shipped price file prices the library's resources and nothing else; a code missing on
// either side is named.
TEST_F(LibraryChecks, PriceFilesCoverTheirLibrary) {
  using ostrel::mkdata::checkPriceFile;
  const Database lib = library();
  for (const char* name : {"2016年4季度信息价", "2026年3季度信息价", "2026年4季度信息价"}) {
    SCOPED_TRACE(name);
    const Database prices = Database::open(home_.file(QStringLiteral("价格文件/%1.qzjg").arg(QString::fromUtf8(name))),
                                           Keys::current().price, OpenMode::ReadWrite);
    EXPECT_EQ(checkPriceFile(prices, lib).join(QLatin1Char('\n')).toStdString(), "");
  }
  const Database prices = Database::open(home_.file(QStringLiteral("价格文件/2026年4季度信息价.qzjg")), Keys::current().price, OpenMode::ReadWrite);
  auto tx = prices.transaction();
  prices.execute(QStringLiteral("DELETE FROM jgk WHERE cjid IN ('1603', '829')"));
  prices.execute(QStringLiteral("INSERT INTO jgk (cjid, scdj) VALUES ('77777', 1)"));
  // Codes sort as text, so 1603 comes before 829, and the missing codes precede the unknown ones.
  EXPECT_EQ(checkPriceFile(prices, lib).join(QLatin1Char('\n')).toStdString(),
            "resources without a price: 1603, 829\nprices of codes the library lacks: 77777");
}

}  // namespace
