/*
 * Checks which files are accepted as projects and what a refusal leaves behind. A table of cases
 * writes one file at a time, and the acceptance test runs both isProjectFile and a full opening on
 * it, because the two can differ: a file without xtxx passes the first and fails the second.
 * Further tests take a missing path, a folder, a named pipe and a run without keys. The last one
 * covers the settings rows of xtxx, which are found by column position and not by column name.
 */
#include "shell/documentfixture.h"

#include "document/files/workingcopy.h"
#include "document/projectfile.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <sys/stat.h>

using namespace ostrel;
using namespace ostrel::document;
using ostrel::test::TestHome;
using ostrel::test::digest;

namespace {

// One file to try and the two results expected for it. In the table below opens implies
// projectFile, but not the other way round. Since make is a plain function pointer, its lambdas
// cannot capture: they work from path and from global calls such as Keys::current().
struct AcceptanceCase {
  const char* what;
  // Writes the file to open at path.
  void (*make)(const QString& path);
  bool projectFile;  // passes the acceptance rule
  bool opens;        // opens as a document
};

// Creates a database under key and runs sql in it; an empty key is passed for the file without
// one. It is closed before returning, so that the file is complete when its digest is taken and it
// is opened again.
void withTables(const QString& path, const QString& sql, const QString& key) {
  store::Database db = store::Database::open(path, key, store::OpenMode::Create);
  db.executeScript(sql);
  db.close();
}

// Keys::current() is called inside the lambdas, so the key is fetched when a case runs, after its
// TestHome exists, and not while this table is initialised at program start.
const AcceptanceCase kCases[] = {
    {"template project", [](const QString& p) { test::makeProject(p); }, true, true},
    {"table names in another case",
     [](const QString& p) { withTables(p, QStringLiteral("CREATE TABLE TJB (id INTEGER); CREATE TABLE Zjb (fy TEXT); CREATE TABLE HLB (id INTEGER); CREATE TABLE Xmb (id INTEGER); CREATE TABLE XTXX (mc TEXT, nr TEXT);"),
                                   Keys::current().project); }, true, true},
    {"no settings table", [](const QString& p) { withTables(p, QStringLiteral("CREATE TABLE tjb (id INTEGER); CREATE TABLE zjb (fy TEXT); CREATE TABLE hlb (id INTEGER); CREATE TABLE xmb (id INTEGER);"), Keys::current().project); }, true, false},
    {"no xmb (it would open as an empty project)",
     [](const QString& p) { withTables(p, QStringLiteral("CREATE TABLE tjb (id INTEGER); CREATE TABLE zjb (fy TEXT); CREATE TABLE hlb (id INTEGER); CREATE TABLE xtxx (mc TEXT, nr TEXT);"), Keys::current().project); }, false, false},
    {"no hlb (refused at opening, not at the first recalculation)",
     [](const QString& p) { withTables(p, QStringLiteral("CREATE TABLE tjb (id INTEGER); CREATE TABLE zjb (fy TEXT); CREATE TABLE xtxx (mc TEXT, nr TEXT);"), Keys::current().project); }, false, false},
    {"no tjb", [](const QString& p) { withTables(p, QStringLiteral("CREATE TABLE zjb (fy TEXT); CREATE TABLE xtxx (mc TEXT, nr TEXT);"), Keys::current().project); }, false, false},
    {"no zjb", [](const QString& p) { withTables(p, QStringLiteral("CREATE TABLE tjb (id INTEGER); CREATE TABLE xtxx (mc TEXT, nr TEXT);"), Keys::current().project); }, false, false},
    {"only engine-named look-alikes",
     [](const QString& p) { withTables(p, QStringLiteral("CREATE TABLE MSystjb (id INTEGER); CREATE TABLE USyszjb (fy TEXT);"), Keys::current().project); }, false, false},
    {"another key", [](const QString& p) { withTables(p, QStringLiteral("CREATE TABLE tjb (id INTEGER); CREATE TABLE zjb (fy TEXT);"), QStringLiteral("OTHERKEY01")); }, false, false},
    {"no key at all", [](const QString& p) { withTables(p, QStringLiteral("CREATE TABLE tjb (id INTEGER); CREATE TABLE zjb (fy TEXT);"), QString()); }, false, false},
    {"not a database",
     [](const QString& p) {
       // 8192 bytes of one letter, so that the refusal rests on the content and not on the length;
       // the next case covers length zero.
       QFile f(p);
       f.open(QIODevice::WriteOnly);
       f.write(QByteArray(8192, 'z'));
     }, false, false},
    {"empty file",
     [](const QString& p) {
       QFile f(p);
       // Opening for writing is enough to create the file with no bytes in it.
       f.open(QIODevice::WriteOnly);
     }, false, false},
};

}  // namespace

