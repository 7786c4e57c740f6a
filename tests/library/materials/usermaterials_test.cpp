/*
 * Exercises the user's own material library: its chapter tree, the codes given to new materials,
 * edits by column name, the copy of a material into a project database, and the files refused on
 * opening. The fixture opens the default library, and its tests change that library through its
 * methods or by SQL and then read it back. The last test stands apart, since it needs files that
 * cannot be opened as a library.
 */
#include "base/keys.h"
#include "library/materials/catalogue.h"
#include "library/materials/usermaterials.h"

#include "support/sampleproject.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace ostrel;
using namespace ostrel::library;

namespace {

class UserMaterialsTest : public ::testing::Test {
 protected:
  // openDefault is given no path, so home_ has to be declared before lib_ to be in place when this
  // runs.
  UserMaterialsTest() : lib_(UserMaterialLibrary::openDefault()) {}

  QStringList codes(const QString& chapter) const {
    QStringList out;
    for (const UserMaterial& m : lib_.list(chapter)) out << m.cjid;
    return out;
  }

  test::TestHome home_;
  UserMaterialLibrary lib_;
};

TEST_F(UserMaterialsTest, ChaptersComeByTheirSybidInTheTree) {
  ASSERT_TRUE(lib_.isOpen());
  const LibraryTree tree = userCatalogueTree(lib_.db());
  ASSERT_EQ(tree.size(), 8u);
  EXPECT_EQ(tree[2].text, QStringLiteral("机制砂石"));
  EXPECT_EQ(tree[2].data.toString(), QStringLiteral("111"));
  EXPECT_EQ(tree[2].parent, 1);
  // Two chapters of one title are told apart by their sybid.
  lib_.db().execute(QStringLiteral("INSERT INTO cjsyb (id, sybid, lb, NodeId, btm) VALUES (9, '22', 3, 2, '标志标线')"));
  const LibraryTree twice = userCatalogueTree(lib_.db());
  EXPECT_EQ(twice.back().data.toString(), QStringLiteral("22"));
  EXPECT_EQ(lib_.chapter(QStringLiteral("22"))->lb, 3);
  EXPECT_EQ(lib_.chapter(QStringLiteral("21"))->lb, 2);
}

// A code is B, the chapter's sybid and a number of at least two digits: chapter 11 gives B1101,
// chapter 2 gives B201.
TEST_F(UserMaterialsTest, CodesNeverRepeatAfterADeletion) {
  // Chapter 11 holds B1101 and B1102: the next code is B1103.
  EXPECT_EQ(codes(QStringLiteral("11")), (QStringList{QStringLiteral("B1101"), QStringLiteral("B1102")}));
  const UserMaterial third = lib_.addToChapter(QStringLiteral("11"));
  EXPECT_EQ(third.cjid, QStringLiteral("B1103"));
  EXPECT_EQ(third.cjlb, 2) << "the chapter's category";
  // Deleting B1102 leaves two materials; the count would give B1103 again, which is taken.
  lib_.remove(lib_.list(QStringLiteral("11"))[1].id);
  EXPECT_EQ(lib_.addToChapter(QStringLiteral("11")).cjid, QStringLiteral("B1104"));
  EXPECT_EQ(lib_.addToChapter(QStringLiteral("2")).cjid, QStringLiteral("B201")) << "an empty chapter starts at 1";
}

// update reports a bad number and an unknown column in the same way, by returning false. The
// refused dedj is still 0 at the end, so nothing of the typed text was stored.
TEST_F(UserMaterialsTest, TypedNumbersAreCheckedAndColumnsNamed) {
  const UserMaterial m = lib_.addToChapter(QStringLiteral("12"));
  EXPECT_TRUE(lib_.update(m.id, QStringLiteral("mc"), QStringLiteral("波形护栏板")));
  EXPECT_TRUE(lib_.update(m.id, QStringLiteral("scdj"), QStringLiteral("156.5")));
  EXPECT_FALSE(lib_.update(m.id, QStringLiteral("dedj"), QStringLiteral("一百"))) << "not a number: refused";
  EXPECT_FALSE(lib_.update(m.id, QStringLiteral("sybh; DROP TABLE cjb"), QStringLiteral("1"))) << "no such column";
  const auto stored = lib_.find(m.id);
  EXPECT_EQ(stored->mc, QStringLiteral("波形护栏板"));
  EXPECT_DOUBLE_EQ(stored->scdj, 156.5);
  EXPECT_DOUBLE_EQ(stored->dedj, 0);
}

TEST_F(UserMaterialsTest, AProjectTakesTheMaterialIntoItsResourceTable) {
  store::Database gc = test::makeSampleProject(home_);
  // The category comes from the project's own content line in hlb once there is one, here 5;
  // without one it is 2.
  EXPECT_EQ(projectCategory(gc, QStringLiteral("B1101")), 2) << "no content line has it";
  gc.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, cjlb) VALUES (4, 2, 'B1101', 5)"));
  EXPECT_EQ(projectCategory(gc, QStringLiteral("B1101")), 5);

