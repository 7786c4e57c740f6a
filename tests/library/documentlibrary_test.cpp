/*
 * Checks how a library file becomes the library of a document. opendek opens a file, verifies it
 * and fills the document slot with the connection, the table names and the system names; a refused
 * file must leave the slot as it was. On top of that, switchLibrary changes the library of the
 * current document by name, and choosePriceList moves the slot to another pair of quota and
 * material tables. Most tests use a slot of their own, but the switching test goes through the
 * process-wide AppState, which the fixture therefore resets after each test.
 */
#include "library/documentlibrary.h"
#include "library/quotalibrary.h"

#include "shell/appstate.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace ostrel;
using namespace ostrel::library;

namespace {

class DocumentLibraryTest : public ::testing::Test {
 protected:
  DocumentLibraryTest() = default;
  // AppState outlives the test, so a current document or an open library left in it would leak
  // into the next one. The body runs before home_ is destroyed, so the slots give up their
  // libraries while the temporary files still exist.
  ~DocumentLibraryTest() override {
    AppState& app = AppState::instance();
    app.dqgc.reset();
    for (DocSlot& s : app.docslots) {
      // The assignment replaces the whole slot, including its link to the application, which is
      // why program is set again right after it.
      s = DocSlot();
      s.program = &app;
    }
  }

  // A library file whose tables are given by a script.
  QString makeFile(const QString& name, const QString& script, const QString& key) {
    const QString path = libraryPath(name);
    // The key is a parameter so that a test can also make a file which the current library key
    // does not open.
    store::Database db = store::Database::open(path, key, store::OpenMode::Create);
    db.executeScript(script);
    // Closed before the path is returned, so the code under test opens the finished file through a
    // connection of its own.
    db.close();
    return path;
  }

  test::TestHome home_;
};

TEST_F(DocumentLibraryTest, OpeningAUsableLibrarySetsTheDocumentsLibraryValues) {
  DocSlot doc;
  // A value left from an earlier price list. Opening a library has to put the slot back on the
  // base tables, which the check for "deb" below relies on.
  doc.detable = QStringLiteral("deb2");
  const OpenedLibrary opened = opendek(doc, libraryPath(QStringLiteral("公路工程预算定额2007")));
  ASSERT_TRUE(opened.opened);
  EXPECT_TRUE(opened.message.isEmpty());
  EXPECT_TRUE(doc.dedb.isOpen());
  // dekmc is the file's name without folder and extension, while xtmc is the system name stored
  // inside the library. The two differ here by the brackets around 2007.
  EXPECT_EQ(doc.dekmc, QStringLiteral("公路工程预算定额2007"));
  EXPECT_EQ(doc.detable, QStringLiteral("deb"));
  EXPECT_EQ(doc.cjtable, QStringLiteral("cjb"));
  EXPECT_EQ(doc.deqz, QStringLiteral("部07"));
  EXPECT_EQ(doc.xtmc, QStringLiteral("公路工程预算定额(2007)"));
  EXPECT_EQ(doc.xtmc0, QStringLiteral("公路工程预算定额(2007)"));
  EXPECT_TRUE(opened.hasCatalogue);
  ASSERT_EQ(opened.priceLists.size(), 1u);
  // Number 0 marks the price list of the base tables deb and cjb, which carry no suffix.
  EXPECT_EQ(opened.priceLists[0].bh, 0);
  EXPECT_EQ(opened.priceLists[0].demc, QStringLiteral("部颁2007基价"));
  EXPECT_FALSE(opened.installation);
}

TEST_F(DocumentLibraryTest, TableNamesAreAcceptedInAnyCaseAndTheCatalogueIsOptional) {
  const QString path = makeFile(QStringLiteral("小写表名"),
                                QStringLiteral("CREATE TABLE deb (id INTEGER, deh TEXT); CREATE TABLE cjb (cjid TEXT);"
                                               "CREATE TABLE xtb (id INTEGER, a TEXT, b TEXT, c TEXT, d TEXT, QuotaPrefix TEXT, xtmc1 TEXT);"
                                               "INSERT INTO xtb VALUES (1, NULL, NULL, NULL, NULL, 'SX', '山西2009');"),
                                Keys::current().library);
  DocSlot doc;
  const OpenedLibrary opened = opendek(doc, path);
  ASSERT_TRUE(opened.opened);
  EXPECT_FALSE(opened.hasCatalogue);
  EXPECT_TRUE(opened.priceLists.empty());
  EXPECT_EQ(doc.xtmc, QStringLiteral("山西2009"));
}

TEST_F(DocumentLibraryTest, FilesThatAreNoUsableLibraryAreRefusedAndTheDocumentKeepsItsLibrary) {
  // cjb1 alone must not pass for the material table: the name has to match as a whole, not just at
  // its beginning.
  const QString noCjb = makeFile(QStringLiteral("缺材料表"), QStringLiteral("CREATE TABLE DEB (deh TEXT); CREATE TABLE cjb1 (cjid TEXT);"),
                                 Keys::current().library);
  const QString wrongKey = makeFile(QStringLiteral("别的密码"), QStringLiteral("CREATE TABLE DEB (deh TEXT); CREATE TABLE CJB (cjid TEXT);"),
                                    QStringLiteral("XX-YY-0000"));
  // A catalogue that cannot be listed in stored order: the file opens but cannot be read.
  const QString unreadable = makeFile(QStringLiteral("目录损坏"),
                                      QStringLiteral("CREATE TABLE DEB (deh TEXT); CREATE TABLE CJB (cjid TEXT);"
                                                     "CREATE TABLE 定额目录 (bh INTEGER PRIMARY KEY, demc TEXT) WITHOUT ROWID;"),
                                      Keys::current().library);
  const QString text = libraryPath(QStringLiteral("文本"));
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("这不是定额库");
  }