// The rule covers more than the two tables in the test's name: the case with tjb, zjb, hlb and
// xtxx but without xmb is refused as well.
TEST(ProjectFileAcceptance, OpensOnlyKeyedFilesWithTjbAndZjb) {
  for (const AcceptanceCase& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new home for each case lets them all use the same file name without finding the file or
    // working copy of the case before.
    TestHome home;
    const QString path = home.file(QStringLiteral("我的工程文件/样例.qzgl"));
    // The folder has to exist first, because a maker that writes through QFile creates the file
    // but not its parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    c.make(path);
    // Taken before isProjectFile runs, so the comparison at the end covers the check as well as
    // the opening.
    const QByteArray before = digest(path);

    EXPECT_EQ(isProjectFile(path), c.projectFile);

    AppState app;
    const auto r = test::openInto(app, 0, path);
    if (c.opens) {
      EXPECT_EQ(r.status, ProjectOpening::Status::Opened);
      // gcfile holds the path of the project itself, although the slot works on the working copy.
      EXPECT_EQ(app.slot(0).gcfile, path);
      EXPECT_TRUE(app.slot(0).gcdb.isOpen());
    } else {
      EXPECT_EQ(r.status, ProjectOpening::Status::Refused);
      EXPECT_EQ(r.message, QStringLiteral("工程文件格式不对，请与当地代理商联系！"));
      EXPECT_FALSE(app.slot(0).gcdb.isOpen());
      EXPECT_TRUE(app.slot(0).gcfile.isEmpty());
      EXPECT_FALSE(QFileInfo::exists(workingCopyPath(path))) << "a refused file leaves no working copy";
      // The .origin file that goes with a working copy must not stay behind alone either.
      EXPECT_FALSE(QFileInfo::exists(workingCopyPath(path) + QStringLiteral(".origin")));
      EXPECT_EQ(digest(path), before) << "the refused file is not touched";
    }
  }
}

TEST(ProjectFileAcceptance, MissingFileIsReported) {
  TestHome home;
  AppState app;
  // The path leads to nothing, which gives a message of its own and not the one about a wrong
  // format.
  const auto r = test::openInto(app, 0, home.file(QStringLiteral("我的工程文件/没有.qzgl")));
  EXPECT_EQ(r.status, ProjectOpening::Status::Refused);
  EXPECT_EQ(r.message, QStringLiteral("当前要打开的工程文件不存在!"));
}

// A folder or a named pipe given as the project is no project file, not a missing one; the pipe is
// never read (that would hold the program up) and stays a pipe.
TEST(ProjectFileAcceptance, FoldersAndPipesAreNoProjectFiles) {
  TestHome home;
  const QString folder = home.file(QStringLiteral("我的工程文件/文件夹.qzgl"));
  const QString pipe = home.file(QStringLiteral("我的工程文件/管道.qzgl"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // Nobody holds the other end of the pipe. A plain blocking open for reading would wait for a
  // writer, so reading it by mistake would hang this test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  for (const QString& path : {folder, pipe}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_FALSE(isProjectFile(path));
    AppState app;
    const auto r = test::openInto(app, 0, path);
    EXPECT_EQ(r.status, ProjectOpening::Status::Refused);
    EXPECT_EQ(r.message, formatMessage());
    EXPECT_FALSE(QFileInfo::exists(workingCopyPath(path)));
  }
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // No regular file is there, yet something still exists under the name: together these two lines
  // show that the pipe was not replaced by a file.
  EXPECT_FALSE(QFileInfo(pipe).isFile());
  EXPECT_TRUE(QFileInfo::exists(pipe));
}

TEST(ProjectFileAcceptance, WithoutKeySettingsNothingOpensAndTheFileIsKept) {
  TestHome home;
  // Made while the keys are still there, so the file itself is a good project and the refusal
  // below comes from the absent key settings alone.
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/无钥.qzgl")));
  const QByteArray before = digest(path);
  QFile::remove(home.file(QStringLiteral("keys.ini")));
  // The keys are held in memory, so after removing keys.ini they have to be read again for the
  // removal to take effect.
  Keys::reload();
  EXPECT_FALSE(isProjectFile(path));
  AppState app;
  const auto r = test::openInto(app, 0, path);
  EXPECT_EQ(r.status, ProjectOpening::Status::Refused);
  EXPECT_EQ(r.message, formatMessage());
  EXPECT_FALSE(QFileInfo::exists(workingCopyPath(path)));
  EXPECT_EQ(digest(path), before);
  Keys::reload();
}

TEST(ProjectFileSettings, RowsAreReadAndWrittenByPosition) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("a.qzgl")));
  store::Database db = test::openKeyed(path);
  EXPECT_EQ(readSetting(db, QStringLiteral("定额库")), QStringLiteral("公路工程预算定额2007"));
  EXPECT_TRUE(hasSetting(db, QStringLiteral("密码")));
  // An empty value and a missing row are two states: hasSetting is true here and false for 新键
  // below.
  EXPECT_TRUE(readSetting(db, QStringLiteral("密码")).isEmpty());
  EXPECT_FALSE(hasSetting(db, QStringLiteral("新键")));

  writeSetting(db, QStringLiteral("新键"), QStringLiteral("卵石"));
  writeSetting(db, QStringLiteral("小数位"), QStringLiteral("0.000"));
  EXPECT_EQ(readSetting(db, QStringLiteral("新键")), QStringLiteral("卵石")) << "a missing row is added";
  EXPECT_EQ(readSetting(db, QStringLiteral("小数位")), QStringLiteral("0.000"));
  // A second row with the same mc would leave it open which of the two readSetting returns, so the
  // update must not insert.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM xtxx WHERE mc='小数位'")).toInt(), 1) << "an existing row is updated";

  // A table whose columns carry other names is still read by position.
  store::Database other = store::Database::open(home.file(QStringLiteral("b.qzgl")), QString(), store::OpenMode::Create);
  // Here the columns are called key and value instead of mc and nr. The first is taken as the name
  // and the second as the value, so a query that spelled out mc or nr would fail on this table.
  other.executeScript(QStringLiteral("CREATE TABLE xtxx (key TEXT, value TEXT); INSERT INTO xtxx VALUES ('密码', 'abc');"));
  EXPECT_EQ(readSetting(other, QStringLiteral("密码")), QStringLiteral("abc"));
}
