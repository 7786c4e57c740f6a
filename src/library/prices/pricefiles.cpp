/*
 * Creates, copies, lists and describes price files. A new file is built under a temporary name,
 * filled from the attached quota library and put in place only when complete, so a failure on the
 * way does not leave a partial target. The library name stored in it is what a later session uses
 * to find the library again.
 */
#include "library/prices/pricefiles.h"

#include "base/keys.h"
#include "base/programfolder.h"
#include "store/database.h"
#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ostrel::library {

namespace {

constexpr char kExtension[] = ".qzjg";

// The tables of a price file as this program makes them: codes compared without regard to case,
// one price per code; jgsy and xt with the field lengths of the file format.
constexpr char kSchema[] =
    "CREATE TABLE jgk (cjid TEXT COLLATE NOCASE UNIQUE, scdj REAL DEFAULT 0);"
    "CREATE TABLE jgsy (cjid TEXT(20) COLLATE NOCASE, cjid1 TEXT(20) COLLATE NOCASE, scdj REAL DEFAULT 0, note TEXT(60));"
    "CREATE INDEX jgsy_cjid ON jgsy (cjid);"
    "CREATE INDEX jgsy_cjid1 ON jgsy (cjid1);"
    "CREATE TABLE xt (mc TEXT(50), yj TEXT(50), Version TEXT(10), zy TEXT(40));";

QStringList baseNames(const QString& folder, const QString& pattern, int suffixLength) {
  QStringList names;
  for (const QString& f : QDir(folder).entryList({pattern}, QDir::Files, QDir::Name)) {
    // A file named by the suffix alone has no base name and is left out.
    if (f.size() > suffixLength) names << f.left(f.size() - suffixLength);
  }
  return names;
}

}  // namespace

QStringList priceFilesIn(const QString& folder) {
  // sizeof counts the closing zero: 6 for ".qzjg", less 1 gives the 5 characters to cut.
  return baseNames(folder, QStringLiteral("*.qzjg"), int(sizeof kExtension) - 1);
}

QStringList quotaLibraryNames() {
  return baseNames(ProgramFolder::path(QStringLiteral("定额文件")), QStringLiteral("*.gde"), 4);
}

void createPriceFile(const QString& target, const QString& libraryPath, const QString& libraryName, const QString& name,
                     const QString& basis) {
  const QString temp = store::temporaryPathFor(target);
  try {
    {
      const store::Database db = store::Database::open(temp, Keys::current().price, store::OpenMode::Create);
      db.executeScript(QString::fromLatin1(kSchema));
      db.attach(libraryPath, Keys::current().library, QStringLiteral("lib"));
      {
        store::Transaction t = db.transaction();
        // The file starts with the library's scdj, not its quota price dedj. As cjid is unique
        // without regard to case, of "a1" and "A1" the one with the lower rowid is kept.
        db.execute(QStringLiteral("INSERT OR IGNORE INTO jgk (cjid, scdj) SELECT cjid, scdj FROM lib.cjb WHERE cjid IS NOT NULL ORDER BY rowid"));
        db.execute(QStringLiteral("INSERT INTO xt (mc, yj, Version, zy) VALUES (?, ?, 'V2.0', ?)"),
                   {name, basis.isEmpty() ? QVariant() : QVariant(basis), libraryName});
        t.commit();
      }
      // SQLite does not detach a database inside an open transaction, so the inner block has to
      // end first.
      db.detach(QStringLiteral("lib"));
    }
    store::syncFile(temp);
    store::replaceFile(temp, target);
  } catch (...) {
    // The unfinished file is removed and the caller still gets the original exception.
    QFile::remove(temp);
    throw;
  }
}

void copyPriceFile(const QString& source, const QString& target) {
  store::copyKeyedFile(source, Keys::current().price, target);
}

PriceFileInfo readPriceFileInfo(const QString& path) {
  const store::Database db = store::Database::open(path, Keys::current().price, store::OpenMode::ReadOnly);
  PriceFileInfo info;
  if (const auto row = db.queryOne(QStringLiteral("SELECT mc, yj, Version, zy FROM xt LIMIT 1"))) {
    // Filled by position in the order of the SELECT; a file without an xt row leaves the default
    // info.
    info = {(*row)[0].toString(), (*row)[1].toString(), (*row)[2].toString(), (*row)[3].toString()};
  }
  return info;
}

QString noNameMessage() { return QStringLiteral("请输入价格文件名称！"); }
QString nameExistsMessage() { return QStringLiteral("要创建的价格文件名称已存在！"); }
QString noSourceMessage() { return QStringLiteral("你还没有选择相关的价格文件！"); }
QString noLibraryMessage() { return QStringLiteral("你还没有选择相关的定额库！"); }
QString nothingToOpenMessage() { return QStringLiteral("你还没有选择要打开的价格文件！"); }
QString badNameMessage() { return QStringLiteral("价格文件名称不能含有路径符号或“..”！"); }

}  // namespace ostrel::library
