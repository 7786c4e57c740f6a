/*
 * Keeps a material's calculation card (材料计算) and its freight lines (运费计算), and turns them into a
 * market price. Edits converge on jsclj: a card field is passed to it directly, while a freight
 * edit or deletion first goes through afterFreight, which sums the lines and passes the result on
 * as the unit freight. jsclj stores the one field, reads the whole card back, derives loss, charge
 * and price, and hands the price to savescdj. The steps share state only through the database, so
 * each must write its values before the next one reads them. startMaterialCalculation creates a
 * card without computing anything.
 */
#include "calc/prices/materialcalc.h"

#include "library/quotalibrary.h"
#include "store/numbers/values.h"

namespace ostrel::calc {

namespace {

const QString kNotANumber = QStringLiteral("输入有误,请输入数字!");

// Σ weighted freight per tonne of a material's lines; empty fields count as 0.
const QString kFreightSum = QStringLiteral(
    "SELECT sum((coalesce(dwyz, 0) * coalesce(yj, 0) * (1 + coalesce(yjzj, 0) / 100) + coalesce(zsdj, 0) * coalesce(zssl, 0) + "
    "coalesce(qtfy, 0)) * coalesce(ss, 0)) FROM 运费计算 WHERE cjid = ?");

// The supply place is the one card field stored exactly as typed; the others must be a number or
// empty.
bool isTextField(int f) { return f == kDd; }

// The library's unit weight (kg) and transport loss rate (%) of a code, when the library gives them.
std::pair<std::optional<double>, std::optional<double>> libraryDefaults(const DocSlot& doc, const QString& code) {
  // Without an open library both values stay empty, and createCard then stores 0 for them.
  if (!doc.dedb.isOpen()) return {};
  const library::QuotaLibrary lib(doc.dedb);
  const QString table = lib.realTable(QStringLiteral("cjb"));
  // The columns are checked first because the query names them and would fail on a table that
  // lacks either one.
  if (table.isEmpty() || !doc.dedb.hasColumn(table, QStringLiteral("UnitWt")) ||
      !doc.dedb.hasColumn(table, QStringLiteral("RateWaste1"))) {
    return {};
  }
  const auto row = doc.dedb.queryOne(
      QStringLiteral("SELECT UnitWt, RateWaste1 FROM %1 WHERE cjid = ?").arg(store::quoteIdentifier(table)), {code});
  if (!row) return {};
  // Each value is judged on its own, so a unit weight that is no number does not discard a usable
  // loss rate.
  const auto number = [](const QVariant& v) { return isNumeric(v) ? std::optional<double>(val(v)) : std::nullopt; };
  return {number((*row)[0]), number((*row)[1])};
}

double number(const QVariant& v) { return v.isNull() ? 0 : val(v); }

// The material's row of the project's price list (code, name, unit, quota and market price) when
// the code is a material.
std::optional<store::Row> materialOf(const store::Database& db, const QString& c) {
  // Callers take the code from this row, not from their argument, so that later statements use the
  // spelling the price list stores.
  return db.queryOne(QStringLiteral("SELECT cjid, mc, dw, dedj, scdj FROM cjb WHERE cjid = ? AND cjlb = 2"), {c});
}

// A material's first card: name, unit and prices of the price list, one handling, the library's
// unit weight and transport loss rate, and one freight line weighted 1; with selfProcured its row
// at the end of sheet 10 of the unit.
void createCard(DocSlot& doc, int unit, const store::Row& material, bool selfProcured) {
  const store::Database& db = doc.gcdb;
  const QString code = material[0].toString();
  const auto [unitWt, rateWaste] = libraryDefaults(doc, code);
  // The library weighs in kilograms and the card in tonnes, kept to 3 decimals: 1550 becomes 1.55,
  // 2.4 becomes 0.002, and anything under half a kilogram becomes 0.
  db.execute(QStringLiteral("INSERT INTO 材料计算 (cjid, mc, dw, dedj, scdj, zs, dwmz, ywshl) VALUES (?, ?, ?, ?, ?, 1, ?, ?)"),
             {code, material[1], material[2], number(material[3]), number(material[4]),
              unitWt ? QVariant(roundHalfAway(*unitWt / 1000, 3)) : QVariant(0.0),
              rateWaste ? QVariant(roundHalfAway(*rateWaste, 2)) : QVariant(0.0)});
  // The line exists from the start with its full weight, so the first rate typed into it counts at
  // once.
  db.execute(QStringLiteral("INSERT INTO 运费计算 (cjid, ss) VALUES (?, 1)"), {code});
  if (selfProcured) {
    // The row id is unique over the whole table, while syid only numbers the rows of sheet 10 in
    // this unit. With no rows yet, both start at 1. Both are read and used inside the caller's
    // transaction.
    const qint64 id = db.scalar(QStringLiteral("SELECT coalesce(max(id), 0) + 1 FROM tjb")).toLongLong();
    const qint64 syid = db.scalar(QStringLiteral("SELECT coalesce(max(syid), 0) + 1 FROM tjb WHERE bg = 10 AND sy = ?"), {unit}).toLongLong();
    db.execute(QStringLiteral("INSERT INTO tjb (id, bg, lbid, lb, syid, sy, deh, debh, mc, dw) VALUES (?, 10, 1, '分项', ?, ?, ?, ?, ?, ?)"),
               {id, syid, unit, code, code, material[1], material[2]});
  }
}

}  // namespace

// The order must match MaterialField, because jsclj picks the column to update by the field's
// number and puts the name straight into its SQL.
const std::array<const char*, kMaterialFieldCount>& materialFields() {
  static const std::array<const char*, kMaterialFieldCount> fields = {"scdj", "dd",  "dedj", "dwyf",   "dwmz",  "zs",
                                                                      "ycshl", "ywshl", "ywsh", "cgbgfl", "cgbgf", "bz"};
  return fields;
}

const std::array<const char*, kMaterialFieldCount>& materialCaptions() {
  static const std::array<const char*, kMaterialFieldCount> captions = {
      "预算价", "供应地点", "原价", "单位运费", "单位毛重(吨)", "装卸次数", "一次装卸损耗率", "场外运输损耗率", "场外运输损耗",
      "采购及保管费率", "采购及保管费", "包装品回收价值"};
  return captions;
}

const std::array<const char*, 9>& freightFields() {
  static const std::array<const char*, 9> fields = {"dd", "ysgj", "dwyz", "yj", "zsdj", "zssl", "qtfy", "yjzj", "ss"};
  return fields;
}

QString materialCalculationQuestion(const QString& name) {
  return QStringLiteral("是否删除当前[") + name + QStringLiteral("]的材料计算？");
}

std::optional<std::array<QVariant, kMaterialFieldCount>> materialCard(const DocSlot& doc, const QString& code) {
  // The columns are listed in MaterialField order, as the loop below copies them by position; a
  // new field must be added to the enum, the names and this list alike.
  const auto row = doc.gcdb.queryOne(
      QStringLiteral("SELECT scdj, dd, dedj, dwyf, dwmz, zs, ycshl, ywshl, ywsh, cgbgfl, cgbgf, bz FROM 材料计算 WHERE cjid = ?"), {code});
  if (!row) return std::nullopt;
  std::array<QVariant, kMaterialFieldCount> card;
  for (int i = 0; i < kMaterialFieldCount; ++i) card[size_t(i)] = (*row)[i];
  return card;
}

MaterialResult startMaterialCalculation(DocSlot& doc, int unit, const QString& c, const std::function<bool()>& askSelfProcured) {
  MaterialResult result;
  const store::Database& db = doc.gcdb;
  const auto material = materialOf(db, c);
  // An existing card is left untouched and answered with done false, so a second start cannot
  // overwrite typed values.
  if (!material || materialCard(doc, (*material)[0].toString())) return result;
  // The question is asked before the transaction opens, so none is held while the user decides.
  const bool selfProcured = askSelfProcured && askSelfProcured();
  store::Transaction tx(db);
  createCard(doc, unit, *material, selfProcured);
  tx.commit();
  result.done = result.created = true;
  result.scdj = number((*material)[4]);
  return result;
}

MaterialResult jsclj(DocSlot& doc, int unit, int f, const QVariant& v, const QString& c, const std::function<bool()>& askSelfProcured,
                     const ListedCodes& listed) {
  MaterialResult result;
  const store::Database& db = doc.gcdb;
  // The field number indexes the column names below, so it must be in range before anything else
  // happens.
  if (f < 0 || f >= kMaterialFieldCount) return result;
  const auto material = materialOf(db, c);
  if (!material) return result;
  QVariant stored = v;
  if (!isTextField(f)) {
    const QString text = v.toString().trimmed();
    if (!text.isEmpty() && !isNumeric(v)) {
      result.message = kNotANumber;
      return result;
    }
    // An emptied numeric field is stored as 0, not as NULL.
    stored = text.isEmpty() ? 0.0 : val(v);
  }
  const QString code = (*material)[0].toString();
  result.created = !materialCard(doc, code);
  const bool selfProcured = result.created && askSelfProcured && askSelfProcured();
  const QString field = QString::fromLatin1(materialFields()[size_t(f)]);

  store::Transaction tx(db);
  // The card must exist before the update below, which would otherwise match no row; running
  // second also lets the typed value replace the one copied from the price list.
  if (result.created) createCard(doc, unit, *material, selfProcured);
  db.execute(QStringLiteral("UPDATE 材料计算 SET %1 = ? WHERE cjid = ?").arg(field), {stored, code});
  // A new gross weight changes the freight per unit: 0.05 t with lines summing to 40 per tonne
  // gives 2. When the lines sum to 0, the stored unit freight stays, so a figure typed by hand
  // survives.
  if (f == kDwmz) {
    const double freight = val(db.scalar(kFreightSum, {code}));
    if (freight != 0) db.execute(QStringLiteral("UPDATE 材料计算 SET dwyf = ? WHERE cjid = ?"), {number(stored) * freight, code});
  }
  // The card is read again because the updates above, including the unit freight, must enter the
  // calculation. The row is there, since a missing card was created above.
  const std::array<QVariant, kMaterialFieldCount> card = *materialCard(doc, code);
  // For example, source price 100 and freight 20 give a base of 120. With transport loss 2%,
  // handling loss 1% and 3 handlings, the loss is 2.4 + 2.4 = 4.8, as the first handling is not
  // charged. A storage rate of 2.5% on 124.8 adds 3.12, and packaging worth 1 leaves 126.92.
  const double base = number(card[kDedj]) + number(card[kDwyf]);
  const double ywsh = base * number(card[kYwshl]) / 100 + base * number(card[kYcshl]) * (number(card[kZs]) - 1) / 100;
  const double cgbgf = (base + ywsh) * number(card[kCgbgfl]) / 100;
  // The price is kept as it shows, so every form multiplies the price it prints.
  result.scdj = roundHalfAway(base + ywsh + cgbgf - number(card[kBz]), decimalsOf(doc.xsfmt));
  // Loss and charge are stored unrounded; only the price is rounded. All three are derived, so a
  // value typed into one of them is replaced here.
  db.execute(QStringLiteral("UPDATE 材料计算 SET ywsh = ?, cgbgf = ?, scdj = ? WHERE cjid = ?"), {ywsh, cgbgf, result.scdj, code});
  // Saving the market price before the commit keeps the card and the price stores in step.
  result.saved = savescdj(doc, code, numberText(result.scdj), listed);
  tx.commit();
  result.done = true;
  return result;
}

std::vector<FreightLine> freightLines(const DocSlot& doc, const QString& code) {
  std::vector<FreightLine> lines;
  for (const store::Row& r : doc.gcdb.query(
           QStringLiteral("SELECT id, dd, ysgj, dwyz, yj, zsdj, zssl, qtfy, yjzj, ss FROM 运费计算 WHERE cjid = ? ORDER BY id"), {code})) {
    FreightLine l;
    l.id = r[0].toLongLong();
    l.dd = r[1].toString();
    l.ysgj = r[2].toString();
    // The seven numbers start at query column 3, after id, dd and ysgj. Empty fields stay null
    // here instead of turning into 0.
    for (int i = 0; i < 7; ++i) l.numbers[size_t(i)] = r[i + 3];
    lines.push_back(std::move(l));
  }
  return lines;
}

namespace {

// After the freight lines changed: the unit freight and handlings of the card, then the calculation.
MaterialResult afterFreight(DocSlot& doc, int unit, const QString& code, const ListedCodes& listed) {
  const store::Database& db = doc.gcdb;
  const auto card = materialCard(doc, code);
  const double weight = card ? number((*card)[kDwmz]) : 0;
  // Unlike the gross-weight edit in jsclj, a sum of 0 is passed on as well, so deleting the last
  // line brings the unit freight down to 0.
  const double dwyf = weight * val(db.scalar(kFreightSum, {code}));
  const double handlings = val(db.scalar(QStringLiteral("SELECT sum(coalesce(zssl, 0)) FROM 运费计算 WHERE cjid = ?"), {code}));
  // The handlings must be stored before jsclj reads the card for the handling loss. Lines with 2
  // and 1 handlings give 3, whatever their weights; a sum of 0 keeps the number already on the
  // card.
  if (card && handlings != 0) db.execute(QStringLiteral("UPDATE 材料计算 SET zs = ? WHERE cjid = ?"), {handlings, code});
  // Entering through the unit freight skips the gross-weight branch, which would work out the same
  // freight again. No question is passed, because the caller's transaction is already open.
  return jsclj(doc, unit, kDwyf, dwyf, code, {}, listed);
}

}  // namespace

MaterialResult storeFreight(DocSlot& doc, int unit, const QString& code, qint64& id, int column, const QString& value,
                            const ListedCodes& listed) {
  MaterialResult refused;
  // Column 1 is the first freight field, hence the index column - 1 below; columns 1 and 2 are
  // text.
  if (column < 1 || column > 9) return refused;
  const bool text = column <= 2;
  if (!text && !value.trimmed().isEmpty() && !isNumeric(value)) {
    refused.message = kNotANumber;
    return refused;
  }
  // An emptied number is stored as NULL, which the freight sum counts as 0. Emptying the weight
  // therefore takes the whole line out of the sum.
  const QVariant stored = text ? QVariant(value) : (value.trimmed().isEmpty() ? QVariant() : QVariant(val(value)));
  const QString field = QString::fromLatin1(freightFields()[size_t(column - 1)]);
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  // An id whose line no longer exists is treated like 0: the value goes into a new line.
  if (id == 0 || !db.queryOne(QStringLiteral("SELECT 1 FROM 运费计算 WHERE id = ?"), {id})) {
    // A new line is weighted 1 until its weight is typed: one route counts whole.
    db.execute(QStringLiteral("INSERT INTO 运费计算 (cjid, ss) VALUES (?, 1)"), {code});
    // The caller's id is set here so that its next edit reaches this line instead of adding
    // another.
    id = db.lastInsertId();
    db.execute(QStringLiteral("UPDATE 运费计算 SET %1 = ? WHERE id = ?").arg(field), {stored, id});
  } else {
    db.execute(QStringLiteral("UPDATE 运费计算 SET %1 = ? WHERE id = ?").arg(field), {stored, id});
  }
  MaterialResult result = afterFreight(doc, unit, code, listed);
  tx.commit();
  return result;
}

MaterialResult deleteFreight(DocSlot& doc, int unit, const QString& code, qint64 id, const ListedCodes& listed) {
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  // The id alone picks the line and the code picks the card to recompute, so the two must belong
  // together.
  db.execute(QStringLiteral("DELETE FROM 运费计算 WHERE id = ?"), {id});
  MaterialResult result = afterFreight(doc, unit, code, listed);
  tx.commit();
  return result;
}

}  // namespace ostrel::calc