  // m is a copy, so the new price below changes neither the library nor the project until it is
  // stored again.
  UserMaterial m = lib_.list(QStringLiteral("11"))[0];
  storeInProject(gc, m);
  m.scdj = 50;
  // Storing a code the project already has updates its row: the count stays 1 and the price
  // becomes 50.
  storeInProject(gc, m);
  EXPECT_EQ(gc.scalar(QStringLiteral("SELECT count(*) FROM cjb WHERE cjid = 'B1101'")).toInt(), 1);
  EXPECT_DOUBLE_EQ(gc.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = 'B1101'")).toDouble(), 50);
  EXPECT_EQ(gc.scalar(QStringLiteral("SELECT mc FROM cjb WHERE cjid = 'B1101'")).toString(), QStringLiteral("天然砂砾"));
}

// A folder, an empty file, bytes of no database or a database of other tables in the library's
// place: refused with a message that names the file and what is wrong, not the engine's words.
TEST(UserMaterialFiles, FilesThatAreNoLibraryAreNamed) {
  test::TestHome home;
  QTemporaryDir dir;
  const auto write = [&dir](const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // The file object closes as the lambda returns, so the bytes are on disk before the path is
    // opened as a library.
    return path;
  };
  const QString folder = dir.filePath(QStringLiteral("文件夹.clk"));
  QDir().mkpath(folder);
  const QString other = dir.filePath(QStringLiteral("别的库.clk"));
  // A real database created with the library key but holding only table t. It gets the same
  // message as the file of meaningless bytes. The temporary closes at the end of this statement,
  // before the file is tried.
  store::Database::open(other, Keys::current().library, store::OpenMode::Create).execute(QStringLiteral("CREATE TABLE t (a)"));
  struct Case {
    QString path;
    const char* says;
  };
  const Case cases[] = {
      {folder, "是文件夹，不是材料库文件！"},
      {write("空.clk", {}), "是空文件，不是材料库文件！"},
      {write("乱码.clk", QByteArray(4096, '\x5a')), "已损坏或不是材料库文件！"},
      {other, "已损坏或不是材料库文件！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    try {
      UserMaterialLibrary::open(c.path);
      // Without this line an open that succeeds would pass unnoticed, because the message check
      // runs only in the handler.
      ADD_FAILURE() << "opened";
    } catch (const store::StoreError& e) {
      // The path is shown with the platform's own separators, so the expected text has to convert
      // it as well.
      EXPECT_EQ(e.message(), QStringLiteral("用户补充材料库[%1]").arg(QDir::toNativeSeparators(c.path)) + QString::fromUtf8(c.says));
    }
  }
  EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("空.clk"))).size(), 0) << "the refused file is left as it was";
}

}  // namespace
