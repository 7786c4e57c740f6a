// The main window's imports into the current document: outside tables (导入外部工程数据, Frmex) and
// rows of another project file (导入公路工程文件 on the estimate sheet, Frmgcl).

#include "shell/ui/mdiform1.h"

#include "base/compute.h"
#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "base/ui/mainwindowaccess.h"
#include "exchange/ui/frmex.h"
#include "exchange/ui/frmgcl.h"
#include "sheet/rowclipboard.h"
#include "sheet/sheetrecalc.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/ui/fortb.h"

namespace ostrel {

// Returns false when the estimate page and its grid are not the current ones, so the caller can
// handle the command otherwise. True means handled here, even if the user cancelled the file
// choice.
bool importProjectRows(MDIForm1& w, Fortb& window) {
  AppState& state = AppState::instance();
  if (window.SSTab1_0->currentIndex() != Fortb::kEstimatePage || state.dqgrid != 1) return false;
  sheet::EstimateSheetView* view = window.mstj(1);
  if (!view) return false;
  // The dialog is a child of the main window and is found again on later calls, so the source file
  // loaded earlier is still there and the file choice below is skipped.
  auto* dialog = w.findChild<exchange::Frmgcl*>();
  if (!dialog) dialog = new exchange::Frmgcl(&w);
  const int slot = window.slot();
  // The callback keeps the slot number, not the window, and looks the window up again when rows
  // arrive. An empty result leaves sheet and current row alone; otherwise the last new row becomes
  // current.
  dialog->setTarget(&state.slot(slot), &view->sheet(), [&w, slot](const std::vector<qint64>& newIds) {
    Fortb* target = w.gcform(slot);
    sheet::EstimateSheetView* v = target ? target->mstj(1) : nullptr;
    if (!v || newIds.empty()) return;
    sheet::SheetRecalc recalc(v->doc(), v->sheet(), MainWindowAccess::showTotal);
    sheet::recalculatePasted(v->doc(), recalc, newIds);
    AppState::instance().dqid = newIds.back();
  });
  if (!dialog->hasSource()) {
    const QString path = Compute::xzwj({}, QStringLiteral("1"), ProgramFolder::path(QStringLiteral("我的工程文件")), QStringLiteral("导入工程文件"),
                                       QStringLiteral("公路造价文件|*.qzgl|"), QStringLiteral("qzgl"), QStringLiteral("qzgl"));
    if (path.isEmpty()) return true;
    dialog->loadgc(path);
  }
  dialog->exec();
  return true;
}

void registerImportCommands(MDIForm1& w) {
  // The dialog is kept between uses, so reopening it shows the last source.
  auto* importDialog = new exchange::Frmex(&w);
  w.registerCommand(QStringLiteral("miFex"), [&w, importDialog] {
    AppState& state = AppState::instance();
    Fortb* window = state.dqgc ? w.gcform(*state.dqgc) : nullptr;
    if (!window) return;
    // Grid 10 is imported into as it is; every other current grid falls back to grid 1.
    const int bg = state.dqbg == 10 ? 10 : 1;
    const int slot = window->slot();
    importDialog->setTarget(&state.slot(slot), bg, state.dqid, [&w, slot, bg](const exchange::ImportResult&) {
      Fortb* target = w.gcform(slot);
      if (!target) return;
      // The current row id is read again from the view after the import, before the unit is
      // recalculated.
      if (sheet::EstimateSheetView* view = target->mstj(bg)) AppState::instance().dqid = view->rexmb(0);
      target->recalculateUnit(bg);
    });
    importDialog->exec();
  });
}

}  // namespace ostrel
