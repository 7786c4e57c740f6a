// Files made to harm the import: each is read in moments with little memory, or refused with a
// message that names what is wrong. The files are in fixtures/hostile (made by make-hostile.py).

#include "exchange/import/importsource.h"
#include "exchange/import/xlsxtable.h"
#include "exchange/importsources.h"
#include "exchange/takeoff/takeofffiles.h"
#include "library/workbooks/cfbfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace ostrel;
using namespace ostrel::exchange;

namespace {

QString hostile(const char* name) { return QStringLiteral(OSTREL_TEST_SOURCE_DIR "/exchange/fixtures/hostile/") + QString::fromUtf8(name); }

}  // namespace

// One cell at XFD1048576 makes the sheet's extent the whole worksheet; the table holds only the rows
// with cells, and the price reader's rows are as wide as their own cells.
TEST(HostileFiles, ACellAtTheLastPlaceOfASheetIsOneRow) {
  const QString path = hostile("far-cell.xlsx");
  const SourceTable t = readSourceTable(path, {});
  EXPECT_EQ(t.fields.mid(0, 3), (QStringList{"编号", "项目名称", "工程数量"}));
  EXPECT_EQ(t.fields.size(), 16384);
  ASSERT_EQ(t.rows.size(), 2u);
  EXPECT_EQ(t.rows[0].mid(0, 3), (QStringList{"203-1-a", "挖土方", "12500"}));
  EXPECT_EQ(t.rows[1].last(), QStringLiteral("1"));

  const auto rows = readXlsxTable(path);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1048576u) << "rows keep their places";
  qint64 cells = 0;
  for (const QStringList& row : *rows) cells += row.size();
  EXPECT_EQ(cells, 3 + 3 + 16384);
  EXPECT_EQ(rows->back().last(), QStringLiteral("1"));
}

// Sheets too large to show, and a dBASE header that claims more records than its file holds, are
// refused with a message naming the file.
TEST(HostileFiles, FilesThatCannotBeShownAreRefused) {
  struct Case {
    const char* file;
    const char* says;
  };
  for (const Case& c : {Case{"wide.xlsx", "太大（300行×16384列）"}, Case{"lying.dbf", "文件头记载有100000000条记录，文件中只有1条"}}) {
    SCOPED_TRACE(c.file);
    try {
      readSourceTable(hostile(c.file), {});
      ADD_FAILURE() << "read";
    } catch (const SourceError& e) {
      EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.says))) << e.message.toStdString();
      EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.file))) << e.message.toStdString();
      EXPECT_FALSE(e.needsPassword);
    }
  }
  QString error;
  EXPECT_FALSE(readXlsxTable(hostile("wide.xlsx"), &error));
  EXPECT_TRUE(error.contains(QStringLiteral("太大"))) << error.toStdString();
}

// An empty file, a folder or bytes of no database chosen as a database is refused for what it is;
// only a file that may be a keyed database asks for a password.
TEST(HostileFiles, FilesThatAreNoDatabaseDoNotAskForAPassword) {
  QTemporaryDir dir;
  const QString empty = dir.filePath(QStringLiteral("空.slqd"));
  test::writeFile(empty, {});
  const QString folder = dir.filePath(QStringLiteral("文件夹.mdb"));
  QDir().mkpath(folder);
  const QString random = dir.filePath(QStringLiteral("乱码.ggj"));
  test::writeFile(random, QByteArray(1500, '\x5a'));
  for (const QString& path : {empty, folder, random}) {
    SCOPED_TRACE(path.toStdString());
    for (const QString& password : {QString(), QStringLiteral("secret")}) {
      try {
        sourceTables(path, password);
        ADD_FAILURE() << "listed";
      } catch (const SourceError& e) {
        EXPECT_FALSE(e.needsPassword) << e.message.toStdString();
        EXPECT_TRUE(e.message.contains(QFileInfo(path).fileName())) << e.message.toStdString();
      }
      EXPECT_THROW(readSourceTable(path, QStringLiteral("list"), password), SourceError);
    }
    // Chosen as a takeoff database: the same message, once.
    try {
      takeoffLibraries(path);
      ADD_FAILURE() << "read as a takeoff";
    } catch (const SourceError& e) {
      EXPECT_FALSE(e.needsPassword) << e.message.toStdString();
      EXPECT_TRUE(e.message.contains(QFileInfo(path).fileName())) << e.message.toStdString();
    }
  }
  // Bytes that may be a keyed file still ask.
  const QString keyed = dir.filePath(QStringLiteral("加密.ggj"));
  test::writeFile(keyed, QByteArray(4096, '\x5a'));
  try {
    sourceTables(keyed);
    ADD_FAILURE() << "listed";
  } catch (const SourceError& e) {
    EXPECT_TRUE(e.needsPassword);
  }
}

