/*
 * Keeps statements whose text is data within bounds, using callbacks and limits that SQLite holds
 * per connection. QueryWatch installs a progress handler and lower length limits, ReadOnlyTables
 * an authorizer; each destructor takes down what its constructor set up. The progress handler puts
 * its reason into stop_ and SQLite then fails the statement, so a caller passes the resulting
 * StoreError to stopOf to learn why. Both callbacks get a plain pointer to their guard, which is
 * why the guards cannot be copied. changesNothing stands apart: it compiles a text and asks SQLite
 * about the result.
 */
#include "store/queryguard.h"

#include <sqlite3.h>

namespace ostrel::store {

namespace {

// VM steps between two calls of the progress handler: often enough that a hundred steps that each
// make the longest string allowed still answer a cancel within half a second, rarely enough that
// the check (a clock and a counter read) costs little.
constexpr int kStepsPerCheck = 100;
// The milliseconds between two questions to keepRunning (which may look at the window's events).
constexpr qint64 kAskEveryMs = 5;

}  // namespace

QueryWatch::QueryWatch(const Database& db, qint64 limitMs, std::function<bool(qint64)> keepRunning, qint64 memoryBytes)
    : handle_(db.handle()), limitMs_(limitMs), keepRunning_(std::move(keepRunning)), memoryBytes_(memoryBytes) {
  // SQLite counts its memory for the whole process, so what other connections take while the watch
  // lives counts towards the bound too.
  memoryAtStart_ = sqlite3_memory_used();
  // sqlite3_limit answers the value it replaces, which the destructor sets again.
  lengthBefore_ = sqlite3_limit(handle_, SQLITE_LIMIT_LENGTH, kDataQueryTextBytes);
  likeBefore_ = sqlite3_limit(handle_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, kDataQueryPatternBytes);
  timer_.start();
  sqlite3_progress_handler(handle_, kStepsPerCheck, &QueryWatch::onProgress, this);
}

QueryWatch::~QueryWatch() {
  sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
  sqlite3_limit(handle_, SQLITE_LIMIT_LENGTH, lengthBefore_);
  sqlite3_limit(handle_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, likeBefore_);
}

int QueryWatch::onProgress(void* self) {
  auto* watch = static_cast<QueryWatch*>(self);
  // The first reason found stays: a later statement under the same watch is stopped at its first
  // check.
  if (watch->stop_ != Stop::None) return 1;
  const qint64 elapsed = watch->timer_.elapsed();
  if (elapsed > watch->limitMs_) {
    watch->stop_ = Stop::TimedOut;
  } else if (sqlite3_memory_used() - watch->memoryAtStart_ > watch->memoryBytes_) {
    watch->stop_ = Stop::OutOfMemory;
  } else if (watch->keepRunning_ && (watch->lastAsked_ < 0 || elapsed - watch->lastAsked_ >= kAskEveryMs)) {
    // lastAsked_ starts at -1, so the first check that gets here asks at once; asked at 3 ms, it
    // asks again from 8 ms on.
    watch->lastAsked_ = elapsed;
    if (!watch->keepRunning_(elapsed)) watch->stop_ = Stop::Cancelled;
  }
  return watch->stop_ != Stop::None ? 1 : 0;
}

QueryWatch::Stop QueryWatch::stopOf(const StoreError& error) const {
  if (stop_ != Stop::None) return stop_;
  // The low byte of an extended result code is its primary code.
  switch (error.code() & 0xFF) {
    case SQLITE_TOOBIG: return Stop::TextTooLong;
    case SQLITE_NOMEM: return Stop::OutOfMemory;
    default: return Stop::None;
  }
}

ReadOnlyTables::ReadOnlyTables(const Database& db, QStringList tables) : db_(db), tables_(std::move(tables)) {
  wasQueryOnly_ = db_.scalar(QStringLiteral("PRAGMA query_only")).toInt() != 0;
  if (!wasQueryOnly_) db_.execute(QStringLiteral("PRAGMA query_only = 1"));
  sqlite3_set_authorizer(db_.handle(), &ReadOnlyTables::authorize, this);
}

ReadOnlyTables::~ReadOnlyTables() {
  sqlite3_set_authorizer(db_.handle(), nullptr, nullptr);
  if (wasQueryOnly_) return;
  try {
    db_.execute(QStringLiteral("PRAGMA query_only = 0"));
  } catch (const StoreError&) {
  }
}

int ReadOnlyTables::authorize(void* self, int action, const char* a, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_FUNCTION:
      return SQLITE_OK;
    // Here a is the name of the table read.
    case SQLITE_READ:
      return static_cast<ReadOnlyTables*>(self)->tables_.contains(QString::fromUtf8(a), Qt::CaseInsensitive) ? SQLITE_OK : SQLITE_DENY;
    default:
      return SQLITE_DENY;
  }
}

bool changesNothing(const Database& db, const QString& sql) {
  sqlite3* handle = db.handle();
  if (!handle) throw StoreError(QStringLiteral("database is not open"));
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    throw StoreError(QStringLiteral("%1 in \"%2\"").arg(QString::fromUtf8(sqlite3_errmsg(handle)), sql), rc);
  }
  // A text of blanks or comments alone compiles to no statement, and the answer is then false.
  const bool reads = stmt && sqlite3_stmt_readonly(stmt);
  sqlite3_finalize(stmt);
  return reads;
}

}  // namespace ostrel::store
