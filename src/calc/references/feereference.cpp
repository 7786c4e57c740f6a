/*
 * Replaces parts of the open project with the matching tables of another project file, and writes
 * the rates out to a file of their own. Each of the four references attaches the source, returns a
 * refusal if it holds no rows to take, and only then begins its command, deletes the project's
 * rows, copies and commits. yyflwj touches just the unit in use, while the programs and the
 * summary are replaced for every unit by way of mappedUnit. Store errors raised in the references
 * come back as messages in the result; rateUnits and saveflwj let them through to the caller.
 */
#include "calc/references/feereference.h"

#include "base/keys.h"
#include "calc/operation.h"
#include "calc/rates/feerates.h"
#include "calc/references/unitmap.h"
#include "calc/staleness.h"
#include "store/fileerrors.h"
#include "store/files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace ostrel::calc {

namespace {

const QString kAlias = QStringLiteral("reference");
const QString kNoContent = QStringLiteral("对不起！引用的文件没有相关内容！");

ReferenceResult refused(const QStringList& messages) { return {false, messages}; }

// Why the other file cannot be read, for the user: missing, no file, or what the store says.
QString unreadable(const QString& path, const store::StoreError& e) {
  // The file system is asked first, so a missing path or a folder is named as such; the store's
  // own message is left for a file that is there.
  const QFileInfo info(path);
  if (!info.exists()) return QStringLiteral("文件不存在");
  if (!info.isFile()) return QStringLiteral("不是文件");
  return store::userMessage(e);
}

// A refusal naming the file and the reason below the message.
QString namingFile(const QString& message, const QString& path, const QString& reason) {
  return message + QStringLiteral("\n[") + QFileInfo(path).fileName() + QStringLiteral("]：") + reason;
}

// Rows of a table in the attached source (0 when it lacks the table).
qint64 sourceRows(const store::Database& db, const QString& table, const QString& condition = {}, const QVariantList& params = {}) {
  // Without this test, counting in a missing table would raise an error and show as an unreadable
  // file instead of one without content.
  if (!db.hasTable(table, kAlias)) return 0;
  return db.scalar(QStringLiteral("SELECT count(*) FROM %1.%2%3").arg(store::quoteIdentifier(kAlias), store::quoteIdentifier(table), condition),
                   params)
      .toLongLong();
}

// The rows of a per-unit table replaced: each unit of the project takes the rows of its source unit.
// A project without units takes the rows as they are.
void replaceByUnit(const store::Database& db, const QString& table, const QString& column, const QString& orderBy) {
  const std::vector<int> target = projectUnits(db);
  const std::vector<int> source = sourceUnits(db, kAlias, table, column);
  db.execute(QStringLiteral("DELETE FROM main.%1").arg(store::quoteIdentifier(table)));
  if (target.empty()) {
    copyAllRows(db, kAlias, table, orderBy);
    return;
  }
  for (const int unit : target) copyUnitRows(db, kAlias, table, column, mappedUnit(source, target, unit), unit, orderBy);
}

}  // namespace

std::vector<SourceUnit> rateUnits(const QString& path) {
  const store::Database db = store::Database::open(path, Keys::current().project, store::OpenMode::ReadOnly);
  if (!db.hasTable(QStringLiteral("flset"))) return {};
  QHash<int, QString> names;
  std::vector<int> order;
  if (db.hasTable(QStringLiteral("xmb"))) {
    for (const int id : projectUnits(db)) order.push_back(id);
    for (const store::Row& r : db.query(QStringLiteral("SELECT id, mc FROM xmb"))) names.insert(r[0].toInt(), r[1].toString());
  }
  QSet<int> holding;
  std::vector<int> numbers;
  for (const store::Row& r : db.query(QStringLiteral("SELECT DISTINCT sy FROM flset WHERE sy IS NOT NULL ORDER BY sy"))) {
    holding.insert(r[0].toInt());
    numbers.push_back(r[0].toInt());
  }
  std::vector<SourceUnit> units;
  // The tree decides the order and leaves out units it does not know: tree 3, 1, 5 with settings
  // for 1, 2 and 3 gives 3, 1.
  for (const int id : order) {
    if (holding.contains(id)) units.push_back({id, names.value(id)});
  }
  // Reached by a rate file without a tree and by a tree that matches no settings; the units then
  // come in number order, with empty names where the tree has none.
  if (units.empty()) {
    for (const int id : numbers) units.push_back({id, names.value(id)});
  }
  return units;
}

