/*
 * Checks how the manager's settings travel between the "set" table of glzj.sys and
 * ManagerSettings, and how the folder history, the start folder and the region list are worked
 * out. The round trip reads the shipped values, changes and writes them, then reads them through a
 * newly opened database. Tests that use the database build a TestHome first, since the path comes
 * from ProgramFolder.
 */
#include "base/programfolder.h"
#include "shell/manager/settings.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::manager;
using ostrel::test::TestHome;

namespace {

// Opens the file anew on each call, so what it reads has really reached the file and does not come
// from an object the test still holds.
store::Database settingsDb() {
  return store::Database::open(ProgramFolder::path(QStringLiteral("glzj.sys")), QString(), store::OpenMode::ReadWrite);
}

// "set" names both the table and the column and is an SQL keyword, hence the quotes.
QString value(const store::Database& setdb, const QString& key) {
  return setdb.scalar(QStringLiteral("SELECT \"set\" FROM \"set\" WHERE mc=?"), {key}).toString();
}

}  // namespace

TEST(ManagerSettings, ShippedSettingsRoundTrip) {
  TestHome home;
  AppState app;
  ASSERT_TRUE(openSettingsDatabase(app));
  ManagerSettings s = readSettings(app.setdb);
  EXPECT_EQ(s.jjlb, 2);
  EXPECT_EQ(s.dekmc, QStringLiteral("公路工程预算定额2007"));
  EXPECT_EQ(s.gclb, QStringLiteral("路线工程"));
  EXPECT_EQ(s.saveCounter, 1);
  EXPECT_TRUE(s.history.isEmpty());
  EXPECT_FALSE(s.xp);

  // Every field checked above gets a different value, so one that the write skipped would show its
  // old value below.
  s.jjlb = 0;
  s.dekmc = QStringLiteral("另一定额");
  s.gclb = QStringLiteral("独立桥梁工程");
  s.saveCounter = 12;
  s.history = {QStringLiteral("/工程/乙/"), QStringLiteral("/工程/甲/"), QStringLiteral("/工程/")};
  s.sgdw = QStringLiteral("第一工程公司");
  s.bzr = QStringLiteral("王工");
  s.xp = true;
  writeSettings(app.setdb, s);
  app.setdb.close();

  const ManagerSettings back = readSettings(settingsDb());
  EXPECT_EQ(back.jjlb, 0);
  EXPECT_EQ(back.dekmc, QStringLiteral("另一定额"));
  EXPECT_EQ(back.gclb, QStringLiteral("独立桥梁工程"));
  EXPECT_EQ(back.saveCounter, 12);
  EXPECT_EQ(back.history, (QStringList{QStringLiteral("/工程/乙/"), QStringLiteral("/工程/甲/")}))
      << "the parent folder after its subfolders is contained in them and not kept";
  EXPECT_EQ(back.sgdw, QStringLiteral("第一工程公司"));
  EXPECT_EQ(back.bzr, QStringLiteral("王工"));
  EXPECT_TRUE(back.xp);
  // True is stored as -1 and false as 0, as the next test shows.
  EXPECT_EQ(value(settingsDb(), QStringLiteral("XP")), QStringLiteral("-1"));
}

TEST(ManagerSettings, OnlyThePeopleAndXpRowsAreAddedWhenMissing) {
  TestHome home;
  store::Database setdb = settingsDb();
  setdb.execute(QStringLiteral("DELETE FROM \"set\""));
  ManagerSettings s;
  // With its row deleted, the library name has nowhere to go: writing updates rows that exist and
  // inserts only the three keys expected below.
  s.dekmc = QStringLiteral("某定额");
  s.sgdw = QStringLiteral("某公司");
  writeSettings(setdb, s);
  QStringList keys;
  for (const store::Row& r : setdb.query(QStringLiteral("SELECT mc FROM \"set\" ORDER BY mc"))) keys << r[0].toString();
  EXPECT_EQ(keys, (QStringList{QStringLiteral("XP"), QStringLiteral("施工单位"), QStringLiteral("编制人")}));
  EXPECT_EQ(value(setdb, QStringLiteral("XP")), QStringLiteral("0"));
}

