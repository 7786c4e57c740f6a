// The main window's commands on the estimate as a whole: 定位子目, 补充为定额或材料, 定额计价, the
// chapter rows of 排序, and the find, column and symbol dialogs.

#include "shell/ui/mainwindow.h"

#include "calc/ui/feetablepage.h"
#include "calc/ui/resourcepage.h"
#include "document/gridnumber.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "library/maintenance.h"
#include "sheet/library/supplementary.h"
#include "sheet/editing/undo.h"
#include "sheet/editing/undosheet.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/finddialog.h"
#include "sheet/ui/symboldialog.h"
#include "sheet/ui/columnvisibilitydialog.h"
#include "sheet/ui/infopage.h"
#include "sheet/ui/lowerpane/librarypane.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>

namespace ostrel {

namespace {

QString title() { return QApplication::applicationDisplayName(); }

// The view of a grid of the document window by its index (1 and 10 the sheets, 3 to 9 the lower
// pane, 11 and 13 the fee pages, 12 the resource summary); null for another.
GridView* gridView(const Fortb& window, int grid) {
  if (sheet::EstimateSheetView* sheet = window.mstj(grid)) return sheet->view();
  if (calc::FeeTablePage* fees = window.feePage(grid)) return fees->view();
  if (grid == 12 && window.resourcePage()) return window.resourcePage()->mstj12();
  if (grid >= 3 && window.lowerPane()) return window.lowerPane()->view(grid);
  return nullptr;
}

// The current sheet when an estimate sheet page shows.
sheet::EstimateSheetView* shownSheet(const Fortb& window) {
  const int page = window.SSTab1_0->currentIndex();
  if (page != Fortb::kEstimatePage && page != Fortb::kSelfMaterialPage) return nullptr;
  return window.mstj(page == Fortb::kEstimatePage ? 1 : 10);
}

// 定位子目: the current row of the sheet in use located in the library pane's shown tree.
void locateCommand(const MDIForm1& w) {
  Fortb* window = currentWindow(w);
  sheet::EstimateSheetView* view = window ? shownSheet(*window) : nullptr;
  if (!view || !window->libraryPane()) return;
  const sheet::SheetGrid& s = view->sheet();
  const int row = s.grid().row();
  if (row < sheet::kFirstDataRow) return;
  window->SSTab1_1->setCurrentIndex(0);
  window->libraryPane()->dwzm(s.kind(row), s.grid().text(row, sheet::kCodeCol), s.rowId(row));
}

// The maintenance login asked before an entry of the library is replaced.
library::MaintenanceMode askLogin(QWidget* parent) {
  const QString typed = QInputDialog::getText(parent, QStringLiteral("用户登陆"), QStringLiteral("警告！请输入登陆密码！"), QLineEdit::Password);
  return library::maintenanceLogin(typed);
}

// 补充为定额或材料: the current content line as a supplementary material, or the current sheet row
// as a supplementary quota.
void supplementaryCommand(MDIForm1& w) {
  Fortb* window = currentWindow(w);
  sheet::EstimateSheetView* view = window ? shownSheet(*window) : nullptr;
  if (!view) return;
  DocSlot& doc = view->doc();
  if (!doc.dedb.isOpen()) return;
  try {
    if (AppState::instance().dqgrid == 4) {
      GridView* contentView = gridView(*window, 4);
      GridModel* content = contentView ? contentView->model() : nullptr;
      if (!content || content->row() < content->fixedRows()) return;
      const int r = content->row();
      const sheet::ContentLine line{content->text(r, 0), content->text(r, 1), content->text(r, 2), content->text(r, 3),
                                    val(content->text(r, 4)), val(content->text(r, 5))};
      if (line.cjid.isEmpty()) {
        QMessageBox::warning(&w, title(), QStringLiteral("对不起，当前材料没有编号！"));
        return;
      }
      if (QMessageBox::question(&w, title(), QStringLiteral("你是否要把[") + line.cjid + QStringLiteral("]做为补充材料？"),
                                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
      if (sheet::libraryHasMaterial(doc, line.cjid)) {
        if (QMessageBox::warning(&w, title(), QStringLiteral("当前材料编号已存在!是否删除旧材料！"), QMessageBox::Yes | QMessageBox::No) !=
            QMessageBox::Yes)
          return;
        const QString refusal = sheet::materialReplaceRefusal(doc, line.cjid, askLogin(&w));
        if (!refusal.isEmpty()) {
          QMessageBox::warning(&w, title(), refusal);
          return;
        }
      }
      sheet::saveSupplementaryMaterial(doc, line);
      return;
    }
    const sheet::SheetGrid& s = view->sheet();
    const int row = s.grid().row();
    const QString number = row >= sheet::kFirstDataRow ? s.grid().text(row, sheet::kCodeCol) : QString();
    if (number.isEmpty()) {
      QMessageBox::warning(&w, title(), QStringLiteral("对不起，当前定额不是有效定额！"));
      return;
    }
    if (QMessageBox::question(&w, title(), QStringLiteral("你是否要把[") + number + QStringLiteral("]定额做为补充定额？"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return;
    if (sheet::libraryHasQuota(doc, number)) {
      if (QMessageBox::warning(&w, title(), QStringLiteral("当前定额编号已存在!是否删除旧定额！"), QMessageBox::Yes | QMessageBox::No) !=
          QMessageBox::Yes)
        return;
      const QString refusal = sheet::quotaReplaceRefusal(number, askLogin(&w));
      if (!refusal.isEmpty()) {
        QMessageBox::warning(&w, title(), refusal);
        return;
      }
    }
    sheet::saveSupplementaryQuota(doc, s.rowId(row), number);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(&w, title(), QStringLiteral("补充失败，定额库未作改动：") + store::userMessage(e));
  }
}

// 列显示/隐藏: the column layout of the grid of the page shown.
void columnsCommand(MDIForm1& w) {
  Fortb* window = currentWindow(w);
  if (!window) return;
  DocSlot& doc = AppState::instance().slot(window->slot());
  const int page = window->SSTab1_0->currentIndex();
  int bgid = -1;
  GridView* view = nullptr;
  switch (page) {
    case Fortb::kInfoPage:
      bgid = 0;
      view = window->infoPage() ? window->infoPage()->mstj0() : nullptr;
      break;
    case Fortb::kEstimatePage: bgid = 1; view = gridView(*window, 1); break;
    case Fortb::kSelfMaterialPage: {
      // The self-procured sheet uses the estimate's layout until it has one of its own.
      const bool own = doc.gcdb.queryOne(QStringLiteral("SELECT 1 FROM bg WHERE bgid = 10 AND col > 0 LIMIT 1")).has_value();
      bgid = own ? 10 : 1;
      view = gridView(*window, 10);
      break;
    }
    case Fortb::kOtherFeePage: bgid = 10 + doc.fylx; view = gridView(*window, 11); break;
    case Fortb::kResourcePage: bgid = 16; view = gridView(*window, 12); break;
    case Fortb::kSummaryPage: bgid = 18; view = gridView(*window, 13); break;
    default: return;
  }
  GridModel* grid = view ? view->model() : nullptr;
  if (!grid) return;
  QStringList captions;
  for (int c = 1; c < grid->cols(); ++c) captions << grid->text(grid->fixedRows() - 1, c);
  sheet::Frmsetl dialog(doc.gcdb, bgid, captions, &w);
  const bool sheetPage = page == Fortb::kEstimatePage || page == Fortb::kSelfMaterialPage;
  dialog.applied = [window, grid, sheetPage](const std::vector<bool>& hidden) {
    if (sheetPage) {
      window->settjb();
      return;
    }
    for (size_t k = 0; k < hidden.size() && int(k) + 1 < grid->cols(); ++k) grid->setColHidden(int(k) + 1, hidden[k]);
  };
  dialog.exec();
}

// The symbol into the current cell of the current document: on a sheet only columns 0 to 6, stored
// like a typed edit and undone like one; other grids take it on the clipboard only.
bool insertSymbol(MDIForm1& w, const QString& symbol) {
  Fortb* window = currentWindow(w);
  if (!window) return true;
  DocSlot& doc = AppState::instance().slot(window->slot());
  if (doc.gcfile.isEmpty() && doc.workfile.isEmpty()) return false;
  const int grid = AppState::instance().dqgrid;
  sheet::EstimateSheetView* view = grid == kEstimateGrid || grid == kMaterialSheetGrid ? window->mstj(grid) : nullptr;
  if (!view) {
    // Any other grid takes the symbol as typed text: its own edit handling checks and stores it.
    GridView* other = gridView(*window, grid);
    GridModel* model = other ? other->model() : nullptr;
    if (!model || model->row() < model->fixedRows()) return false;
    const QString text = model->text(model->row(), model->col()) + symbol;
    if (!other->startEdit(model->row(), model->col(), &text)) return false;
    other->commitEdit();
    return true;
  }
  sheet::SheetGrid& s = view->sheet();
  GridModel& model = s.grid();
  const int row = model.row(), col = model.col();
  if (row < sheet::kFirstDataRow || col > 6 || !model.isCellEditable(row, col)) return false;
  const QString old = model.text(row, col);
  try {
    sheet::savecell(doc, s, row, s.rowId(row), col, old + symbol);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(&w, title(), store::userMessage(e));
    return false;
  }
  model.setText(row, col, old + symbol);
  sheet::undoLists().record(sheet::sheetUndoEntry(view->slot(), s, row, col, old));
  sheet::SheetEditing::setUndoTool(s.bg());
  return true;
}

// Dialogs that the user's close hides, so that they keep what they hold for the run.
template <class Dialog>
class Kept : public Dialog {
 public:
  using Dialog::Dialog;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (MDIForm1* main = MDIForm1::instance(); main && main->Tag == QStringLiteral("close")) {
      Dialog::closeEvent(event);
      return;
    }
    event->ignore();
    this->hide();
  }
};

}  // namespace

void registerSheetCommands(MDIForm1& w) {
  w.registerCommand(QStringLiteral("miEfindde"), [&w] { locateCommand(w); });
  w.registerCommand(QStringLiteral("miEbcde"), [&w] { supplementaryCommand(w); });
  w.registerCommand(QStringLiteral("miEdejj"), [&w] {
    if (Fortb* window = currentWindow(w)) window->convertToQuotaPricing();
  });
  w.registerCommand(QStringLiteral("misort1"), [&w] {
    if (Fortb* window = currentWindow(w)) window->generateChapterRows();
  });
  w.registerCommand(QStringLiteral("misort2"), [&w] {
    if (Fortb* window = currentWindow(w)) window->removeChapterRows();
  });
  w.registerCommand(QStringLiteral("miEycl"), [&w] { columnsCommand(w); });

  auto* find = new Kept<sheet::Frmcz>(&w);
  find->currentGrid = [&w]() -> GridView* {
    Fortb* window = currentWindow(w);
    return window ? gridView(*window, AppState::instance().dqgrid) : nullptr;
  };
  find->searchColumns = [](int col) -> QList<int> {
    const int grid = AppState::instance().dqgrid;
    if ((grid == kEstimateGrid || grid == kMaterialSheetGrid) && (col == sheet::kCodeCol || col == sheet::kNameCol)) return {sheet::kCodeCol, sheet::kNameCol};
    return {col};
  };
  w.registerCommand(QStringLiteral("miEfind"), [find] { find->exec(); });

  auto* symbols = new Kept<sheet::Frmfh>(&w);
  symbols->insertSymbol = [&w](const QString& symbol) { return insertSymbol(w, symbol); };
  w.registerCommand(QStringLiteral("miffh"), [symbols] { symbols->exec(); });
}

}  // namespace ostrel
