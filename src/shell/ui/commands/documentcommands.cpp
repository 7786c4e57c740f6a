// The main window's commands on the rows of the current document's sheet: the row clipboard (cut,
// copy, paste across documents; fee-program lines too), moving rows among their siblings, merging
// repeated quotas, quota units to single units, provisional sub-items and bookmarks.
// Each change of many rows is one transaction and one undo step.

#include "shell/ui/mainwindow.h"

#include "calc/operation.h"
#include "base/ui/workprogress.h"
#include "document/gridnumber.h"
#include "grid/ui/gridview.h"
#include "sheet/editing/bookmarks.h"
#include "sheet/editing/celledit.h"
#include "sheet/rows/mergequotas.h"
#include "sheet/rows/moverows.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/rows/singleunits.h"
#include "sheet/editing/undo.h"
#include "sheet/editing/undosheet.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/feeprogramediting.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QToolTip>

namespace ostrel {

namespace {

QString title() { return QApplication::applicationDisplayName(); }

// The slot of the open document a clipboard came from, if it is still open.
std::optional<int> sourceSlot(const sheet::RowClipboard& clip) {
  for (int s = 0; s < kSlotCount; ++s)
    if (clip.source.is(AppState::instance().slot(s))) return s;
  return std::nullopt;
}

// Cut and copy: rows of a sheet go to the row clipboard, and so does the current line of the
// fee-program grid; off those grids the text of the focused grid's current cell goes to the system
// clipboard (a cut leaves the cell as it is). Copied rows also go to the system clipboard as text,
// which tells a later Ctrl+V in a sheet to paste the rows rather than a cell's text.
void copyCommand(MDIForm1& w, bool cut) {
  Fortb* window = currentWindow(w);
  if (!window) return;
  const int grid = AppState::instance().dqgrid;
  if (grid == kFeeProgramGrid && window->feeProgram()) {
    sheet::RowClipboard clip;
    if (!window->feeProgram()->copyLine(clip.feeLine, clip.feeClassRates)) return;
    clip.grid = 6;
    clip.source = sheet::DocumentIdentity::of(AppState::instance().slot(window->slot()));
    clip.text = clip.feeLine.join(QLatin1Char('\t'));
    QGuiApplication::clipboard()->setText(clip.text);
    sheet::rowClipboard() = std::move(clip);
    w.enableTool(QStringLiteral("miEPaste"), true);
    return;
  }
  if (grid != kEstimateGrid && grid != kMaterialSheetGrid) {
    if (auto* view = qobject_cast<GridView*>(QApplication::focusWidget()); view && view->model()) {
      const GridModel& model = *view->model();
      QGuiApplication::clipboard()->clear();
      QGuiApplication::clipboard()->setText(model.text(model.row(), model.col()));
    }
    return;
  }
  sheet::EstimateSheetView* view = window->mstj(grid);
  if (!view) return;
  sheet::RowClipboard clip;
  try {
    clip = sheet::copyRows(view->doc(), view->sheet(), cut);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(view, title(), QStringLiteral("读取数据失败：") + store::userMessage(e));
    return;
  }
  if (clip.empty()) return;
  const GridModel& model = view->sheet().grid();
  if (const auto range = sheet::clipRange(model)) {
    clip.text = model.clip({range->first, sheet::kCodeCol, range->second, model.cols() - 2});
    QGuiApplication::clipboard()->setText(clip.text);
  }
  sheet::rowClipboard() = std::move(clip);
  w.enableTool(QStringLiteral("miEPaste"), true);
}

// A copied fee-program line pasted into the fee-program grid of the current document.
void pasteFeeLine(MDIForm1& w, const sheet::RowClipboard& clip) {
  Fortb* window = currentWindow(w);
  if (!window || !window->feeProgram() || AppState::instance().dqgrid != 6) return;
  window->feeProgram()->pasteLine(clip.feeLine, clip.feeClassRates);
}

void pasteCommand(MDIForm1& w) {
  sheet::RowClipboard& clip = sheet::rowClipboard();
  if (clip.grid == kFeeProgramGrid) {
    if (!clip.empty()) pasteFeeLine(w, clip);
    return;
  }
  sheet::EstimateSheetView* view = currentSheet(w);
  if (clip.empty() || !view) return;
  DocSlot& target = view->doc();
  const std::optional<int> source = clip.cut ? sourceSlot(clip) : std::nullopt;
  DocSlot* cutSource = source ? &AppState::instance().slot(*source) : nullptr;
  sheet::PasteResult result;
  // The cut's rows leave their place in the same command when they come from this document's unit
  // in use; from another document they leave it once the paste is stored.
  Fortb* sourceWindow = source ? w.gcform(*source) : nullptr;
  sheet::EstimateSheetView* sourceView = sourceWindow ? sourceWindow->mstj(clip.grid) : nullptr;
  const bool cutHere = clip.cut && cutSource == &target && sourceView && target.dqsy == clip.sy;
  std::optional<sheet::RowClipboard> cutRows;
  // The pasted rows, the cut rows taken out and the figures they bring are one change: a failure
  // or a cancel leaves the project and the sheets as they were.
  try {
    calc::Operation op(target);
    const auto keepRunning = workProgress(view, QStringLiteral("正在粘贴……"), title());
    result = sheet::drzm(target, view->sheet(), clip, cutSource, keepRunning);
    if (result.message.isEmpty() && !result.newIds.empty()) {
      sheet::recalculatePasted(target, view->sheet(), result.newIds);
      if (cutHere) {
        sheet::removeCutRows(target, sourceView->sheet(), clip);
        cutRows = clip;
      }
    }
    calc::Operation::Commit how;
    how.progress = view->progress;
    how.keepRunning = [keepRunning](qint64 elapsedMs, int, int) { return keepRunning(elapsedMs); };
    if (op.commit(how).cancelled) throw store::StoreError(calc::kCalculationCancelled);
  } catch (const store::StoreError& e) {
    view->rexmb(0);
    if (cutHere) sourceView->rexmb(0);
    QMessageBox::warning(view, title(), QStringLiteral("粘贴失败：") + store::userMessage(e));
    return;
  }
  if (!result.message.isEmpty()) {
    QMessageBox::information(view, title(), result.message);
    return;
  }
  if (result.newIds.empty()) return;
  w.enableTool(QStringLiteral("miEPaste"), false);
  const int targetSlot = view->slot();
  const int bg = view->sheet().bg();
  AppState::instance().dqid = result.newIds.back();

  // A cut from another document takes its rows out of it once the paste is stored; a second paste
  // copies.
  if (clip.cut && cutSource && !cutHere) {
    if (sourceView && cutSource->dqsy == clip.sy) {
      try {
        calc::Operation op(*cutSource);
        sheet::removeCutRows(*cutSource, sourceView->sheet(), clip);
        op.commit();
        cutRows = clip;
      } catch (const store::StoreError& e) {
        sourceView->rexmb(0);
        QMessageBox::warning(view, title(), QStringLiteral("剪切的原行未能删除：") + store::userMessage(e));
      }
    }
  } else if (result.sourceGone) {
    QMessageBox::information(view, title(), QStringLiteral("剪切行所在的工程已关闭，原行未删除。"));
  }
  clip.cut = false;

  recordUndo(targetSlot, bg, QStringLiteral("是否撤消粘贴的%1行?").arg(result.newIds.size()),
             [&w, targetSlot, bg, ids = result.newIds, cutRows] {
               Fortb* window = w.gcform(targetSlot);
               sheet::EstimateSheetView* v = window ? window->mstj(bg) : nullptr;
               if (!v) return;
               const std::optional<int> from = cutRows ? sourceSlot(*cutRows) : std::nullopt;
               Fortb* sourceWindow = from ? w.gcform(*from) : nullptr;
               sheet::EstimateSheetView* sv = sourceWindow ? sourceWindow->mstj(cutRows->grid) : nullptr;
               const bool putBack = sv && sv->doc().dqsy == cutRows->sy;
               {
                 calc::Operation op(v->doc());
                 sheet::unpaste(v->doc(), v->sheet(), ids);
                 // The cut rows go back where they were, in the same command when they are of this document.
                 if (putBack && &sv->doc() == &v->doc()) sheet::putCutRowsBack(sv->doc(), sv->sheet().bg(), *cutRows);
                 op.commit();
               }
               if (!putBack) return;
               if (&sv->doc() != &v->doc()) {
                 calc::Operation op(sv->doc());
                 sheet::putCutRowsBack(sv->doc(), sv->sheet().bg(), *cutRows);
                 op.commit();
               }
               sv->rexmb(0);
             });
  view->view()->setFocus();
}

// 定额单位->1个单位 on the current sheet, then the unit recalculated.
void singleUnitsCommand(MDIForm1& w) {
  sheet::EstimateSheetView* view = currentSheet(w);
  if (!view) return;
  if (QMessageBox::question(view, title(), sheet::singleUnitsQuestion(), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  Fortb* window = currentWindow(w);
  sheet::SingleUnitsUndo undo;
  if (!window->runCommand([&](DocSlot& doc) { undo = sheet::convertToSingleUnits(doc, view->sheet()); })) {
    view->rexmb(0);
    return;
  }
  if (!undo.kept.isEmpty()) QMessageBox::information(view, title(), sheet::keptUnitsMessage(undo.kept));
  if (undo.empty()) return;
  const int bg = view->sheet().bg();
  const int slot = view->slot();
  recordUndo(slot, bg, QStringLiteral("是否撤消定额单位转换?"), [&w, slot, bg, undo] {
    Fortb* win = w.gcform(slot);
    sheet::EstimateSheetView* v = win ? win->mstj(bg) : nullptr;
    if (!v) return;
    win->runCommand([&](DocSlot& doc) { sheet::undoSingleUnits(doc, v->sheet(), undo); });
  });
}

// 子目设为暂定子目: the current sub-item becomes a priced item (估价); undone as a cell edit.
void provisionalCommand(MDIForm1& w) {
  sheet::EstimateSheetView* view = currentSheet(w);
  if (!view) return;
  sheet::SheetGrid& s = view->sheet();
  const int row = s.grid().row();
  if (row < sheet::kFirstDataRow || s.kind(row) != QStringLiteral("子目")) return;
  if (QMessageBox::question(view, title(), QStringLiteral("你是否把当前子目设为暂定子目？"), QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  const QString old = s.grid().text(row, sheet::kKindCol);
  sheet::savecell(view->doc(), s, row, s.rowId(row), sheet::kKindCol, QStringLiteral("估价"));
  sheet::undoLists().record(sheet::sheetUndoEntry(view->slot(), s, row, sheet::kKindCol, old));
  sheet::SheetEditing::setUndoTool(s.bg());
}

// 上一个书签 / 下一个书签: the nearest marked row becomes current and shows.
void jumpToBookmark(MDIForm1& w, bool down) {
  sheet::EstimateSheetView* view = currentSheet(w);
  if (!view) return;
  const int row = sheet::nextBookmark(view->sheet(), down);
  GridModel& grid = view->sheet().grid();
  if (row < 0) {
    // The cursor stays; a tip by the current cell says why nothing moved, shown once the menu that
    // may have run the command has closed (closing it would hide the tip at once).
    const QRect cell = view->view()->cellRect(grid.row(), grid.col());
    const QPoint at = view->view()->viewport()->mapToGlobal(cell.bottomLeft());
    const QString tip = down ? QStringLiteral("下面没有书签了") : QStringLiteral("上面没有书签了");
    QTimer::singleShot(200, view->view(), [at, tip, grid = QPointer<QWidget>(view->view())] {
      if (grid) QToolTip::showText(at, tip, grid);
    });
    return;
  }
  grid.revealRow(row);
  grid.setRow(row);
  view->view()->showCell(row, grid.col());
  view->view()->setFocus();
}

// 向上移动 / 向下移动: the current row with its subtree one place among its siblings.
void moveCommand(MDIForm1& w, bool up) {
  sheet::EstimateSheetView* view = currentSheet(w);
  if (!view) return;
  GridModel& grid = view->sheet().grid();
  grid.setComboList({});
  try {
    if (!sheet::moverow(view->doc(), view->sheet(), up)) return;
  } catch (const store::StoreError& e) {
    QMessageBox::warning(view, title(), QStringLiteral("移动失败：") + store::userMessage(e));
    view->rexmb(0);
    return;
  }
  AppState::instance().dqid = view->sheet().rowId(grid.row());
  view->view()->showCell(grid.row(), grid.col());
  view->view()->setFocus();
}

// 合并相同定额编号: repeated quotas of the sheet merged, the rows that absorbed them recalculated.
void mergeCommand(MDIForm1& w) {
  sheet::EstimateSheetView* view = currentSheet(w);
  if (!view) return;
  if (QMessageBox::warning(view, title(), sheet::mergeQuestion(), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return;
  const auto progress = [&w](int value, int maximum) {
    if (!w.PrgBar1) return;
    w.PrgBar1->setMaximum(maximum);
    w.PrgBar1->setValue(value);
  };
  Fortb* window = currentWindow(w);
  if (!window->runCommand([&](DocSlot& doc) { sheet::hbde(doc, view->sheet(), progress); }, QStringLiteral("合并失败："))) {
    progress(0, 0);
    view->rexmb(0);
  }
  const GridModel& grid = view->sheet().grid();
  AppState::instance().dqid = view->sheet().rowId(grid.row());
  window->editing()->refreshPane();
}

}  // namespace

void registerDocumentCommands(MDIForm1& w) {
  w.registerCommand(QStringLiteral("miEmove1"), [&w] { moveCommand(w, true); });
  w.registerCommand(QStringLiteral("miEmove3"), [&w] { moveCommand(w, true); });
  w.registerCommand(QStringLiteral("miEmove2"), [&w] { moveCommand(w, false); });
  w.registerCommand(QStringLiteral("miEmove4"), [&w] { moveCommand(w, false); });
  w.registerCommand(QStringLiteral("miEhb"), [&w] { mergeCommand(w); });
  w.registerCommand(QStringLiteral("miECut"), [&w] { copyCommand(w, true); });
  w.registerCommand(QStringLiteral("miECopy"), [&w] { copyCommand(w, false); });
  w.registerCommand(QStringLiteral("miEPaste"), [&w] { pasteCommand(w); });
  w.registerCommand(QStringLiteral("miEdw"), [&w] { singleUnitsCommand(w); });
  w.registerCommand(QStringLiteral("miEzdj"), [&w] { provisionalCommand(w); });
  w.registerCommand(QStringLiteral("miEsetbq"), [&w] {
    if (sheet::EstimateSheetView* view = currentSheet(w)) sheet::toggleBookmark(view->doc(), view->sheet());
  });
  w.registerCommand(QStringLiteral("miEsetbq1"), [&w] { jumpToBookmark(w, false); });
  w.registerCommand(QStringLiteral("miEsetbq2"), [&w] { jumpToBookmark(w, true); });
}

}  // namespace ostrel
