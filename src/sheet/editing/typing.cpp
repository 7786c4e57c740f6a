/*
 * Turns a code typed into a sheet row into content, and settles what follows such typing.
 * applyTypedCode goes by the form of the code: a combined one is stored as its main quota plus the
 * combined lines, a plain one is first read by resolveCode as quota or resource. Either way, once
 * something was filled, the row's sums are marked stale and the row is shown again. The other
 * functions give the questions, the type-ahead filter, the material data and the next row, and
 * dropOpenedRow takes away a row left blank.
 */
#include "sheet/editing/typing.h"

#include "calc/staleness.h"
#include "content/combination/combination.h"
#include "content/lineprices.h"
#include "library/materials/materialtables.h"
#include "library/quotas/quotatables.h"
#include "store/numbers/values.h"
#include "sheet/editing/celledit.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/rows/delrow.h"
#include "store/database.h"

namespace ostrel::sheet {

namespace {

const QString kSubItem = QStringLiteral("子目");

bool isQuotaNumber(const DocSlot& doc, const QString& code) {
  if (!doc.dedb.isOpen()) return false;
  const library::QuotaLibrary lib(doc.dedb);
  return !lib.realTable(doc.detable).isEmpty() && library::QuotaTable(lib, doc.detable).contains(code);
}

// The next row of the sheet that shows, after `row`; -1 when there is none.
int nextShownRow(const GridModel& grid, int row) {
  for (int r = row + 1; r < grid.rows(); ++r) {
    if (grid.isRowVisible(r)) return r;
  }
  return -1;
}

}  // namespace

bool isCombinedCode(const QString& code) { return code.contains(QLatin1Char('+')) || code.contains(QLatin1Char('*')); }

// 1-2+1-3*2 and 1-2*1.5 both give 1-2; a code without either sign is its own main quota.
QString mainQuotaOf(const QString& code) {
  const qsizetype plus = code.indexOf(QLatin1Char('+'));
  if (plus >= 0) return code.left(plus);
  const qsizetype star = code.indexOf(QLatin1Char('*'));
  return star >= 0 ? code.left(star) : code;
}

bool asksToReplace(const QString& oldCode, const QString& name) { return !oldCode.isEmpty() && !name.isEmpty(); }

QString unknownCodeMessage(const QString& code) {
  return QStringLiteral("定额库中没有编号为[") + code + QStringLiteral("]的定额或工料机,请重新输入！");
}

QString replaceQuestion(const QString& oldCode, const QString& kind) {
  return QStringLiteral("当前[") + oldCode + kind + QStringLiteral("]已存在,是否替换");
}

TypedCode resolveCode(const DocSlot& doc, const SheetGrid& sheet, int row, const QString& code) {
  TypedCode typed{content::FillKind::Quota, code};
  if (!isNumeric(code)) return typed;
  // The bare number is looked up as a quota first; unknown there, it is taken for a resource code.
  if (!isQuotaNumber(doc, code)) {
    typed.kind = content::FillKind::Resource;
    return typed;
  }
  const GridModel& grid = sheet.grid();
  // The nearest sub-item above whose code has a dash lends its prefix up to the first dash: 25
  // below 3-12 becomes 3-25. Without such a row the number stays as typed.
  for (int r = row - 1; r >= kFirstDataRow; --r) {
    const QString above = grid.text(r, kCodeCol);
    if (sheet.kind(r) == kSubItem && above.contains(QLatin1Char('-'))) {
      typed.code = above.left(above.indexOf(QLatin1Char('-')) + 1) + code;
      break;
    }
  }
  return typed;
}

bool applyTypedCode(DocSlot& doc, SheetGrid& sheet, int row, const QString& code, bool replace, const content::FillHooks& hooks) {
  const qint64 id = sheet.rowId(row);
  if (id == 0 || code.isEmpty()) return false;
  bool filled = false;
  if (isCombinedCode(code)) {
    // The main quota, the combined content and the code are stored together.
    const QString main = mainQuotaOf(code);
    store::Transaction tx(doc.gcdb);
    filled = content::setxm(doc, content::FillKind::Quota, sheet.bg(), id, main, true, hooks).filled;
    const content::Combination combination = content::combine(doc, code, main);
    content::saveCombination(doc, id, main, combination);
    filled = filled || !combination.lines.empty();
    // setxm was given the main quota alone; this puts the whole typed code, with its additions and
    // factors, into the row.
    savecell(doc, sheet, row, id, kCodeCol, code);
    content::rowFilled(doc, sheet.bg(), id);
    tx.commit();
  } else {
    const TypedCode typed = resolveCode(doc, sheet, row, code);
    // Only a sub-item row takes a quota or resource; on another kind of row the code is taken as
    // that of a bill item.
    const content::FillKind kind = sheet.kind(row).contains(kSubItem) ? typed.kind : content::FillKind::BillItem;
    filled = content::setxm(doc, kind, sheet.bg(), id, typed.code, replace, hooks).filled;
  }
  if (!filled) return false;
  // The row is summed again with the rows above it (a standard item sums what is below it).
  calc::markSumStale(doc, doc.dqsy, sheet.bg(), id);
  rerow(doc.gcdb, sheet, row, id);
  return true;
}

std::optional<library::Filter> typedAheadFilter(const QString& typed) {
  const QString text = typed.trimmed();
  if (!text.contains(QLatin1Char('-'))) return std::nullopt;
  library::Filter filter = library::Filter::all();
  filter.like(QStringLiteral("deh"), text + QLatin1Char('*'));
  return filter;
}

// Without the mark the answer is the next visible row, or the same row when it is the last. With
// it, the next row is answered only when it is a sub-item with a code, and otherwise the same row.
AfterQuantity afterQuantity(const SheetGrid& sheet, int row, bool marked) {
  const GridModel& grid = sheet.grid();
  const int next = nextShownRow(grid, row);
  if (!marked) return {next >= 0 ? next : row, false};
  if (next >= 0 && !grid.text(next, kCodeCol).isEmpty() && sheet.kind(next) == kSubItem) return {next, true};
  return {row, true};
}

std::optional<TypedMaterial> typedMaterial(const DocSlot& doc, const QString& code) {
  if (!doc.dedb.isOpen()) return std::nullopt;
  const library::QuotaLibrary lib(doc.dedb);
  if (lib.realTable(doc.cjtable).isEmpty()) return std::nullopt;
  const std::optional<library::Material> m = library::MaterialTable(lib, doc.cjtable).find(code);
  if (!m) return std::nullopt;
  return TypedMaterial{m->mc, m->xhgg, m->dw, m->dedj, m->scdj, m->cjlb};
}

bool dropOpenedRow(DocSlot& doc, SheetGrid& sheet, qint64 id) {
  GridModel& grid = sheet.grid();
  const int row = sheet.findRow(id);
  if (row < kFirstDataRow || grid.hasChildren(row) || !grid.text(row, kCodeCol).trimmed().isEmpty()) return false;
  const store::Database& db = doc.gcdb;
  // The stored record is checked as well as the grid: a code, a name or a quantity other than 0
  // keeps the row, and so does an hlb record under its id.
  const auto record = db.queryOne(QStringLiteral("SELECT lb, deh, mc, gcl FROM tjb WHERE id = ? AND sy = ?"), {id, doc.dqsy});
  if (!record || (*record)[0].toString().trimmed() != kSubItem || !(*record)[1].toString().trimmed().isEmpty() ||
      !(*record)[2].toString().trimmed().isEmpty() || val((*record)[3]) != 0)
    return false;
  if (db.queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = ?"), {id})) return false;

  // Read while the row is still in the grid; once it is removed, its parent can no longer be asked
  // for.
  const int parent = grid.parentRow(row);
  const qint64 parentId = parent >= kFirstDataRow ? sheet.rowId(parent) : 0;
  // When no record was deleted the grid row stays too, so sheet and table keep the same rows.
  if (deleteRowRecords(db, {id}, doc.dqsy) == 0) return false;
  grid.removeDataRows(row, 1);
  if (parentId != 0) {
    // Asked after the removal, so it tells whether the parent has just lost its last child.
    if (!grid.hasChildren(sheet.findRow(parentId))) content::rowFilled(doc, sheet.bg(), parentId, true);
    calc::markSumStale(doc, doc.dqsy, sheet.bg(), parentId);
  }
  return true;
}

}  // namespace ostrel::sheet
