#pragma once
// The unit-price calculation of a material (材料计算): its budget price at the site worked out from
// the source price, the freight (weighted freight lines 运费计算 × gross weight), the off-site
// transport loss, the purchase and storage charge, less the value of returned packaging. The
// result becomes the material's market price everywhere (savescdj).

#include "calc/prices/marketprice.h"
#include "document/docslot.h"

#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace ostrel::calc {

// The fields of a calculation in the order of the calculation grid's rows.
inline constexpr int kMaterialFieldCount = 12;
enum MaterialField { kScdj = 0, kDd, kDedj, kDwyf, kDwmz, kZs, kYcshl, kYwshl, kYwsh, kCgbgfl, kCgbgf, kBz };
// Column names of the fields (scdj, dd, dedj, ...) and their captions (预算价, 供应地点, 原价, ...).
const std::array<const char*, kMaterialFieldCount>& materialFields();
const std::array<const char*, kMaterialFieldCount>& materialCaptions();

// The question before the calculation of a material (its name) is deleted.
QString materialCalculationQuestion(const QString& name);

// The stored calculation of a material; empty when it has none.
std::optional<std::array<QVariant, kMaterialFieldCount>> materialCard(const DocSlot& doc, const QString& code);

// The result of a calculation step.
struct MaterialResult {
  bool done = false;      // the code is a material and the card was stored
  bool created = false;   // its first calculation: the card and one empty freight line were added
  double scdj = 0;        // the new budget price (the market price saved)
  QString message;        // a refused value: the message for the user
  PriceResult saved;      // what saving the price repriced
};

// A double click on a material of the summary: its calculation starts, when it has none, with the
// name, unit and prices of the project's cjb, 1 handling, the library's unit weight and transport
// loss rate and one empty freight line weighted 1, after askSelfProcured (when given) asked
// "当前材料是否要计算自采材料?" (yes adds the material's row to sheet 10 of the unit at the end of
// the sheet). Nothing is computed and no price changes until a value of the card is typed.
// done and created only when the card was made; scdj is then the material's market price.
MaterialResult startMaterialCalculation(DocSlot& doc, int unit, const QString& c, const std::function<bool()>& askSelfProcured = {});

// Fortb.jsclj: stores value v in field f of the calculation of material c (started as above on its
// first call, askSelfProcured asked; the value passed wins over cjb), then recomputes, an empty
// field counting as 0: after a gross-weight edit the unit freight (when the freight lines sum to
// more than 0); then ywsh, cgbgf and scdj; and saves scdj as the market price. A code that is no
// material (cjb.cjlb 2) changes nothing. One transaction. listed: the codes the summary lists
// (savescdj).
MaterialResult jsclj(DocSlot& doc, int unit, int f, const QVariant& v, const QString& c,
                     const std::function<bool()>& askSelfProcured = {}, const ListedCodes& listed = {});

// A freight line of a material, as the freight grid shows it.
struct FreightLine {
  qint64 id = 0;
  QString dd, ysgj;
  std::array<QVariant, 7> numbers;  // dwyz, yj, zsdj, zssl, qtfy, yjzj, ss
};
// Column names of the freight grid from column 1 on (dd, ysgj, dwyz, yj, zsdj, zssl, qtfy, yjzj, ss).
const std::array<const char*, 9>& freightFields();
std::vector<FreightLine> freightLines(const DocSlot& doc, const QString& code);

// A freight-line edit: field `column` (1 to 9 of the freight grid) of line `id` (0 adds a line,
// weighted 1 until its weight is typed) becomes value; then the unit freight (gross weight × Σ
// weighted line freights) and, when the lines' handlings sum to more than 0, the number of
// handlings are stored and the calculation runs from the unit freight. A numeric field typed with
// text that is no number is refused (done false). Answers the calculation's result; the line id is
// set to the stored line.
MaterialResult storeFreight(DocSlot& doc, int unit, const QString& code, qint64& id, int column, const QString& value,
                            const ListedCodes& listed = {});
// Deletes a freight line and recalculates the material from its remaining lines.
MaterialResult deleteFreight(DocSlot& doc, int unit, const QString& code, qint64 id, const ListedCodes& listed = {});

}  // namespace ostrel::calc
