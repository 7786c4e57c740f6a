/*
 * Checks how a project's password is hashed, stored and asked for. The first test works on strings
 * alone; the others make a keyed project, set its 密码 row in xtxx and go through ProjectPassword or
 * a whole opening with scripted answers. The row may hold a salted hash, a plain value, nothing at
 * all, or be absent, and these states are followed through checking, replacement and the prompt.
 * The last test follows the working copy when the user gives up, where the outcome depends on
 * whether that copy was fresh or left behind by an earlier run.
 */
#include "shell/documentfixture.h"

#include "document/files/workingcopy.h"
#include "document/password.h"
#include "document/projectfile.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::document;
using ostrel::test::TestHome;

TEST(ProjectPasswordHash, HashesAreSaltedAndCompareExactly) {
  const QString a = hashPassword(QStringLiteral("路桥2024"));
  const QString b = hashPassword(QStringLiteral("路桥2024"));
  EXPECT_TRUE(isPasswordHash(a));
  EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$")));
  EXPECT_FALSE(a.contains(QStringLiteral("路桥2024")));
  EXPECT_NE(a, b) << "each hash has its own salt";
  EXPECT_TRUE(verifyPassword(a, QStringLiteral("路桥2024")));
  EXPECT_TRUE(verifyPassword(b, QStringLiteral("路桥2024")));
  EXPECT_FALSE(verifyPassword(a, QStringLiteral("路桥2025")));
  EXPECT_FALSE(verifyPassword(hashPassword(QStringLiteral("Abc")), QStringLiteral("abc"))) << "letter case counts";
  EXPECT_FALSE(verifyPassword(a, QString()));
  // A plain value of an older file is compared as it is.
  EXPECT_TRUE(verifyPassword(QStringLiteral("Abc"), QStringLiteral("Abc")));
  EXPECT_FALSE(verifyPassword(QStringLiteral("Abc"), QStringLiteral("ABC")));
  EXPECT_FALSE(verifyPassword(QString(), QString())) << "an empty value is no password";
  // The scheme name and the right number of $ signs are not enough: x, y and z are no usable field
  // values.
  EXPECT_FALSE(isPasswordHash(QStringLiteral("pbkdf2-sha256$x$y$z")));
  EXPECT_FALSE(isPasswordHash(QStringLiteral("123456")));
  // A file may carry a value of the hash's shape that would take hours to check: it is no hash.
  QStringList parts = a.split(QLatin1Char('$'));
  // Splitting at $ puts the scheme name in parts[0] and the round count in parts[1]. Two billion
  // rounds have to be refused from the text alone: if verifyPassword started the derivation, this
  // test would run on instead of failing.
  parts[1] = QStringLiteral("2000000000");
  EXPECT_FALSE(isPasswordHash(parts.join(QLatin1Char('$'))));
  EXPECT_FALSE(verifyPassword(parts.join(QLatin1Char('$')), QStringLiteral("路桥2024")));
  // Split again from a, so that the round count is valid once more and the oversized field is the
  // sole reason for refusal.
  parts = a.split(QLatin1Char('$'));
  // A PBKDF2 result of 4096 bytes takes 128 SHA-256 blocks of 32 bytes, each at the full round
  // count, so a long result multiplies the work just as a high count does.
  parts[3] = QString::fromLatin1(QByteArray(4096, 'h').toBase64());
  EXPECT_FALSE(isPasswordHash(parts.join(QLatin1Char('$'))));
}

TEST(ProjectPasswordFile, WritersStoreAHashAndOnlyIntoAnExistingRow) {
  TestHome home;
  store::Database db = test::openKeyed(test::makeProject(home.file(QStringLiteral("a.qzgl"))));
  ASSERT_TRUE(ProjectPassword::write(db, QStringLiteral("s3cret")));
  // Kept for the comparison after the checks. Hashing the same password again would take a new
  // salt and give another text, so a rewrite would show.
  const QString stored = readSetting(db, QStringLiteral("密码"));
  EXPECT_TRUE(isPasswordHash(stored));
  ProjectPassword pw(db);
  EXPECT_TRUE(pw.isSet());
  EXPECT_FALSE(pw.check(QStringLiteral("S3cret")));
  EXPECT_TRUE(pw.check(QStringLiteral("s3cret")));
  EXPECT_EQ(readSetting(db, QStringLiteral("密码")), stored) << "a hash is not rewritten by a check";

  // Writing an empty password succeeds and leaves the row in place; it is the empty value that
  // counts as not set.
  ASSERT_TRUE(ProjectPassword::write(db, QString()));
  EXPECT_FALSE(ProjectPassword(db).isSet()) << "an empty password removes the prompt";

  // With the row gone, write returns false and adds none, unlike writeSetting, which inserts a
  // missing row.
  db.execute(QStringLiteral("DELETE FROM xtxx WHERE mc='密码'"));
  EXPECT_FALSE(ProjectPassword::write(db, QStringLiteral("x")));
  EXPECT_FALSE(hasSetting(db, QStringLiteral("密码")));
}

