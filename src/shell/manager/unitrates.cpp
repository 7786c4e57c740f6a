// Fee classes, rate parameters, rates and fee parameters of a new unit project.

#include "base/compute.h"
#include "calc/rates/feeparameters.h"
#include "base/keys.h"
#include "store/numbers/values.h"
#include "shell/manager/contentsteps.h"
#include "sheet/settings/projectinfo.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace ostrel::manager::steps {

namespace {

// Region number returned when the class is unknown; writeFeeParameters tests for it and then
// leaves out the parameters of Row 0.
constexpr int kNoRegion = 99;
constexpr int kRateFileUnit = 2;  // fee-rate files hold the rates of the first unit project

// Updates the columns of target rows from source rows with the same key; columns from firstColumn
// on (by position), the key column itself excluded.
void copyByKey(const store::Database& db, const QString& table, const QString& key, int firstColumn, int from, int to) {
  // Positions refer to the column order of the table in db, so a change of that order changes
  // which columns are copied.
  const QStringList all = db.columns(table);
  QStringList columns;
  for (int i = firstColumn; i < all.size(); ++i) {
    if (all.at(i).compare(key, Qt::CaseInsensitive) != 0) columns << all.at(i);
  }
  // Without a column to set, the UPDATE below would have an empty SET list and be invalid SQL.
  if (columns.isEmpty()) return;
  QStringList assignments;
  for (const QString& c : columns) assignments << store::quoteIdentifier(c) + QStringLiteral("=?");
  const QString keyColumn = store::quoteIdentifier(key);
  // Only existing target rows are updated. A key that the target unit lacks is not added, so the
  // target's rows must be written before the copy.
  const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE sy=? AND %3=?").arg(table, assignments.join(QLatin1Char(',')), keyColumn);
  for (const store::Row& source : db.query(QStringLiteral("SELECT * FROM %1 WHERE sy=? ORDER BY rowid").arg(table), {from})) {
    const QVariant k = source.value(key);
    QVariantList values;
    for (const QString& c : columns) values << source.value(c);
    // The values must follow the order of the placeholders: first the SET columns, then sy, then
    // the key.
    values << to << k;
    db.execute(update, values);
  }
}

// Appends rows of another database's table to db's, by column name, without the row key id and
// with sy set to unit.
void appendRows(const store::Database& db, const QString& table, const std::vector<store::Row>& rows, int unit) {
  // The target's columns are read once and matched by name, so the two databases may differ in
  // column order and in the case of names.
  const QStringList target = db.columns(table);
  for (const store::Row& row : rows) {
    QStringList columns{QStringLiteral("sy")};
    QVariantList values{unit};
    for (const QString& c : row.columns()) {
      if (c.compare(QLatin1String("sy"), Qt::CaseInsensitive) == 0 || c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) continue;
      const auto at = std::find_if(target.cbegin(), target.cend(), [&](const QString& t) { return t.compare(c, Qt::CaseInsensitive) == 0; });
      // A column that the target table does not have is dropped, since naming it in the INSERT
      // would make the statement fail.
      if (at == target.cend()) continue;
      columns << store::quoteIdentifier(*at);
      values << row.value(c);
    }
    // One mark per value, with sy counted: a row with three matching columns needs four.
    const QString marks = QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','));
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks), values);
  }
}

}  // namespace

int regionClass(const store::Database& setdb, const QString& library) {
  if (!setdb.isOpen()) return kNoRegion;
  // When several rows carry the library's name, the lowest syid decides.
  const auto row = setdb.queryOne(QStringLiteral("SELECT lb FROM dqmc WHERE mc=? ORDER BY syid, rowid"), {library});
  return row ? int(val((*row)[0])) : kNoRegion;
}

// Adds rows without clearing earlier ones, so a second call for the same unit would list its
// classes twice.
void writeFeeClasses(const store::Database& db, const store::Database& xtdb, int region, int unit) {
  for (const store::Row& row : xtdb.query(QStringLiteral("SELECT code, mc FROM 费率模板 WHERE lb=? ORDER BY code, rowid"), {region})) {
    db.execute(QStringLiteral("INSERT INTO fl (sy, Code, mc) VALUES (?, ?, ?)"), {unit, row[0], row[1]});
  }
}

