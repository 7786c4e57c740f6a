#include "calc/references/templateapply.h"

#include "base/keys.h"
#include "calc/feetables/bidsummary.h"
#include "calc/operation.h"
#include "calc/rates/feeparameters.h"
#include "calc/rates/feerates.h"
#include "calc/references/unitmap.h"
#include "calc/staleness.h"
#include "document/documentsettings.h"
#include "document/projectfile.h"
#include "store/fileerrors.h"

#include <QStringList>

namespace ostrel::calc {

namespace {

const QString kAlias = QStringLiteral("template");

// The per-unit tables a template replaces (by sy), and the report tree (whole).
const QStringList& unitTables() {
  static const QStringList tables{QStringLiteral("hzb"), QStringLiteral("csxmb"), QStringLiteral("qtcsf"), QStringLiteral("qtxmf"),
                                  QStringLiteral("qtgzf")};
  return tables;
}

// The template's settings the project takes: its tabs and options, its name, the fee parameters and
// profit rate of its standard and the fee files its boxes name.
const QStringList& settingKeys() {
  static const QStringList keys{QStringLiteral("选项页"),   QStringLiteral("分项选项页"), QStringLiteral("其他项目"),
                                QStringLiteral("报表设置"), QStringLiteral("计价模板"),   QStringLiteral("取费参数"),
                                QStringLiteral("利润率"),   QStringLiteral("下拉名称0"), QStringLiteral("下拉名称2")};
  return keys;
}

// The value of a settings row of the attached template (key and value: the first two columns).
QString templateSetting(const store::Database& db, const QString& key) {
  const QStringList cols = db.columns(QStringLiteral("xtxx"), kAlias);
  if (cols.size() < 2) return {};
  return db.scalar(QStringLiteral("SELECT %1 FROM %3.xtxx WHERE %2 = ? AND %1 IS NOT NULL AND %1 <> '' ORDER BY rowid")
                       .arg(store::quoteIdentifier(cols[1]), store::quoteIdentifier(cols[0]), store::quoteIdentifier(kAlias)),
                   {key})
      .toString();
}

// The fee programs: each unit takes its source unit's two fee files.
void replacePrograms(const store::Database& db, const std::vector<int>& target) {
  const std::vector<int> source = sourceUnits(db, kAlias, QStringLiteral("zjb"), QStringLiteral("fy"));
  const QString order = QStringLiteral("\"row\", rowid");
  db.execute(QStringLiteral("DELETE FROM main.zjb"));
  if (target.empty()) {
    copyAllRows(db, kAlias, QStringLiteral("zjb"), order);
    return;
  }
  for (const int unit : target) {
    const int from = mappedUnit(source, target, unit);
    for (const int sheet : {0, 900}) {
      copyUnitRows(db, kAlias, QStringLiteral("zjb"), QStringLiteral("fy"), QString::number(from + sheet), QString::number(unit + sheet), order);
    }
  }
}

}  // namespace

void applyTemplate(DocSlot& doc, const QString& path, const std::function<void(const store::Database&)>& alsoInTransaction) {
  if (!document::isProjectFile(path)) throw store::StoreError(document::formatMessage());
  const store::Database& db = doc.gcdb;
  try {
    AttachedFile source(db, path, Keys::current().project, kAlias);
    QStringList needed = unitTables();
    needed << QStringLiteral("bb") << QStringLiteral("zjb") << QStringLiteral("xtxx");
    for (const QString& table : needed) {
      if (!db.hasTable(table, kAlias)) throw store::StoreError(document::formatMessage());
    }
    const std::vector<int> target = projectUnits(db);
    // One command, begun once the template is attached: the unit in use is computed with the
    // template, the other units left stale with the project (their figures follow when read).
    Operation op(doc);
    for (const QString& table : unitTables()) {
      const std::vector<int> units = sourceUnits(db, kAlias, table, QStringLiteral("sy"));
      db.execute(QStringLiteral("DELETE FROM main.%1").arg(table));
      if (target.empty()) copyAllRows(db, kAlias, table, QStringLiteral("id, rowid"));
      for (const int unit : target) copyUnitRows(db, kAlias, table, QStringLiteral("sy"), mappedUnit(units, target, unit), unit, QStringLiteral("id, rowid"));
    }
    db.execute(QStringLiteral("DELETE FROM main.bb"));
    copyAllRows(db, kAlias, QStringLiteral("bb"), QStringLiteral("syid, rowid"));
    replacePrograms(db, target);
    readBidFiguresInTheSummary(db);
    const QHash<QString, QString> parameters = declaredFeeParameters(templateSetting(db, QStringLiteral("取费参数")));
    for (const QString& key : settingKeys()) {
      // A template whose standard declares no profit (a conversion template) leaves the project its
      // one profit rate, which every unit charges; the box never names another.
      if (key == QStringLiteral("利润率") && !parameters.contains(QStringLiteral("lr"))) continue;
      const QString value = templateSetting(db, key);
      if (!value.isEmpty()) document::writeSetting(db, key, value);
    }
    // Every unit charges the profit and tax of the template's standard.
    for (const int unit : target) applyFeeParameters(db, unit, parameters);
    // The document takes the template's settings; every figure of every unit is stale.
    document::applySettings(db, doc);
    markEveryUnitStale(doc, Derived::MaterialSheet);
    rereadRates(doc);
    if (alsoInTransaction) {
      alsoInTransaction(db);
      // Settings the step wrote are the document's too.
      document::applySettings(db, doc);
    }
    op.commit();
  } catch (const store::StoreError& e) {
    // The document keeps the settings the project still holds.
    try {
      document::applySettings(db, doc);
    } catch (const store::StoreError&) {
    }
    // A template damaged past its first pages fails only while it is copied: it is named as a file
    // in the wrong format, not in the engine's words.
    if (store::isDamagedFile(e)) throw store::StoreError(document::formatMessage(), e.code());
    throw;
  }
}

}  // namespace ostrel::calc
