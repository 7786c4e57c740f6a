/*
 * Decides whether a file is a project and reads and writes its settings. Opening takes two steps,
 * the project key and then the presence of the required tables, and either failure reaches the
 * caller as a StoreError with the same format message. The setting functions work on any open
 * database that has an xtxx table, and look up its column names at each call.
 */
#include "document/projectfile.h"

#include "base/keys.h"

#include <QFileInfo>

namespace ostrel::document {

QString formatMessage() { return QStringLiteral("工程文件格式不对，请与当地代理商联系！"); }

QString missingFileMessage() { return QStringLiteral("当前要打开的工程文件不存在!"); }

QString inUseMessage(const QString& name) {
  return QStringLiteral("对不起![") + name + QStringLiteral("]的文件不能直接打开,可能此文件已打开");
}

store::Database openProjectFile(const QString& path, store::OpenMode mode) {
  // A folder, a pipe or a device is no project file; a pipe would even hold the opening up.
  if (!QFileInfo(path).isFile()) throw store::StoreError(formatMessage());
  store::Database db;
  try {
    db = store::Database::open(path, Keys::current().project, mode);
  } catch (const store::StoreError& e) {
    // The wording is replaced for the user, but the original error code is kept for the caller.
    throw store::StoreError(formatMessage(), e.code());
  }
  try {
    checkProjectTables(db);
  } catch (...) {
    // Closed before the error goes on, so a refused file is not held open.
    db.close();
    throw;
  }
  return db;
}

void checkProjectTables(const store::Database& db) {
  // Without xmb (its projects and unit projects) a file would open as an empty project.
  if (!db.hasTable(QStringLiteral("tjb")) || !db.hasTable(QStringLiteral("zjb")) || !db.hasTable(QStringLiteral("hlb")) ||
      !db.hasTable(QStringLiteral("xmb"))) {
    throw store::StoreError(formatMessage());
  }
}

bool isProjectFile(const QString& path) {
  try {
    openProjectFile(path, store::OpenMode::ReadOnly).close();
    return true;
  } catch (const store::StoreError&) {
    return false;
  }
}

namespace {

// Names of the key and value columns: the first two columns of xtxx.
struct SettingColumns {
  QString key, value;
};

// The columns are taken by position, so their names may differ between files. They are quoted
// because they are put into the SQL text, while keys and values are bound.
SettingColumns settingColumns(const store::Database& db) {
  const QStringList cols = db.columns(QStringLiteral("xtxx"));
  if (cols.size() < 2) throw store::StoreError(QStringLiteral("xtxx has no key and value columns"));
  return {store::quoteIdentifier(cols.at(0)), store::quoteIdentifier(cols.at(1))};
}

}  // namespace

QString readSetting(const store::Database& db, const QString& key) {
  const SettingColumns c = settingColumns(db);
  // Empty rows are passed over: if a key has the rows '' and 'x', the answer is 'x'. A missing key
  // and an empty value both read as empty; hasSetting tells them apart.
  return db.scalar(QStringLiteral("SELECT %1 FROM xtxx WHERE %2=? AND %1 IS NOT NULL AND %1<>'' ORDER BY rowid").arg(c.value, c.key), {key})
      .toString();
}

bool hasSetting(const store::Database& db, const QString& key) {
  const SettingColumns c = settingColumns(db);
  return db.scalar(QStringLiteral("SELECT count(*) FROM xtxx WHERE %1=?").arg(c.key), {key}).toInt() > 0;
}

void writeSetting(const store::Database& db, const QString& key, const QString& value) {
  const SettingColumns c = settingColumns(db);
  store::Transaction tx(db);
  // The update reaches every row with this key; only when it changes none is a row inserted, in
  // the same transaction.
  if (db.execute(QStringLiteral("UPDATE xtxx SET %1=? WHERE %2=?").arg(c.value, c.key), {value, key}) == 0) {
    db.execute(QStringLiteral("INSERT INTO xtxx (%1, %2) VALUES (?, ?)").arg(c.key, c.value), {key, value});
  }
  tx.commit();
}

}  // namespace ostrel::document