void writeRateParameters(const store::Database& db, const store::Database& xtdb, int region, int unit) {
  const QString sql = QStringLiteral("SELECT TableNo, \"Row\", Type, Name, PValue FROM 费率属性 WHERE TableNo=? ORDER BY \"Row\", rowid");
  for (const store::Row& row : xtdb.query(sql, {region})) {
    // The PValue text is stored unchanged, and the code that parameterCode derives from it goes
    // into blz beside it.
    const QString pvalue = row[4].toString();
    db.execute(QStringLiteral("INSERT INTO flset (sy, TableNo, \"Row\", Type, Name, PValue, blz) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {unit, row[0], row[1], row[2], row[3], row[4], parameterCode(pvalue)});
  }
}

// Takes the rates from the first other unit project by bh. The new unit must already have its fl
// and flset rows, because copyByKey only updates. False means that nothing was changed, either for
// want of another unit or because that unit has no flset rows.
bool copyFirstUnitRates(const store::Database& db, int unit) {
  const auto first = db.queryOne(QStringLiteral("SELECT id FROM xmb WHERE lb=2 AND id<>? ORDER BY bh, id"), {unit});
  if (!first) return false;
  const int from = (*first)[0].toInt();
  if (!db.queryOne(QStringLiteral("SELECT 1 FROM flset WHERE sy=?"), {from})) return false;
  // Starting at position 4 leaves the first four columns of the new unit's fl rows as they are;
  // for flset the first two are left.
  copyByKey(db, QStringLiteral("fl"), QStringLiteral("Code"), 4, from, unit);
  copyByKey(db, QStringLiteral("flset"), QStringLiteral("Row"), 2, from, unit);
  return true;
}

// Replaces the unit's rates, unlike copyFirstUnitRates, which updates matching rows: old rows are
// deleted and the file's rows inserted under the new unit id.
bool copyRateFile(const store::Database& db, const QString& rateFile, int unit) {
  if (!fileexist(rateFile)) return false;
  store::Database file = store::Database::open(rateFile, Keys::current().project, store::OpenMode::ReadOnly);
  const auto parameters = file.query(QStringLiteral("SELECT * FROM flset WHERE sy=? ORDER BY \"Row\", id"), {kRateFileUnit});
  // Tested before the first DELETE, so a file without parameters for its first unit leaves the
  // unit's present rates untouched.
  if (parameters.empty()) return false;
  const auto classes = file.query(QStringLiteral("SELECT * FROM fl WHERE sy=? ORDER BY Code, id"), {kRateFileUnit});
  // Both results are already held in memory, so the file can be closed before the project is
  // written.
  file.close();
  db.execute(QStringLiteral("DELETE FROM flset WHERE sy=?"), {unit});
  appendRows(db, QStringLiteral("flset"), parameters, unit);
  db.execute(QStringLiteral("DELETE FROM fl WHERE sy=?"), {unit});
  appendRows(db, QStringLiteral("fl"), classes, unit);
  return true;
}

// Each value passes through a chain in which the later step wins: the table's PValue, the 4 for lr
// in region 0, the declared parameter, then the template rule. For lr in region 0 with 5 declared,
// the result is 5, or 7.42 when the template name contains "16". The unit's fl rows must exist
// beforehand, as rates are only updated there.
void writeFeeParameters(const store::Database& db, const store::Database& xtdb, const UnitRequest& request, int region,
                        int unit) {
  const auto kind = xtdb.queryOne(QStringLiteral("SELECT wjlb FROM 费率类别 WHERE jjlb=? AND mc=? ORDER BY rowid"),
                                  {request.jjlb, request.category});
  // A category unknown for this pricing mode gets no fee parameters at all.
  if (!kind) return;
  QString sql = QStringLiteral("SELECT \"Row\", bl, Name, PValue FROM 费率属性 WHERE TableNo=?");
  if (region == kNoRegion) sql += QStringLiteral(" AND \"Row\"<>0");
  sql += QStringLiteral(" ORDER BY \"Row\", rowid");

  const QHash<QString, QString> declared = declaredFeeParameters(db);
  QSet<QString> rateColumns;
  // The names are lower-cased so that a column spelled with capitals still matches a lower-case
  // bl.
  for (const QString& c : db.columns(QStringLiteral("fl"))) rateColumns.insert(c.toLower());
  for (const store::Row& row : xtdb.query(sql, {(*kind)[0]})) {
    const QString bl = row[1].toString();
    QString value = row[3].toString();
    if (region == 0 && bl == QLatin1String("lr")) value = QStringLiteral("4");
    if (declared.contains(bl)) value = declared.value(bl);
    // Templates of the 2016 VAT rules carry profit 7.42 % and tax 11 % whatever else says.
    if (request.templateName.contains(QLatin1String("16"))) {
      if (bl == QLatin1String("lr")) value = QStringLiteral("7.42");
      else if (bl == QLatin1String("sj")) value = QStringLiteral("11");
    }
    // Converted after all overrides, so the stored text, the length test and the rate below use
    // the same value.
    value = calc::parameterValueText(value);
    db.execute(QStringLiteral("INSERT INTO gcxx (syid, sy, id, bl, mc, nr) VALUES ('0104', ?, ?, ?, ?, ?)"),
               {unit, row[0], bl, row[2], value});
    // The unit's length (路线长度 or 桥长米) is what its top rows measured in it show.
    if (bl == QLatin1String("sl") && isNumeric(value)) sheet::measureTopRows(db, unit, row[2].toString(), val(value));
    // The column name goes into the SQL text, so it must be a real column of fl; other parameters
    // are stored in gcxx only. The rate is set in all fl rows of the unit.
    if (calc::setsRateColumn(bl) && rateColumns.contains(bl)) {
      db.execute(QStringLiteral("UPDATE fl SET %1=? WHERE sy=?").arg(store::quoteIdentifier(bl)), {val(value), unit});
    }
  }
}

}  // namespace ostrel::manager::steps
