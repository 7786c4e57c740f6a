#include "store/database.h"
#include "store/columnwrites.h"
#include "store/ownwrites.h"
#include "store/pagecache.h"
#include "store/scaledwrites.h"
#include "store/writeaheadlog.h"

#include "store/cipherkey.h"
#include "store/keyedcopy.h"
#include "store/files.h"
#include "store/jetfunctions.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

static_assert(SQLITE_VERSION_NUMBER == 3015002, "SQLCipher's sqlite3.h must be the one included");

namespace ostrel::store {

constexpr int kOldPageSize = 1024;
constexpr int kNewPageSize = 4096;

// Cipher settings pinned so files stay readable by later SQLCipher releases (compatibility 3).
// New files get 4 KB pages; files made before that have 1 KB pages and open as they are.
static QString cipherPragmas(int pageSize) {
  return QStringLiteral(
             "PRAGMA cipher_page_size = %1;"
             "PRAGMA kdf_iter = 64000;"
             "PRAGMA cipher_hmac_algorithm = HMAC_SHA1;"
             "PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;")
      .arg(pageSize);
}

// Copies the pages of a file's write-ahead log into the file itself, on a connection of its own
// (keyed as the file's): what a checkpoint inside a commit would do, while the committing connection
// goes on. Whatever fails leaves the pages in the log, where every reader finds them.
static void checkpointLog(const QByteArray& file, const QByteArray& key, int pageSize) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    bool ok = key.isEmpty() || (sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK &&
                                sqlite3_exec(db, cipherPragmas(pageSize).toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK);
    // A first read opens the log; the copy is synced as the owner's checkpoints are.
    ok = ok && sqlite3_exec(db, "PRAGMA synchronous = NORMAL; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }
  sqlite3_close_v2(db);
}

// Whether SQLite's name of a changed table, read as Latin-1, is a watched table's name, blind to
// case as QString's compare is: byte by byte while both names are ASCII (once per watch and row
// changed), that compare itself only for other characters.
static bool isWatchedTable(const QString& watched, const char* table) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
  const QChar* name = watched.constData();
  for (qsizetype i = 0;; ++i) {
    const auto c = static_cast<unsigned char>(table[i]);
    if (c >= 0x80 || (i < watched.size() && name[i].unicode() >= 0x80)) break;
    if (i == watched.size() || c == 0) return i == watched.size() && c == 0;
    if (lower(c) != lower(name[i].unicode())) return false;
  }
  return watched.compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
}

struct Connection {
  sqlite3* db = nullptr;
  QString path;
  QString key;
  int pageSize = 0;  // of a keyed file
  bool readOnly = false;
  int transactionDepth = 0;
  int changesAtBegin = 0;  // sqlite3_total_changes when the outermost transaction began
  int savepointCounter = 0;
  // A joined transaction ended without its commit: its partial work cannot be undone alone, so the
  // outermost transaction rolls back instead of committing.
  bool doomed = false;
  // For each savepoint open, innermost last: `doomed` as it was when the savepoint began. Rolling
  // back to a savepoint undoes what joined transactions left unfinished within it, so `doomed` gets
  // back that value.
  std::vector<bool> doomedAtSavepoints;
  QHash<QString, std::vector<sqlite3_stmt*>> idle;  // statements waiting for reuse, by SQL text
  // Table and column lists asked for again and again (once per row on some paths), kept with the
  // schema version they were read at; keys "schema" and "schema\ttable", lower case.
  struct CatalogEntry {
    qint64 version = -1;
    QStringList names;
  };
  QHash<QString, CatalogEntry> catalog;
  std::vector<std::weak_ptr<TableWatch>> watches;
  // The scaled write under way (store/scaledwrites.h): its rows are not noted by the watches told
  // of it as a scale.
  const ColumnScale* scaling = nullptr;
  // The update under way that sets only these columns (store/columnwrites.h): its rows are not
  // noted by the watches of other columns.
  const SetColumns* setting = nullptr;
  // The log's copy into the file on a thread of its own (store/writeaheadlog.h): started by a
  // commit that leaves the log holding logPages pages or more, one at a time.
  int logPages = 0;
  QByteArray logKey;  // the key as the cipher takes it
  std::thread logCopy;
  std::atomic<bool> logCopied{true};
  // A working copy made without waiting for its flush to the disk (openKeyedCopy): its log is not
  // copied into it (a checkpoint, which flushes the file) before that flush has ended.
  std::shared_future<void> copyFlushed;

  ~Connection() { close(); }

  // Called by SQLite after each commit with the pages the log holds.
  static int onLogged(void* self, sqlite3*, const char* schema, int pages) {
    auto* conn = static_cast<Connection*>(self);
    if (qstrcmp(schema, "main") == 0 && pages >= conn->logPages) conn->copyLog(pages);
    return SQLITE_OK;
  }

  void copyLog(int pages) {
    // While a copy is under way a later commit starts the next; only a log grown to four times its
    // limit meanwhile (a copy kept from the processor by other work) makes the commit wait for it,
    // so the log stays bounded.
    if (!logCopied.load() && pages < 4 * logPages) return;
    if (logCopy.joinable()) logCopy.join();
    logCopied = false;
    try {
      logCopy = std::thread([this, file = QFile::encodeName(path), key = logKey, size = pageSize, flushed = copyFlushed] {
#ifdef __linux__
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 19);  // behind the work that goes on
#endif
        if (flushed.valid()) flushed.wait();
        checkpointLog(file, key, size);
        logCopied = true;
      });
    } catch (const std::system_error&) {
      // No thread to be had: copied here, as a commit does by itself.
      logCopied = true;
      awaitCopyFlushed();
      sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
  }

  // Waits for a copy of the log under way: before the file is closed or changes its journal.
  void awaitLogCopy() {
    awaitCopyFlushed();
    if (logCopy.joinable()) logCopy.join();
  }

