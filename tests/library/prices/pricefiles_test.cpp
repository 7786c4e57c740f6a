// Price files kept outside projects: made from the sample library or as a copy, the library
// overlaid by the file, price edits with their followers, the export of the changed prices, the
// workbook import, and weighted and merged files.

#include "base/keys.h"
#include "exchange/import/xlsxtable.h"
#include "library/prices/pricefileedit.h"
#include "library/prices/pricefiles.h"
#include "library/prices/priceimport.h"
#include "library/prices/priceweighting.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include "support/sampleproject.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::library;

namespace {

// createPriceFile stores this name in xt.zy, and a session looks for its quota library by that
// stored name.
const QString kLibraryName = QStringLiteral("公路工程预算定额2007");

// Gives each test a price-file folder of its own, with helpers that read and write the files
// directly in SQL, beside the functions under test.
class PriceFilesTest : public ::testing::Test {
 protected:
  QString folder() const { return home_.file(QStringLiteral("价格文件")); }
  QString path(const QString& name) const { return folder() + QLatin1Char('/') + name + QStringLiteral(".qzjg"); }
  QString library() const { return test::sampleLibrary(home_); }

  // The name serves both as the file name and as the description mc. Without a basis yj is stored
  // as NULL.
  QString make(const QString& name, const QString& basis = {}) {
    const QString p = path(name);
    createPriceFile(p, library(), kLibraryName, name, basis);
    return p;
  }
  // Opens a new connection at each call, so a check sees what has been stored in the file and not
  // what a session holds in memory.
  store::Database openFile(const QString& p) const { return store::Database::open(p, Keys::current().price, store::OpenMode::ReadWrite); }
  int libraryMaterials() const {
    return store::Database::open(library(), Keys::current().library, store::OpenMode::ReadOnly).scalar(QStringLiteral("SELECT count(*) FROM CJB")).toInt();
  }
  // Gives an invalid QVariant when the code has no row, which tests use to tell an absent price
  // from a price of 0.
  QVariant price(const QString& p, const QString& code) const {
    return openFile(p).scalar(QStringLiteral("SELECT scdj FROM jgk WHERE cjid = ?"), {code});
  }
  // jgk of a file replaced by these prices.
  void setPrices(const QString& p, const std::vector<std::pair<QString, double>>& prices) {
    const store::Database db = openFile(p);
    // The old rows go first, so that the file holds exactly the given codes; weighting depends on
    // which files hold a code.
    db.execute(QStringLiteral("DELETE FROM jgk"));
    for (const auto& [code, value] : prices) db.execute(QStringLiteral("INSERT INTO jgk (cjid, scdj) VALUES (?, ?)"), {code, value});
  }

