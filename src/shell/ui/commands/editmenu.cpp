// The commands of the 编辑 menu and their tools on the table tool bar: rows inserted and deleted, the
// undo of a cell edit, the unit computed, a row's base formula, fee sheets saved and opened.

#include "shell/ui/commands/menus.h"

#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "calc/feetables/feesheetfile.h"
#include "calc/ui/baseformuladialog.h"
#include "calc/ui/feetablepage.h"
#include "calc/ui/resourcepage.h"
#include "document/gridnumber.h"
#include "sheet/ui/cellundo.h"
#include "sheet/ui/lowerpane/feeprogramediting.h"
#include "sheet/ui/lowerpane/paneediting.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/feesheetbrowser.h"
#include "shell/ui/mainwindow.h"

#include <QComboBox>
#include <QMessageBox>
#include <QTabWidget>

namespace ostrel {

namespace {

// 保存为: the fee grid of the page as a fee-sheet file of its kind under 费用文件.
void saveFeeSheetCommand(MDIForm1& w, calc::FeeTablePage& fees) {
  const int slot = *AppState::instance().dqgc;
  const DocSlot& doc = AppState::instance().slot(slot);
  const calc::FeeSheetKind* kind = calc::feeSheetKind(fees.gridNumber(), doc.fylx);
  if (!kind) return;
  // A fee summary is proposed under the name of the project's current fee summary.
  QString name;
  if (Fortb* window = w.gcform(slot); window && fees.gridNumber() == kFeeSummaryGrid && window->ImageCombo1[2]) {
    name = window->ImageCombo1[2]->currentText();
  }
  const QString path = xzwj(name, QStringLiteral("0"), ProgramFolder::path(QStringLiteral("费用文件")), kind->saveTitle,
                                     kind->filter, kind->suffix, kind->suffix);
  if (path.isEmpty()) return;
  QString error;
  if (!calc::saveFeeSheet(fees.grid(), path, &error)) QMessageBox::warning(&w, kind->saveTitle, QStringLiteral("保存失败：") + error);
}

}  // namespace

void registerEditMenu(MDIForm1& w) {
  // Rows inserted into the current document (kind codes 1 合计, 2 分部, 3 清单/分项, 5 子目; miEzc
  // the main-material row). On a fee page 插入子目 inserts a fee row; off the sheet pages a row goes
  // to the page's own grid; on them 插入子目 goes to the characteristics grid while that grid is in
  // use (it takes no rows yet), else to the current sheet.
  const auto onSheetPage = [](const Fortb& doc) {
    const int page = doc.SSTab1_0->currentIndex();
    return page == Fortb::kEstimatePage || page == Fortb::kSelfMaterialPage;
  };
  const auto insert = [&w, onSheetPage](int code, bool activeGrid) {
    Fortb* doc = currentWindow(w);
    if (!doc) return;
    const AppState& state = AppState::instance();
    // On a fee page a fee row goes in before the current row (or after the last).
    if (calc::FeeTablePage* fees = doc->feePage(state.dqgrid); fees && activeGrid) {
      fees->insertRow();
      return;
    }
    // In the fee program of the lower pane a program line goes in before the current line.
    if (state.dqgrid == kFeeProgramGrid && activeGrid && doc->feeProgram()) {
      doc->feeProgram()->insertLine();
      return;
    }
    // In the characteristics grid of a bill item a characteristic line goes in.
    if (state.dqgrid == 3 && activeGrid && doc->editing()) {
      doc->editing()->insertCharacteristicLine();
      return;
    }
    if (!onSheetPage(*doc)) doc->insrow(code, state.dqgrid);
    else doc->insrow(code, state.dqbg);
  };
  w.registerCommand(QStringLiteral("miEgc"), [insert] { insert(1, false); });
  w.registerCommand(QStringLiteral("miEfb"), [insert] { insert(2, false); });
  w.registerCommand(QStringLiteral("miEqd"), [insert] { insert(3, false); });
  w.registerCommand(QStringLiteral("miEinsert"), [insert] { insert(5, true); });
  w.registerCommand(QStringLiteral("miEzc"), [&w, onSheetPage] {
    if (Fortb* doc = currentWindow(w); doc && onSheetPage(*doc)) doc->insertMainMaterial();
  });

  // 造价计算, by the grid in use: the other-fee (11) and fee-summary (13) pages compute the fee
  // tables (and the totals that read them); the summary page (12) rebuilds the summary; anywhere
  // else every figure of the unit is computed again, the summary first. Each through the one path.
  w.registerCommand(QStringLiteral("miEzjs"), [&w] {
    Fortb* window = currentWindow(w);
    if (!window) return;
    AppState& state = AppState::instance();
    if (calc::FeeTablePage* fees = window->feePage(state.dqgrid)) {
      fees->recompute();
    } else if (state.dqgrid == 12) {
      window->showResourcePage(true);
    } else {
      window->recalculateAll();
    }
  });

  // 设置基数计算: the base formula of the current estimate row, then the row and the unit recomputed.
  w.registerCommand(QStringLiteral("miEbl"), [&w] {
    Fortb* window = currentWindow(w);
    AppState& state = AppState::instance();
    if (!window || state.dqid == 0) return;
    DocSlot& doc = state.slot(window->slot());
    calc::Frmsetbl dialog(doc, doc.dqsy, state.dqid, &w);
    dialog.exec();
  });

  // Undo of cell edits and deletion, on the grid in use.
  w.registerCommand(QStringLiteral("miEundo"), [&w] {
    Fortb* doc = currentWindow(w);
    if (!doc) return;
    const int grid = AppState::instance().dqgrid;
    if (calc::FeeTablePage* fees = doc->feePage(grid)) {
      sheet::undoCellEdit(fees, doc->slot(), grid, fees->shown(), fees->grid(), [fees](int, int, const QString&) { fees->storeAndCompute(); });
    } else if (grid == kFeeProgramGrid && doc->feeProgram()) {
      doc->feeProgram()->undo();
    } else if (doc->editing()) {
      doc->editing()->undo();
    }
  });
  // 还原定额: the current sub-item back to its library quota.
  w.registerCommand(QStringLiteral("miEqx"), [&w] {
    if (Fortb* doc = currentWindow(w); doc && doc->editing() && doc->editing()->paneEditing()) doc->editing()->paneEditing()->restoreQuota();
  });
  w.registerCommand(QStringLiteral("miEDelete"), [&w] {
    Fortb* doc = currentWindow(w);
    if (!doc) return;
    if (calc::FeeTablePage* fees = doc->feePage(AppState::instance().dqgrid)) {
      fees->deleteRow();
    } else if (AppState::instance().dqgrid == kFeeProgramGrid && doc->feeProgram()) {
      doc->feeProgram()->deleteLine();
    } else if (AppState::instance().dqgrid == 12 && doc->resourcePage()) {
      doc->resourcePage()->deleteCalculation();
    } else if (doc->editing()) {
      doc->editing()->deleteCurrent();
    }
  });

  // On a fee page or the fee program: the fee grid saved as a fee-sheet file, or one opened into it.
  w.registerCommand(QStringLiteral("miEbc"), [&w] {
    Fortb* doc = currentWindow(w);
    if (doc && AppState::instance().dqgrid == kFeeProgramGrid && doc->feeProgram()) {
      doc->feeProgram()->saveSheet();
      return;
    }
    calc::FeeTablePage* fees = doc ? doc->feePage(AppState::instance().dqgrid) : nullptr;
    if (fees) saveFeeSheetCommand(w, *fees);
  });
  w.registerCommand(QStringLiteral("miEopen"), [&w] {
    Fortb* doc = currentWindow(w);
    if (doc && AppState::instance().dqgrid == kFeeProgramGrid && doc->feeProgram()) {
      doc->feeProgram()->openSheet();
      return;
    }
    calc::FeeTablePage* fees = doc ? doc->feePage(AppState::instance().dqgrid) : nullptr;
    if (fees) openFeeSheet(w, *fees);
  });

  // 排序 opens its submenu, the chapter-row commands, at the pointer.
  w.registerCommand(QStringLiteral("miEsort"), [&w] { popUpBand(w, QStringLiteral("popsort")); });
}

}  // namespace ostrel
