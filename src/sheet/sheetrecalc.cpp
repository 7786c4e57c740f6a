#include "sheet/sheetrecalc.h"

#include "calc/engine.h"
#include "calc/summedrow.h"
#include "calc/uptodate.h"
#include "content/lineprices.h"
#include "sheet/estimatetree.h"
#include "sheet/rowdisplay.h"
#include "sheet/sheetgrid.h"
#include "store/database.h"

#include <QSet>

#include <optional>

namespace ostrel::sheet {

namespace {

calc::CalcHooks hooksFor(DocSlot& doc, SheetGrid& sheet, const SheetRecalc::Status& status) {
  calc::CalcHooks hooks;
  hooks.rerow = [&doc, &sheet](qint64 id) { Compute::rerow(doc.gcdb, sheet, -1, id); };
  hooks.rexmb = [&doc, &sheet] { rexmb(doc, sheet, 2); };
  hooks.status = status;
  return hooks;
}

// The kinds the engine costs from their own resource lines.
bool isContentKind(const QString& lb) {
  static const QStringList kinds = {QStringLiteral("子目"), QStringLiteral("估价"), QStringLiteral("人工"), QStringLiteral("材料"),
                                    QStringLiteral("机械"), QStringLiteral("主材")};
  return kinds.contains(lb);
}

// The row the engine's current-row step starts from so that row id is summed again with its
// ancestors: for a row that sums its children, a child that is costed content or sums children of
// its own (the engine rebuilds a current leaf that is neither, which such a child must not be);
// none when the row has children but none of them will do.
std::optional<qint64> startOf(const DocSlot& doc, qint64 id) {
  const auto kind = doc.gcdb.queryOne(QStringLiteral("SELECT lb FROM tjb WHERE id = ?"), {id});
  if (!kind || isContentKind((*kind)[0].toString().trimmed())) return id;
  const auto children = doc.gcdb.query(
      QStringLiteral("SELECT c.id, c.lb, EXISTS (SELECT 1 FROM tjb g WHERE g.sybh = c.id) FROM tjb c "
                     "WHERE c.sybh = ? AND +c.sy = ? ORDER BY c.syid, c.id"),
      {id, doc.dqsy});
  if (children.empty()) return id;
  for (const store::Row& c : children) {
    if (isContentKind(c[1].toString().trimmed()) || c[2].toBool()) return qint64(c[0].toLongLong());
  }
  return std::nullopt;
}

}  // namespace

void SheetRecalc::row(qint64 id, int mode) {
  // Lines a conversion or a fill just wrote cost at the project's market prices; after an edit
  // (mode 2) the lines keep what the user typed.
  if (mode != 2) content::priceRowLines(doc_, id);
  Compute::jsfy(doc_, doc_.dqsy, sheet_.bg(), id, mode, hooksFor(doc_, sheet_, status));
}

calc::CalcResult SheetRecalc::fromRow(qint64 id, int mode) {
  const calc::CalcHooks hooks = hooksFor(doc_, sheet_, status);
  std::optional<qint64> start = id;
  if (mode == 4 || mode == 5) start = startOf(doc_, id);
  // Children that cannot carry the sum up: the row is summed with them.
  calc::CalcResult result = start ? Compute::jszj(doc_, doc_.dqsy, sheet_.bg(), mode, *start, hooks)
                                  : Compute::jszjSummed(doc_, doc_.dqsy, sheet_.bg(), mode, id, hooks);
  // The summary's rows, the fee tables and the totals that read them follow every edit; a branch
  // of a longer settlement (mode 5) leaves them to its last branch.
  if (mode != 5) {
    calc::UpToDateResult after = calc::afterEstimateEdit(doc_, doc_.dqsy, hooks);
    if (after.estimate.total) result = std::move(after.estimate);
  }
  return result;
}

void SheetRecalc::settle(const std::vector<qint64>& ids) {
  // One row per parent carries its branch up; the last branch ends with the totals.
  std::vector<qint64> branches;
  QSet<qint64> parents;
  for (const qint64 id : ids) {
    const QVariant parent = doc_.gcdb.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {id});
    if (!parent.isValid()) continue;
    if (!parents.contains(parent.toLongLong())) {
      parents.insert(parent.toLongLong());
      branches.push_back(id);
    }
  }
  for (size_t i = 0; i < branches.size(); ++i) fromRow(branches[i], i + 1 == branches.size() ? 4 : 5);
}

}  // namespace ostrel::sheet