TEST(ProjectPasswordFile, LegacyPlainValueIsAcceptedOnceAndReplacedByItsHash) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("我的工程文件/旧.qzgl")),
                                         QStringLiteral("UPDATE xtxx SET nr='Qiao88' WHERE mc='密码';"));
  AppState app;
  int asked = 0;
  // The first answer differs from the stored value in letter case and is refused, the second opens
  // the project. Both belong to one prompt, so asked ends at 1 and not 2.
  const auto r = test::openInto(app, 0, path, test::typing({QStringLiteral("qiao88"), QStringLiteral("Qiao88")}, &asked));
  ASSERT_EQ(r.status, ProjectOpening::Status::Opened);
  EXPECT_EQ(asked, 1);
  const QString stored = readSetting(app.slot(0).gcdb, QStringLiteral("密码"));
  EXPECT_TRUE(isPasswordHash(stored)) << "the plain value is gone from the working copy";
  EXPECT_TRUE(verifyPassword(stored, QStringLiteral("Qiao88")));
  EXPECT_FALSE(ProjectPassword(app.slot(0).gcdb).check(QStringLiteral("pbkdf2-sha256"))) << "the stored hash is no password";
}

TEST(ProjectPasswordFile, ThePlainPasswordOfAFileThatCannotBeWrittenStillOpensIt) {
  TestHome home;
  const QString path = test::makeProject(home.file(QStringLiteral("只读.qzgl")), QStringLiteral("UPDATE xtxx SET nr='Lu7' WHERE mc='密码';"));
  // Read-only mode rules out replacing the plain value by its hash, so check has to give its
  // answer without depending on that write.
  store::Database db = store::Database::open(path, Keys::current().project, store::OpenMode::ReadOnly);
  ProjectPassword pw(db);
  EXPECT_FALSE(pw.check(QStringLiteral("lu7")));
  EXPECT_TRUE(pw.check(QStringLiteral("Lu7")));
  EXPECT_EQ(readSetting(db, QStringLiteral("密码")), QStringLiteral("Lu7")) << "replaced by its hash at a later opening";
}

TEST(ProjectPasswordFile, OpeningAsksOnlyWhenAPasswordIsSet) {
  TestHome home;
  AppState app;
  int asked = 0;
  const QString plain = test::makeProject(home.file(QStringLiteral("我的工程文件/无密码.qzgl")));
  ASSERT_EQ(test::openInto(app, 0, plain, test::typing({}, &asked)).status, ProjectOpening::Status::Opened);
  EXPECT_EQ(asked, 0) << "an empty 密码 row asks nothing";

  // Opened in slot 1, beside the first document. The counter is not reset, so the 0 below covers
  // both openings.
  const QString noRow = test::makeProject(home.file(QStringLiteral("我的工程文件/无行.qzgl")), QStringLiteral("DELETE FROM xtxx WHERE mc='密码';"));
  ASSERT_EQ(test::openInto(app, 1, noRow, test::typing({}, &asked)).status, ProjectOpening::Status::Opened);
  EXPECT_EQ(asked, 0);
}

TEST(ProjectPasswordFile, GivingUpClosesTheDocumentAndKeepsOnlyWorkThatIsNotSaved) {
  TestHome home;
  const QString path = home.file(QStringLiteral("我的工程文件/加密.qzgl"));
  test::makeProject(path);
  {
    // The block ends this connection before the project is opened below.
    store::Database db = test::openKeyed(path);
    ProjectPassword::write(db, QStringLiteral("门"));
  }
  AppState app;

  // A fresh working copy is an exact copy of the project: giving up deletes it.
  auto r = test::openInto(app, 0, path, test::typing({QStringLiteral("窗")}));
  // The one scripted answer is wrong and no other follows. That ends as Cancelled, not Refused,
  // and the slot is left as if nothing had been opened.
  EXPECT_EQ(r.status, ProjectOpening::Status::Cancelled);
  EXPECT_TRUE(r.message.isEmpty()) << "no message";
  EXPECT_FALSE(app.slot(0).gcdb.isOpen());
  EXPECT_TRUE(app.slot(0).gcfile.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(workingCopyPath(path)));
  EXPECT_TRUE(isProjectFile(path)) << "the real project file is never deleted";

  // A working copy left by a crash holds unsaved work: giving up keeps it for the next try.
  r = test::openInto(app, 0, path, test::typing({QStringLiteral("门")}));
  ASSERT_EQ(r.status, ProjectOpening::Status::Opened);
  // The value 99 goes into the working copy alone; the project at path is not saved. Finding 99
  // later therefore proves that the kept copy was used.
  app.slot(0).gcdb.execute(QStringLiteral("UPDATE tjb SET gcl=99 WHERE id=1"));
  app.slot(0).gcdb.close();
  app.slot(0).worklock.reset();  // the program ends without closing the document
  test::releaseSlot(app, 0);

  // No answers at all: the user gives up at once, this time over a working copy that was there
  // before the opening.
  r = test::openInto(app, 0, path, test::typing({}));
  EXPECT_EQ(r.status, ProjectOpening::Status::Cancelled) << r.message.toStdString();
  ASSERT_TRUE(QFileInfo::exists(workingCopyPath(path)));
  // Read straight from the file on disk with the project key, as the cancelled opening leaves no
  // open database in the slot.
  EXPECT_EQ(test::openKeyed(workingCopyPath(path)).scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble(), 99.0);

  r = test::openInto(app, 0, path, test::typing({QStringLiteral("门")}));
  ASSERT_EQ(r.status, ProjectOpening::Status::Opened);
  EXPECT_EQ(app.slot(0).gcdb.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id=1")).toDouble(), 99.0) << "the unsaved work is back";
}
