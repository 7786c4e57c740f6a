#include "calc/rates/feeratesedit.h"

#include "calc/rates/feerates.h"
#include "calc/rates/feeratesderive.h"
#include "calc/rates/feeratesload.h"
#include "calc/staleness.h"
#include "store/numbers/values.h"

namespace ostrel::calc {

namespace {

constexpr int kRegionTable = 0;      // option table of the region line
constexpr int kNumberType = 2;       // a parameter whose value is a number (a distance, ...)
constexpr int kPercentType = 3;      // a parameter whose value is a rate in per cent (养老保险费(%), ...)
const QString kNumberCode = QStringLiteral("999");  // the option code of a number
constexpr int kStandardType = 19;    // the rate-standard parameter
constexpr int kRegionType = 100;     // the region parameter
const QString kMileage = QStringLiteral("综合里程");
const QString kNotCounted = QStringLiteral("不计");

// "|code)text" of one choice; a numeric code is written as a number (6, not 6.0).
QString choice(const QVariant& code, const QString& text) {
  const QString c = isNumeric(code.toString()) ? numberText(val(code)) : code.toString();
  return u'|' + c + u')' + text;
}

// The text after the first ")", the whole text when it has none.
QString optionText(const QString& value) {
  const qsizetype close = value.indexOf(u')');
  return close < 0 ? value : value.mid(close + 1);
}

bool isFirstParameter(const store::Database& db, int unit, qint64 id) {
  const auto first = db.queryOne(QStringLiteral("SELECT id FROM flset WHERE sy = ? ORDER BY \"Row\", id"), {unit});
  return first && (*first)[0].toLongLong() == id;
}

// The region chosen for the unit: the text of its region parameter's option.
QString regionName(const store::Database& db, int unit) {
  const auto row = db.queryOne(QStringLiteral("SELECT PValue FROM flset WHERE Type = ? AND sy = ? ORDER BY \"Row\", id"),
                               {kRegionType, unit});
  return row ? optionText((*row)[0].toString()) : QString();
}

}  // namespace

QString parameterChoices(const DocSlot& doc, int unit, qint64 id) {
  const store::Database& db = doc.gcdb;
  const store::Database& xtdb = doc.shared().xtdb;
  if (!db.isOpen() || !xtdb.isOpen()) return {};
  const auto line = db.queryOne(QStringLiteral("SELECT TableNo, \"Row\", Type, Name FROM flset WHERE id = ? AND sy = ?"), {id, unit});
  if (!line) return {};
  const int table = isFirstParameter(db, unit, id) ? kRegionTable : line->value(QStringLiteral("TableNo")).toInt();
  const QString name = line->value(QStringLiteral("Name")).toString();

  QString list;
  for (const store::Row& r : xtdb.query(QStringLiteral("SELECT PValue, Name FROM 费率选项 WHERE TableNo = ? AND \"Row\" = ? ORDER BY PValue, rowid"),
                                        {table, line->value(QStringLiteral("Row"))})) {
    list += choice(r[0], r[1].toString());
  }

  if (line->value(QStringLiteral("Type")).toInt() == kStandardType) {
    const auto standards = xtdb.query(QStringLiteral("SELECT fid, Name, note FROM 费率标准 WHERE FType = ? AND lb = ? ORDER BY rowid"),
                                      {kStandardType, table});
    if (!standards.empty()) {
      const QString region = regionName(db, unit);
      list.clear();
      for (const store::Row& s : standards) {
        const QString note = s[2].toString();
        if (region.isEmpty() || note.contains(region) || note.contains(u'*')) list += choice(s[0], s[1].toString());
      }
    }
  }

  if (list.isEmpty()) {
    const auto code = xtdb.queryOne(QStringLiteral("SELECT XM_ID FROM 费率代号 WHERE Name = ? ORDER BY rowid"), {name});
    if (code) {
      for (const store::Row& r : xtdb.query(QStringLiteral("SELECT PValue, name FROM 费率值 WHERE fid = ? AND XM_ID = ? ORDER BY PValue, rowid"),
                                            {rateStandard(db, unit), (*code)[0]})) {
        list += choice(r[0], r[1].toString());
      }
    }
    if (name.contains(kMileage) && !list.contains(kNotCounted)) list = kMileageButton;
  }
  return list;
}

ParameterEdit storeParameter(DocSlot& doc, int unit, qint64 id, const QString& text) {
  ParameterEdit edit;
  const store::Database& db = doc.gcdb;
  if (!db.isOpen()) return edit;
  store::Transaction tx(db);
  const auto line = db.queryOne(QStringLiteral("SELECT Type, Name FROM flset WHERE id = ? AND sy = ?"), {id, unit});
  if (!line) return edit;
  edit.found = true;
  const qsizetype close = text.indexOf(u')');
  // A number parameter takes a number or one of its offered options, never other text: "100km"
  // would otherwise be looked up as no number at all and give the first row's rates.
  if (line->value(QStringLiteral("Type")).toInt() == kNumberType && close < 0 && !isNumeric(text)) {
    edit.refused = QStringLiteral("[") + line->value(QStringLiteral("Name")).toString() + QStringLiteral("]请输入数值！");
    return edit;
  }
  // A number or a rate keeps the code of a typed number, 999, as the template and the mileage
  // dialog store it, so the 代码 cell does not go empty.
  const int type = line->value(QStringLiteral("Type")).toInt();
  if (close >= 0) edit.blz = text.left(close);
  else if (type == kNumberType || type == kPercentType) edit.blz = kNumberCode;
  db.execute(QStringLiteral("UPDATE flset SET PValue = ?, blz = ? WHERE id = ?"), {text, edit.blz, id});
  newfl(doc, unit, id);
  const bool region = isFirstParameter(db, unit, id);
  tx.commit();
  rereadRates(doc);
  if (region) edit.seasonTip = seasonTip(doc, edit.blz);
  return edit;
}

bool storeRate(DocSlot& doc, int unit, qint64 id, const QString& field, const QString& text) {
  const store::Database& db = doc.gcdb;
  if (!db.isOpen()) return false;
  QString column;
  for (const QString& c : db.columns(QStringLiteral("fl"))) {
    if (c.compare(field, Qt::CaseInsensitive) == 0) column = c;
  }
  static const QStringList kKeys = {QStringLiteral("sy"), QStringLiteral("id"), QStringLiteral("code")};
  if (column.isEmpty() || kKeys.contains(column.toLower())) return false;
  QVariant value;
  if (column.compare(QLatin1String("mc"), Qt::CaseInsensitive) == 0) {
    value = text;
  } else if (!text.trimmed().isEmpty()) {
    if (!isNumeric(text)) return false;
    value = val(text);
  }
  store::Transaction tx(db);
  const int changed = db.execute(QStringLiteral("UPDATE fl SET %1 = ? WHERE id = ? AND sy = ?").arg(store::quoteIdentifier(column)),
                                 {value, id, unit});
  tx.commit();
  if (changed == 0) return false;
  markStale(doc, unit, Derived::MaterialSheet);
  rereadRates(doc);
  return true;
}

}  // namespace ostrel::calc
