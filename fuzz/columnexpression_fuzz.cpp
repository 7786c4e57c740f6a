// The layout-expression translator over any text. Whatever it accepts must be one read-only
// statement that reads only the tables tjb and hlb: prepared against such tables with the database
// functions registered, under an authorizer that aborts on anything else.
#include "sheet/grids/columnexpression.h"
#include "store/jetfunctions.h"

#include <sqlite3.h>

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

int authorize(void*, int action, const char* a, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
      return SQLITE_OK;
    case SQLITE_READ:
      if (std::strcmp(a, "tjb") == 0 || std::strcmp(a, "hlb") == 0) return SQLITE_OK;
      break;
    default:
      break;
  }
  std::abort();  // a finding: the accepted expression does something other than reading
}

sqlite3* database() {
  static sqlite3* db = [] {
    sqlite3* d = nullptr;
    if (sqlite3_open(":memory:", &d) != SQLITE_OK) std::abort();
    ostrel::store::registerJetFunctions(d);
    sqlite3_exec(d, "CREATE TABLE tjb (id INTEGER, deh TEXT, gcl REAL, lb TEXT, mc TEXT, dj REAL);"
                    "CREATE TABLE hlb (id INTEGER, cjid TEXT, shl REAL, dedj REAL);"
                    "CREATE TABLE zjb (fy TEXT, gs TEXT);", nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(d, authorize, nullptr);
    return d;
  }();
  return db;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QStringList tjb{QStringLiteral("id"), QStringLiteral("deh"), QStringLiteral("gcl"),
                               QStringLiteral("lb"), QStringLiteral("mc"), QStringLiteral("dj")};
  static const QStringList hlb{QStringLiteral("id"), QStringLiteral("cjid"), QStringLiteral("shl"), QStringLiteral("dedj")};
  const auto e = ostrel::sheet::parseColumnExpression(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)), tjb, hlb);
  if (!e) return 0;
  const QByteArray sql = "SELECT " + e->sql.toUtf8() + " FROM tjb";
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(database(), sql.constData(), int(sql.size()), &st, &tail) != SQLITE_OK) return 0;
  if (tail && *tail) std::abort();           // more than one statement
  if (!sqlite3_stmt_readonly(st)) std::abort();
  sqlite3_finalize(st);
  return 0;
}