  void awaitCopyFlushed() const {
    if (copyFlushed.valid()) copyFlushed.wait();
  }
  // Called by SQLite before each commit of a copy being flushed: the commit waits for the flush, so
  // that no change is ever committed to a copy not known to be whole.
  static int onCommit(void* self) {
    static_cast<const Connection*>(self)->awaitCopyFlushed();
    return 0;
  }

  // Called by SQLite for every row inserted, updated or deleted through the connection.
  static void onRowChange(void* self, int change, const char* schema, const char* table, sqlite3_int64 rowid) {
    if (qstrcmp(schema, "main") != 0) return;
    const auto* conn = static_cast<Connection*>(self);
    for (const auto& w : conn->watches) {
      const auto watch = w.lock();
      if (!watch || watch->lost_ || !isWatchedTable(watch->table_, table)) continue;
      if (conn->scaling && watch->takesScales_ && watch->table_ == conn->scaling->table) continue;
      if (change == SQLITE_UPDATE && conn->setting && conn->setting->passesBy(*watch)) continue;
      if (watch->changed_.size() >= 1000000) {
        watch->lost_ = true;
        watch->changed_.clear();
      } else {
        watch->changed_.push(rowid);
      }
    }
  }
  static void onRollback(void* self) { static_cast<Connection*>(self)->loseWatches(); }

  // For store/ownwrites.h.
  static size_t noted(const TableWatch& w) { return w.changed_.size(); }
  static void forgetOwn(TableWatch& w, size_t noted, qint64 rowid) {
    if (!w.lost_ && w.changed_.size() == noted + 1) w.changed_.popLast(rowid);
  }
  static std::optional<std::vector<qint64>> pending(const TableWatch& w) {
    const auto conn = w.conn_.lock();
    if (!conn || !conn->db || w.lost_ || !w.scales_.empty() || conn->pragmaNumber("PRAGMA data_version") != w.dataVersion_ ||
        conn->pragmaNumber("PRAGMA schema_version") != w.schemaVersion_) {
      return std::nullopt;
    }
    return w.changed_.sortedUnique();
  }
  static bool quiet(const TableWatch& w) {
    const auto conn = w.conn_.lock();
    return conn && conn->db && !w.lost_ && w.changed_.empty() && w.scales_.empty() && conn->pragmaNumber("PRAGMA data_version") == w.dataVersion_ &&
           conn->pragmaNumber("PRAGMA schema_version") == w.schemaVersion_;
  }

  void loseWatches() {
    for (const auto& w : watches) {
      if (const auto watch = w.lock()) {
        watch->lost_ = true;
        watch->changed_.clear();
        watch->scales_ = {};
      }
    }
  }

  qint64 pragmaNumber(const char* pragma) const {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, pragma, -1, &s, nullptr) != SQLITE_OK) {
      sqlite3_finalize(s);
      fail(QStringLiteral("cannot read %1").arg(QLatin1String(pragma)), sqlite3_errcode(db));
    }
    const qint64 value = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_finalize(s);
    return value;
  }

  void close() {
    awaitLogCopy();
    loseWatches();
    for (auto& list : idle) {
      for (sqlite3_stmt* s : list) sqlite3_finalize(s);
    }
    idle.clear();
    if (db) {
      // A file that kept a write-ahead log is closed a rollback file, which every reader opens;
      // while another connection still has it open, that one's close does it.
      if (!readOnly && sqlite3_busy_timeout(db, 0) == SQLITE_OK) sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
      sqlite3_close_v2(db);  // lent statements still alive keep it as a zombie until finalized
      db = nullptr;
    }
  }

  [[noreturn]] void fail(const QString& what, int rc) const {
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    throw StoreError(QStringLiteral("%1 (%2): %3").arg(what, path, detail), rc);
  }

  void exec(const QString& sql) const {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
      const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
      sqlite3_free(err);
      throw StoreError(QStringLiteral("%1: %2").arg(path, msg), rc);
    }
  }

  sqlite3_stmt* take(const QString& sql) {
    auto it = idle.find(sql);
    if (it != idle.end() && !it->empty()) {
      sqlite3_stmt* s = it->back();
      it->pop_back();
      return s;
    }
    if (!db) throw StoreError(QStringLiteral("database is closed: ") + path);
    sqlite3_stmt* s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const char* end = utf8.constData() + utf8.size();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), utf8.size(), &s, &tail);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(s);
      throw StoreError(QStringLiteral("%1: %2 in \"%3\"").arg(path, QString::fromUtf8(sqlite3_errmsg(db)), sql), rc);
    }
    if (!s) throw StoreError(QStringLiteral("%1: empty statement").arg(path));
    // One statement only: a second one after it would never run.
    while (tail && tail < end) {
      sqlite3_stmt* next = nullptr;
      const char* rest = nullptr;
      const int more = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &next, &rest);
      sqlite3_finalize(next);
      if (more != SQLITE_OK || next) {
        sqlite3_finalize(s);
        throw StoreError(QStringLiteral("%1: more than one statement in \"%2\"").arg(path, sql));
      }
      if (rest == tail) break;
      tail = rest;
    }
    return s;
  }

  void giveBack(const QString& sql, sqlite3_stmt* s) {
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    auto& list = idle[sql];
    if (list.size() < 4) {
      list.push_back(s);
    } else {
      sqlite3_finalize(s);
    }
  }
};

StoreError::StoreError(const QString& message, int code)
    : std::runtime_error(message.toStdString()), message_(message), code_(code) {}

// ---------------------------------------------------------------- Row

Row::Row(std::shared_ptr<const QStringList> names, std::vector<QVariant> values)
    : names_(std::move(names)), values_(std::move(values)) {}

