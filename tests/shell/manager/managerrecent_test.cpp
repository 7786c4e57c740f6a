/*
 * Follows recently opened projects from the filelist table to the menu. recordRecent() writes or
 * refreshes a row and advances the save counter, loadRecent() turns the rows into entries and
 * looks up each file on disk, and menuEntries() and menuCaption() prepare them for display. The
 * tests pass explicit times, so the order never depends on the clock. Files are removed between
 * recording and loading to produce missing entries.
 */
#include "base/programfolder.h"
#include "shell/manager/recentlist.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace ostrel;
using namespace ostrel::manager;
using ostrel::test::TestHome;

namespace {

// home comes first so that the test home is in place when setdb's initialiser asks ProgramFolder
// for the path. The counter starts at 7, not 0 or 1, so that row ids visibly come from it.
struct Recent {
  TestHome home;
  store::Database setdb =
      store::Database::open(ProgramFolder::path(QStringLiteral("glzj.sys")), QString(), store::OpenMode::ReadWrite);
  int counter = 7;

  // A project file of the given size in a folder of the test home.
  QString file(const QString& relative, int bytes = 2048) {
    const QString path = home.path() + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(bytes, 'x'));
    return path;
  }
  static QDateTime at(int day, int hour = 9) { return QDateTime(QDate(2024, 3, day), QTime(hour, 0)); }
};

// Marks a missing file with (缺), so one comparison covers order, name and state together.
QStringList names(const QList<RecentEntry>& entries) {
  QStringList out;
  for (const RecentEntry& e : entries) out << e.mc + (e.missing ? QStringLiteral("(缺)") : QString());
  return out;
}

}  // namespace

TEST(RecentList, KeyedByFullPath) {
  Recent r;
  const QString a = r.file(QStringLiteral("甲/路基.qzgl"));
  const QString b = r.file(QStringLiteral("乙/路基.qzgl"));
  recordRecent(r.setdb, a, r.counter, Recent::at(1));
  recordRecent(r.setdb, b, r.counter, Recent::at(2));
  recordRecent(r.setdb, a, r.counter, Recent::at(3));
  // Three calls but two paths: the counter goes from 7 to 8 to 9, and opening the first file again
  // uses up no number.
  EXPECT_EQ(r.counter, 9);
  EXPECT_EQ(r.setdb.scalar(QStringLiteral("SELECT \"set\" FROM \"set\" WHERE mc='保存编号'")).toString(), QStringLiteral("9"))
      << "the counter is stored with the row it numbered";

  const auto rows = r.setdb.query(QStringLiteral("SELECT id, mc, path, timer FROM filelist ORDER BY id"));
  ASSERT_EQ(rows.size(), 2u) << "same base name, two folders: two rows";
  EXPECT_EQ(rows[0][0].toInt(), 7);
  EXPECT_EQ(rows[0][1].toString(), QStringLiteral("路基"));
  EXPECT_EQ(rows[0][2].toString(), a);
  EXPECT_EQ(rows[0][3].toString(), QStringLiteral("2024-03-03 09:00:00")) << "opening again refreshes the time";
  EXPECT_EQ(rows[1][2].toString(), b);

  const QList<RecentEntry> list = loadRecent(r.setdb);
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].path, a) << "newest first";
  EXPECT_EQ(list[0].size, QStringLiteral("2KB"));
  EXPECT_TRUE(list[0].modified.isValid());
}

TEST(RecentList, OneFormOfAPathAndNoUntitledProjects) {
  Recent r;
  const QString a = r.file(QStringLiteral("甲/桥.qzgl"));
  recordRecent(r.setdb, a, r.counter, Recent::at(1));
  recordRecent(r.setdb, r.home.path() + QStringLiteral("/甲/../甲/./桥.qzgl"), r.counter, Recent::at(2));
  recordRecent(r.setdb, r.file(QStringLiteral("未命名工程1.qzgl")), r.counter, Recent::at(3));
  // Only the first call takes a number, 7 to 8: the second path reduces to the same file, and the
  // untitled project is not recorded.
  EXPECT_EQ(r.counter, 8);
  EXPECT_EQ(r.setdb.scalar(QStringLiteral("SELECT count(*) FROM filelist")).toInt(), 1);
  EXPECT_EQ(r.setdb.scalar(QStringLiteral("SELECT path FROM filelist")).toString(), a);
}