ReferenceResult yyflwj(DocSlot& doc, const QString& path, int sourceUnit) {
  const QString failed = QStringLiteral("引用或打开费率文件失败！");
  const QStringList none{QStringLiteral("对不起！引用的文件没有相关费率设置！"), namingFile(failed, path, QStringLiteral("没有相关费率设置"))};
  if (sourceUnit == 0) {
    std::vector<SourceUnit> units;
    try {
      units = rateUnits(path);
    } catch (const store::StoreError& e) {
      return refused({namingFile(failed, path, unreadable(path, e))});
    }
    if (units.empty()) return refused(none);
    sourceUnit = units.front().id;
  }
  const store::Database& db = doc.gcdb;
  try {
    AttachedFile source(db, path, Keys::current().project, kAlias);
    // A unit number passed in by the caller has not been checked until here, and the project's
    // rows must not be deleted when there is nothing to replace them.
    if (sourceRows(db, QStringLiteral("flset"), QStringLiteral(" WHERE sy = ?"), {sourceUnit}) == 0) return refused(none);
    // The rates and the figures they give are one command (the file attached before it begins).
    Operation op(doc);
    for (const QString& table : {QStringLiteral("flset"), QStringLiteral("fl")}) {
      db.execute(QStringLiteral("DELETE FROM main.%1 WHERE sy = ?").arg(table), {doc.dqsy});
      // The source is sure to have flset by now but may lack fl; the unit in use then ends up
      // without rate rows.
      if (db.hasTable(table, kAlias)) copyUnitRows(db, kAlias, table, QStringLiteral("sy"), sourceUnit, doc.dqsy, QStringLiteral("rowid"));
    }
    rereadRates(doc);
    markStale(doc, doc.dqsy, Derived::MaterialSheet);
    op.commit();
  } catch (const store::StoreError& e) {
    return refused({namingFile(failed, path, unreadable(path, e))});
  }
  return {true, {}};
}

ReferenceResult yyzjwj(DocSlot& doc, const QString& path) {
  const store::Database& db = doc.gcdb;
  try {
    // Locals are destroyed in reverse order, so an operation left without commit ends while the
    // source is still attached.
    AttachedFile source(db, path, Keys::current().project, kAlias);
    if (sourceRows(db, QStringLiteral("zjb")) == 0) return refused({kNoContent});
    const std::vector<int> target = projectUnits(db);
    const std::vector<int> units = sourceUnits(db, kAlias, QStringLiteral("zjb"), QStringLiteral("fy"));
    const QString order = QStringLiteral("\"row\", rowid");
    Operation op(doc);
    db.execute(QStringLiteral("DELETE FROM main.zjb"));
    // With no target units the loop below does nothing, and the rows come over under the source's
    // own numbers.
    if (target.empty()) copyAllRows(db, kAlias, QStringLiteral("zjb"), order);
    for (const int unit : target) {
      const int from = mappedUnit(units, target, unit);
      // fy holds unit number and sheet in one text: with source unit 3 and target unit 1, rows "3"
      // become "1" and rows "903" become "901".
      for (const int sheet : {0, 900}) {
        copyUnitRows(db, kAlias, QStringLiteral("zjb"), QStringLiteral("fy"), QString::number(from + sheet), QString::number(unit + sheet), order);
      }
    }
    // The programs of every unit were replaced above, so all are marked, where yyflwj marks just
    // the unit in use.
    markEveryUnitStale(doc, Derived::MaterialSheet);
    rereadRates(doc);
    op.commit();
  } catch (const store::StoreError& e) {
    return refused({namingFile(QStringLiteral("引用子目取费表失败！"), path, unreadable(path, e))});
  }
  return {true, {}};
}

ReferenceResult yybbwj(DocSlot& doc, const QString& path) {
  const store::Database& db = doc.gcdb;
  try {
    AttachedFile source(db, path, Keys::current().project, kAlias);
    if (sourceRows(db, QStringLiteral("bb")) == 0) return refused({QStringLiteral("对不起！引用的文件没有相关报表！")});
    // Nothing is marked stale for reports, so a plain transaction serves in place of an Operation.
    store::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM main.bb"));
    copyAllRows(db, kAlias, QStringLiteral("bb"), QStringLiteral("syid, rowid"));
    tx.commit();
  } catch (const store::StoreError& e) {
    return refused({namingFile(QStringLiteral("引用报表失败！"), path, unreadable(path, e))});
  }
  return {true, {}};
}

ReferenceResult yyhzwj(DocSlot& doc, const QString& path) {
  const store::Database& db = doc.gcdb;
  try {
    AttachedFile source(db, path, Keys::current().project, kAlias);
    if (sourceRows(db, QStringLiteral("hzb")) == 0) return refused({kNoContent});
    Operation op(doc);
    replaceByUnit(db, QStringLiteral("hzb"), QStringLiteral("sy"), QStringLiteral("id, rowid"));
    markEveryUnitStale(doc, Derived::FeeTables);
    op.commit();
  } catch (const store::StoreError& e) {
    return refused({namingFile(QStringLiteral("引用取费文件失败！"), path, unreadable(path, e))});
  }
  return {true, {}};
}

void saveflwj(const DocSlot& doc, const QString& path) {
  const QString temp = store::temporaryPathFor(path);
  const auto discard = [&temp] {
    QFile::remove(temp);
    QFile::remove(temp + QStringLiteral("-journal"));
  };
  try {
    const QString key = Keys::current().project;
    store::Database::open(temp, key, store::OpenMode::Create).close();
    {
      // The inner block ends the attachment before the file is synced and moved into place.
      AttachedFile target(doc.gcdb, temp, key, QStringLiteral("rates"));
      for (const QString& table : {QStringLiteral("flset"), QStringLiteral("fl")}) doc.gcdb.copyTable(table, QStringLiteral("main"), target.alias());
    }
    // The data must be on disk before the file takes its final name; otherwise a crash could leave
    // an incomplete file at path.
    store::syncFile(temp);
    store::replaceFile(temp, path);
  } catch (...) {
    discard();
    throw;
  }
}

}  // namespace ostrel::calc
