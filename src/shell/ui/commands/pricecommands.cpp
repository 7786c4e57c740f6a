// The price-file commands of the main window: 管理价格文件 (the wizard), 加权价格文件 and 合并价格文件
// (the weighting dialog; the result applied to the current project, asking first when the command
// was started from another window than that project's, else offered for opening), and
// the guide-price lookups 在线材料询价 and 网上材料询价 for the material under the cursor.

#include "shell/ui/mainwindow.h"

#include "calc/ui/resourcepage.h"
#include "document/gridnumber.h"
#include "exchange/import/xlsxtable.h"
#include "grid/gridmodel.h"
#include "library/ui/prices/guidepricewindow.h"
#include "library/ui/prices/pricefilewindow.h"
#include "library/ui/prices/pricefilewizard.h"
#include "library/ui/prices/priceweightingdialog.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "shell/appstate.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

namespace ostrel {

namespace {

// The price-file window in the document area (one, reused), showing the file; a file that cannot
// be shown leaves a new window unopened.
void openPriceFileWindow(MDIForm1& w, const QString& path) {
  auto* window = w.findChild<library::Frmjgwj*>();
  const bool made = !window;
  if (made) {
    window = new library::Frmjgwj([](const QString& file, QString* error) { return exchange::readXlsxTable(file, error); });
    QMdiSubWindow* frame = w.mdiArea->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
  }
  if (!window->loadjgwj(path, 1)) {
    if (made) window->parentWidget()->close();
    return;
  }
  auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  frame->setWindowTitle(window->windowTitle());
  frame->showMaximized();
  w.mdiArea->setActiveSubWindow(frame);
}

// The text before the first blank.
QString firstWord(const QString& text) {
  const QString t = text.trimmed();
  const qsizetype blank = t.indexOf(QLatin1Char(' '));
  return blank < 0 ? t : t.left(blank);
}

// What the guide prices look up for the current document: the name under the cursor of the grid
// in use, or the codes of several selected summary rows.
void lookUpCurrent(Fortb& doc, library::Frmzdj& guide) {
  const AppState& state = AppState::instance();
  if (state.dqgrid == kEstimateGrid || state.dqgrid == kMaterialSheetGrid) {
    if (sheet::EstimateSheetView* view = doc.mstj(state.dqgrid)) {
      const GridModel& g = view->sheet().grid();
      if (g.row() >= g.fixedRows()) guide.findjg(1, firstWord(g.text(g.row(), 4)));
    }
    return;
  }
  if (state.dqgrid == 4) {
    if (GridModel* g = doc.lowerPane() ? doc.lowerPane()->grid(4) : nullptr; g && g->row() >= g->fixedRows())
      guide.findjg(1, firstWord(g->text(g->row(), 1)));
    return;
  }
  calc::ResourcePage* page = doc.resourcePage();
  if (!page) return;
  const GridModel& g = page->grid12();
  if (g.row() < g.fixedRows()) return;
  const int first = std::min(g.row(), g.rowSel()), last = std::max(g.row(), g.rowSel());
  if (last > first) {
    QStringList codes;
    for (int r = std::max(first, g.fixedRows()); r <= last && r < g.rows(); ++r) codes << g.text(r, calc::ResourcePage::kCode);
    guide.findjg(0, QString(), codes);
  } else {
    guide.findjg(1, firstWord(g.text(g.row(), calc::ResourcePage::kName)));
  }
}

}  // namespace

QString weightedPricesQuestion(const QString& file, const QString& project) {
  return QStringLiteral("是否把价格文件[%1]的市场价格应用到工程[%2]？").arg(file, project);
}

void registerPriceCommands(MDIForm1& w) {
  const auto document = [&w] { return currentWindow(w); };

  auto* wizard = new library::Frmnewjg(&w);
  wizard->open = [&w](const QString& path) { openPriceFileWindow(w, path); };
  w.registerCommand(QStringLiteral("midjgwj"), [wizard] {
    wizard->fillLibraries();
    wizard->exec();
  });

  const auto weighting = [&w, document](const QString& caption) {
    library::Frmjjg dialog(caption, &w);
    if (Fortb* doc = document()) {
      dialog.apply = [doc](const QString& path) { doc->applyWeightedPrices(path); };
      // Started from another window (the price-file window, say): the open project is not the one
      // the user works in, so its prices change only when the user agrees.
      const QMdiSubWindow* active = w.mdiArea->activeSubWindow();
      if (!active || active->widget() != doc) {
        const QString project = QFileInfo(AppState::instance().slot(doc->slot()).gcfile).completeBaseName();
        dialog.confirmApply = [&w, caption, project](const QString& path) {
          return QMessageBox::question(&w, caption, weightedPricesQuestion(QFileInfo(path).completeBaseName(), project),
                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
        };
      }
    }
    dialog.open = [&w](const QString& path) { openPriceFileWindow(w, path); };
    dialog.exec();
  };
  w.registerCommand(QStringLiteral("midjq"), [weighting] { weighting(QStringLiteral("加权价格文件")); });
  w.registerCommand(QStringLiteral("midhb"), [weighting] { weighting(QStringLiteral("合并价格文件")); });

  // The guide-price window is made on first use, when the branding (its site) is read.
  const auto lookUp = [&w, document] {
    auto* guide = w.findChild<library::Frmzdj*>();
    if (!guide) guide = new library::Frmzdj(AppState::instance().zdjurl, &w);
    if (Fortb* doc = document()) lookUpCurrent(*doc, *guide);
    guide->show();
    guide->raise();
    guide->activateWindow();
  };
  w.registerCommand(QStringLiteral("midxj"), lookUp);
  w.registerCommand(QStringLiteral("miExj"), lookUp);
}

}  // namespace ostrel
