/*
 * Reads a unit's information lines from gcxx, lists the choices a line offers and stores an edited
 * value with what follows from it. A line loaded by loadgcxx carries its rowid, by which
 * storeInfoValue writes back to that same line. The database writes of one edit share a
 * transaction, and the marks in DocSlot are set after its commit. Only on the attributes page does
 * a value go on to row quantities, fee rates and staleness.
 */
#include "sheet/settings/projectinfo.h"

#include "calc/rates/feerates.h"
#include "calc/staleness.h"
#include "calc/variables/variablesload.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <QSet>

namespace ostrel::sheet {

namespace {

// Rate columns of fl: every column after sy, id, Code and mc, by lower-case name.
QSet<QString> rateColumns(const store::Database& db) {
  QSet<QString> rates;
  const QStringList columns = db.columns(QStringLiteral("fl"));
  for (qsizetype i = 4; i < columns.size(); ++i) rates.insert(columns.at(i).toLower());
  return rates;
}

QString item(const QVariant& code, const QVariant& text) {
  return QStringLiteral("|") + code.toString() + QLatin1Char(')') + text.toString();
}

}  // namespace

std::vector<InfoLine> loadgcxx(const store::Database& db, const QString& group, int sy) {
  std::vector<InfoLine> lines;
  // The rowid breaks ties between lines of equal id, so that they keep a fixed order from one load
  // to the next.
  for (const store::Row& r : db.query(QStringLiteral("SELECT rowid, id, bl, mc, nr FROM gcxx WHERE syid = ? AND sy = ? ORDER BY id, rowid"),
                                      {group, sy})) {
    lines.push_back({r[0].toLongLong(), r[1].toInt(), r[2].toString(), r[3].toString(), r[4].toString()});
  }
  return lines;
}

QString infoChoices(const DocSlot& doc, const InfoLine& line) {
  const store::Database& st = doc.shared().xtdb;
  if (!st.isOpen()) return {};
  QString list;
  if (line.bl == QLatin1String("ljbf")) {
    for (const store::Row& r : st.query(QStringLiteral("SELECT fid, mc FROM 建管费 ORDER BY rowid"))) list += item(r[0], r[1]);
    return list;
  }
  // The document's zblx (0 when unset) and gclbmc pick the rate table, and the line's id then
  // picks the row within it.
  const auto kind = st.queryOne(QStringLiteral("SELECT wjlb FROM 费率类别 WHERE jjlb = ? AND mc = ? ORDER BY rowid"),
                                {doc.zblx.value_or(0), doc.gclbmc});
  if (!kind) return {};
  for (const store::Row& r : st.query(QStringLiteral("SELECT PValue, Name FROM 费率选项 WHERE TableNo = ? AND \"Row\" = ? ORDER BY PValue"),
                                      {(*kind)[0], line.id})) {
    list += item(r[0], r[1]);
  }
  return list;
}

// Any name but 桥长米 takes the second branch, where the length goes unconverted into rows in 公路公里 or
// km.
int measureTopRows(const store::Database& db, int sy, const QString& lengthName, double length) {
  return lengthName.trimmed() == QStringLiteral("桥长米")
             ? db.execute(QStringLiteral("UPDATE tjb SET gcl = ? WHERE dw = '桥长米' AND lbid <= 2 AND sy = ?"), {length, sy})
             : db.execute(QStringLiteral("UPDATE tjb SET gcl = ? WHERE dw IN ('公路公里', 'km') AND lbid <= 2 AND sy = ?"),
                          {length, sy});
}

InfoChange storeInfoValue(DocSlot& doc, const QString& page, const InfoLine& line, const QString& oldValue,
                          const QString& value) {
  InfoChange change;
  const store::Database& db = doc.gcdb;
  const int sy = doc.dqsy;
  store::Transaction tx(db);
  const QString code = line.bl.trimmed();
  // An lr line whose name holds 增工率 is not the profit rate and takes the general path below.
  if (page == kFileAttributesPage && code == QLatin1String("lr") && isNumeric(value) && !line.mc.contains(QStringLiteral("增工率"))) {
    // The profit rate is the project's one rate, the box's on 设置费率 too.
    calc::setProfitRate(doc, value);
    tx.commit();
    change.feeChanged = true;
    change.ratesChanged = 1;
    doc.gxbz[1] = true;
    return change;
  }
  db.execute(QStringLiteral("UPDATE gcxx SET nr = ? WHERE rowid = ?"), {value, line.rowid});
  // One unit, one name: 单位(合同段)工程名称 names the unit in the project tree and on every form.
  if (code.compare(QLatin1String("YSMC"), Qt::CaseInsensitive) == 0 && !value.trimmed().isEmpty()) {
    // A blank name is stored in gcxx but leaves the unit's name in xmb alone.
    change.unitRenamed = db.execute(QStringLiteral("UPDATE xmb SET mc = ? WHERE id = ? AND lb = 2"), {value.trimmed(), sy}) > 0;
  }
  if (page != kFileAttributesPage) {
    tx.commit();
    return change;
  }
  if (isNumeric(value)) {
    change.feeChanged = true;
    const double v = val(value);
    if (code == QLatin1String("sl")) {
      // The code becomes part of the SQL text, since a column name cannot be bound, so it must
      // first match a real rate column of fl.
      change.rowsMeasured = measureTopRows(db, sy, line.mc, v);
    } else if (rateColumns(db).contains(code.toLower())) {
      const QString column = store::quoteIdentifier(code);
      if (line.mc.contains(QStringLiteral("增工率"))) {
        change.ratesChanged = db.execute(QStringLiteral("UPDATE fl SET %1 = ? WHERE sy = ?").arg(column), {v, sy});
      } else {
        // The change of the parameter is added to every class's rate (a rate set apart keeps its
        // distance from the parameter).
        const double old = isNumeric(oldValue) ? val(oldValue) : 0;
        // With the parameter going from 3 to 3.5, a class rate of 4.2 becomes round(4.2 - 3, 2) +
        // 3.5 = 4.7, still 1.2 above it. A null rate counts as 0.
        change.ratesChanged =
            db.execute(QStringLiteral("UPDATE fl SET %1 = round(coalesce(%1, 0) - ?, 2) + ? WHERE sy = ?").arg(column), {old, v, sy});
      }
    }
  }
  // Stands outside the numeric branch because a choice for ljbf counts as a fee change even when
  // its value is no number.
  if (code == QLatin1String("ljbf")) change.feeChanged = true;
  tx.commit();
  // Runs after the commit, so that the rates are reread from what is finally stored.
  if (change.ratesChanged > 0) {
    calc::rereadRates(doc);
    doc.gxbz[1] = true;
  }
  if (change.feeChanged) calc::markStale(doc, doc.dqsy, calc::Derived::MaterialSheet);
  return change;
}

}  // namespace ostrel::sheet