  DocSlot doc;
  // The document needs a working library first, so that each refusal has something it could
  // wrongly replace.
  ASSERT_TRUE(opendek(doc, libraryPath(QStringLiteral("公路工程预算定额2007"))).opened);
  const QString kept = doc.dedb.path();
  // The last path names a file that does not exist. All five causes give the same message, so a
  // caller cannot tell them apart by the text.
  for (const QString& path : {noCjb, wrongKey, unreadable, text, libraryPath(QStringLiteral("不存在"))}) {
    const OpenedLibrary refused = opendek(doc, path);
    EXPECT_FALSE(refused.opened) << path.toStdString();
    EXPECT_EQ(refused.message, QStringLiteral("定额文件格式不对，请与当地代理商联系！"));
    EXPECT_EQ(doc.dedb.path(), kept);
    EXPECT_TRUE(doc.dedb.isOpen());
    EXPECT_EQ(doc.dekmc, QStringLiteral("公路工程预算定额2007"));
  }
}

// The library window takes a file only when it is a library: an empty file (which the engine would
// open as an empty database), text or a damaged file is refused with the system's message and the
// file's path, never with the engine's own words.
TEST_F(DocumentLibraryTest, TheLibraryWindowRefusesFilesThatAreNoLibrary) {
  const QString empty = libraryPath(QStringLiteral("空"));
  // Opening for writing creates the file, and the temporary QFile closes it at the end of the
  // statement, leaving zero bytes.
  QFile(empty).open(QIODevice::WriteOnly);
  const QString text = libraryPath(QStringLiteral("文本"));
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  const QString noCjb = makeFile(QStringLiteral("缺材料表"), QStringLiteral("CREATE TABLE DEB (deh TEXT);"), Keys::current().library);
  for (const QString& path : {empty, text, noCjb}) {
    try {
      QuotaLibrary::openUsable(path);
      // Reached only when openUsable did not throw, so an accepted file fails the test.
      ADD_FAILURE() << path.toStdString();
    } catch (const store::StoreError& e) {
      // Unlike the message from opendek, this one adds the path on a second line, written with the
      // platform's separators.
      EXPECT_EQ(e.message(), QStringLiteral("定额文件格式不对，请与当地代理商联系！\n") + QDir::toNativeSeparators(path));
    }
  }
  EXPECT_EQ(QFileInfo(empty).size(), 0) << "the refused file is left as it was";
  // A good library must still pass, otherwise a check that refuses everything would satisfy the
  // loop above.
  EXPECT_TRUE(QuotaLibrary::openUsable(libraryPath(QStringLiteral("公路工程预算定额2007"))).isUsable());
}

TEST_F(DocumentLibraryTest, TheFirstSystemNameIsKeptWhenAnotherLibraryIsOpened) {
  const QString other = makeFile(QStringLiteral("安装工程2010"),
                                 QStringLiteral("CREATE TABLE DEB (deh TEXT); CREATE TABLE CJB (cjid TEXT);"
                                                "CREATE TABLE xtb (id INTEGER, a TEXT, b TEXT, c TEXT, d TEXT, QuotaPrefix TEXT, xtmc1 TEXT);"
                                                "INSERT INTO xtb VALUES (1, NULL, NULL, NULL, NULL, 'AZ', '安装2010');"),
                                 Keys::current().library);
  DocSlot doc;
  ASSERT_TRUE(opendek(doc, libraryPath(QStringLiteral("公路工程预算定额2007"))).opened);
  const OpenedLibrary opened = opendek(doc, other);
  ASSERT_TRUE(opened.opened);
  EXPECT_TRUE(opened.installation);
  EXPECT_EQ(doc.xtmc, QStringLiteral("安装2010"));
  EXPECT_EQ(doc.deqz, QStringLiteral("AZ"));
  // xtmc0 keeps the system name of the first library the document opened, while xtmc, deqz and
  // dekmc follow the latest one. Code that overwrites xtmc0 on every opening would lose the
  // original system.
  EXPECT_EQ(doc.xtmc0, QStringLiteral("公路工程预算定额(2007)"));
  EXPECT_EQ(doc.dekmc, QStringLiteral("安装工程2010"));
}

