#pragma once
// Guards for statements whose text comes from data (report templates, the rules of a rebar
// configuration): a watch that stops a statement running too long, and a restriction of a
// connection to reading named tables.

#include "store/database.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>

namespace ostrel::store {

// While it lives, the statements of the connection are stopped (they fail with SQLITE_INTERRUPT)
// once they have run longer than limitMs, or when keepRunning, asked every few thousand steps with
// the milliseconds since the watch began, answers false.
class QueryWatch {
 public:
  enum class Stop { None, Cancelled, TimedOut };
  QueryWatch(const Database& db, qint64 limitMs, std::function<bool(qint64 elapsedMs)> keepRunning = {});
  ~QueryWatch();
  QueryWatch(const QueryWatch&) = delete;
  QueryWatch& operator=(const QueryWatch&) = delete;

  // Why the statements were stopped, None while they were not.
  Stop stop() const { return stop_; }

 private:
  static int onProgress(void* self);
  sqlite3* handle_;
  qint64 limitMs_;
  std::function<bool(qint64)> keepRunning_;
  QElapsedTimer timer_;
  Stop stop_ = Stop::None;
};

// Whether the text's first statement changes nothing in the connection's files (a query); it is
// compiled to tell, not run (Database::prepare refuses a text of more than one statement). A text
// that does not compile raises StoreError. Unlike a pragma that makes the connection refuse
// changes, asking leaves the connection's prepared statements valid.
bool changesNothing(const Database& db, const QString& sql);

// While it lives, the connection refuses every change and lets statements only read the tables
// named (of any schema, names compared without regard to case) and call functions: no write, no
// ATTACH, no PRAGMA, no recursive query. A statement that does more fails to prepare.
class ReadOnlyTables {
 public:
  ReadOnlyTables(const Database& db, QStringList tables);
  ~ReadOnlyTables();
  ReadOnlyTables(const ReadOnlyTables&) = delete;
  ReadOnlyTables& operator=(const ReadOnlyTables&) = delete;

 private:
  static int authorize(void* self, int action, const char* a, const char* b, const char* schema, const char* view);
  Database db_;
  QStringList tables_;
  bool wasQueryOnly_ = false;
};

}  // namespace ostrel::store
