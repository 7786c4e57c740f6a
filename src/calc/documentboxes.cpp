/*
 * Takes a choice made in the document window, writes it to the project's settings and then mirrors
 * it in the open document. Writing comes first, so a write that throws leaves the values in memory
 * as they were. The coefficient and the choice of box 3 also mark computed figures stale; nothing
 * is recalculated here.
 */
#include "calc/documentboxes.h"

#include "calc/staleness.h"
#include "document/projectfile.h"
#include "store/numbers/values.h"

namespace ostrel::calc {

bool setAmountFormat(DocSlot& doc, const QString& format) {
  static const QStringList formats{QStringLiteral("0"), QStringLiteral("0.0"), QStringLiteral("0.00"), QStringLiteral("0.000"),
                                   QStringLiteral("0.0000")};
  if (!formats.contains(format)) return false;
  document::writeSetting(doc.gcdb, QStringLiteral("小数位"), format);
  doc.xsfmt = format;
  return true;
}

std::optional<double> coefficientOf(const QString& text) {
  const int dash = text.indexOf(QLatin1Char('-'), 1);  // a leading "-" is the number's sign
  // "-2-x" gives "-2"; without a later dash the whole text must be numeric.
  const QString number = dash < 0 ? text : text.left(dash);
  if (!isNumeric(number)) return std::nullopt;
  return val(number);
}

bool setAuxiliaryCoefficient(DocSlot& doc, int unit, const QString& text, const QStringList& items) {
  const std::optional<double> k = coefficientOf(text);
  if (!k) return false;
  // Text "3-A" with items "3-A" and "5-B" is stored as "3-A|3-A|5-B|", and fl becomes 3.
  QString stored = text + QLatin1Char('|');
  for (const QString& item : items) stored += item + QLatin1Char('|');
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  document::writeSetting(db, QStringLiteral("辅材系数"), stored);
  db.execute(QStringLiteral("UPDATE hzb SET fl = ? WHERE sy = ? AND st = 'tz'"), {*k, unit});
  tx.commit();
  doc.settings.fcxs = text;
  doc.settings.fcxslist = items;
  markStale(doc, unit, Derived::MaterialSheet);
  return true;
}

void rememberChoice(DocSlot& doc, int box, const QString& text) {
  // Keeps the index inside xlmc; a negative box would turn into a huge size_t below.
  if (box < 0 || box > 3) return;
  document::writeSetting(doc.gcdb, QStringLiteral("下拉名称%1").arg(box), text);
  doc.settings.xlmc[size_t(box)] = text;
  // The vehicle-tax standard prices the machines of every unit when its summary is listed.
  if (box == 3) {
    markEveryUnitStale(doc, Derived::MaterialSheet);
    markEveryUnitStale(doc, Derived::Summary);
  }
}

}  // namespace ostrel::calc
