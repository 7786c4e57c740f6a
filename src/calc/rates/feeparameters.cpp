/*
 * Splits a template's declared parameter text into names and values and writes them into one unit.
 * The map from declaredFeeParameters goes to applyFeeParameters, which updates the unit's gcxx
 * rows and, for the three rate names, a column of fl. Both writes are plain updates, so a name
 * without a matching row adds nothing.
 */
#include "calc/rates/feeparameters.h"

#include "base/itemlist.h"
#include "store/numbers/values.h"

#include <QSet>

namespace ostrel::calc {

QHash<QString, QString> declaredFeeParameters(const QString& text) {
  QHash<QString, QString> declared;
  for (const QString& item : itemlist::parseChoices(text)) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    // An item with no "=" or with nothing before it is skipped. "lr=7.42" gives lr with 7.42, and
    // a repeated name keeps its last value.
    if (eq <= 0) continue;
    declared.insert(item.left(eq).trimmed(), item.mid(eq + 1).trimmed());
  }
  return declared;
}

bool setsRateColumn(const QString& bl) {
  return bl == QLatin1String("jszb") || bl == QLatin1String("lr") || bl == QLatin1String("sj");
}

QString parameterValueText(const QString& value) { return isNumeric(value) ? numberText(val(value)) : value; }

void applyFeeParameters(const store::Database& db, int unit, const QHash<QString, QString>& declared) {
  QSet<QString> rateColumns;
  for (const QString& c : db.columns(QStringLiteral("fl"))) rateColumns.insert(c.toLower());
  for (auto it = declared.constBegin(); it != declared.constEnd(); ++it) {
    const QString value = parameterValueText(it.value());
    db.execute(QStringLiteral("UPDATE gcxx SET nr = ? WHERE sy = ? AND syid = '0104' AND bl = ?"), {value, unit, it.key()});
    if (setsRateColumn(it.key()) && rateColumns.contains(it.key().toLower())) {
      db.execute(QStringLiteral("UPDATE fl SET %1 = ? WHERE sy = ?").arg(store::quoteIdentifier(it.key())), {val(value), unit});
    }
  }
}

}  // namespace ostrel::calc
