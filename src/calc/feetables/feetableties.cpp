#include "calc/feetables/feetableties.h"

#include "calc/feetables/amounttext.h"
#include "calc/feetables/feetablecalc.h"
#include "calc/feetables/feetables.h"
#include "calc/variables/variablesload.h"
#include "grid/gridmodel.h"
#include "store/numbers/values.h"

#include <QHash>

#include <memory>

namespace ostrel::calc {

namespace {

constexpr int kNameCol = 2;  // 名称 on both fee grids

double cents(double v) { return roundHalfAway(v, 2); }

std::unique_ptr<GridModel> copyOf(const GridModel& grid) {
  auto copy = std::make_unique<GridModel>(grid.rows(), grid.cols(), 1, 1);
  for (int r = 0; r < grid.rows(); ++r) {
    for (int c = 0; c < grid.cols(); ++c) copy->setText(r, c, grid.text(r, c));
  }
  return copy;
}

// The edited table computed with the unit's variables as the fee tables are computed with them.
FeeTableResult computedCopy(DocSlot& doc, int unit, int kind, GridModel& copy) {
  loadxtbl(doc, unit);
  loadEstimateNames(doc, unit);
  return jfjs(doc, unit, kind, copy);
}

std::optional<QString> partingSummary(DocSlot& doc, int unit, const GridModel& edited) {
  const store::Database& db = doc.gcdb;
  const QVariant estimate = db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zzj' ORDER BY rowid"), {unit});
  const QVariant summary = db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zj' ORDER BY rowid"), {unit});
  if (!isNumeric(estimate.toString()) || cents(val(summary)) != cents(val(estimate))) return std::nullopt;
  const std::unique_ptr<GridModel> copy = copyOf(edited);
  const FeeTableResult result = computedCopy(doc, unit, kFeeSummaryKind, *copy);
  if (!result.hasTotalRow || cents(result.total) == cents(val(estimate))) return std::nullopt;
  QString name;  // the total row's, the lowest marked
  for (int r = copy->rows() - 1; r >= 1 && name.isEmpty(); --r) {
    if (GridModel::isTrueText(copy->text(r, summaryLayout().total))) name = copy->text(r, kNameCol).trimmed();
  }
  if (name.isEmpty()) name = QStringLiteral("合计");
  return QStringLiteral("修改后[%1]为%2元，与估价表的工程造价%3元不一致，不能修改。\n"
                        "费用的金额请在估价表相应的行中修改。")
      .arg(name, amountText(result.total, doc.xsfmt), amountText(val(estimate), doc.xsfmt));
}

std::optional<QString> partingOtherFee(DocSlot& doc, int unit, int kind, const GridModel& edited) {
  const store::Database& db = doc.gcdb;
  struct Named {
    QString caption;
    double total = 0;
  };
  QHash<QString, Named> named;  // by lower-case name
  for (const store::Row& r : db.query(QStringLiteral("SELECT bl, mc, hj FROM tjb WHERE bl > '' AND +sy = ? AND +bg = 1 ORDER BY +id"), {unit})) {
    named.insert(r[0].toString().trimmed().toLower(), {r[1].toString(), val(r[2])});
  }
  if (named.isEmpty()) return std::nullopt;
  const FeeGridLayout& layout = layoutOfKind(kind);
  GridModel stored(0, 0, 0, 0);
  readFeeTable(db, kind, unit, stored);
  // Only the rows at their places: an inserted or deleted row renumbers the table.
  if (stored.rows() != edited.rows()) return std::nullopt;
  QList<int> following;
  for (int r = 1; r < stored.rows(); ++r) {
    if (stored.text(r, layout.rate).trimmed().isEmpty() && named.contains(stored.text(r, layout.base).trimmed().toLower())) following << r;
  }
  if (following.isEmpty()) return std::nullopt;
  const std::unique_ptr<GridModel> copy = copyOf(edited);
  computedCopy(doc, unit, kind, *copy);
  for (const int r : following) {
    const Named& row = named.value(stored.text(r, layout.base).trimmed().toLower());
    if (cents(val(copy->text(r, layout.rowAmount))) == cents(row.total)) continue;
    return QStringLiteral("[%1]取自估价表的[%2](%3元)，不能在此修改。\n"
                          "请在估价表中修改该行（右键菜单→设置基数计算）。")
        .arg(stored.text(r, kNameCol).trimmed(), row.caption, amountText(row.total, doc.xsfmt));
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> partingFeeEdit(DocSlot& doc, int unit, int kind, const GridModel& edited) {
  if (!doc.gcdb.isOpen()) return std::nullopt;
  // A budget's summary is held to its estimate where its fee pages store an edit.
  if (kind == kFeeSummaryKind) return doc.zblx.value_or(2) <= 1 ? partingSummary(doc, unit, edited) : std::nullopt;
  if (kind >= 1 && kind <= 4) return partingOtherFee(doc, unit, kind, edited);
  return std::nullopt;
}

}  // namespace ostrel::calc