int Row::indexOf(const QString& column) const {
  if (!names_) return -1;
  for (int i = 0; i < names_->size(); ++i) {
    if (names_->at(i).compare(column, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

QVariant Row::value(const QString& column) const {
  const int i = indexOf(column);
  return i < 0 ? QVariant() : values_[static_cast<size_t>(i)];
}

bool Row::has(const QString& column) const { return indexOf(column) >= 0; }

const QStringList& Row::columns() const {
  static const QStringList empty;
  return names_ ? *names_ : empty;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(std::shared_ptr<Connection> conn, sqlite3_stmt* stmt, QString sql)
    : conn_(std::move(conn)), stmt_(stmt), sql_(std::move(sql)) {}

Statement::Statement(Statement&& other) noexcept
    : conn_(std::move(other.conn_)), stmt_(other.stmt_), sql_(std::move(other.sql_)), names_(std::move(other.names_)) {
  other.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    release();
    conn_ = std::move(other.conn_);
    stmt_ = other.stmt_;
    sql_ = std::move(other.sql_);
    names_ = std::move(other.names_);
    other.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { release(); }

void Statement::release() {
  if (!stmt_) return;
  if (conn_ && conn_->db) {
    conn_->giveBack(sql_, stmt_);
  } else {
    sqlite3_finalize(stmt_);
  }
  stmt_ = nullptr;
}

Statement& Statement::bind(int index, const QVariant& value) {
  int rc = SQLITE_OK;
  if (!value.isValid() || value.isNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else {
    switch (value.typeId()) {
      case QMetaType::Bool:
        rc = sqlite3_bind_int64(stmt_, index, value.toBool() ? -1 : 0);
        break;
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Long:
      case QMetaType::ULong:
      case QMetaType::Short:
      case QMetaType::UShort:
        rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        rc = sqlite3_bind_double(stmt_, index, value.toDouble());
        break;
      case QMetaType::QByteArray: {
        const QByteArray b = value.toByteArray();
        rc = sqlite3_bind_blob(stmt_, index, b.constData(), b.size(), SQLITE_TRANSIENT);
        break;
      }
      default: {
        const QByteArray t = value.toString().toUtf8();
        rc = sqlite3_bind_text(stmt_, index, t.constData(), t.size(), SQLITE_TRANSIENT);
        break;
      }
    }
  }
  if (rc != SQLITE_OK) conn_->fail(QStringLiteral("cannot bind parameter %1 of \"%2\"").arg(index).arg(sql_), rc);
  return *this;
}

Statement& Statement::bindNumber(int index, double value) {
  const int rc = sqlite3_bind_double(stmt_, index, value);
  if (rc != SQLITE_OK) conn_->fail(QStringLiteral("cannot bind parameter %1 of \"%2\"").arg(index).arg(sql_), rc);
  return *this;
}

Statement& Statement::bindInteger(int index, qint64 value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) conn_->fail(QStringLiteral("cannot bind parameter %1 of \"%2\"").arg(index).arg(sql_), rc);
  return *this;
}

Statement& Statement::bindAll(const QVariantList& values) {
  const int expected = sqlite3_bind_parameter_count(stmt_);
  if (values.size() != expected) {
    throw StoreError(QStringLiteral("%1 values for %2 parameters in \"%3\"").arg(values.size()).arg(expected).arg(sql_));
  }
  for (int i = 0; i < values.size(); ++i) bind(i + 1, values.at(i));
  return *this;
}

bool Statement::next() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const QString msg = QStringLiteral("%1 in \"%2\"").arg(QString::fromUtf8(sqlite3_errmsg(conn_->db)), sql_);
  sqlite3_reset(stmt_);
  throw StoreError(QStringLiteral("%1: %2").arg(conn_->path, msg), rc);
}

int Statement::execute() {
  while (next()) {
  }
  const int n = sqlite3_changes(conn_->db);
  sqlite3_reset(stmt_);
  return n;
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }

QVariant Statement::value(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
      return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT:
      return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                        sqlite3_column_bytes(stmt_, i)));
    case SQLITE_BLOB:
      return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)), sqlite3_column_bytes(stmt_, i)));
    default:
      return QVariant();
  }
}

Statement::Kind Statement::numberAt(int i, double* number) const {
  sqlite3_value* v = sqlite3_column_value(stmt_, i);
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      *number = sqlite3_value_double(v);
      return Kind::Number;
    case SQLITE_NULL:
      return Kind::Null;
    default:
      return Kind::Text;
  }
}

QByteArrayView Statement::textAt(int i) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  return QByteArrayView(text, text ? sqlite3_column_bytes(stmt_, i) : 0);
}

Statement::Type Statement::typeAt(int i) const {
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Real;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
  }
}

qint64 Statement::integerAt(int i) const { return sqlite3_column_int64(stmt_, i); }

double Statement::realAt(int i) const { return sqlite3_column_double(stmt_, i); }

QVariant Statement::value(const QString& column) const {
  const int n = columnCount();
  for (int i = 0; i < n; ++i) {
    if (columnName(i).compare(column, Qt::CaseInsensitive) == 0) return value(i);
  }
  return QVariant();
}

Row Statement::row() const {
  const int n = columnCount();
  if (!names_) {
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) names << columnName(i);
    names_ = std::make_shared<const QStringList>(std::move(names));
  }
  std::vector<QVariant> values;
  values.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) values.push_back(value(i));
  return Row(names_, std::move(values));
}

// ---------------------------------------------------------------- Database