TEST(ManagerSettings, EmptyAndOutOfRangeValuesKeepTheDefaults) {
  TestHome home;
  store::Database setdb = settingsDb();
  setdb.execute(QStringLiteral("UPDATE \"set\" SET \"set\"='' WHERE mc='定额库'"));
  setdb.execute(QStringLiteral("UPDATE \"set\" SET \"set\"='9' WHERE mc='计价方式'"));
  // An emptied library stays empty, while 9 lies outside the pricing methods and falls back to 2.
  const ManagerSettings s = readSettings(setdb);
  EXPECT_TRUE(s.dekmc.isEmpty());
  EXPECT_EQ(s.jjlb, 2);
  EXPECT_EQ(readSettings(store::Database()).jjlb, 2) << "no settings database: defaults";
}

TEST(ManagerSettings, FolderHistory) {
  struct Case {
    const char* value;
    QStringList entries;
  };
  // Entries end with a bar, though the last may lack it. A folder that contains an earlier entry
  // is dropped, as /a/ after /a/b/, and so is a repeat. An empty entry ends the list: "/a/||/b/|"
  // gives /a/ alone.
  const Case cases[] = {
      {"", {}},
      {"/a/|/b/|", {QStringLiteral("/a/"), QStringLiteral("/b/")}},
      {"/a/b/|/a/|/c/|", {QStringLiteral("/a/b/"), QStringLiteral("/c/")}},
      {"/a/||/b/|", {QStringLiteral("/a/")}},
      {"/a/|/b/", {QStringLiteral("/a/"), QStringLiteral("/b/")}},
      {"/a/|/a/|", {QStringLiteral("/a/")}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseHistory(QString::fromUtf8(c.value)), c.entries) << c.value;

  // The current folder moves to the front and its older copy goes; the same containment rule then
  // removes /a/ once /a/b/ leads.
  EXPECT_EQ(historyValue(QStringLiteral("/x/"), {QStringLiteral("/a/"), QStringLiteral("/x/"), QStringLiteral("/b/")}),
            QStringLiteral("/x/|/a/|/b/|"));
  EXPECT_EQ(historyValue(QStringLiteral("/a/b/"), {QStringLiteral("/a/"), QStringLiteral("/c/")}), QStringLiteral("/a/b/|/c/|"));
  EXPECT_EQ(historyValue(QString(), {}), QStringLiteral("|"));
}

TEST(ManagerSettings, StartFolder) {
  TestHome home;
  QStringList history{QStringLiteral("/工程/甲/"), QStringLiteral("/工程/乙/")};
  EXPECT_EQ(startFolder(&history), QStringLiteral("/工程/甲/"));
  EXPECT_EQ(history.size(), 2);

  QStringList none;
  const QString mine = home.path() + QStringLiteral("/我的工程文件/");
  EXPECT_EQ(startFolder(&none), mine);
  EXPECT_EQ(none, QStringList{mine});

  // An entry that is not a path is passed over but kept, and the default folder is appended behind
  // it.
  QStringList notAPath{QStringLiteral("甲")};
  EXPECT_EQ(startFolder(&notAPath), mine);
  EXPECT_EQ(notAPath, (QStringList{QStringLiteral("甲"), mine}));
}

// The region list is the second column of dqmc in syid order, and only when the first row names
// 建筑工程; the shipped file (a quota library in the first row) gives none.
TEST(ManagerSettings, RegionListOnlyForBuildingWorks) {
  TestHome home;
  store::Database setdb = settingsDb();
  EXPECT_TRUE(regionList(setdb).isEmpty());
  // The negative syid values sort ahead of the shipped row, so 建筑工程 becomes the first row and
  // opens the list.
  setdb.execute(QStringLiteral("INSERT INTO dqmc (syid, mc, lb) VALUES (-2, '建筑工程', 0), (-1, '广东', 0)"));
  EXPECT_EQ(regionList(setdb), QStringLiteral("建筑工程|广东|公路工程预算定额2007|"));
  setdb.execute(QStringLiteral("DELETE FROM dqmc"));
  EXPECT_TRUE(regionList(setdb).isEmpty());
}
