// Store failures as the user reads them: the engine's English text, whatever path it names, is
// replaced by what went wrong in Chinese; a message the program wrote for the user is kept.

#include "store/database.h"
#include "store/fileerrors.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <new>
#include <stdexcept>

using namespace ostrel::store;

namespace {

// The error a call raises.
template <class F>
StoreError raised(F call) {
  try {
    call();
  } catch (const StoreError& e) {
    return e;
  }
  ADD_FAILURE() << "nothing raised";
  return StoreError(QString());
}

}  // namespace

TEST(UserMessage, TheEnginesTextBecomesWhatWentWrong) {
  QTemporaryDir dir;
  // A Chinese folder name in the path does not make the engine's text the program's own.
  const QString folder = dir.filePath(QStringLiteral("价格文件"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString noDatabase = folder + QStringLiteral("/乱码.qzjg");
  QFile f(noDatabase);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(4096, 'x'));
  f.close();
  const QString plain = folder + QStringLiteral("/材料.db");
  Database db = Database::open(plain, QString(), OpenMode::Create);
  db.execute(QStringLiteral("CREATE TABLE cjb (cjid TEXT PRIMARY KEY, mc TEXT NOT NULL)"));
  db.execute(QStringLiteral("INSERT INTO cjb VALUES ('832', '32.5级水泥')"));

  struct Case {
    const char* what;
    StoreError error;
    const char* says;
  };
  const Case cases[] = {
      {"no database", raised([&] { Database::open(noDatabase, QStringLiteral("K"), OpenMode::ReadOnly); }), "文件已损坏，或不是本程序的数据文件（错误代码26）"},
      {"missing file", raised([&] { Database::open(folder + QStringLiteral("/没有.qzjg"), QString(), OpenMode::ReadOnly); }), "文件不能打开（错误代码14）"},
      {"code used twice", raised([&] { db.execute(QStringLiteral("INSERT INTO cjb VALUES ('832', '水泥')")); }), "数据不符合要求（编号重复或缺少必需的值）"},
      {"no such column", raised([&] { db.query(QStringLiteral("SELECT dj FROM cjb")); }), "数据操作失败，文件可能不是本程序所用的格式（错误代码1）"},
      {"not open", raised([] { Database().execute(QStringLiteral("SELECT 1")); }), "读写文件失败"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.error.message().isEmpty());
    EXPECT_TRUE(userMessage(c.error).startsWith(QString::fromUtf8(c.says))) << userMessage(c.error).toStdString();
    EXPECT_EQ(userMessage(static_cast<const std::exception&>(c.error)), userMessage(c.error));
  }
}

TEST(UserMessage, TheProgramsOwnWordsAreKept) {
  const QString own = QStringLiteral("定额文件格式不对，请与当地代理商联系！\n/home/定额文件/空.gde");
  EXPECT_EQ(userMessage(StoreError(own, 26)), own);
  EXPECT_EQ(userMessage(std::runtime_error("工期计算的数据不全")), QStringLiteral("工期计算的数据不全"));
  EXPECT_EQ(userMessage(std::bad_alloc()), QStringLiteral("内存不足"));
}