namespace {

QString journalMode(Connection& conn) {
  sqlite3_stmt* st = nullptr;
  QString mode;
  if (sqlite3_prepare_v2(conn.db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  sqlite3_finalize(st);
  return mode.toLower();
}

// Sets the journal mode; answers whether the file now has it (another connection may keep a log).
bool setJournalMode(Connection& conn, const char* mode) {
  sqlite3_stmt* st = nullptr;
  const QByteArray sql = QByteArray("PRAGMA journal_mode = ") + mode;
  QString now;
  if (sqlite3_prepare_v2(conn.db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
    now = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  }
  sqlite3_finalize(st);
  return now.compare(QLatin1String(mode), Qt::CaseInsensitive) == 0;
}

// The cipher page size the file's rollback journal names, 0 when there is no hot journal. Only
// a journal's header is in the clear: it tells the page size of the file it would roll back.
int journalPageSize(const QString& path) {
  QFile journal(path + QStringLiteral("-journal"));
  if (!journal.open(QIODevice::ReadOnly)) return 0;
  const QByteArray header = journal.read(28);
  static const char kMagic[] = "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7";
  if (header.size() < 28 || !header.startsWith(QByteArray(kMagic, 8))) return 0;
  const auto byte = [&header](int i) { return quint32(quint8(header[i])); };
  const int size = int(byte(24) << 24 | byte(25) << 16 | byte(26) << 8 | byte(27));
  return size == kOldPageSize || size == kNewPageSize ? size : 0;
}

// The cipher page sizes a keyed file may have, the likelier first: a new or empty file gets the
// new size; a file whose size is no multiple of 4 KB has the old one; a hot journal names its own.
// Trying a wrong size never writes: without a hot journal nothing is rolled back.
std::vector<int> pageSizesToTry(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() || info.size() == 0) return {kNewPageSize};
  if (const int journal = journalPageSize(path)) return {journal};
  if (info.size() % kNewPageSize != 0) return {kOldPageSize};
  return {kNewPageSize, kOldPageSize};
}

qint64 schemaVersion(const Database& db, const QString& schema) {
  return db.scalar(QStringLiteral("PRAGMA %1.schema_version").arg(quoteIdentifier(schema))).toLongLong();
}

// A file attached under an alias used before may carry the same schema version as the one before it.
void forgetCatalog(Connection& conn, const QString& schema) {
  const QString name = schema.toLower();
  conn.catalog.removeIf([&](const auto& entry) { return entry.key() == name || entry.key().startsWith(name + QLatin1Char('\t')); });
}

}  // namespace

Database Database::open(const QString& path, const QString& key, OpenMode mode) {
  const QFileInfo info(path);
  if (mode != OpenMode::Create && !info.isFile()) {
    throw StoreError(QStringLiteral("database file does not exist: ") + path, SQLITE_CANTOPEN);
  }
  const std::vector<int> sizes = key.isEmpty() ? std::vector<int>{0} : pageSizesToTry(path);
  for (size_t i = 0;; ++i) {
    try {
      return openWith(path, key, mode, sizes[i]);
    } catch (const StoreError& e) {
      // A read-only connection cannot roll back the write a crash interrupted: a writable one
      // does it first (as any opener must), then the file opens read-only.
      if (e.code() == SQLITE_READONLY && mode == OpenMode::ReadOnly && QFileInfo(path).isWritable() &&
          QFileInfo(path + QStringLiteral("-journal")).size() > 0) {
        openWith(path, key, OpenMode::ReadWrite, sizes[i]).close();
        return openWith(path, key, mode, sizes[i]);
      }
      if (e.code() != SQLITE_NOTADB || i + 1 >= sizes.size()) throw;
    }
  }
}

Database Database::openWith(const QString& path, const QString& key, OpenMode mode, int pageSize) {
  auto conn = std::make_shared<Connection>();
  conn->path = path;
  conn->key = key;
  conn->pageSize = pageSize;
  conn->readOnly = mode == OpenMode::ReadOnly;
  // Every connection is used by the one thread that opened it: no locking on each call.
  int flags = SQLITE_OPEN_NOMUTEX;
  flags |= mode == OpenMode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (mode == OpenMode::Create) flags |= SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &conn->db, flags, nullptr);
  if (rc != SQLITE_OK) conn->fail(QStringLiteral("cannot open database"), rc);
  sqlite3_extended_result_codes(conn->db, 0);
  sqlite3_busy_timeout(conn->db, 2000);

  if (!key.isEmpty()) {
    const QByteArray k = cipherKey(path, key);
    if (sqlite3_key(conn->db, k.constData(), k.size()) != SQLITE_OK) conn->fail(QStringLiteral("cannot set key"), SQLITE_ERROR);
    conn->exec(cipherPragmas(pageSize));
  }
  // A wrong key or a file that is no database shows only on the first read.
  char* err = nullptr;
  const int check = sqlite3_exec(conn->db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err);
  sqlite3_free(err);
  if (check != SQLITE_OK) {
    if (check == SQLITE_NOTADB) {
      throw StoreError(QStringLiteral("not a database or wrong key: ") + path, SQLITE_NOTADB);
    }
    conn->fail(QStringLiteral("cannot read database"), check);
  }
  // Estimate sheets read whole units at once: a larger page cache than the default 2000 pages.
  conn->exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kUsualCacheKiB));
  if (!conn->readOnly) conn->exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
  registerJetFunctions(conn->db);
  Database d;
  d.conn_ = std::move(conn);
  return d;
}

bool Database::isOpen() const { return conn_ && conn_->db; }

QString Database::path() const { return conn_ ? conn_->path : QString(); }

bool Database::isReadOnly() const { return conn_ && conn_->readOnly; }

void Database::close() {
  if (conn_) conn_->close();
}

sqlite3* Database::handle() const { return conn_ ? conn_->db : nullptr; }

std::optional<Database> Database::openReader() const {
  if (!isOpen()) return std::nullopt;
  // Changes not yet committed: inside a transaction begun elsewhere than here, or any row changed
  // since the transaction began. A schema changed but not committed shows below.
  if (!sqlite3_get_autocommit(conn_->db) &&
      (conn_->transactionDepth == 0 || sqlite3_total_changes(conn_->db) != conn_->changesAtBegin)) {
    return std::nullopt;
  }
  try {
    Database reader = openWith(conn_->path, conn_->key, OpenMode::ReadOnly, conn_->pageSize);
    if (reader.scalar(QStringLiteral("PRAGMA schema_version")) != scalar(QStringLiteral("PRAGMA schema_version"))) {
      reader.close();
      return std::nullopt;
    }
    return reader;
  } catch (const StoreError&) {
    return std::nullopt;
  }
}

