// A library's rebar configuration (`<library>.sys`) over any text, its rules run over a small rebar
// database: the rules may only read the rebar tables, however they are written.
#include "exchange/takeoff/takeofffiles.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

namespace {

QString rebarDatabase() {
  const QString path = QDir::tempPath() + QStringLiteral("/ostrel-fuzz-%1.ggj").arg(QCoreApplication::applicationPid());
  QFile::remove(path);
  ostrel::store::Database::open(path, {}, ostrel::store::OpenMode::Create)
      .executeScript(QStringLiteral("CREATE TABLE 钢筋 (编号 TEXT, 级别 TEXT, 直径 REAL, 重量 REAL);"
                                    "INSERT INTO 钢筋 VALUES ('1', 'HRB400', 12, 1.5), ('2', 'HRB400', 16, 2.25), ('3', 'HPB300', 8, 0.7);"
                                    "CREATE TABLE 箍筋 (编号 TEXT, 重量 REAL); INSERT INTO 箍筋 VALUES ('1', 0.5);"));
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ostrel::exchange;
  static const QString path = rebarDatabase();
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  rebarDatabaseLines(path, {}, rebarConfig(text, path));
  return 0;
}