TEST(RecentList, UnreachableFilesStayListedAsMissing) {
  Recent r;
  const QString kept = r.file(QStringLiteral("甲/存在.qzgl"));
  const QString gone = r.file(QStringLiteral("甲/已删.qzgl"));
  recordRecent(r.setdb, kept, r.counter, Recent::at(1));
  recordRecent(r.setdb, gone, r.counter, Recent::at(2));
  // Recording does not require the file or its folder to exist, so this row is made and leads the
  // list as the newest of the three.
  recordRecent(r.setdb, QStringLiteral("/没有/这个/盘/新建.qzgl"), r.counter, Recent::at(3));
  // Written straight into the table with the latest time of all, so its absence from the list
  // comes from its extension and not from its age.
  r.setdb.execute(QStringLiteral("INSERT INTO filelist (id, mc, path, timer) VALUES (99, '表', ?, '2024-03-04 09:00:00')"),
                  {r.file(QStringLiteral("甲/表.xls"))});
  QFile::remove(gone);

  const QList<RecentEntry> list = loadRecent(r.setdb);
  EXPECT_EQ(names(list), (QStringList{QStringLiteral("新建(缺)"), QStringLiteral("已删(缺)"), QStringLiteral("存在")}))
      << "a path without qzgl is not shown";
  EXPECT_TRUE(list[0].size.isEmpty());
  // The three recorded rows and the inserted one.
  EXPECT_EQ(r.setdb.scalar(QStringLiteral("SELECT count(*) FROM filelist")).toInt(), 4) << "loading deletes nothing";

  QFile::copy(kept, gone);
  EXPECT_EQ(names(loadRecent(r.setdb)), (QStringList{QStringLiteral("新建(缺)"), QStringLiteral("已删"), QStringLiteral("存在")}))
      << "a file that is back is listed as it was";
}

TEST(RecentList, TheMenuHoldsTheFourNewestThatCanBeOpened) {
  Recent r;
  // i is also the day, so 项目6 is the newest and 项目1 the oldest.
  for (int i = 1; i <= 6; ++i) {
    recordRecent(r.setdb, r.file(QStringLiteral("工程/项目%1.qzgl").arg(i)), r.counter, Recent::at(i));
  }
  QFile::remove(r.home.path() + QStringLiteral("/工程/项目5.qzgl"));
  const QList<RecentEntry> list = loadRecent(r.setdb);
  EXPECT_EQ(list.size(), 6);
  // The removed 项目5 takes up no place: the four entries are 6, 4, 3 and 2, and 项目1 drops off the
  // end.
  EXPECT_EQ(names(menuEntries(list)),
            (QStringList{QStringLiteral("项目6"), QStringLiteral("项目4"), QStringLiteral("项目3"), QStringLiteral("项目2")}));
}

TEST(RecentList, MenuCaptions) {
  struct Case {
    int n;
    QString path;
    QString caption;
  };
  const QString thirty = QStringLiteral("/home/user/projects/abcdef.qzgl");  // 31 characters
  ASSERT_EQ(thirty.size(), 31);
  // 30 characters stay whole and 31 are shortened: the first 12, three dots and the last 14 make
  // 29. The digit after & serves as the key for the entry in a Qt menu.
  const Case cases[] = {
      {1, QStringLiteral("/p/路基.qzgl"), QStringLiteral("&1 /p/路基.qzgl")},
      {2, thirty.mid(1), QStringLiteral("&2 ") + thirty.mid(1)},
      {3, thirty, QStringLiteral("&3 /home/user/p...ts/abcdef.qzgl")},
  };
  for (const Case& c : cases) EXPECT_EQ(menuCaption(c.n, c.path), c.caption) << c.path.toStdString();
}
