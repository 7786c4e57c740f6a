// The content commands of the main window: 定额换算调整 (the conversion dialog) and 多条定额组合
// (the combination dialog) on the current sub-item, each followed by the row's recalculation, its
// ancestors and the unit's totals, the sheet row redrawn and the lower pane refreshed; 统一集料
// (the uniform aggregate swap of the project file), 统一调整工程量 (the quantities of the active
// sheet) and 主材设备分离 (the main material of the current sub-item as rows of its own), each one
// transaction and one undo step; 选择相关定额 and 选择相关主材 (the related-quota dialog on the
// current sub-item, the related quota merged into it or inserted below it, or chosen materials for
// its main material inserted below it with up to two of the related quotas, the unit recalculated;
// each one undo step).

#include "shell/ui/mainwindow.h"

#include "base/compute.h"
#include "calc/operation.h"
#include "content/contentsnapshot.h"
#include "content/ui/aggregateswapdialog.h"
#include "content/ui/combinationdialog.h"
#include "content/ui/conversiondialog.h"
#include "content/ui/quantityadjustdialog.h"
#include "content/ui/relatedquotadialog.h"
#include "content/uniform/quantityadjust.h"
#include "exchange/takeoff/takeoff.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/lowerpane/paneactions.h"
#include "sheet/quantities/adjusttargets.h"
#include "sheet/rows/delrow.h"
#include "sheet/rows/mainmaterialsplit.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/paneediting.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace ostrel {