std::shared_ptr<TableWatch> Database::watchTable(const QString& table, const QStringList& columns) const {
  if (!isOpen()) throw StoreError(QStringLiteral("database is not open"));
  // A trigger, even one that never runs, makes SQLite delete row by row, so the hook sees each row.
  conn_->exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER DELETE ON main.%2 WHEN 0 BEGIN SELECT 0; END")
                  .arg(quoteIdentifier(QStringLiteral("watch_") + table.toLower()), quoteIdentifier(table)));
  auto watch = std::make_shared<TableWatch>(conn_, table.toLower(), columns);
  auto& list = conn_->watches;
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
  if (list.empty()) {
    sqlite3_update_hook(conn_->db, &Connection::onRowChange, conn_.get());
    sqlite3_rollback_hook(conn_->db, &Connection::onRollback, conn_.get());
  }
  list.push_back(watch);
  return watch;
}

// ---------------------------------------------------------------- TableWatch

TableWatch::TableWatch(std::weak_ptr<Connection> conn, QString table, QStringList columns)
    : conn_(std::move(conn)), table_(std::move(table)), columns_(std::move(columns)) {
  static std::atomic<quint64> serials{0};
  serial_ = ++serials;
  for (QString& c : columns_) c = c.trimmed().toLower();
  columns_.sort();
  if (const auto c = conn_.lock()) {
    dataVersion_ = c->pragmaNumber("PRAGMA data_version");
    schemaVersion_ = c->pragmaNumber("PRAGMA schema_version");
  }
}

std::optional<std::vector<qint64>> TableWatch::take() {
  const auto conn = conn_.lock();
  if (!conn || !conn->db) return std::nullopt;
  const qint64 dataVersion = conn->pragmaNumber("PRAGMA data_version");
  const qint64 schemaVersion = conn->pragmaNumber("PRAGMA schema_version");
  const bool kept = !lost_ && dataVersion == dataVersion_ && schemaVersion == schemaVersion_;
  dataVersion_ = dataVersion;
  schemaVersion_ = schemaVersion;
  lost_ = false;
  ChangedRows changed;
  std::swap(changed, changed_);
  if (!kept) return std::nullopt;
  return changed.sortedUnique();
}

bool TableWatch::follows(const Database& db) const {
  const auto conn = conn_.lock();
  return conn && conn == db.conn_ && conn->db;
}

size_t notedChanges(const TableWatch& watch) { return Connection::noted(watch); }

void forgetOwnWrite(TableWatch& watch, size_t noted, qint64 rowid) { Connection::forgetOwn(watch, noted, rowid); }

int executeSetting(Statement& st, const SetColumns& set) {
  Connection& conn = *st.conn_;
  conn.setting = &set;
  try {
    const int changed = st.execute();
    conn.setting = nullptr;
    return changed;
  } catch (...) {
    conn.setting = nullptr;
    throw;
  }
}

bool watchQuiet(const TableWatch& watch) { return Connection::quiet(watch); }

std::optional<std::vector<qint64>> watchPending(const TableWatch& watch) { return Connection::pending(watch); }

int scaleColumn(const Database& db, const ColumnScale& scale) {
  if (!db.isOpen()) throw StoreError(QStringLiteral("database is not open"));
  Q_ASSERT(scale.factor > 0 && (scale.factor & (scale.factor - 1)) == 0);
  ColumnScale told = scale;
  told.table = scale.table.toLower();
  told.column = scale.column.toLower();
  told.keyColumn = scale.keyColumn.toLower();
  const QString column = quoteIdentifier(scale.column);
  Statement update =
      db.prepare(QStringLiteral("UPDATE %1 SET %2 = %2 * ?1 WHERE %3 = ?2 AND typeof(%2) IN ('integer', 'real') AND %2 > ?3")
                     .arg(quoteIdentifier(scale.table), column, quoteIdentifier(scale.keyColumn)));
  update.bindInteger(1, scale.factor).bindInteger(2, scale.key).bindNumber(3, std::max(scale.above, -std::numeric_limits<double>::max()));
  Connection& conn = *db.conn_;
  std::vector<std::shared_ptr<TableWatch>> told_to;
  for (const auto& w : conn.watches) {
    if (const auto watch = w.lock(); watch && !watch->lost_ && watch->takesScales_ && watch->table_ == told.table) told_to.push_back(watch);
  }
  conn.scaling = &told;
  int rows = 0;
  try {
    rows = update.execute();
  } catch (...) {
    conn.scaling = nullptr;
    throw;
  }
  conn.scaling = nullptr;
  // Told only once the rows are written; a failed statement changed nothing.
  for (const auto& watch : told_to) {
    if (!watch->lost_) watch->scales_.push_back(told);
  }
  return rows;
}

void takeScalesInstead(TableWatch& watch) { watch.takesScales_ = true; }

std::vector<ColumnScale> takeScales(TableWatch& watch) {
  std::vector<ColumnScale> scales;
  scales.swap(watch.scales_);
  return scales;
}

void copyLogInBackground(const Database& db, int pages) {
  if (!db.isOpen()) throw StoreError(QStringLiteral("database is not open"));
  Connection& conn = *db.conn_;
  conn.awaitLogCopy();
  conn.logPages = std::max(pages, 1);
  conn.logKey = cipherKey(conn.path, conn.key);
  // In place of the commit's own checkpoint (PRAGMA wal_autocheckpoint, which sets the same hook).
  sqlite3_wal_hook(conn.db, &Connection::onLogged, &conn);
}

