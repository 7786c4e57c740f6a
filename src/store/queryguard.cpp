#include "store/queryguard.h"

#include <sqlite3.h>

namespace ostrel::store {

namespace {

// VM steps between two calls of the progress handler: often enough to answer a cancel at once,
// rarely enough to cost nothing measurable.
constexpr int kStepsPerCheck = 10000;

}  // namespace

QueryWatch::QueryWatch(const Database& db, qint64 limitMs, std::function<bool(qint64)> keepRunning)
    : handle_(db.handle()), limitMs_(limitMs), keepRunning_(std::move(keepRunning)) {
  timer_.start();
  sqlite3_progress_handler(handle_, kStepsPerCheck, &QueryWatch::onProgress, this);
}

QueryWatch::~QueryWatch() { sqlite3_progress_handler(handle_, 0, nullptr, nullptr); }

int QueryWatch::onProgress(void* self) {
  auto* watch = static_cast<QueryWatch*>(self);
  if (watch->stop_ != Stop::None) return 1;
  const qint64 elapsed = watch->timer_.elapsed();
  if (elapsed > watch->limitMs_) watch->stop_ = Stop::TimedOut;
  else if (watch->keepRunning_ && !watch->keepRunning_(elapsed)) watch->stop_ = Stop::Cancelled;
  return watch->stop_ != Stop::None ? 1 : 0;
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
  const bool reads = stmt && sqlite3_stmt_readonly(stmt);
  sqlite3_finalize(stmt);
  return reads;
}

}  // namespace ostrel::store