  test::TestHome home_;
};

TEST_F(PriceFilesTest, MadeFromTheLibraryWithEveryMaterialAndOneDescription) {
  const QString p = make(QStringLiteral("2017年1季度信息价"));
  const store::Database db = openFile(p);
  // One jgk row for each row of the library's CJB, while jgsy, the table of alternative prices,
  // starts empty.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM jgk")).toInt(), libraryMaterials());
  EXPECT_EQ(val(db.scalar(QStringLiteral("SELECT scdj FROM jgk WHERE cjid = '833'"))), 420) << "the library's market price";
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM jgsy")).toInt(), 0);
  const auto xt = db.query(QStringLiteral("SELECT mc, yj, Version, zy FROM xt"));
  ASSERT_EQ(xt.size(), 1u);
  EXPECT_EQ(xt[0][0].toString(), QStringLiteral("2017年1季度信息价"));
  EXPECT_TRUE(xt[0][1].isNull()) << "no basis typed";
  EXPECT_EQ(xt[0][2].toString(), QStringLiteral("V2.0"));
  EXPECT_EQ(xt[0][3].toString(), kLibraryName);
  // The list gives names without folder or extension. The three names other than 2017年1季度信息价 come
  // with the test home.
  EXPECT_EQ(priceFilesIn(folder()), (QStringList{QStringLiteral("2016年4季度信息价"), QStringLiteral("2017年1季度信息价"),
                                                QStringLiteral("2026年3季度信息价"), QStringLiteral("2026年4季度信息价")}));
}

TEST_F(PriceFilesTest, ALongBasisAndANameWithAQuoteAreKeptWhole) {
  const QString basis = QString(60, QChar(0x4F9D));  // 60 characters
  // The quote would end an SQL literal if the name were pasted into the statement instead of
  // bound.
  const QString name = QStringLiteral("O'Neil季度价");
  const PriceFileInfo info = readPriceFileInfo(make(name, basis));
  EXPECT_EQ(info.yj, basis) << "a basis over 50 characters is not dropped";
  EXPECT_EQ(info.mc, name);
}

TEST_F(PriceFilesTest, AFailedCreationLeavesTheTargetAsItWas) {
  // The target exists beforehand, so the test can tell an untouched file from one that was emptied
  // or half written.
  const QString p = make(QStringLiteral("旧价格"));
  // The QFile inside the lambda closes when the lambda returns, so no handle is open on the target
  // while the creation is tried.
  const QByteArray before = [&] {
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // The library path leads nowhere, so the creation fails with a StoreError.
  EXPECT_THROW(createPriceFile(p, folder() + QStringLiteral("/没有的定额库.gde"), QStringLiteral("没有"), QStringLiteral("新"), {}), store::StoreError);
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  // Hidden files are listed too, since a temporary file left behind might be one.
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
}

TEST_F(PriceFilesTest, ACopyKeepsTheSourceDescription) {
  // The source is a file that comes with the test home, so its description was not written by
  // createPriceFile in this test.
  const QString source = path(QStringLiteral("2016年4季度信息价"));
  const QString target = path(QStringLiteral("副本"));
  copyPriceFile(source, target);
  const PriceFileInfo a = readPriceFileInfo(source), b = readPriceFileInfo(target);
  EXPECT_EQ(b.mc, a.mc);
  EXPECT_EQ(b.zy, a.zy);
  EXPECT_EQ(b.yj, a.yj);
}

TEST_F(PriceFilesTest, TheLibraryOverlaidByTheFileAndPricesCarriedToFollowers) {
  const QString p = make(QStringLiteral("2017年1季度信息价"));
  {
    const store::Database db = openFile(p);
    // Code 833 has the quota price 350 and the library market price 420. A file price equal to the
    // quota price counts as no change, so the line below is unmarked and shows 420, not 350.
    db.execute(QStringLiteral("UPDATE jgk SET scdj = 350 WHERE cjid = '833'"));  // equal to the quota price
    db.execute(QStringLiteral("DELETE FROM jgk WHERE cjid = '832'"));
    // The first row names 833 in cjid1 and so follows its price. The second belongs to 833 itself
    // with no cjid1 and keeps its own price of 400.
    db.execute(QStringLiteral("INSERT INTO jgsy (cjid, cjid1, scdj, note) VALUES ('BCL001', '833', 350, '42.5级水泥'), ('833', NULL, 400, '厂家甲')"));
  }
  PriceFileSession file = PriceFileSession::open(p);
  ASSERT_TRUE(file.libraryMissing().isEmpty());
  // With 1 the session lists every library material, marked or not; with 0, further down, it lists
  // the marked ones.
  const auto all = file.lines(1);
  ASSERT_EQ(int(all.size()), libraryMaterials());
  // An unknown code yields a default PriceLine instead of failing, so a mistyped code shows up as
  // a wrong price or mark.
  const auto line = [&all](const char* code) {
    for (const PriceLine& l : all) {
      if (l.cjid == QLatin1String(code)) return l;
    }
    return PriceLine{};
  };
  EXPECT_FALSE(line("833").marked) << "the file's price equals the quota price";
  EXPECT_EQ(line("833").scdj, QStringLiteral("420")) << "the library's own price shows";
  EXPECT_FALSE(line("832").marked) << "no row in the file";
  EXPECT_TRUE(line("1").marked);
  EXPECT_EQ(line("1").scdj, QStringLiteral("92.8"));

  // setPrice returns the message for the user; an empty text means the price was stored.
  EXPECT_EQ(file.setPrice(QStringLiteral("833"), QStringLiteral("abc")), QStringLiteral("输入有误,请输入数字!"));
  EXPECT_EQ(val(price(p, QStringLiteral("833"))), 350) << "no number, nothing stored";
  // Moves 833 from 350 to 455, which must also reach the BCL001 row that follows it.
  EXPECT_TRUE(file.setPrice(QStringLiteral("833"), QStringLiteral("455")).isEmpty());
  EXPECT_TRUE(file.setPrice(QStringLiteral("832"), QStringLiteral("390")).isEmpty()) << "a code without a row gets one";
  EXPECT_EQ(val(price(p, QStringLiteral("832"))), 390);
  const auto alternatives = file.alternatives(QStringLiteral("BCL001"));
  ASSERT_EQ(alternatives.size(), 1u);
  EXPECT_EQ(alternatives[0].scdj, QStringLiteral("455")) << "the row following 833 took its price";
  EXPECT_EQ(file.alternatives(QStringLiteral("833"))[0].scdj, QStringLiteral("400")) << "833's own alternative is not a follower";

  // 455 differs from the quota price 350, so 833 is now marked and shows the file's price instead
  // of the library's.
  const auto changed = file.lines(0);
  EXPECT_TRUE(std::all_of(changed.begin(), changed.end(), [](const PriceLine& l) { return l.marked; }));
  EXPECT_TRUE(std::any_of(changed.begin(), changed.end(), [](const PriceLine& l) { return l.cjid == QLatin1String("833") && l.scdj == QLatin1String("455"); }));

  // The returned id addresses the new row in setAlternative, which refuses a text that is no
  // number in the same way as setPrice.
  const qint64 added = file.addAlternative(QStringLiteral("899"));
  EXPECT_EQ(file.setAlternative(added, AlternativeField::Scdj, QStringLiteral("九十")), QStringLiteral("输入有误,请输入数字!"));
  EXPECT_TRUE(file.setAlternative(added, AlternativeField::Scdj, QStringLiteral("96.5")).isEmpty());
  file.setBasis(QStringLiteral("湘交造价〔2017〕12号"));
  // The session is closed before the description is read, so the basis must have reached the file
  // itself.
  file.close();
  EXPECT_EQ(readPriceFileInfo(p).yj, QStringLiteral("湘交造价〔2017〕12号"));
}

TEST_F(PriceFilesTest, AFileOfAMissingLibraryIsRefusedWithTheLibrarysName) {
  const QString p = make(QStringLiteral("别的定额"));
  // The file now names a library that is not installed. Opening still succeeds; the caller has to
  // ask libraryMissing, which is empty when the library was found.
  openFile(p).execute(QStringLiteral("UPDATE xt SET zy = '公路工程预算定额2018'"));
  EXPECT_EQ(PriceFileSession::open(p).libraryMissing(), QStringLiteral("没有找到定额库,请先安装[公路工程预算定额2018]定额库"));
}

TEST_F(PriceFilesTest, TheExportHoldsTheChangedCodesOnlyAndNeverHarmsAFile) {
  const QString p = make(QStringLiteral("2017年1季度信息价"));
  // Every library code at its quota price but 1, and a code the library lacks.
  {
    const store::Database db = openFile(p);
    // Attaching the library lets one UPDATE take the quota price of each code straight from cjb.
    db.attach(library(), Keys::current().library, QStringLiteral("lib"));
    // After this code 1 is the sole library code whose price may differ from its quota price,
    // which makes the expected export short enough to write out.
    db.execute(QStringLiteral("UPDATE jgk SET scdj = (SELECT c.dedj FROM lib.cjb c WHERE c.cjid = jgk.cjid) WHERE cjid <> '1'"));
    db.execute(QStringLiteral("INSERT INTO jgk (cjid, scdj) VALUES ('外来001', 5)"));
  }
  PriceFileSession file = PriceFileSession::open(p);
  // 455 against the quota price 350 makes 833 the second changed code.
  ASSERT_TRUE(file.setPrice(QStringLiteral("833"), QStringLiteral("455")).isEmpty());
  // Counted after the price change, so any later difference would come from the export.
  const int rowsBefore = openFile(p).scalar(QStringLiteral("SELECT count(*) FROM jgk")).toInt();

  const QString target = path(QStringLiteral("导出"));
  EXPECT_TRUE(file.exportChanged(target).isEmpty());
  QStringList codes;
  for (const store::Row& r : openFile(target).query(QStringLiteral("SELECT cjid FROM jgk ORDER BY cjid"))) codes << r[0].toString();
  // Code 1 kept its market price, 833 was just changed, and 外来001 has no quota price to compare
  // with and is kept for that reason.
  EXPECT_EQ(codes, (QStringList{QStringLiteral("1"), QStringLiteral("833"), QStringLiteral("外来001")}))
      << "changed codes, and codes the library lacks";
  EXPECT_EQ(openFile(p).scalar(QStringLiteral("SELECT count(*) FROM jgk")).toInt(), rowsBefore) << "the open file is untouched";
  EXPECT_EQ(readPriceFileInfo(target).mc, QStringLiteral("2017年1季度信息价"));

  // A failure while the copy is made leaves the earlier export whole.
  ASSERT_TRUE(file.setPrice(QStringLiteral("832"), QStringLiteral("395")).isEmpty());
  // The callback runs while the copy is being made. Its exception comes back as a message in the
  // return value, so callers check the text and need no catch.
  const QString failure = file.exportChanged(target, [](const store::Database&) { throw store::StoreError(QStringLiteral("磁盘已满")); });
  EXPECT_TRUE(failure.contains(QStringLiteral("磁盘已满"))) << failure.toStdString();
  // 832 has changed since the first export, so a completed second one would hold four rows. Three
  // rows show that the earlier file is still in place.
  EXPECT_EQ(openFile(target).scalar(QStringLiteral("SELECT count(*) FROM jgk")).toInt(), 3) << "the target as before";
  EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());

  // Exporting removes the unchanged rows from the result; done to the open file itself, that would
  // lose its prices.
  EXPECT_FALSE(file.exportChanged(p).isEmpty()) << "the open file is never the target";
  EXPECT_EQ(openFile(p).scalar(QStringLiteral("SELECT count(*) FROM jgk")).toInt(), rowsBefore);
}

TEST_F(PriceFilesTest, HeaderTextsChooseTheCodeAndPriceColumns) {
  // Builds a sheet row from UTF-8 literals, which keeps the table of cases readable.
  const auto row = [](std::initializer_list<const char*> texts) {
    QStringList r;
    for (const char* t : texts) r << QString::fromUtf8(t);
    return r;
  };
  // Columns count from 0. When the headers are not recognised the result falls back to code 0 and
  // price 6, the first and seventh columns, even for a sheet with fewer columns, as in the third
  // case.
  const struct {
    WorkbookTable rows;
    int code, price;
    const char* why;
  } cases[] = {
      {{row({"2017年1季度材料信息价"}), row({"序", "材机编号", "名称", "单位", "市场价"}), row({"1", "833", "水泥", "t", "455"})}, 1, 4, "recognised"},
      {{row({"", "", "材机", "", "", "", "", "市场价格"})}, 2, 7, "empty fields passed over"},
      {{row({"名称", "单位", "价格"}), row({"水泥", "t", "455"})}, 0, 6, "unrecognised: first and seventh columns"},
      {{row({"市场价", "编号"})}, 1, 0, "both found in one row, in any order"},
      {{row({"序号", "材料编号", "名称", "规格型号", "单位", "市场价"})}, 1, 5, "序号 is no code"},
      {{row({"序号", "名称", "代号", "单位", "市场单价"})}, 2, 4, "代号"},
      {{row({"名称", "编码", "市场价"})}, 1, 2, "编码"},
      {{row({"序", "编号", "名称", "单位", "除税信息价", "含税信息价"})}, 1, 4, "a published price without tax"},
      {{row({"编号", "含税信息价", "除税信息价"})}, 0, 2, "the price with tax is not the market price"},
  };
  for (const auto& c : cases) {
    const PriceColumns found = detectPriceColumns(c.rows);
    EXPECT_EQ(found.code, c.code) << c.why;
    EXPECT_EQ(found.price, c.price) << c.why;
  }
  // The user sees each column by its letter and header text.
  EXPECT_EQ(columnCaptions(cases[0].rows, detectPriceColumns(cases[0].rows).headerRow),
            (QStringList{QStringLiteral("A 序"), QStringLiteral("B 材机编号"), QStringLiteral("C 名称"), QStringLiteral("D 单位"),
                         QStringLiteral("E 市场价")}));
  // With -1, meaning no header row, the captions come from the first row, so the user can still
  // tell the columns apart.
  EXPECT_EQ(columnCaptions(cases[2].rows, -1), (QStringList{QStringLiteral("A 名称"), QStringLiteral("B 单位"), QStringLiteral("C 价格")}));
  // Only the first six rows of a longer sheet are headers.
  WorkbookTable tall(12, row({"", ""}));
  // Index 7 is the eighth row, beyond the six that are searched, so its 市场价 in column 1 is ignored
  // and the price falls back to column 6.
  tall[7] = row({"编号", "市场价"});
  EXPECT_EQ(detectPriceColumns(tall).price, 6);
}

TEST(PriceImport, NumbersKeptAsText) {
  // Commas are accepted where they separate groups of three digits: 4,150.00 is 4150. In 4,15 and
  // 1,0000 the group has the wrong length, so the text is no number rather than a guessed one.
  // Surrounding blanks are ignored.
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {{"455.5", 455.5}, {" 4,150.00 ", 4150}, {"1,234,567.5", 1234567.5}, {"-1,000", -1000},
               {"面议", std::nullopt}, {"", std::nullopt}, {"4,15", std::nullopt}, {"1,0000", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(priceValue(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The sheet a price import reads is the active one, not a hidden first sheet, in .xlsx and .xls
// alike (tests/exchange/fixtures/sheets.py: openpyxl, and LibreOffice's Excel 97-2003).
TEST(PriceImport, TheActiveSheetIsRead) {
  const QString dir = QStringLiteral(OSTREL_TEST_SOURCE_DIR "/exchange/fixtures/");
  QString error;
  const auto xlsx = exchange::readXlsxTable(dir + QStringLiteral("信息价-openpyxl.xlsx"), &error);
  ASSERT_TRUE(xlsx) << error.toStdString();
  const auto xls = readXlsTable(dir + QStringLiteral("信息价-libreoffice.xls"), &error);
  ASSERT_TRUE(xls) << error.toStdString();
  // Both tables go through the same checks, since the two formats are read by different functions
  // but must give the same rows.
  for (const WorkbookTable* table : {&*xlsx, &*xls}) {
    ASSERT_EQ(table->size(), 4u);
    EXPECT_EQ((*table)[0].value(0), QStringLiteral("2026年4季度材料信息价"));
    const PriceColumns cols = detectPriceColumns(*table);
    EXPECT_EQ(cols.code, 1);
    EXPECT_EQ(cols.price, 4);
    // The cell stays text with its comma; turning it into 4150 is left to priceValue.
    EXPECT_EQ((*table)[3].value(4), QStringLiteral("4,150.00"));
  }
}

TEST_F(PriceFilesTest, AWorkbookImportStoresKnownCodesAndAddsTheirMissingRows) {
  const QString p = make(QStringLiteral("2017年1季度信息价"));
  // Without its jgk row 899 would be missed by a plain UPDATE, so the import has to insert it.
  openFile(p).execute(QStringLiteral("DELETE FROM jgk WHERE cjid = '899'"));
  // A follower of 833 with the price 1, a value it cannot keep if the import carries prices on.
  openFile(p).execute(QStringLiteral("INSERT INTO jgsy (cjid, cjid1, scdj) VALUES ('BCL001', '833', 1)"));
  const QString workbook = home_.file(QStringLiteral("价格.xlsx"));
  {
    // The title stands in row 0, the headers in row 1 and the data from row 2, so the header
    // search has to pass over the title.
    lxw_workbook* book = workbook_new(QFile::encodeName(workbook).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "材料价格表", nullptr);
    const char* header[] = {"行", "材机编号", "名称", "单位", "市场价"};
    for (int c = 0; c < 5; ++c) worksheet_write_string(sheet, 1, lxw_col_t(c), header[c], nullptr);
    worksheet_write_string(sheet, 2, 1, "833", nullptr);
    worksheet_write_number(sheet, 2, 4, 455.5, nullptr);
    // The numeric cell must be read as the text 899, without decimals, to match the code in the
    // library.
    worksheet_write_number(sheet, 3, 1, 899, nullptr);  // a code typed as a number, no jgk row yet
    worksheet_write_number(sheet, 3, 4, 101, nullptr);
    worksheet_write_string(sheet, 4, 1, "X999", nullptr);  // not in the library
    worksheet_write_number(sheet, 4, 4, 7, nullptr);
    worksheet_write_string(sheet, 5, 1, "832", nullptr);
    worksheet_write_string(sheet, 5, 4, "面议", nullptr);  // no number
    // workbook_close writes the file, so the workbook cannot be read before this call succeeds.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  }
  QString error;
  const auto table = exchange::readXlsxTable(workbook, &error);
  ASSERT_TRUE(table) << error.toStdString();
  PriceFileSession file = PriceFileSession::open(p);
  const PriceImport imported = importPrices(file, *table, detectPriceColumns(*table));
  // Four data rows give two stored prices: 833 and 899. X999 goes to the unknown codes, and 832 is
  // passed over because 面议 is no number.
  ASSERT_EQ(imported.applied.size(), 2u);
  EXPECT_EQ(imported.unknown, QStringList{QStringLiteral("X999")});
  EXPECT_EQ(val(price(p, QStringLiteral("833"))), 455.5);
  EXPECT_EQ(val(price(p, QStringLiteral("899"))), 101) << "the missing row was added, not lost";
  // 380 is the price 832 received when the file was made.
  EXPECT_EQ(val(price(p, QStringLiteral("832"))), 380) << "a price that is no number is skipped";
  // The import carries the new price to followers just as a single edit does: 1 becomes 455.5.
  EXPECT_EQ(val(openFile(p).scalar(QStringLiteral("SELECT scdj FROM jgsy WHERE cjid1 = '833'"))), 455.5);
  EXPECT_FALSE(price(p, QStringLiteral("X999")).isValid());

  // Returns the prices to the library's quota prices and takes the followers along, so both 833
  // and the row following it go from 455.5 to 350.
  file.restoreQuotaPrices();
  EXPECT_EQ(val(price(p, QStringLiteral("833"))), 350) << "back to the quota price";
  EXPECT_EQ(val(openFile(p).scalar(QStringLiteral("SELECT scdj FROM jgsy WHERE cjid1 = '833'"))), 350);
}

// A sheet numbering its rows in 序号: the code is the 编号 column, and 人工 (code 1) keeps its price.
TEST_F(PriceFilesTest, ARunningNumberIsNoCode) {
  const QString p = make(QStringLiteral("2017年2季度信息价"));
  // Remembered before the import, to be compared at the end.
  const QVariant labour = price(p, QStringLiteral("1"));
  // The running number of the data row is 1, which is also the code of labour. Reading 序号 as the
  // code column would set labour to 410 and leave 832 as it was.
  const WorkbookTable rows{{QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("市场价")},
                           {QStringLiteral("1"), QStringLiteral("832"), QStringLiteral("32.5级水泥"), QStringLiteral("t"), QStringLiteral("410")}};
  PriceFileSession file = PriceFileSession::open(p);
  const PriceImport imported = importPrices(file, rows, detectPriceColumns(rows));
  ASSERT_EQ(imported.applied.size(), 1u);
  EXPECT_EQ(imported.applied[0].first, QStringLiteral("832"));
  EXPECT_EQ(val(price(p, QStringLiteral("832"))), 410);
  EXPECT_EQ(price(p, QStringLiteral("1")), labour);
}

TEST_F(PriceFilesTest, WeightingDividesEachCodeByTheFilesThatHoldIt) {
  for (const char* name : {"a季度价", "b季度价", "c季度价"}) make(QString::fromUtf8(name));
  // Code 833 is in all three files, 832 in the first alone and 1 in the third alone, so the
  // divisor differs from code to code.
  setPrices(path(QStringLiteral("a季度价")), {{QStringLiteral("833"), 10}, {QStringLiteral("832"), 10}});
  setPrices(path(QStringLiteral("b季度价")), {{QStringLiteral("833"), 20}});
  setPrices(path(QStringLiteral("c季度价")), {{QStringLiteral("833"), 30}, {QStringLiteral("1"), 30}});
  // The shipped files of 2026 are set aside, so that the files are numbered as the formulas below say.
  for (const char* name : {"2026年3季度信息价", "2026年4季度信息价"}) QFile::remove(path(QString::fromUtf8(name)));
  const QStringList listed = weightingFiles(folder());
  // The position in this list is the number in a formula, counted from 1: jgk2 is a季度价, jgk3 is
  // b季度价 and jgk4 is c季度价. A different order would make the expected values below meaningless,
  // hence the assert.
  ASSERT_EQ(listed, (QStringList{QStringLiteral("2016年4季度信息价"), QStringLiteral("a季度价"), QStringLiteral("b季度价"), QStringLiteral("c季度价")}));
  QStringList files;
  // The paths keep the order of the list, since the terms of a formula pick their file by
  // position.
  for (const QString& n : listed) files << path(n);

  // Merged takes the codes of all files in the formula; weighted keeps to those of the first file.
  // In both, a code's sum is divided by the number of files that hold it, not by the number of
  // terms.
  const struct {
    const char* formula;
    bool merged;
    const char* code;
    double expected;  // NaN: no row
    const char* why;
  } cases[] = {
      {"jgk2*1.2+jgk3", false, "833", 16, "(1.2 × 10 + 20) ÷ 2"},
      {"jgk2*1.2+jgk3", false, "832", 12, "only the first file holds it: 1.2 × 10 ÷ 1"},
      {"jgk2+jgk3+jgk4", true, "1", 30, "merged, only in the third file"},
      {"jgk2+jgk3+jgk4", true, "833", 20, "(10 + 20 + 30) ÷ 3"},
      {"jgk2+jgk3+jgk4", false, "1", std::nan(""), "weighted keeps the first file's codes"},
      {"jgk2*1.1", false, "833", 11, "one term"},
  };
  for (const auto& c : cases) {
    const WeightFormula formula = parseWeightFormula(QString::fromLatin1(c.formula), int(listed.size()));
    ASSERT_TRUE(formula.refusal.isEmpty()) << c.formula;
    // Items count from 1, hence the - 1. The file of the first term gives the result its name.
    const QString target = weightingResultPath(folder(), listed[formula.terms[0].item - 1], c.merged);
    // Cases with the same first file and the same mode write to the same target, so each run has
    // to replace the result of an earlier one.
    weightPriceFiles(files, formula, c.merged, target);
    const QVariant got = price(target, QString::fromLatin1(c.code));
    // NaN stands for a code that must have no row. It needs isnan, because NaN compares unequal
    // even to itself.
    if (std::isnan(c.expected)) EXPECT_FALSE(got.isValid()) << c.why;
    else EXPECT_NEAR(val(got), c.expected, 1e-9) << c.formula << " " << c.code << ": " << c.why;
  }
  const QString result = weightingResultPath(folder(), QStringLiteral("a季度价"), false);
  EXPECT_TRUE(result.endsWith(QStringLiteral("a季度价加权指导价.qzjg")));
  EXPECT_EQ(readPriceFileInfo(result).mc, readPriceFileInfo(path(QStringLiteral("a季度价"))).mc) << "a copy of the first file";
  // If results were listed they would take a position and shift the numbers that formulas refer
  // to.
  EXPECT_FALSE(weightingFiles(folder()).contains(QStringLiteral("a季度价加权指导价"))) << "results are not listed";

  // With four files jgk9 points past the end, and the refusal names the token for the user.
  EXPECT_EQ(parseWeightFormula(QStringLiteral("jgk2+jgk9"), 4).refusal, QStringLiteral("公式中的[jgk9]没有对应的价格文件！"));
  EXPECT_EQ(parseWeightFormula(QStringLiteral("jgk1*abc+jgk10"), 12).terms[0].weight, 1) << "a weight that is no number is 1";
  // jgk10 is read as file 10 and not as jgk1 with a stray 0.
  EXPECT_EQ(parseWeightFormula(QStringLiteral("jgk1*abc+jgk10"), 12).terms[1].item, 10);
  // The token is searched for as plain text, so with jgk10 present file 1 is not appended and the
  // formula stays as it is.
  EXPECT_EQ(appendFileToken(QStringLiteral("jgk10"), 1), QStringLiteral("jgk10")) << "jgk1 is contained in jgk10";
  EXPECT_EQ(appendFileToken(QString(), 2), QStringLiteral("jgk2"));
  // A plus already at the end is used; otherwise one is put in front of the new token, as in the
  // next case.
  EXPECT_EQ(appendFileToken(QStringLiteral("jgk2+"), 3), QStringLiteral("jgk2+jgk3"));
  EXPECT_EQ(appendFileToken(QStringLiteral("jgk2*1.2"), 3), QStringLiteral("jgk2*1.2+jgk3"));
}

}  // namespace