Statement Database::prepare(const QString& sql) const {
  if (!isOpen()) throw StoreError(QStringLiteral("database is not open"));
  return Statement(conn_, conn_->take(sql), sql);
}

int Database::execute(const QString& sql, const QVariantList& params) const {
  Statement s = prepare(sql);
  s.bindAll(params);
  return s.execute();
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) const {
  Statement s = prepare(sql);
  s.bindAll(params);
  return s.next() ? s.value(0) : QVariant();
}

std::vector<Row> Database::query(const QString& sql, const QVariantList& params) const {
  Statement s = prepare(sql);
  s.bindAll(params);
  std::vector<Row> rows;
  while (s.next()) rows.push_back(s.row());
  return rows;
}

std::optional<Row> Database::queryOne(const QString& sql, const QVariantList& params) const {
  Statement s = prepare(sql);
  s.bindAll(params);
  if (!s.next()) return std::nullopt;
  return s.row();
}

void Database::executeScript(const QString& sql) const {
  if (!isOpen()) throw StoreError(QStringLiteral("database is not open"));
  conn_->exec(sql);
}

qint64 Database::lastInsertId() const { return isOpen() ? sqlite3_last_insert_rowid(conn_->db) : 0; }

QStringList Database::tables(const QString& schema) const {
  const qint64 version = schemaVersion(*this, schema);
  if (const auto it = conn_->catalog.constFind(schema.toLower()); it != conn_->catalog.constEnd() && it->version == version) return it->names;
  QStringList names;
  const QString sql = QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='table' ORDER BY rowid").arg(quoteIdentifier(schema));
  for (const Row& r : query(sql)) {
    const QString name = r[0].toString();
    if (name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("USys"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
      continue;
    }
    names << name;
  }
  conn_->catalog.insert(schema.toLower(), {version, names});
  return names;
}

bool Database::hasTable(const QString& name, const QString& schema) const {
  return tables(schema).contains(name, Qt::CaseInsensitive);
}

QStringList Database::columns(const QString& table, const QString& schema) const {
  const qint64 version = schemaVersion(*this, schema);
  const QString memo = schema.toLower() + QLatin1Char('\t') + table.toLower();
  if (const auto it = conn_->catalog.constFind(memo); it != conn_->catalog.constEnd() && it->version == version) return it->names;
  QStringList names;
  const QString sql = QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteIdentifier(schema), quoteIdentifier(table));
  for (const Row& r : query(sql)) names << r.value(QStringLiteral("name")).toString();
  conn_->catalog.insert(memo, {version, names});
  return names;
}

bool Database::hasColumn(const QString& table, const QString& column) const {
  return columns(table).contains(column, Qt::CaseInsensitive);
}

void Database::attach(const QString& path, const QString& key, const QString& alias) const {
  const std::vector<int> sizes = key.isEmpty() ? std::vector<int>{0} : pageSizesToTry(path);
  for (size_t i = 0;; ++i) {
    // An attached file takes the cipher's default page size: set for this attach, then put back.
    if (sizes[i] > 0) executeScript(QStringLiteral("PRAGMA cipher_default_page_size = %1").arg(sizes[i]));
    try {
      execute(QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(quoteIdentifier(alias)),
              {path, key.isEmpty() ? key : QString::fromUtf8(cipherKey(path, key))});
    } catch (const StoreError& e) {
      if (sizes[i] > 0) executeScript(QStringLiteral("PRAGMA cipher_default_page_size = %1").arg(kOldPageSize));
      if (e.code() == SQLITE_NOTADB && i + 1 < sizes.size()) continue;
      throw StoreError(QStringLiteral("cannot attach %1: %2").arg(path, e.message()), e.code());
    }
    forgetCatalog(*conn_, alias);
    if (sizes[i] > 0) executeScript(QStringLiteral("PRAGMA cipher_default_page_size = %1").arg(kOldPageSize));
    // A wrong key or page size may show only on the first read of the attached file.
    try {
      scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoteIdentifier(alias)));
      return;
    } catch (const StoreError& e) {
      detach(alias);
      if (e.code() == SQLITE_NOTADB && i + 1 < sizes.size()) continue;
      throw StoreError(QStringLiteral("cannot attach %1: %2").arg(path, e.message()), e.code());
    }
  }
}

void Database::detach(const QString& alias) const {
  execute(QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(alias)));
  forgetCatalog(*conn_, alias);
}