namespace {

// The current estimate row of the current document's sheet, with what a content command needs.
struct CurrentRow {
  Fortb* window = nullptr;
  sheet::EstimateSheetView* view = nullptr;
  qint64 id = 0;
};

std::optional<CurrentRow> currentRow(MDIForm1& w) {
  const AppState& state = AppState::instance();
  if (!state.dqgc || state.dqid == 0) return std::nullopt;
  Fortb* window = w.gcform(*state.dqgc);
  sheet::EstimateSheetView* view = window ? window->mstj(state.dqbg) : nullptr;
  if (!view) return std::nullopt;
  return CurrentRow{window, view, state.dqid};
}

// After a content change of the row (costed by the command that changed it): the row redrawn.
void showRow(const CurrentRow& r, qint64 id) { sheet::rerow(r.view->doc().gcdb, r.view->sheet(), -1, id); }

QString title() { return QApplication::applicationDisplayName(); }

// The sheet view of a document slot and sheet, while its window is open.
sheet::EstimateSheetView* sheetOf(const MDIForm1& w, int slot, int bg) {
  Fortb* window = w.gcform(slot);
  return window ? window->mstj(bg) : nullptr;
}

// 统一调整工程量: the dialog keeps its values between uses.
void quantityAdjustCommand(MDIForm1& w) {
  sheet::EstimateSheetView* view = currentSheet(w);
  if (!view) return;
  static QPointer<content::Frmtzgcl> dialog;
  if (!dialog) dialog = new content::Frmtzgcl(&w);
  const int slot = view->slot();
  const int bg = view->sheet().bg();
  dialog->setAdjust([&w, slot, bg](const QString& typed, double factor, bool selected, bool restore) {
    sheet::EstimateSheetView* v = sheetOf(w, slot, bg);
    if (!v) return;
    std::vector<content::AdjustedRow> rows;
    w.gcform(slot)->runCommand([&](DocSlot& doc) { rows = sheet::adjustSheetQuantities(doc, v->sheet(), selected, typed, factor, restore); });
    if (rows.empty()) return;
    const QString question = restore ? QStringLiteral("是否撤消工程量还原?") : QStringLiteral("是否撤消工程量调整?");
    recordUndo(slot, bg, question, [&w, slot, bg, selected, rows] {
      Fortb* window = w.gcform(slot);
      if (!window) return;
      window->runCommand([&](DocSlot& doc) { sheet::revertSheetQuantities(doc, bg, selected, rows); });
    });
  });
  dialog->exec();
}

// 统一集料: the whole project file; the unit in use recalculated by its window.
void aggregateSwapCommand(MDIForm1& w) {
  Fortb* window = currentWindow(w);
  if (!window) return;
  const int slot = window->slot();
  DocSlot& doc = AppState::instance().slot(slot);
  bool swapped = false;
  content::Frmjl dialog(doc, [&w, slot, &swapped](const content::AggregateSwap& swap) {
    swapped = true;
    recordUndo(slot, 1, QStringLiteral("是否撤消统一更换集料?"), [&w, slot, swap] {
      if (!w.gcform(slot)) return;
      content::undoAggregateSwap(AppState::instance().slot(slot), swap);
    });
  }, &w);
  dialog.exec();
  if (sheet::SheetEditing* editing = window->editing()) {
    // The project-fee adjustments follow the repriced sub-items.
    if (swapped && editing->paneEditing() && doc.gcdb.scalar(QStringLiteral("select count(*) from gcf")).toInt() > 0)
      editing->paneEditing()->runProjectFee();
    editing->refreshPane();
  }
}

// 主材设备分离 on the current sub-item of the current sheet.
void mainMaterialSplitCommand(MDIForm1& w) {
  sheet::EstimateSheetView* view = currentSheet(w);
  if (!view) return;
  sheet::SheetGrid& s = view->sheet();
  const int row = s.grid().row();
  if (row < sheet::kFirstDataRow || s.kind(row) != QStringLiteral("子目")) {
    QMessageBox::information(view, title(), QStringLiteral("请选择要分离主材设备的子目！"));
    return;
  }
  DocSlot& doc = view->doc();
  const qint64 id = s.rowId(row);
  std::vector<qint64> made;
  content::ContentSnapshot before;
  try {
    before = content::takeContent(doc.gcdb, {id});
    calc::Operation op(doc);
    made = sheet::zcdl(doc, s, id);
    op.commit();
  } catch (const std::exception& e) {
    view->rexmb(0);
    QMessageBox::warning(view, title(), QStringLiteral("保存数据失败：") + store::userMessage(e));
    return;
  }
  if (made.empty()) {
    QMessageBox::information(view, title(), QStringLiteral("当前子目没有主材或设备！"));
    return;
  }
  const int slot = view->slot();
  const int bg = s.bg();
  recordUndo(slot, bg, QStringLiteral("是否撤消主材设备分离?"), [&w, slot, bg, made, before] {
    sheet::EstimateSheetView* v = sheetOf(w, slot, bg);
    if (!v) return;
    w.gcform(slot)->runCommand([&](DocSlot& doc) { sheet::dropAddedRows(doc, bg, made, before); });
    v->rexmb(0);
  });
  if (Fortb* window = currentWindow(w); window && window->editing()) window->editing()->refreshPane();
}

// 选择相关定额 (mainMaterial false) or 选择相关主材 on the current sub-item of the current sheet.
void relatedCommand(MDIForm1& w, bool mainMaterial) {
  const std::optional<CurrentRow> r = currentRow(w);
  sheet::EstimateSheetView* view = currentSheet(w);
  if (!r || !view || view != r->view) return;
  sheet::SheetGrid& s = view->sheet();
  const int row = s.grid().row();
  if (row < sheet::kFirstDataRow || s.kind(row) != QStringLiteral("子目") || s.rowId(row) != r->id) {
    QMessageBox::information(view, title(), QStringLiteral("请选择一条定额子目！"));
    return;
  }
  DocSlot& doc = view->doc();
  const qint64 id = r->id;
  const int bg = s.bg();
  const int slot = view->slot();
  // The row as it was, for the undo step of whatever the dialog does to it.
  sheet::RowSnapshot before;
  try {
    before = sheet::readRows(doc.gcdb, {id});
  } catch (const store::StoreError& e) {
    QMessageBox::warning(view, title(), QStringLiteral("读取数据失败：") + e.message());
    return;
  }
  // One undo step: the rows added go, the row is put back with its content, the sheet computed.
  const auto undoable = [&w, slot, bg, before](const QString& question, const std::vector<qint64>& added) {
    recordUndo(slot, bg, question, [&w, slot, bg, before, added] {
      sheet::EstimateSheetView* v = sheetOf(w, slot, bg);
      if (!v) return;
      w.gcform(slot)->runCommand([&](DocSlot& doc) { sheet::dropAddedRows(doc, bg, added, before); });
      v->rexmb(0);
    });
  };
  // The dialog's command added rows: the sheets show them.
  const auto rebuilt = [r] { r->window->settjb(); };
  content::Frmlist dialog(doc, &w);
  dialog.setRow(id, dwxs(doc.gcdb.scalar(QStringLiteral("SELECT dw FROM tjb WHERE id = ?"), {id}).toString()));
  if (mainMaterial) {
    const std::optional<content::RowMaterial> m = content::rowMainMaterial(doc, id);
    if (!m) {
      QMessageBox::information(view, title(), QStringLiteral("当前子目没有主材！"));
      return;
    }
    dialog.setMainMaterials(m->cjid, content::relatedMaterials(doc, m->mc));
    dialog.mainMaterials = [&doc, id, rebuilt, undoable](const QString& tag, const QStringList& codes) {
      if (codes.isEmpty() && !tag.contains(QLatin1Char('\\'))) return;
      const std::vector<qint64> added = exchange::insertMainMaterials(doc, id, tag, codes);
      if (added.empty()) return;
      rebuilt();
      undoable(QStringLiteral("是否撤消选择相关主材?"), added);
    };
  } else {
    dialog.merged = [r, undoable](qint64 merged) {
      showRow(*r, merged);
      undoable(QStringLiteral("是否撤消合并相关定额?"), {});
    };
    dialog.insert = [&doc, id, rebuilt, undoable](const content::RelatedQuota& quota) {
      const qint64 added = exchange::insertRelated(doc, id, quota.deh);
      if (added == 0) return;
      rebuilt();
      undoable(QStringLiteral("是否撤消插入相关定额?"), {added});
    };
  }
  dialog.exec();
  if (r->window->editing()) r->window->editing()->refreshPane();
}

}  // namespace

