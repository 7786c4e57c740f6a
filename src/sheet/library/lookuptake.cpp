#include "sheet/library/lookuptake.h"

#include "content/lineprices.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/rows/insrow.h"

namespace ostrel::sheet {

namespace {

const QString kMainMaterial = QStringLiteral("主材");

// Moves the current row past the main-material rows that follow it; toLastRow: when they run to the
// end of the sheet, the last row becomes current (else the current row stays).
void passMainMaterials(SheetGrid& sheet, bool toLastRow) {
  GridModel& grid = sheet.grid();
  const int row = grid.row();
  const int last = grid.rows() - 1;
  if (row < kFirstDataRow || row >= last) return;
  if (sheet.kind(row) != kMainMaterial || sheet.kind(row + 1) != kMainMaterial) return;
  int r = row + 1;
  while (r <= last && sheet.kind(r) == kMainMaterial) ++r;
  if (r <= last) grid.setRow(r);
  else if (toLastRow) grid.setRow(last);
}

bool insertAndFill(DocSlot& doc, SheetGrid& sheet, int code, content::FillKind fillKind, const QString& entry,
                   const content::FillHooks& hooks, TakenEntries& out) {
  int requested = code;
  const InsertResult inserted = sheet::insrow(doc, sheet, requested);
  if (!inserted.message.isEmpty()) out.messages << inserted.message;
  if (inserted.row == 0) return false;
  out.inserted.emplace_back(inserted.row, inserted.id);
  content::setxm(doc, fillKind, sheet.bg(), inserted.id, entry, false, hooks);
  return true;
}

// The entries taken into the sheet, each row filled (and marked to be costed by its fill).
TakenEntries take(DocSlot& doc, SheetGrid& sheet, const LookupList& list, const content::FillHooks& hooks) {
  TakenEntries out;
  GridModel& grid = sheet.grid();
  bool add = list.add;
  if (grid.row() == kFirstDataRow && !add) {
    add = true;
    out.addChosen = true;
  }
  if (list.kbtab == 3) {
    // A material goes where the user stands: only quotas are moved past a run of main materials.
    if (list.currentCode.isEmpty()) return out;
    const QString kind = sheet.kind(grid.row());
    if (add || kind.isEmpty()) {
      insertAndFill(doc, sheet, 6, content::FillKind::Resource, list.currentCode, hooks, out);
    } else if (kind == QStringLiteral("子目") || kind == QStringLiteral("清单") || kind == QStringLiteral("分部")) {
      out.messages << notResourceMessage();
    } else {
      content::setxm(doc, content::FillKind::Resource, sheet.bg(), sheet.rowId(grid.row()), list.currentCode, true, hooks);
      out.editRow = grid.row();
    }
    return out;
  }
  if (!list.checkedCodes.isEmpty()) {
    for (const QString& quota : list.checkedCodes) {
      passMainMaterials(sheet, true);
      insertAndFill(doc, sheet, 5, content::FillKind::Quota, quota, hooks, out);
    }
    return out;
  }
  if (list.currentCode.isEmpty()) return out;
  passMainMaterials(sheet, false);
  if (add || sheet.kind(grid.row()) != QStringLiteral("子目")) {
    insertAndFill(doc, sheet, 5, content::FillKind::Quota, list.currentCode, hooks, out);
  } else {
    content::setxm(doc, content::FillKind::Quota, sheet.bg(), sheet.rowId(grid.row()), list.currentCode, true, hooks);
    out.editRow = grid.row();
  }
  return out;
}

}  // namespace

QString notResourceMessage() { return QStringLiteral("子目类型不是工料机！不能替换！"); }

TakenEntries loaddown(DocSlot& doc, SheetGrid& sheet, const LookupList& list, const content::FillHooks& hooks) {
  TakenEntries out = take(doc, sheet, list, hooks);
  // What was taken is costed with the rows above it and the unit's totals (main materials and
  // equipment too, which their fill leaves).
  for (const auto& [row, id] : out.inserted) content::rowFilled(doc, sheet.bg(), id);
  if (out.editRow > 0) content::rowFilled(doc, sheet.bg(), sheet.rowId(out.editRow));
  return out;
}

}  // namespace ostrel::sheet
