#pragma once
// Thin access layer over SQLCipher: every database file of the program (project files, quota
// libraries, price files, the standards and settings databases) is opened through it.

#include "store/changedrows.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ostrel::store {

// Every failure of the store is reported as a StoreError; nothing is skipped silently.
class StoreError : public std::runtime_error {
 public:
  StoreError(const QString& message, int code = 0);
  QString message() const { return message_; }
  int code() const { return code_; }  // SQLite result code, 0 when not from SQLite

 private:
  QString message_;
  int code_;
};

enum class OpenMode { ReadOnly, ReadWrite, Create };

struct Connection;
class SetColumns;

// One result row: values by position and by column name (names compared case-insensitively).
class Row {
 public:
  Row() = default;
  Row(std::shared_ptr<const QStringList> names, std::vector<QVariant> values);
  int size() const { return static_cast<int>(values_.size()); }
  const QVariant& operator[](int i) const { return values_.at(static_cast<size_t>(i)); }
  // Null QVariant when the row has no such column.
  QVariant value(const QString& column) const;
  bool has(const QString& column) const;
  int indexOf(const QString& column) const;
  const QStringList& columns() const;
  const std::vector<QVariant>& values() const { return values_; }

 private:
  std::shared_ptr<const QStringList> names_;
  std::vector<QVariant> values_;
};

// A prepared statement lent from the connection's cache; it goes back to the cache (reset, bindings
// cleared) when destroyed, so the same SQL text is compiled once per connection.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Binds by 1-based position. Booleans are stored as Jet stores them: true -1, false 0.
  Statement& bind(int index, const QVariant& value);
  Statement& bindAll(const QVariantList& values);
  // Plain values without a QVariant, for writers of many rows.
  Statement& bindNumber(int index, double value);
  Statement& bindInteger(int index, qint64 value);
  // Steps once; true while a row is available.
  bool next();
  // Runs to completion and answers the number of changed rows.
  int execute();
  void reset();

  int columnCount() const;
  QString columnName(int i) const;
  QVariant value(int i) const;
  // Column i of the current row for readers of many numeric cells, without making a QVariant:
  // Number (an integer or real, stored in *number), Null, or Text (a text or blob: read it with
  // value(i)).
  enum class Kind { Null, Number, Text };
  Kind numberAt(int i, double* number) const;
  // The UTF-8 bytes of a text in column i of the current row, without making a QString; valid
  // until the statement steps or is reset.
  QByteArrayView textAt(int i) const;
  // The stored type of column i of the current row; an Integer or Real is read by integerAt or
  // realAt, a Text by textAt, without making a QVariant.
  enum class Type { Null, Integer, Real, Text, Blob };
  Type typeAt(int i) const;
  qint64 integerAt(int i) const;
  double realAt(int i) const;
  QVariant value(const QString& column) const;
  Row row() const;
  QString sql() const { return sql_; }

 private:
  friend class Database;
  friend int executeSetting(Statement& st, const SetColumns& set);  // store/columnwrites.h
  Statement(std::shared_ptr<Connection> conn, sqlite3_stmt* stmt, QString sql);
  void release();
  std::shared_ptr<Connection> conn_;
  sqlite3_stmt* stmt_ = nullptr;
  QString sql_;
  mutable std::shared_ptr<const QStringList> names_;
};

class Transaction;
class TableWatch;

// The numbers above `above` in one column of a table's rows where keyColumn = key, multiplied by
// factor in one statement (store/scaledwrites.h).
struct ColumnScale {
  QString table;      // lower case
  QString column;     // lower case
  QString keyColumn;  // lower case
  qint64 key = 0;
  qint64 factor = 1;
  double above = -std::numeric_limits<double>::infinity();
  // Whether a number of the column is one the scale multiplies.
  bool takes(double number) const { return number > above; }
};

// A database connection. Copies share one connection (a library opened once per document is
// shared by its windows); close() closes it for every copy.
class Database {
 public:
  Database() = default;

  // Opens a file with its key (empty key = plain file). Create makes the file when missing.
  // A wrong key or a file that is no database raises StoreError; the file is left untouched.
  static Database open(const QString& path, const QString& key, OpenMode mode);
  // The cipher page size of this keyed file (4096 for files made now, 1024 for older ones).
  int pageSize() const;

  bool isOpen() const;
  QString path() const;
  bool isReadOnly() const;
  void close();

  Statement prepare(const QString& sql) const;
  int execute(const QString& sql, const QVariantList& params = {}) const;
  QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
  std::vector<Row> query(const QString& sql, const QVariantList& params = {}) const;
  std::optional<Row> queryOne(const QString& sql, const QVariantList& params = {}) const;
  // Runs several statements without parameters (schemas, fixtures).
  void executeScript(const QString& sql) const;

  qint64 lastInsertId() const;

  // User tables, in creation order; names beginning "MSys"/"USys" and SQLite's own are left out.
  QStringList tables(const QString& schema = QStringLiteral("main")) const;
  bool hasTable(const QString& name, const QString& schema = QStringLiteral("main")) const;
  QStringList columns(const QString& table, const QString& schema = QStringLiteral("main")) const;
  bool hasColumn(const QString& table, const QString& column) const;