// Compound files whose chains run in a circle: a DIFAT that names itself under a header claiming
// millions of allocation-table sectors (with 4096- and 512-byte sectors), and a stream whose sector
// follows itself. Each is refused as damaged, never read as a longer stream than the file holds.
TEST(HostileFiles, CompoundFilesWhoseChainsLoopAreRefused) {
  for (const char* name : {"difat-loop.xls", "difat-loop-512.xls", "chain-loop.xls"}) {
    SCOPED_TRACE(name);
    const QString path = hostile(name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(library::compoundStream(file.readAll(), QStringLiteral("Workbook")));
    try {
      readSourceTable(path, {});
      ADD_FAILURE() << "read";
    } catch (const SourceError& e) {
      EXPECT_TRUE(e.message.contains(QString::fromUtf8(name))) << e.message.toStdString();
      EXPECT_FALSE(e.needsPassword);
    }
  }
}

// Every Excel refusal names the file and why it cannot be imported: missing, a folder, saved with a
// password to open it, or damaged.
TEST(HostileFiles, ExcelRefusalsNameTheFileAndTheReason) {
  QTemporaryDir dir;
  const QString damaged = dir.filePath(QStringLiteral("坏.xlsx"));
  test::writeFile(damaged, "PK\x03\x04 not a workbook");
  const QString damagedOld = dir.filePath(QStringLiteral("坏.xls"));
  test::writeFile(damagedOld, QByteArray(2048, '\x5a'));
  QDir().mkpath(dir.filePath(QStringLiteral("文件夹.xlsx")));
  struct Case {
    QString path;
    const char* reason;
  };
  for (const Case& c : {Case{dir.filePath(QStringLiteral("无.xlsx")), "文件不存在"}, Case{dir.filePath(QStringLiteral("无.xls")), "文件不存在"},
                        Case{dir.filePath(QStringLiteral("文件夹.xlsx")), "文件夹"}, Case{hostile("encrypted.xlsx"), "已加密"},
                        Case{hostile("encrypted.xls"), "已加密"}, Case{damaged, "已损坏"}, Case{damagedOld, "已损坏"}}) {
    SCOPED_TRACE(c.path.toStdString());
    for (const bool listing : {true, false}) {
      try {
        if (listing) sourceTables(c.path);
        else readSourceTable(c.path, {});
        ADD_FAILURE() << "read";
      } catch (const SourceError& e) {
        EXPECT_TRUE(e.message.contains(QStringLiteral("[%1]").arg(QFileInfo(c.path).fileName()))) << e.message.toStdString();
        EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.reason))) << e.message.toStdString();
      }
    }
  }
}

// Bytes of no database named as an Access file are refused for what they are, without a password
// question; a keyed file of ours that a typed password does not open says that it may be none.
TEST(HostileFiles, RandomBytesNamedAsADatabaseAreNoAccessFile) {
  QTemporaryDir dir;
  QByteArray bytes(8192, '\0');
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919 + 13) % 251);
  for (const char* name : {"乱码.mdb", "乱码.accdb"}) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    test::writeFile(path, bytes);
    try {
      sourceTables(path, QStringLiteral("secret"));
      ADD_FAILURE() << name;
    } catch (const SourceError& e) {
      EXPECT_FALSE(e.needsPassword) << name;
      EXPECT_TRUE(e.message.contains(QStringLiteral("不是Access数据库"))) << e.message.toStdString();
    }
  }
  const QString keyed = dir.filePath(QStringLiteral("乱码.slqd"));
  test::writeFile(keyed, bytes);
  try {
    sourceTables(keyed, QStringLiteral("secret"));
    ADD_FAILURE() << "read";
  } catch (const SourceError& e) {
    EXPECT_TRUE(e.message.contains(QStringLiteral("[乱码.slqd]的密码不正确，或文件已损坏、不是数据库文件"))) << e.message.toStdString();
  }
}