void registerContentCommands(MDIForm1& w) {
  w.registerCommand(QStringLiteral("miExgde"), [&w] { relatedCommand(w, false); });
  w.registerCommand(QStringLiteral("miExgzc"), [&w] { relatedCommand(w, true); });
  w.registerCommand(QStringLiteral("miEtzgcl"), [&w] { quantityAdjustCommand(w); });
  w.registerCommand(QStringLiteral("miEjl"), [&w] { aggregateSwapCommand(w); });
  w.registerCommand(QStringLiteral("miEzcdl"), [&w] { mainMaterialSplitCommand(w); });
  w.registerCommand(QStringLiteral("miEhs"), [&w] {
    const std::optional<CurrentRow> r = currentRow(w);
    if (!r) return;
    content::Forhs::convert(r->view->doc(), r->id, [r](qint64 id) { showRow(*r, id); }, &w);
    if (r->window->editing()) r->window->editing()->refreshPane();
  });

  w.registerCommand(QStringLiteral("miEdezh"), [&w] {
    const std::optional<CurrentRow> r = currentRow(w);
    if (!r) return;
    DocSlot& doc = r->view->doc();
    if (!doc.gcdb.queryOne(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {r->id})) return;
    content::Frmdezh dialog(doc, r->id, [r](qint64 id) { showRow(*r, id); }, &w);
    dialog.loadde();
    dialog.exec();
    if (r->window->editing()) r->window->editing()->refreshPane();
  });
}

}  // namespace ostrel
