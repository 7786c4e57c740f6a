/*
 * Keeps the mileage calculation as one settings text and feeds its result to a rate parameter.
 * Loading and storing both rely on the order of the array, in which each weight stands four slots
 * after its distance. applyMileage does not compute the sum: it writes the result text it is
 * given.
 */
#include "calc/rates/feeratesmileage.h"

#include "calc/rates/feeratesderive.h"
#include "store/numbers/values.h"

namespace ostrel::calc {

namespace {

const QString kMileageKey = QStringLiteral("里程计算");
constexpr int kTransports = 4;
constexpr int kFuel = 1;
constexpr double kFuelWithoutDistance = 3;

}  // namespace

MileageTexts defaultMileage() {
  return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0.06"),
          QStringLiteral("0.09"), QStringLiteral("0.15"), QStringLiteral("0.7"), QString()};
}

double combinedMileage(const MileageTexts& texts) {
  double sum = 0;
  for (int i = 0; i < kTransports; ++i) {
    const QString& distance = texts[size_t(i)];
    const QString& weight = texts[size_t(i + kTransports)];
    // With the default weights, distances 10, empty, 20 and 0 give 0.6 + 3 + 3 + 0 = 6.6.
    if (!distance.isEmpty() && !weight.isEmpty()) {
      sum += val(distance) * val(weight);
    } else if (i == kFuel) {
      sum += kFuelWithoutDistance;
    }
  }
  return sum;
}

MileageTexts loadMileage(const store::Database& db) {
  MileageTexts texts = defaultMileage();
  const auto row = db.queryOne(QStringLiteral("SELECT nr FROM xtxx WHERE mc = ?"), {kMileageKey});
  if (!row) return texts;
  const QStringList stored = (*row)[0].toString().split(u'\\');
  // The closing separator yields a tenth, empty piece, which the first bound leaves out; a shorter
  // text keeps the defaults for the rest.
  for (int i = 0; i < int(texts.size()) && i < stored.size(); ++i) texts[size_t(i)] = stored[i];
  return texts;
}

bool applyMileage(DocSlot& doc, int unit, qint64 parameterId, const MileageTexts& texts, std::optional<int> standard) {
  const store::Database& db = doc.gcdb;
  QString stored;
  for (const QString& t : texts) stored += t + u'\\';
  store::Transaction tx(db);
  db.execute(QStringLiteral("INSERT OR IGNORE INTO xtxx (mc) VALUES (?)"), {kMileageKey});
  db.execute(QStringLiteral("UPDATE xtxx SET nr = ? WHERE mc = ?"), {stored, kMileageKey});
  const bool found = db.execute(QStringLiteral("UPDATE flset SET PValue = ?, blz = '999' WHERE id = ? AND sy = ?"),
                                {texts[kMileageResult], parameterId, unit}) > 0;
  // Runs inside the transaction, so an error here also takes back the stored texts; an unknown
  // parameter still leaves them saved.
  if (found) newfl(doc, unit, parameterId, standard);
  tx.commit();
  return found;
}

}  // namespace ostrel::calc