  // Writes a complete, compacted copy of this database to target under a new key. The copy is
  // made in a temporary file next to the target and renamed over it only when complete.
  void exportTo(const QString& target, const QString& key) const;
  // Replaces target with a byte copy of this database's file (same key and settings): written
  // beside it, checked against the source by size and hash and by opening it with the key, then
  // renamed over it; check, when given, looks at the opened copy first and raises StoreError to
  // refuse it. Outside a transaction only; inside one, or with a journal beside the file, the copy
  // is an export under the same key.
  void copyFileTo(const QString& target, const std::function<void(const Database&)>& check = {}) const;

  void attach(const QString& path, const QString& key, const QString& alias) const;
  void detach(const QString& alias) const;
  // Copies a table from one schema of this connection into another (e.g. main into an attached
  // file). A missing target table is created with the source's definition; rows are appended by
  // matching column names.
  void copyTable(const QString& table, const QString& fromSchema, const QString& toSchema) const;

  Transaction transaction() const;

  // A connection of its own to this file, keyed and set as this one, to read on another thread while
  // this one goes on: it reads what this connection holds, as long as this one writes nothing
  // meanwhile. None when this connection holds changes not yet committed (the other would not see
  // them), or the file cannot be opened again.
  std::optional<Database> openReader() const;

  // Follows the rows of a table of the main schema changed through this connection (see TableWatch).
  // With columns, a keeper of what those columns hold alone: an update that sets none of them (run
  // through store/columnwrites.h) is not noted.
  std::shared_ptr<TableWatch> watchTable(const QString& table, const QStringList& columns = {}) const;

  sqlite3* handle() const;

 private:
  static Database openWith(const QString& path, const QString& key, OpenMode mode, int pageSize);
  std::shared_ptr<Connection> conn_;
  friend class Transaction;
  friend class TableWatch;
  friend void copyLogInBackground(const Database& db, int pages);  // store/writeaheadlog.h
  friend int scaleColumn(const Database& db, const ColumnScale& scale);  // store/scaledwrites.h
  friend Database openKeyedCopy(const QString& source, const QString& key, const QString& target, OpenMode mode,
                                const std::function<void(const Database&)>& check, const std::function<void()>& flushed);  // store/keyedcopy.h
};

// A transaction that rolls back unless committed. Nested transactions become savepoints, or, when
// made to join, part of the transaction they are in: no savepoint is kept (in a keyed file each
// page a savepoint covers is copied and encrypted into its journal, which dominates many small
// nested writes). A joined transaction that ends without its commit cannot be undone alone; the
// outermost transaction then rolls back at its commit and raises, so its partial work is never kept.
// Outside any transaction both kinds begin one.
class Transaction {
 public:
  enum class Nesting { Savepoint, Join };
  explicit Transaction(const Database& db);
  Transaction(const Database& db, Nesting nesting);
  Transaction(Transaction&& other) noexcept;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();
  void commit();

 private:
  std::shared_ptr<Connection> conn_;
  QString savepoint_;
  bool active_ = false;
  bool joined_ = false;
};

// The rowids of one table changed through a connection, for keepers of values derived from its rows:
// the keeper reads the rows once, then re-reads only the rows take() names. The watch loses track
// (take() answers nothing and the keeper reads the rows again) on a rollback, whole or to a
// savepoint; on a change of the main schema; on a write by another connection; when the connection
// closes; and past a million changed rows. A DELETE without WHERE (which SQLite would run without
// naming its rows) deletes row by row on a watched table.
class TableWatch {
 public:
  TableWatch(std::weak_ptr<Connection> conn, QString table, QStringList columns = {});
  // The rowids changed since the watch was made or last taken, each once, ascending.
  std::optional<std::vector<qint64>> take();
  // Whether the watch follows this database's connection.
  bool follows(const Database& db) const;

 private:
  friend struct Connection;
  friend class SetColumns;
  friend int scaleColumn(const Database& db, const ColumnScale& scale);
  friend void takeScalesInstead(TableWatch& watch);
  friend std::vector<ColumnScale> takeScales(TableWatch& watch);
  std::weak_ptr<Connection> conn_;
  QString table_;  // lower case
  QStringList columns_;  // lower case, sorted; empty: every column
  quint64 serial_;       // tells watches apart for the life of the program
  ChangedRows changed_;
  bool lost_ = false;
  bool takesScales_ = false;             // store/scaledwrites.h
  std::vector<ColumnScale> scales_;      // scaled writes since the last takeScales
  qint64 dataVersion_ = 0;
  qint64 schemaVersion_ = 0;
};

// Makes a complete keyed copy of a database file (the compaction copy of project files).
void copyDatabase(const QString& source, const QString& sourceKey, const QString& target, const QString& targetKey);
// Makes target a byte copy of a keyed database file that no connection writes to, checked by size,
// hash and by opening it with the key. A file with a journal beside it is exported instead, which
// rolls the interrupted write back first.
void copyKeyedFile(const QString& source, const QString& key, const QString& target);

// "name" quoted as an SQL identifier.
QString quoteIdentifier(const QString& name);

// A Jet LIKE pattern (*, ?, #) as an SQLite LIKE pattern with '\' as escape character; literal
// '%', '_' and '\' are escaped. Use with "LIKE ? ESCAPE '\'".
QString likeFromJet(const QString& jetPattern);

}  // namespace ostrel::store
