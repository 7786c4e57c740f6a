// The content commands of the main window: 定额换算调整 (the conversion dialog) and 多条定额组合
// (the combination dialog) on the current sub-item, each followed by the row's recalculation, its
// ancestors and the unit's totals, the sheet row redrawn and the lower pane refreshed.

#include "shell/ui/mdiform1.h"

#include "content/ui/forhs.h"
#include "content/ui/frmdezh.h"
#include "sheet/rowdisplay.h"
#include "sheet/sheetrecalc.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/ui/fortb.h"

#include <QMessageBox>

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

// After a content change of the row: its costs, its ancestors and the unit, the row redrawn.
void recalculate(const CurrentRow& r, qint64 id) {
  sheet::SheetRecalc recalc(r.view->doc(), r.view->sheet(), MainWindowAccess::showTotal);
  recalc.row(id, 1);
  recalc.fromRow(id, 4);
  Compute::rerow(r.view->doc().gcdb, r.view->sheet(), -1, id);
}

}  // namespace

void registerContentCommands(MDIForm1& w) {
  w.registerCommand(QStringLiteral("miEhs"), [&w] {
    const std::optional<CurrentRow> r = currentRow(w);
    if (!r) return;
    content::Forhs::convert(r->view->doc(), r->id, [r](qint64 id) { recalculate(*r, id); }, &w);
    if (r->window->editing()) r->window->editing()->refreshPane();
  });

  w.registerCommand(QStringLiteral("miEdezh"), [&w] {
    const std::optional<CurrentRow> r = currentRow(w);
    if (!r) return;
    DocSlot& doc = r->view->doc();
    if (!doc.gcdb.queryOne(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {r->id})) return;
    content::Frmdezh dialog(doc, r->id, [r](qint64 id) { recalculate(*r, id); }, &w);
    dialog.loadde();
    dialog.exec();
    if (r->window->editing()) r->window->editing()->refreshPane();
  });
}

}  // namespace ostrel
