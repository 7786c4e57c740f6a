// Maintenance of the bill-rule library: batches of linked quotas, deletions that take everything
// below them, keys that are never reused, the outline of an item and the explanation text.

#include "library/bills/billoutline.h"
#include "library/bills/billrules.h"

#include "support/sampleproject.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::library;

namespace {

// Each test works on its own sample library under a temporary home, so deleting rows in one test
// cannot disturb another.
class BillRulesMaintenance : public ::testing::Test {
 protected:
  BillRulesMaintenance() : lib_(QuotaLibrary::open(test::sampleLibrary(home_))), rules_(lib_) {}

  // Binds exactly one value, so a query that needs no key must still hold one placeholder. The
  // tests then write a condition such as zyid > ? and pass -1, which lets through every row with a
  // positive key.
  qint64 count(const char* sql, qint64 key) const { return lib_.db().scalar(QString::fromUtf8(sql), {key}).toLongLong(); }

  // The declaration order counts: members are built from top to bottom, lib_ needs the path made
  // from home_, and rules_ needs lib_. Moving home_ down would use it before it is constructed.
  test::TestHome home_;
  QuotaLibrary lib_;
  BillRules rules_;
};

// The text after the comma is the last number of a range whose first number stands after the last
// dash. "1-01,03" runs from 1 to 3 behind the prefix "1-" and drops the leading zeros. A range
// that runs backwards (5 to 3) or has a bound that is no number gives an empty list, while an
// answer without a comma comes back as typed.
TEST(BatchQuotaNumbers, ExpandAPrefixedRangeOrTakeTheAnswerAsTyped) {
  const struct {
    const char* answer;
    QStringList numbers;
  } cases[] = {
      {"1-01,03", {"1-1", "1-2", "1-3"}},
      {"1-1-9-5,6", {"1-1-9-5", "1-1-9-6"}},
      {"1-5,3", {}},
      {"A,3", {}},
      {"1-1,x", {}},
      {"2-1", {"2-1"}},
      {"7,7", {"7"}},
  };
  for (const auto& c : cases) EXPECT_EQ(batchQuotaNumbers(QString::fromUtf8(c.answer)), c.numbers) << c.answer;
  // The limit is inclusive: 1 to 1000 fills the list up to kMaxBatchLinks. One number more gives
  // an empty list, not a list cut off at the limit.
  EXPECT_EQ(batchQuotaNumbers(QStringLiteral("1-1,1000")).size(), size_t(kMaxBatchLinks));
  EXPECT_TRUE(batchQuotaNumbers(QStringLiteral("1-1,1001")).isEmpty()) << "a slip of the finger adds no million links";
}

TEST(ExplanationText, TheExplanationWhenSetElseTheRule) {
  EXPECT_EQ(explanationText(QStringLiteral("说明"), QStringLiteral("规则")), QStringLiteral("说明"));
  EXPECT_EQ(explanationText(QString(), QStringLiteral("规则")), QStringLiteral("规则"));
}

TEST_F(BillRulesMaintenance, DeletingAnItemLeavesNoOrphan) {
  const qint64 xmid = rules_.item(QStringLiteral("203-1-A"))->xmid;
  // The item must own quota links, three levels down, and characteristic values before the
  // deletion. Without these two checks the orphan queries below could find nothing simply because
  // there was nothing to delete.
  ASSERT_GT(count("SELECT count(*) FROM qdde WHERE zyid IN (SELECT zyid FROM zyxm WHERE nrid IN (SELECT nrid FROM gznr WHERE xmid = ?))", xmid), 0);
  ASSERT_GT(count("SELECT count(*) FROM tzzb WHERE tzid IN (SELECT tzid FROM tzxm WHERE xmid = ?)", xmid), 0);
  const qint64 links = count("SELECT count(*) FROM qdde WHERE zyid > ?", -1);
  rules_.removeItem(xmid);
  // Each query scans a whole child table for rows whose parent is gone, so it also catches rows
  // that a check by the item's own key would miss. The closing "? = ?" only takes up the two bound
  // ones and is always true.
  for (const char* orphans : {"SELECT count(*) FROM gznr WHERE xmid NOT IN (SELECT xmid FROM qdxm) AND ? = ?",
                              "SELECT count(*) FROM zyxm WHERE nrid NOT IN (SELECT nrid FROM gznr) AND ? = ?",
                              "SELECT count(*) FROM qdde WHERE zyid NOT IN (SELECT zyid FROM zyxm) AND ? = ?",
                              "SELECT count(*) FROM tzxm WHERE xmid NOT IN (SELECT xmid FROM qdxm) AND ? = ?",
                              "SELECT count(*) FROM tzzb WHERE tzid NOT IN (SELECT tzid FROM tzxm) AND ? = ?"}) {
    EXPECT_EQ(lib_.db().scalar(QString::fromUtf8(orphans), {1, 1}).toLongLong(), 0) << orphans;
  }
  // Fewer links than before shows that the bottom level was really reached; the orphan query alone
  // would not show that any link was removed.
  EXPECT_LT(count("SELECT count(*) FROM qdde WHERE zyid > ?", -1), links);
}

TEST_F(BillRulesMaintenance, DeletingAWorkContentOrProcessTakesWhatLiesBelow) {
  const qint64 nrid = rules_.workContents(15).front().nrid;
  const qint64 zyid = rules_.processes(nrid).front().zyid;
  // The process goes first so that both deletions are seen separately: this one has to take its
  // links, and removing the work content then has to take the processes still left under it along
  // with their links.
  rules_.removeProcess(zyid);
  EXPECT_EQ(count("SELECT count(*) FROM qdde WHERE zyid = ?", zyid), 0);
  rules_.removeWorkContent(nrid);
  EXPECT_EQ(count("SELECT count(*) FROM zyxm WHERE nrid = ?", nrid), 0);
  EXPECT_EQ(count("SELECT count(*) FROM qdde WHERE zyid NOT IN (SELECT zyid FROM zyxm) AND zyid > ?", -1), 0);
  // Item 15 starts with two work contents, so the other one has to survive.
  EXPECT_EQ(rules_.workContents(15).size(), 1u);
}

// A new key must exceed both the keys in its own table and those that child rows still name.
// Otherwise a new parent would silently adopt the left-over children.
TEST_F(BillRulesMaintenance, NewKeysAreNeverThoseThatLeftRowsStillName) {
  // Rows left behind by an older program: a work content of a deleted item, a process of a
  // deleted work content and a link of a deleted process.
  lib_.db().executeScript(QStringLiteral("INSERT INTO gznr (nrid, xmid, mc) VALUES (900, 700, '遗留内容');"
                                         "INSERT INTO zyxm (zyid, nrid, mc) VALUES (800, 901, '遗留工序');"
                                         "INSERT INTO qdde (zmid, zyid, deh) VALUES (600, 850, '1-1-9-5');"));
  // Only the left-over work content names item 700, yet the new item gets 701. In the same way the
  // work content gets 902, because a process names 901 although the largest stored key is 900, and
  // the process gets 851, because a link names 850 while the largest stored key is 800.
  const qint64 xmid = rules_.addItem(QStringLiteral("0203"), QStringLiteral("203-9"), QStringLiteral("新清单"), QStringLiteral("m3"));
  EXPECT_EQ(xmid, 701);
  EXPECT_TRUE(rules_.workContents(xmid).empty()) << "the new item adopts no left-over work content";
  const qint64 nrid = rules_.addWorkContent(xmid, QStringLiteral("挖运"));
  EXPECT_EQ(nrid, 902);
  EXPECT_TRUE(rules_.processes(nrid).empty());
  const qint64 zyid = rules_.addProcess(nrid, QStringLiteral("挖装"));
  EXPECT_EQ(zyid, 851);
  EXPECT_TRUE(rules_.linkedQuotas(zyid, QStringLiteral("deb")).empty());
  // Nothing refers to a link's key, so here the largest stored zmid, 600, plus 1 is enough.
  EXPECT_EQ(rules_.addLinks(zyid, {QStringLiteral("1-1-9-5")}), 601);

  // A deleted last row does not hand its key on either.
  rules_.removeItem(xmid);
  // Item 701 is gone, but the left-over work content still names 700, so the next key has to stay
  // above that.
  EXPECT_GT(rules_.addItem(QStringLiteral("0203"), QStringLiteral("203-9"), {}, {}), 700);
}

TEST_F(BillRulesMaintenance, ANewItemTakesItsKeyAsAnUnusedCode) {
  const qint64 xmid = rules_.addItemWithOwnCode(QStringLiteral("0203"));
  EXPECT_EQ(rules_.items(Filter::all().equal(QStringLiteral("xmid"), xmid)).front().bh, QString::number(xmid));
  // Gives the first item the code that the next key would produce. The second item still gets the
  // key xmid + 1, but that text is already taken as a code, so its own code receives the suffix
  // "-1".
  rules_.updateItem(xmid, QStringLiteral("bh"), QString::number(xmid + 1));
  const qint64 next = rules_.addItemWithOwnCode(QStringLiteral("0203"));
  EXPECT_EQ(next, xmid + 1);
  EXPECT_EQ(rules_.items(Filter::all().equal(QStringLiteral("xmid"), next)).front().bh, QString::number(next) + QStringLiteral("-1"));
}

TEST_F(BillRulesMaintenance, AnItemCodeIsNeverEmptyNorAnotherItems) {
  const qint64 a = rules_.addItem(QStringLiteral("0203"), QStringLiteral("203-8"), {}, {});
  const qint64 b = rules_.addItem(QStringLiteral("0203"), QStringLiteral("203-9"), {}, {});
  // Reads the code back from the library by key, so the checks see what was stored and not what
  // was passed in.
  const auto code = [this](qint64 xmid) { return rules_.items(Filter::all().equal(QStringLiteral("xmid"), xmid)).front().bh; };
  const struct {
    const char* typed;
    // The typed code is trimmed before it is checked: two blanks count as empty, and " 203-9 "
    // collides with the code of item b. The message quotes the trimmed code.
    const char* message;
  } refused[] = {{"", "清单编号不能为空,没有保存"}, {"  ", "清单编号不能为空,没有保存"}, {"203-9", "清单编号[203-9]已经存在,没有保存"},
                 {" 203-9 ", "清单编号[203-9]已经存在,没有保存"}};
  for (const auto& c : refused) {
    try {
      rules_.updateItem(a, QStringLiteral("bh"), QString::fromUtf8(c.typed));
      ADD_FAILURE() << "accepted: " << c.typed;
    } catch (const store::StoreError& e) {
      EXPECT_EQ(e.message(), QString::fromUtf8(c.message)) << c.typed;
    }
    // A refused code must leave the stored one untouched, so this is checked after every attempt.
    EXPECT_EQ(code(a), QStringLiteral("203-8"));
  }
  // The search for duplicates has to leave out the item being edited, or saving an unchanged code
  // would be refused.
  rules_.updateItem(a, QStringLiteral("bh"), QStringLiteral("203-8"));  // its own code again
  rules_.updateItem(b, QStringLiteral("bh"), QStringLiteral(" 203-10 "));
  EXPECT_EQ(code(b), QStringLiteral("203-10"));
}

// A work content without processes and a process without quotas each keep a row of their own, so
// that the user can still see and fill them.
TEST_F(BillRulesMaintenance, TheOutlineListsContentsAndProcessesWithoutQuotas) {
  const qint64 xmid = rules_.addItemWithOwnCode(QStringLiteral("0203"));
  const qint64 bare = rules_.addWorkContent(xmid, QStringLiteral("清理现场"));
  const qint64 dug = rules_.addWorkContent(xmid, QStringLiteral("挖运"));
  // Added before the digging process on purpose: the work itself would begin with digging, so only
  // an order by key puts this one first.
  const qint64 carry = rules_.addProcess(dug, QStringLiteral("装车运输到弃土场并卸车"));
  const qint64 dig = rules_.addProcess(dug, QStringLiteral("挖掘机挖装"));
  rules_.addLinks(carry, batchQuotaNumbers(QStringLiteral("1-1-9-5,6")));
  // The link is stored, but the quota table has no such number, so the outline shows no row for
  // it.
  rules_.addLinks(carry, {QStringLiteral("9-9-9")});

  using K = BillOutlineRow::Kind;
  const auto rows = billOutline(rules_, xmid, QStringLiteral("deb"));
  // Two work contents, two processes and the two quotas 1-1-9-5 and 1-1-9-6 make six rows. Each
  // parent comes directly before its children.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].kind, K::Content);
  EXPECT_EQ(rows[0].nrid, bare);
  EXPECT_EQ(rows[1].kind, K::Content);
  EXPECT_EQ(rows[2].kind, K::Process);
  EXPECT_EQ(rows[2].zyid, carry) << "processes in key order";
  EXPECT_EQ(rows[2].name, QStringLiteral("装车运输到弃土场并卸车"));
  EXPECT_EQ(rows[3].deh, QStringLiteral("1-1-9-5"));
  EXPECT_EQ(rows[3].dw, QStringLiteral("1000m3"));
  EXPECT_EQ(rows[4].deh, QStringLiteral("1-1-9-6"));
  EXPECT_EQ(rows[5].kind, K::Process);
  EXPECT_EQ(rows[5].zyid, dig);
}

}  // namespace