void Database::copyTable(const QString& table, const QString& fromSchema, const QString& toSchema) const {
  const QString from = quoteIdentifier(fromSchema);
  const QString to = quoteIdentifier(toSchema);
  const QString t = quoteIdentifier(table);
  Transaction tx(*this);
  if (!hasTable(table, toSchema)) {
    const QVariant ddl = scalar(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type='table' AND name=? COLLATE NOCASE").arg(from), {table});
    if (!ddl.isValid()) throw StoreError(QStringLiteral("no table %1 in %2").arg(table, fromSchema));
    // "CREATE TABLE name (...)" becomes "CREATE TABLE to.name (...)".
    QString create = ddl.toString();
    const int open = create.indexOf(QLatin1Char('('));
    create = QStringLiteral("CREATE TABLE %1.%2 %3").arg(to, t, create.mid(open));
    executeScript(create);
  }
  const QStringList source = columns(table, fromSchema);
  QStringList common;
  for (const QString& c : columns(table, toSchema)) {
    if (source.contains(c, Qt::CaseInsensitive)) common << quoteIdentifier(c);
  }
  const QString list = common.join(QLatin1Char(','));
  execute(QStringLiteral("INSERT INTO %1.%2 (%3) SELECT %3 FROM %4.%2").arg(to, t, list, from));
  tx.commit();
}

void Database::exportTo(const QString& target, const QString& key) const {
  if (isReadOnly()) {
    // An export attaches a new file, which a read-only connection cannot create: export from a
    // writable plain copy of the file instead.
    // Pages still in the file's write-ahead log go along and are read back from the copy's log.
    const QString scratch = temporaryPathFor(target);
    const QString log = path() + QStringLiteral("-wal");
    const QString scratchLog = scratch + QStringLiteral("-wal");
    const auto removeScratch = [&] {
      QFile::remove(scratch);
      QFile::remove(scratchLog);
      QFile::remove(scratch + QStringLiteral("-shm"));
    };
    if (!QFile::copy(path(), scratch) || (QFileInfo(log).size() > 0 && !QFile::copy(log, scratchLog))) {
      removeScratch();
      throw StoreError(QStringLiteral("cannot copy %1 for export").arg(path()));
    }
    QFile::setPermissions(scratch, QFile::permissions(scratch) | QFile::WriteOwner);
    try {
      Database writable = Database::open(scratch, conn_->key, OpenMode::ReadWrite);
      writable.exportTo(target, key);
      writable.close();
    } catch (...) {
      removeScratch();
      throw;
    }
    removeScratch();
    return;
  }
  const QString temp = temporaryPathFor(target);
  const QString alias = QStringLiteral("export_target");
  {
    // An empty file is an empty database; making it here lets connections opened without the
    // create flag attach it.
    QFile empty(temp);
    if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw StoreError(QStringLiteral("cannot create ") + temp);
  }
  try {
    attach(temp, key, alias);
    if (!key.isEmpty()) {
      executeScript(QStringLiteral("PRAGMA export_target.kdf_iter = 64000;"));
    }
    scalar(QStringLiteral("SELECT sqlcipher_export('export_target')"));
    // sqlcipher_export leaves the user version behind; carry it over.
    const qlonglong version = scalar(QStringLiteral("PRAGMA main.user_version")).toLongLong();
    executeScript(QStringLiteral("PRAGMA export_target.user_version = %1").arg(version));
    detach(alias);
  } catch (...) {
    try {
      detach(alias);
    } catch (...) {
    }
    QFile::remove(temp);
    throw;
  }
  // Prove the copy opens with its key before it replaces anything.
  try {
    Database check = Database::open(temp, key, OpenMode::ReadOnly);
    check.close();
  } catch (...) {
    QFile::remove(temp);
    throw;
  }
  replaceFile(temp, target);
}

Transaction Database::transaction() const { return Transaction(*this); }

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(const Database& db) : Transaction(db, Nesting::Savepoint) {}

Transaction::Transaction(const Database& db, Nesting nesting) : conn_(db.conn_) {
  if (!conn_ || !conn_->db) throw StoreError(QStringLiteral("database is not open"));
  if (conn_->transactionDepth == 0) {
    conn_->exec(QStringLiteral("BEGIN IMMEDIATE"));
    conn_->doomed = false;
    conn_->doomedAtSavepoints.clear();
    conn_->changesAtBegin = sqlite3_total_changes(conn_->db);
  } else if (nesting == Nesting::Join) {
    joined_ = true;
  } else {
    savepoint_ = QStringLiteral("sp%1").arg(++conn_->savepointCounter);
    conn_->exec(QStringLiteral("SAVEPOINT ") + savepoint_);
    conn_->doomedAtSavepoints.push_back(conn_->doomed);
  }
  ++conn_->transactionDepth;
  active_ = true;
}

Transaction::Transaction(Transaction&& other) noexcept
    : conn_(std::move(other.conn_)), savepoint_(std::move(other.savepoint_)), active_(other.active_), joined_(other.joined_) {
  other.active_ = false;
}

Transaction::~Transaction() {
  if (!active_ || !conn_ || !conn_->db) return;
  --conn_->transactionDepth;
  conn_->loseWatches();  // a rollback to a savepoint does not reach the rollback hook
  if (joined_) {
    conn_->doomed = true;
    return;
  }
  try {
    if (savepoint_.isEmpty()) {
      conn_->exec(QStringLiteral("ROLLBACK"));
    } else {
      const bool doomedBefore = conn_->doomedAtSavepoints.back();
      conn_->doomedAtSavepoints.pop_back();
      conn_->exec(QStringLiteral("ROLLBACK TO ") + savepoint_ + QStringLiteral("; RELEASE ") + savepoint_);
      conn_->doomed = doomedBefore;
    }
  } catch (...) {
  }
}

void Transaction::commit() {
  if (!active_) throw StoreError(QStringLiteral("transaction is not active"));
  active_ = false;
  --conn_->transactionDepth;
  if (joined_) return;
  if (savepoint_.isEmpty() && conn_->doomed) {
    conn_->doomed = false;
    try {
      conn_->exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
    }
    throw StoreError(QStringLiteral("part of the transaction failed; nothing of it was kept"));
  }
  if (savepoint_.isEmpty()) {
    try {
      conn_->exec(QStringLiteral("COMMIT"));
    } catch (...) {
      try {
        conn_->exec(QStringLiteral("ROLLBACK"));
      } catch (...) {
      }
      throw;
    }
  } else {
    conn_->doomedAtSavepoints.pop_back();
    conn_->exec(QStringLiteral("RELEASE ") + savepoint_);
  }
}

// ---------------------------------------------------------------- free functions

namespace {

// True when pages of the file lie beside it: a rollback journal or a write-ahead log that holds any.
bool hasJournal(const QString& path) {
  for (const char* suffix : {"-journal", "-wal"}) {
    const QFileInfo journal(path + QLatin1String(suffix));
    if (journal.exists() && journal.size() > 0) return true;
  }
  return false;
}


// Copies source beside target, proves the copy opens with the key, and renames it over target.
void placeCheckedCopy(const QString& source, const QString& key, const QString& target,
                      const std::function<void(const Database&)>& check = {}) {
  const QString temp = temporaryPathFor(target);
  try {
    copyChecked(source, temp);
    Database copy = Database::open(temp, key, OpenMode::ReadOnly);
    if (check) check(copy);
    copy.close();
    replaceFile(temp, target);
  } catch (...) {
    QFile::remove(temp);
    throw;
  }
}

}  // namespace

void Database::copyFileTo(const QString& target, const std::function<void(const Database&)>& check) const {
  if (!isOpen()) throw StoreError(QStringLiteral("database is not open"));
  conn_->awaitLogCopy();
  const bool inTransaction = !sqlite3_get_autocommit(conn_->db);
  // A file kept with a write-ahead log is checkpointed into a rollback file for the copy and keeps its log after.
  bool logged = false;
  if (!inTransaction && !isReadOnly() && journalMode(*conn_) == QLatin1String("wal")) logged = setJournalMode(*conn_, "delete");
  struct LogBack {
    Connection& conn;
    bool on;
    ~LogBack() {
      if (on) setJournalMode(conn, "wal");
    }
  } logBack{*conn_, logged};
  // Inside a transaction the file may hold uncommitted pages; a journal beside it means the same.
  if (inTransaction || hasJournal(path())) {
    const QString temp = temporaryPathFor(target);
    try {
      exportTo(temp, conn_->key);
      Database copy = Database::open(temp, conn_->key, OpenMode::ReadOnly);
      if (check) check(copy);
      copy.close();
      replaceFile(temp, target);
    } catch (...) {
      QFile::remove(temp);
      throw;
    }
    return;
  }
  // A read transaction holds the file still while its bytes are copied.
  conn_->exec(QStringLiteral("BEGIN"));
  try {
    conn_->exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    placeCheckedCopy(path(), conn_->key, target, check);
  } catch (...) {
    try {
      conn_->exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
    }
    throw;
  }
  conn_->exec(QStringLiteral("COMMIT"));
}

int Database::pageSize() const {
  if (!isOpen() || conn_->key.isEmpty()) return scalar(QStringLiteral("PRAGMA page_size")).toInt();
  return scalar(QStringLiteral("PRAGMA cipher_page_size")).toInt();
}

void copyKeyedFile(const QString& source, const QString& key, const QString& target) {
  if (hasJournal(source)) {
    copyDatabase(source, key, target, key);
    return;
  }
  placeCheckedCopy(source, key, target);
}

Database openKeyedCopy(const QString& source, const QString& key, const QString& target, OpenMode mode,
                       const std::function<void(const Database&)>& check, const std::function<void()>& flushed) {
  const Flush flush = flushed ? Flush::Later : Flush::Now;
  const bool exported = hasJournal(source);
  if (exported) {
    copyDatabase(source, key, target, key);
  } else {
    // Written beside the target and renamed over it only once its bytes match the source's.
    const QString temp = temporaryPathFor(target);
    try {
      copyChecked(source, temp, flush);
      replaceFile(temp, target, flush);
    } catch (...) {
      QFile::remove(temp);
      throw;
    }
  }
  Database copy;
  try {
    copy = Database::open(target, key, mode);
    if (check) check(copy);
  } catch (...) {
    copy.close();
    for (const char* beside : {"", "-journal", "-wal", "-shm"}) QFile::remove(target + QLatin1String(beside));
    throw;
  }
  if (!flushed) return copy;
  if (exported) {
    flushed();  // an export is flushed as it is made
    return copy;
  }
  // The copy keeps a write-ahead log from now on: its file is not written again before a
  // checkpoint. The switch, the one write into it, is not flushed: until flushed is called the copy
  // counts as incomplete whatever it holds.
  try {
    copy.executeScript(QStringLiteral("PRAGMA synchronous = OFF;"));
    const bool logged = copy.scalar(QStringLiteral("PRAGMA journal_mode = WAL")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    copy.executeScript(QStringLiteral("PRAGMA synchronous = NORMAL;"));
    if (!logged) throw StoreError(QStringLiteral("cannot keep a write-ahead log: ") + target);
  } catch (const StoreError&) {
    copy.close();
    for (const char* beside : {"", "-journal", "-wal", "-shm"}) QFile::remove(target + QLatin1String(beside));
    throw;
  }
  // The copy and its name flushed to the disk; a failure leaves flushed uncalled.
  const auto flushCopy = [target, flushed] {
    try {
      syncFile(target);
      syncFolderOf(target);
      flushed();
    } catch (const StoreError&) {
    }
  };
  try {
    copy.conn_->copyFlushed = std::async(std::launch::async, flushCopy).share();
    sqlite3_commit_hook(copy.conn_->db, &Connection::onCommit, copy.conn_.get());
  } catch (const std::system_error&) {
    flushCopy();  // no thread to be had
  }
  return copy;
}

void copyDatabase(const QString& source, const QString& sourceKey, const QString& target, const QString& targetKey) {
  const bool writable = QFileInfo(source).isWritable() && QFileInfo(QFileInfo(source).absolutePath()).isWritable();
  Database src = Database::open(source, sourceKey, writable ? OpenMode::ReadWrite : OpenMode::ReadOnly);
  src.exportTo(target, targetKey);
  src.close();
}

QString quoteIdentifier(const QString& name) {
  QString q = name;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString likeFromJet(const QString& jetPattern) {
  QString out;
  out.reserve(jetPattern.size() + 4);
  for (const QChar c : jetPattern) {
    switch (c.unicode()) {
      case '*':
        out += QLatin1Char('%');
        break;
      case '?':
        out += QLatin1Char('_');
        break;
      case '#':  // one digit; LIKE has no digit class, so any one character is the closest match
        out += QLatin1Char('_');
        break;
      case '%':
      case '_':
      case '\\':
        out += QLatin1Char('\\');
        out += c;
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace ostrel::store
