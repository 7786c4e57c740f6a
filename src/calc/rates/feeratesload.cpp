/*
 * Reads a unit's rate rows and rate parameters for display. loadfl first marks the rate cache for
 * reload, then passes the document's select list through checkedRateSelect, since that text goes
 * into the SQL itself while the unit number is bound. loadflset reads the parameter rows and takes
 * the region code from the first of them, which seasonTip looks up together with the class from
 * regionClass. Store errors end as an empty result in loadfl and seasonTip, but those of
 * loadflset's own query reach the caller.
 */
#include "calc/rates/feeratesload.h"

#include "calc/rates/feerates.h"
#include "store/numbers/values.h"

#include <QHash>

namespace ostrel::calc {

namespace {

// Functions of the database a computed rate column may use.
const QStringList kFunctions = {QStringLiteral("abs"), QStringLiteral("round"), QStringLiteral("iif"), QStringLiteral("nz"),
                                QStringLiteral("val"), QStringLiteral("int"), QStringLiteral("fix"), QStringLiteral("format")};

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The index after the blanks from `at`.
qsizetype skipBlanks(const QString& text, qsizetype at) {
  while (at < text.size() && text.at(at).isSpace()) ++at;
  return at;
}

// Region class of the document's quota library, 0 when the settings database does not know it.
int regionClass(const DocSlot& doc) {
  const store::Database& setdb = doc.shared().setdb;
  if (!setdb.isOpen()) return 0;
  try {
    const auto row = setdb.queryOne(QStringLiteral("SELECT lb FROM dqmc WHERE mc = ? ORDER BY rowid"), {doc.dekmc});
    return row ? int(val((*row)[0])) : 0;
  } catch (const store::StoreError&) {
    return 0;
  }
}

}  // namespace

QString checkedRateSelect(const QString& flcols, const QStringList& flColumns) {
  // Keyed by lower case, so a name matches whatever its case and goes out in the table's own
  // spelling: with a column LR, "lr*1.1 AS Expr1" becomes "LR"*1.1 AS "Expr1".
  QHash<QString, QString> columns;
  for (const QString& c : flColumns) columns.insert(c.toLower(), c);
  QString out;
  bool alias = false;  // the next name is an alias (after AS)
  int depth = 0;
  for (qsizetype i = 0; i < flcols.size();) {
    const QChar c = flcols.at(i);
    if (c.isSpace()) {
      out += u' ';
      ++i;
    } else if (c.isDigit() || c == u'.') {
      const qsizetype start = i;
      while (i < flcols.size() && (flcols.at(i).isDigit() || flcols.at(i) == u'.')) ++i;
      if (alias) return {};
      out += flcols.mid(start, i - start);
    } else if (isNameChar(c)) {
      const qsizetype start = i;
      while (i < flcols.size() && isNameChar(flcols.at(i))) ++i;
      const QString name = flcols.mid(start, i - start);
      if (alias) {
        out += store::quoteIdentifier(name);
        alias = false;
      } else if (name.compare(QLatin1String("as"), Qt::CaseInsensitive) == 0) {
        out += QStringLiteral("AS");
        alias = true;
      } else if (skipBlanks(flcols, i) < flcols.size() && flcols.at(skipBlanks(flcols, i)) == u'(') {
        // A name counts as a function only when an opening parenthesis follows, blanks allowed
        // between; without one, even "round" must be a column.
        if (!kFunctions.contains(name.toLower())) return {};
        out += name;
      } else {
        const auto column = columns.constFind(name.toLower());
        if (column == columns.cend()) return {};
        out += store::quoteIdentifier(*column);
      }
    } else if (QStringLiteral("+-*/(),").contains(c) && !alias) {
      if (c == u'(') ++depth;
      // The running depth refuses a closing parenthesis ahead of its opening one, as in ")(",
      // which a balance taken only at the end would let pass.
      if (c == u')' && --depth < 0) return {};
      out += c;
      ++i;
    } else {
      // Quotes, semicolons and comparison signs end here, as does an operator directly after AS.
      return {};
    }
  }
  // A list ending in AS would leave the alias open right before the FROM that loadfl appends.
  if (alias || depth != 0) return {};
  return out.trimmed();
}

std::optional<FeeRateTable> loadfl(DocSlot& doc, int unit) {
  rereadRates(doc);
  const store::Database& db = doc.gcdb;
  if (!db.isOpen()) return std::nullopt;
  const QStringList flColumns = db.columns(QStringLiteral("fl"));
  QString select = doc.flcols.trimmed();
  // Even the table's own column names go through the check below, which puts them in quotes.
  if (select.isEmpty()) select = flColumns.join(u',');
  select = checkedRateSelect(select, flColumns);
  if (select.isEmpty()) return std::nullopt;
  try {
    const auto rows = db.query(QStringLiteral("SELECT %1 FROM fl WHERE sy = ? ORDER BY id").arg(select), {unit});
    FeeRateTable table;
    // The field names come from the first row, so without one there is nothing more to fill in.
    if (rows.empty()) return table;
    table.fields = rows.front().columns();
    for (int i = 0; i < table.fields.size(); ++i) {
      if (table.fields[i].contains(QLatin1String("Expr"))) table.computedColumns << i;
    }
    for (const store::Row& row : rows) table.rows.emplace_back(row.values().begin(), row.values().end());
    // Read apart because the select list need not hold these columns; the same filter and order
    // keep ids[i] beside rows[i].
    for (const store::Row& row : db.query(QStringLiteral("SELECT id, Code, mc FROM fl WHERE sy = ? ORDER BY id"), {unit})) {
      table.ids.push_back(row[0].toLongLong());
      table.feeClassList += u'|' + row[1].toString() + u')' + row[2].toString();
    }
    return table;
  } catch (const store::StoreError&) {
    return std::nullopt;
  }
}

RateParameters loadflset(DocSlot& doc, int unit) {
  RateParameters parameters;
  if (!doc.gcdb.isOpen()) return parameters;
  const auto rows = doc.gcdb.query(
      QStringLiteral("SELECT id, TableNo, \"Row\", Type, Name, PValue, blz FROM flset WHERE sy = ? ORDER BY \"Row\", id"), {unit});
  for (const store::Row& row : rows) parameters.rows.emplace_back(row.values().begin(), row.values().end());
  if (!rows.empty()) {
    const QString region = rows.front().value(QStringLiteral("blz")).toString().trimmed();
    if (!region.isEmpty()) parameters.seasonTip = seasonTip(doc, region);
  }
  return parameters;
}

QString seasonTip(const DocSlot& doc, const QString& region) {
  const store::Database& xtdb = doc.shared().xtdb;
  if (!xtdb.isOpen() || !isNumeric(region)) return {};
  // Declared outside the try, so a failed query and an unknown region both reach the empty result
  // below.
  std::optional<store::Row> row;
  try {
    row = xtdb.queryOne(QStringLiteral("SELECT Tip_YJ, Tip_DJ FROM 地区列表 WHERE PValue = ? AND lb = ? ORDER BY rowid"),
                        {val(region), regionClass(doc)});
  } catch (const store::StoreError&) {
    // The notes only inform: notes that cannot be read are not shown.
  }
  if (!row) return {};
  return QStringLiteral("[雨季施工]:\n") + (*row)[0].toString() + QStringLiteral("\n[冬季施工]:\n") + (*row)[1].toString();
}

}  // namespace ostrel::calc