TEST_F(DocumentLibraryTest, ALibraryIsSharedByTheCopiesOfTheDocumentsConnection) {
  DocSlot doc;
  ASSERT_TRUE(opendek(doc, libraryPath(QStringLiteral("公路工程预算定额2007"))).opened);
  // Copying the database object shares the connection and opens no second one. Equal handles prove
  // it.
  const store::Database paneCopy = doc.dedb;
  EXPECT_EQ(paneCopy.handle(), doc.dedb.handle());
}

TEST_F(DocumentLibraryTest, TheLibraryBoxSwitchesByExactFileIdentity) {
  AppState& app = AppState::instance();
  // "公路工程预算定额" is a part of the name of the library the document has open: it is still
  // another library and the box switches to it.
  ASSERT_TRUE(QFile::copy(libraryPath(QStringLiteral("公路工程预算定额2007")), libraryPath(QStringLiteral("公路工程预算定额"))));
  // switchLibrary works on the current document, so dqgc has to name slot 1 before the calls below
  // can have an effect.
  app.dqgc = 1;
  DocSlot& doc = app.slot(1);
  ASSERT_TRUE(opendek(doc, libraryPath(QStringLiteral("公路工程预算定额2007"))).opened);

  EXPECT_FALSE(switchLibrary(app, QStringLiteral("公路工程预算定额2007")).has_value()) << "the same file is not opened again";
  // Paths are compared after normalising, so a detour through ".." and "." still names the same
  // file.
  EXPECT_TRUE(isDocumentLibrary(doc, home_.file(QStringLiteral("定额文件/../定额文件/./公路工程预算定额2007.gde"))));
  EXPECT_FALSE(isDocumentLibrary(doc, libraryPath(QStringLiteral("公路工程预算定额"))));
  EXPECT_FALSE(switchLibrary(app, QStringLiteral("没有这个库")).has_value());
  // The box takes a plain library name. This text would lead to an existing library, but it
  // contains a path and is refused.
  EXPECT_FALSE(switchLibrary(app, QStringLiteral("../定额文件/公路工程预算定额")).has_value());

  const auto switched = switchLibrary(app, QStringLiteral("公路工程预算定额"));
  // An empty optional means that no opening was tried. When one was tried, the result inside still
  // has to be asked whether it succeeded.
  ASSERT_TRUE(switched.has_value());
  EXPECT_TRUE(switched->opened);
  EXPECT_EQ(doc.dekmc, QStringLiteral("公路工程预算定额"));

  app.dqgc.reset();
  EXPECT_FALSE(switchLibrary(app, QStringLiteral("公路工程预算定额2007")).has_value()) << "no document is current";
}

TEST_F(DocumentLibraryTest, ARegionalPriceListSelectsItsTablePair) {
  DocSlot doc;
  ASSERT_TRUE(opendek(doc, libraryPath(QStringLiteral("公路工程预算定额2007"))).opened);
  // The catalogue entry alone is not enough: number 2 leads to deb2 and cjb2, and the choice is
  // refused, with the old pair kept, until both tables exist.
  doc.dedb.execute(QStringLiteral("INSERT INTO 定额目录 (bh, demc) VALUES (2, '广东地区')"));
  EXPECT_FALSE(choosePriceList(doc, QStringLiteral("广东地区"))) << "the library has no deb2/cjb2 yet";
  EXPECT_EQ(doc.detable, QStringLiteral("deb"));

  // The tables are created with different letter case, but the slot afterwards holds the
  // lower-case names, so the search for them must ignore case.
  doc.dedb.executeScript(QStringLiteral("CREATE TABLE deb2 (id INTEGER, deh TEXT); CREATE TABLE CJB2 (cjid TEXT);"));
  EXPECT_TRUE(choosePriceList(doc, QStringLiteral("广东地区")));
  EXPECT_EQ(doc.detable, QStringLiteral("deb2"));
  EXPECT_EQ(doc.cjtable, QStringLiteral("cjb2"));
  EXPECT_TRUE(choosePriceList(doc, QStringLiteral("部颁2007基价")));
  EXPECT_EQ(doc.detable, QStringLiteral("deb"));
  EXPECT_EQ(doc.cjtable, QStringLiteral("cjb"));
  // A name missing from the catalogue is refused and the pair chosen last stays in force.
  EXPECT_FALSE(choosePriceList(doc, QStringLiteral("福建地区")));
  EXPECT_EQ(doc.detable, QStringLiteral("deb"));
}

// Both functions apply the same number, so the quotas and the materials of one price list come
// from matching tables.
TEST(PriceListTables, NumberZeroIsTheBaseTablesOthersTakeTheNumberAsSuffix) {
  EXPECT_EQ(quotaTableName(0), QStringLiteral("deb"));
  EXPECT_EQ(materialTableName(0), QStringLiteral("cjb"));
  EXPECT_EQ(quotaTableName(3), QStringLiteral("deb3"));
  EXPECT_EQ(materialTableName(3), QStringLiteral("cjb3"));
}

}  // namespace
