#pragma once
// Guards for statements whose text comes from data (report templates, the rules of a rebar
// configuration): a watch that stops a statement running too long or taking too much, and a
// restriction of a connection to reading named tables.

#include "store/database.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>

namespace ostrel::store {

// What a statement whose text is data may take: the memory SQLite may hold beyond what it held when
// the watch began, and the longest string or blob a statement may make or read (SQLite's length
// limit of the connection while the watch lives; a longer one fails with SQLITE_TOOBIG). A
// pattern of LIKE or GLOB is bounded too: the cost of a match grows with the pattern.
inline constexpr qint64 kDataQueryMemoryBytes = qint64(256) << 20;
inline constexpr int kDataQueryTextBytes = 256 << 10;
inline constexpr int kDataQueryPatternBytes = 1000;

// While it lives, the statements of the connection are stopped (they fail with SQLITE_INTERRUPT)
// once they have run longer than limitMs, once SQLite holds more memory than the bound allows, or
// when keepRunning, asked every few milliseconds with the milliseconds since the watch began,
// answers false. The check runs every hundred steps, so even steps that each make a string of the
// longest length allowed are stopped within moments. The connection's length limits hold while the
// watch lives.
class QueryWatch {
 public:
  enum class Stop { None, Cancelled, TimedOut, OutOfMemory, TextTooLong, TooManyRows };
  QueryWatch(const Database& db, qint64 limitMs, std::function<bool(qint64 elapsedMs)> keepRunning = {},
             qint64 memoryBytes = kDataQueryMemoryBytes);
  ~QueryWatch();
  QueryWatch(const QueryWatch&) = delete;
  QueryWatch& operator=(const QueryWatch&) = delete;

  // Why the statements were stopped, None while they were not.
  Stop stop() const { return stop_; }
  // Why a statement that failed with the error was stopped: the watch's reason, a string or blob
  // beyond the length limit, SQLite out of memory; None for any other failure.
  Stop stopOf(const StoreError& error) const;

 private:
  static int onProgress(void* self);
  sqlite3* handle_;
  qint64 limitMs_;
  std::function<bool(qint64)> keepRunning_;
  qint64 memoryBytes_;
  qint64 memoryAtStart_ = 0;
  qint64 lastAsked_ = -1;
  int lengthBefore_ = 0;
  int likeBefore_ = 0;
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
