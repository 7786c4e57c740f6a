#include "calc/variables/variablesload.h"

#include "calc/rates/feerates.h"
#include "calc/staleness.h"
#include "calc/variables/variables.h"
#include "store/numbers/values.h"

#include <iterator>

namespace ostrel::calc {

namespace {

const QString kProfitRateKey = QStringLiteral("利润率");

// Columns of a total row defined as variables under the row's code followed by the column name.
const char* const kTotalColumns[] = {"rgf", "clf", "jxf", "glf", "zcf", "sbf", "lr"};

// Defines a variable from an amount formatted "0.00"; an empty amount defines nothing.
void defineAmount(DocSlot& doc, const QString& name, const QVariant& amount) {
  if (amount.isNull()) return;
  jrbl(doc, name, roundHalfAway(val(amount), 2));
}

// One step of loading the variables: a query that fails leaves only this step's variables undefined.
template <class Step>
void definedBy(Step&& step) {
  try {
    step();
  } catch (const store::StoreError&) {
  }
}

// Market amount of the unit's summary lines chosen by a condition; 0 when there are none.
double marketAmount(const store::Database& db, int unit, const QString& condition) {
  return val(db.scalar(QStringLiteral("SELECT sum(scdj * shl * xs) FROM rcj WHERE lb = ? AND sc <> 0 AND ") + condition,
                       {unit}));
}

}  // namespace

void setProfitRate(DocSlot& doc, const QString& text) {
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  db.execute(QStringLiteral("INSERT OR IGNORE INTO xtxx (mc) VALUES (?)"), {kProfitRateKey});
  db.execute(QStringLiteral("UPDATE xtxx SET nr = ? WHERE mc = ?"), {text, kProfitRateKey});
  const bool moved = val(text) != val(doc.settings.lrl);
  std::vector<int> units;  // the units whose rates moved
  // The fee programs' 利润 line takes its rate from the rate column lr of each fee class: the box's
  // rate becomes that rate in every unit, and the value of each unit's parameter 利润率(%) on
  // 文件属性 (code lr). A class whose rate was set apart keeps its distance from the parameter.
  if (text.trimmed().isEmpty() || isNumeric(text)) {
    const double now = val(text);
    // Every unit that has fee classes or the parameter.
    for (const store::Row& u : db.query(QStringLiteral("SELECT sy FROM fl UNION SELECT sy FROM gcxx WHERE bl = 'lr' ORDER BY 1"))) {
      const int unit = u[0].toInt();
      // A unit without the parameter moves from the box's rate; an empty parameter counts 0.
      const auto parameter = db.queryOne(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'lr' ORDER BY rowid"), {unit});
      const double before = parameter ? val((*parameter)[0]) : val(doc.settings.lrl);
      if (before != now) {
        db.execute(QStringLiteral("UPDATE fl SET lr = round(coalesce(lr, 0) - ?, 2) + ? WHERE sy = ?"), {before, now, unit});
        units.push_back(unit);
      }
      db.execute(QStringLiteral("UPDATE gcxx SET nr = ? WHERE sy = ? AND bl = 'lr'"), {text.trimmed(), unit});
    }
  }
  tx.commit();
  doc.settings.lrl = text;
  if (moved || !units.empty()) {
    rereadRates(doc);
    markEveryUnitStale(doc, Derived::MaterialSheet);
    for (const int unit : units) markStale(doc, unit, Derived::MaterialSheet);
  }
}

void loadxtbl(DocSlot& doc, int unit) {
  clsbl(doc);
  const store::Database& db = doc.gcdb;
  if (!db.isOpen()) return;
  definedBy([&] {
    for (const store::Row& row : db.query(QStringLiteral("SELECT bl, je FROM xtbl WHERE bl IS NOT NULL ORDER BY rowid"))) {
      jrbl(doc, row[0].toString(), row[1]);
    }
  });
  jrbl(doc, QStringLiteral("lrl"), val(doc.settings.lrl) / 100);
  definedBy([&] {
    const auto area = db.queryOne(QStringLiteral("SELECT nr FROM gcxx WHERE bl = 'jzmj' AND sy = ? ORDER BY rowid"), {unit});
    if (area) jrbl(doc, QStringLiteral("jzmj"), area->value(QStringLiteral("nr")));
  });
  definedBy([&] {
    const auto totals = db.query(QStringLiteral(
        "SELECT zj, dj, rgf, clf, jxf, glf, zcf, sbf, lr FROM tjb WHERE sy = ? AND lbid <= 1 ORDER BY id"), {unit});
    for (const store::Row& row : totals) {
      const QString code = row[0].toString();
      if (code.isEmpty()) continue;
      defineAmount(doc, code, row[1]);
      for (int i = 0; i < int(std::size(kTotalColumns)); ++i) {
        defineAmount(doc, code + QLatin1String(kTotalColumns[i]), row[i + 2]);
      }
    }
  });
}

void loadEstimateNames(DocSlot& doc, int unit) {
  const store::Database& db = doc.gcdb;
  if (!db.isOpen()) return;
  definedBy([&] {
    // Named rows are few: read through the index on bl (bl > '' is a name that is neither null nor
    // empty), not the unit's rows, which an edit would otherwise read whole.
    const auto named = db.query(QStringLiteral(
        "SELECT bl, hj FROM tjb WHERE bl > '' AND +sy = ? AND +bg = 1 AND hj IS NOT NULL ORDER BY +id"), {unit});
    for (const store::Row& row : named) jrbl(doc, row[0].toString(), row[1]);
  });
}

const std::vector<SummaryTotal>& summaryTotals() {
  static const std::vector<SummaryTotal> totals = {
      {QStringLiteral("sczc"), QStringLiteral("zc <> 0")},
      {QStringLiteral("jgc"), QStringLiteral("zcf = '甲供材'")},
      {QStringLiteral("sczd"), QStringLiteral("zcf = '评标材料'")},
      {QStringLiteral("newcl"), QStringLiteral("zcf = '新工料'")},
  };
  return totals;
}

void jsrcjhj(DocSlot& doc, int unit) {
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  for (const auto& [name, condition] : summaryTotals()) {
    db.execute(QStringLiteral("UPDATE xtbl SET je = ? WHERE bl = ? AND syid LIKE ? ESCAPE '\\'"),
               {marketAmount(db, unit, condition), name, store::likeFromJet(QStringLiteral("05*"))});
  }
  const QVariant days = db.scalar(QStringLiteral("SELECT sum(shl) FROM rcj WHERE lb = ? AND cjlb = 1 AND dw = '工日'"), {unit});
  if (!db.queryOne(QStringLiteral("SELECT 1 FROM xtbl WHERE bl = 'grs'"))) {
    db.execute(QStringLiteral("INSERT INTO xtbl (syid, bl, mc) VALUES ('0613', 'grs', '总工日')"));
  }
  db.execute(QStringLiteral("UPDATE xtbl SET je = ? WHERE bl = 'grs'"), {days.isNull() ? QVariant() : QVariant(val(days))});
  tx.commit();
}

}  // namespace ostrel::calc
