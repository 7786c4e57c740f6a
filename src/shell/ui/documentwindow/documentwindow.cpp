#include "shell/ui/documentwindow/documentwindow.h"

#include "base/ui/standardicons.h"
#include "calc/engine.h"
#include "calc/operation.h"
#include "calc/prices/materialcalc.h"
#include "calc/ui/feeratepage.h"
#include "calc/ui/feetablepage.h"
#include "calc/ui/resourcepage.h"
#include "calc/uptodate.h"
#include "calc/variables/summaryvars.h"
#include "document/gridnumber.h"
#include "report/layout/ymsettings.h"
#include "report/ui/reporttab.h"
#include "report/ui/richpageeditor.h"
#include "sheet/editing/celledit.h"
#include "sheet/rows/delrow.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/editing/feelines.h"
#include "sheet/rows/insrow.h"
#include "sheet/quantities/quantity.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/feeprogramediting.h"
#include "sheet/ui/infopage.h"
#include "sheet/ui/lowerpane/librarypane.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/lowerpane/paneediting.h"
#include "sheet/ui/sheetediting.h"
#include "sheet/ui/typingcontroller.h"
#include "sheet/ui/cellundo.h"
#include "sheet/editing/undo.h"
#include "grid/ui/gridview.h"
#include "library/documentlibrary.h"
#include "shell/appstate.h"
#include "base/compute.h"
#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "base/ui/workprogress.h"
#include "document/openinglists.h"
#include "document/opener.h"
#include "document/projectfile.h"
#include "document/roworder.h"
#include "document/files/saving.h"
#include "document/setup.h"
#include "document/unitcopy.h"
#include "document/files/workingcopy.h"
#include "shell/slottable.h"
#include "document/ui/passwordprompt.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/openproject.h"
#include "store/fileerrors.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <utility>

namespace ostrel {

namespace {

constexpr int kIdRole = Qt::UserRole;          // xmb.id of a project-tree node
constexpr int kNameRole = Qt::UserRole + 1;    // the name stored for the node

QString caption() { return QGuiApplication::applicationDisplayName(); }

}  // namespace

Fortb::Fortb(MDIForm1* main) : main_(main) {
  setObjectName(QStringLiteral("Fortb"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(480, 320);
  buildPanes();
  closeQuery = [this] { return queryUnload(); };
}

void Fortb::load() {
  if (!mstj1_) {
    mstj1_ = new sheet::EstimateSheetView(slot(), 1, this);
    mstj10_ = new sheet::EstimateSheetView(slot(), 10, this);
    setPageContent(kEstimatePage, mstj1_);
    setPageContent(kSelfMaterialPage, mstj10_);
    lowerPane_ = new sheet::LowerPane(slot(), SSTab1_1, [this](int page, QWidget* content) {
      setLowerPageContent(page, content);
    }, this);
    editing_ = new sheet::SheetEditing(mstj1_, mstj10_, lowerPane_, this);
    // Every committed computation of the document reaches the panes through one announcement.
    connect(&calc::figureSignals(), &calc::FigureSignals::figuresChanged, this,
            [this](const DocSlot* doc, const calc::FigureChange& change) {
              if (doc == &AppState::instance().slot(slot())) showChange(change);
            });
    connect(editing_->paneEditing(), &sheet::PaneEditing::reviewedRowChosen, this, &Fortb::showReviewedRow);
    // The fee program of the sheet in use, edited in the lower pane.
    feeProgram_ = new sheet::FeeProgramEditing(slot(), *lowerPane_, this);
    feeProgram_->currentSheet = [this] { return editing_->currentSheet(); };
    feeProgram_->deleteStore = [this] { editing_->deleteCurrent(); };
    // The library pane is the lower pane's first page (项目指引).
    libraryPane_ = new sheet::LibraryPane(slot(), this);
    libraryPane_->currentSheet = [this] { return mstj(AppState::instance().dqgc == slot() ? AppState::instance().dqbg : 1); };
    setLowerPageContent(0, libraryPane_);
    wireLibraryPane();
    for (sheet::EstimateSheetView* view : {mstj1_, mstj10_}) {
      // Typing: Enter in the code cell fills the row from the library; the edit itself is committed
      // by the editing loop, which hands typed quantities to the typing for propagation.
      auto* typing = new sheet::TypingController(*view, libraryPane_, view);
      typing->seletab = [this] { editing_->refreshPane(); };
      typings_.insert(view, typing);
      connect(view, &sheet::EstimateSheetView::contextMenuRequested, this,
              [this, view](const QPoint& globalPos) { showEditMenu(*view, globalPos); });
      if (main_ && main_->PrgBar1) {
        view->progress = [bar = main_->PrgBar1](int value, int maximum) {
          bar->setMaximum(maximum);
          bar->setValue(value);
        };
      }
    }
    editing_->quantityEntry = [this](int row, int col, const QString& text) {
      if (sheet::TypingController* typing = typings_.value(editing_->currentSheet())) typing->quantityEntry(row, col, text);
    };
    // The fee-rate page follows the unit in use; the fee classes it loads are the choices of the
    // sheets' fee-class column.
    ratePage_ = new calc::FeeRatePage(slot(), this);
    setPageContent(kRatePage, ratePage_);
    ratePage_->ratesChanged = [this](bool everyUnit) { bringUpToDate(false, everyUnit); };
    connect(this, &Fortb::documentOpened, ratePage_, &calc::FeeRatePage::setjjlb);
    connect(this, &Fortb::unitOpened, ratePage_, &calc::FeeRatePage::setjjlb);
    connect(ratePage_, &calc::FeeRatePage::feeClassesLoaded, this, [this](const QString& list) {
      for (sheet::EstimateSheetView* view : {mstj1_, mstj10_}) view->sheet().grid().setColComboList(sheet::kFeeClassCol, list);
    });
    // The fee pages (其他项目, 工程总价表) show the unit in use; inserting and deleting their rows
    // renumbers the references of the table.
    for (const bool summary : {false, true}) {
      auto* page = new calc::FeeTablePage(slot(), summary, this);
      (summary ? feeSummaryPage_ : otherFeePage_) = page;
      setPageContent(summary ? kSummaryPage : kOtherFeePage, page);
      connect(this, &Fortb::documentOpened, page, [page] {
        page->applySettings();
        page->load();
      });
      connect(this, &Fortb::unitOpened, page, &calc::FeeTablePage::load);
      // A cell edit of the page can be undone; entering the page shows whether it has one.
      connect(page->view(), &GridView::cellEdited, this, [this, page](int row, int col, const QString& oldText) {
        if (row < page->grid().rows() && col < page->grid().cols() && page->grid().text(row, col) != oldText)
          sheet::recordCellEdit(slot(), page->gridNumber(), page->shown(), row, col, oldText);
      });
      connect(&page->grid(), &GridModel::currentCellChanged, this, [page] {
        if (AppState::instance().dqgrid == page->gridNumber()) sheet::SheetEditing::setUndoTool(page->gridNumber());
      });
      // The right-click menu of a fee table: the edit menu with only its 插入 of rows.
      connect(page->view(), &GridView::contextMenuRequested, this, [this](int row, int, const QPoint& globalPos) {
        QMenu* menu = main_ ? main_->menuBand(QStringLiteral("popEdit")) : nullptr;
        if (!menu || row < 1) return;
        for (const char* tool : {"miEfb", "miEqd", "miEbl"})
          for (QAction* a : main_->tools(QString::fromLatin1(tool))) a->setVisible(false);
        for (QAction* a : main_->tools(QStringLiteral("miEinsert"))) a->setVisible(true);
        menu->popup(globalPos);
      });
      page->insertStore = [](DocSlot& doc, const QString& table, int sy, int current, bool append) {
        return sheet::insertFeeTableRow(doc, table, sy, current, append);
      };
      page->deleteStore = [](DocSlot& doc, const QString& table, int sy, int row) {
        const sheet::FeeLineDeletion d = sheet::deleteFeeTableRow(doc, table, sy, row);
        return d.deleted ? QString() : sheet::referencedLineMessage(d.referencedBy);
      };
    }
    // The project-information page shows the page chosen in its tree for the unit in use; a length
    // typed there is the quantity of the estimate's top rows.
    // The first three pages of its tree are rich-text pages; under every page the basis of
    // compilation (编制依据), stored when the line is left.
    infoPage_ = new sheet::InfoPage(slot(), this);
    richPage_ = new report::RichPageEditor(AppState::instance().slot(slot()), this);
    infoStack_ = new QStackedWidget(this);
    infoStack_->addWidget(infoPage_);
    infoStack_->addWidget(richPage_);
    Text4 = new QLineEdit(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    auto* infoTab = new QWidget(this);
    auto* infoLayout = new QVBoxLayout(infoTab);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addWidget(infoStack_, 1);
    auto* basisRow = new QHBoxLayout;
    basisRow->addWidget(new QLabel(QStringLiteral("编制依据:"), infoTab));
    basisRow->addWidget(Text4, 1);
    infoLayout->addLayout(basisRow);
    setPageContent(kInfoPage, infoTab);
    infoPage_->rowsChanged = [this] { mstj1_->rexmb(2); };
    infoPage_->unitRenamed = [this] { regl(); };
    connect(Tree1_0, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem* previous) {
      if (!item) return;
      const bool rich = !item->parent() && Tree1_0->indexOfTopLevelItem(item) < 3;
      const bool left = rich ? richPage_->showPage(item->text(0))
                             : (infoStack_->currentWidget() != richPage_ || richPage_->maySwitch());
      if (!left) {
        // The user stays on the page with unsaved edits.
        const QSignalBlocker quiet(Tree1_0);
        Tree1_0->setCurrentItem(previous);
        return;
      }
      if (rich) {
        infoStack_->setCurrentWidget(richPage_);
      } else {
        infoPage_->loadgcxx(item->data(0, kIdRole).toString(), item->text(0));
        infoStack_->setCurrentWidget(infoPage_);
      }
    });
    connect(Text4, &QLineEdit::editingFinished, this, &Fortb::storeBasis);
    connect(this, &Fortb::unitOpened, infoPage_, &sheet::InfoPage::reload);
    // The summary page: rebuilt when shown, listing the category chosen in the category tree.
    resourcePage_ = new calc::ResourcePage(slot(), this);
    setPageContent(kResourcePage, resourcePage_);
    resourcePage_->deleteCalculationStore = [this](const QString& code) { return deleteMaterialCalculation(code); };
    connect(resourcePage_, &calc::ResourcePage::subItemChosen, this, &Fortb::showSubItem);
    connect(resourcePage_->weightButton, &QPushButton::clicked, this, [this] {
      if (main_) main_->dispatch(QStringLiteral("midjq"));
    });
    connect(Tree1_5, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
      if (item) resourcePage_->listrcj(item->text(0));
    });
    connect(this, &Fortb::unitOpened, this, [this] {
      if (SSTab1_0->currentIndex() == kResourcePage) showResourcePage();
    });
    estimateRowIds = [this]() -> std::optional<QList<qint64>> {
      if (!mstj1_->isVisible()) return std::nullopt;
      const sheet::SheetGrid& s = mstj1_->sheet();
      QList<qint64> ids;
      for (int r = sheet::kFirstDataRow; r < s.grid().rows(); ++r) ids << s.rowId(r);
      return ids;
    };
    buildFileBoxes();
  }
  if (Tag == QLatin1String("0") && main_) main_->closecd(0, true);
}

// The library pane follows the current sheet row, and the look-up list (grid 2) hands its entries
// to the current sheet on a double click or Enter.
void Fortb::wireLibraryPane() {
  libraryPane_->seletab = [this] { editing_->refreshPane(); };
  // An installation library prices its adjustment bases at quota price and shows main materials.
  libraryPane_->installationOpened = [this] {
    lowerPane_->Check1_1->setChecked(false);
    lowerPane_->Check1_4->setChecked(true);
  };
  lowerPane_->syncLibrary = [this](qint64 id, const QString& kind) {
    sheet::EstimateSheetView* view = editing_->currentSheet();
    const GridModel& grid = view->sheet().grid();
    libraryPane_->followRow(id, kind, grid.text(grid.row(), sheet::kNameCol));
  };
  const auto activate = [this] {
    AppState& app = AppState::instance();
    if (app.dqgc == slot()) app.dqgrid = 2;
  };
  connect(libraryPane_->mstj2, &GridView::cellClicked, this, activate);
  connect(libraryPane_->mstj2, &GridView::keyDown, this, activate);
  connect(libraryPane_, &sheet::LibraryPane::takeRequested, this, [this, activate] {
    activate();
    sheet::LookupList list;
    list.kbtab = libraryPane_->kbtab();
    list.checkedCodes = libraryPane_->checkedCodes();
    list.currentCode = libraryPane_->currentCode();
    list.add = libraryPane_->addMode();
    if (editing_->loaddown(list).addChosen) libraryPane_->setAddMode(true);
  });
}

calc::FeeTablePage* Fortb::feePage(int grid) const {
  if (grid == kOtherFeeGrid) return otherFeePage_;
  if (grid == kFeeSummaryGrid) return feeSummaryPage_;
  return nullptr;
}

sheet::EstimateSheetView* Fortb::mstj(int index) const {
  if (index == 1) return mstj1_;
  if (index == 10) return mstj10_;
  return nullptr;
}

void Fortb::settjb(sheet::TreesReadAhead* ahead) {
  if (!mstj1_) return;
  sheet::EstimateSheetView::settjb(*mstj1_, *mstj10_, ahead);
  // On the estimate page the sheet is the grid in use and takes the insert tool.
  AppState& app = AppState::instance();
  if (app.dqgc != slot()) return;
  if (SSTab1_0->currentIndex() == kEstimatePage) {
    app.dqgrid = 1;
    if (main_)
      for (QAction* a : main_->tools(QStringLiteral("miEinsert"))) a->setEnabled(main_->hasCommand(a->objectName()));
  }
  editing_->refreshPane();
}

int Fortb::insrow(int code, int grid) {
  sheet::EstimateSheetView* view = mstj(grid);
  return view ? view->insrow(code) : 0;
}

void Fortb::insertMainMaterial() {
  sheet::EstimateSheetView* view = mstj(AppState::instance().dqbg);
  if (!view) return;
  // The new row is costed at once and its ancestors and the unit's totals follow.
  try {
    calc::Operation op(view->doc());
    view->insertMainMaterial();
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("造价计算失败：") + store::userMessage(e));
  }
}

void Fortb::showEditMenu(sheet::EstimateSheetView& view, const QPoint& globalPos) {
  QMenu* menu = main_ ? main_->menuBand(QStringLiteral("popEdit")) : nullptr;
  if (!menu) return;
  const sheet::SheetGrid& s = view.sheet();
  const sheet::InsertTools fit =
      sheet::insertTools(s.bg(), s.kind(s.grid().row()), AppState::instance().slot(slot()).zblx);
  if (s.bg() == kEstimateGrid) {
    for (QAction* a : menu->actions())
      if (a->objectName() == QLatin1String("miEqd")) a->setText(fit.itemCaption);
  }
  for (QAction* a : main_->tools(QStringLiteral("miEfb"))) a->setVisible(fit.chapter);
  for (const char* tool : {"miEqd", "miEbl"})
    for (QAction* a : main_->tools(QString::fromLatin1(tool))) a->setVisible(fit.item);
  for (QAction* a : main_->tools(QStringLiteral("miEinsert"))) a->setVisible(fit.subItem);
  menu->popup(globalPos);
}

void Fortb::showSubItem(qint64 id, const QString& code) {
  for (const int bg : {1, 10}) {
    sheet::EstimateSheetView* view = mstj(bg);
    const int row = view ? view->sheet().findRow(id) : -1;
    if (row < 0) continue;
    SSTab1_0->setCurrentIndex(bg == kEstimateGrid ? kEstimatePage : kSelfMaterialPage);
    GridModel& grid = view->sheet().grid();
    grid.revealRow(row);
    grid.setCurrent(row, std::max(grid.col(), 1));
    view->view()->showCell(row, grid.col());
    view->view()->setFocus();
    // The sub-item's content lines, on the line of the resource.
    SSTab1_1->setCurrentIndex(3);
    editing_->refreshPane();
    if (GridModel* lines = lowerPane_->grid(4)) {
      const int line = lines->findRow(code, lines->fixedRows(), 0);
      if (line >= 0) lines->setCurrent(line, 1);
    }
    return;
  }
}

// A review result chosen in the lower pane: its row becomes current in the sheet that holds it.
void Fortb::showReviewedRow(qint64 id) {
  for (const int bg : {1, 10}) {
    sheet::EstimateSheetView* view = mstj(bg);
    const int row = view ? view->sheet().findRow(id) : -1;
    if (row < 0) continue;
    const int page = bg == kEstimateGrid ? kEstimatePage : kSelfMaterialPage;
    if (SSTab1_0->currentIndex() != page) SSTab1_0->setCurrentIndex(page);
    GridModel& grid = view->sheet().grid();
    grid.revealRow(row);
    grid.setCurrent(row, std::max(grid.col(), 1));
    view->view()->showCell(row, grid.col());
    view->view()->setFocus();
    return;
  }
}

void Fortb::showReports(bool on) { SSTab1_0->setCurrentIndex(on ? kReportPage : kEstimatePage); }

// The report page was chosen: the row links are rebuilt and the selected report is shown.
void Fortb::showReportPage() {
  reportStale_ = false;
  const QScopedValueRollback<bool> showing(showingReport_, true);
  if (mstj1_) {
    try {
      sheet::resetid(AppState::instance().slot(slot()), mstj1_->sheet(), rowLinks_);
    } catch (const store::StoreError& e) {
      QMessageBox::warning(this, caption(), QStringLiteral("整理分项编号失败：") + store::userMessage(e));
    }
  }
  if (reportTab_) reportTab_->showSelected();
}

void Fortb::recalculateUnit(int sheet) {
  runCommand([sheet](DocSlot& doc) { calc::markSheetRecalculation(doc, doc.dqsy, sheet); });
}

void Fortb::recalculateAll() {
  runCommand([](DocSlot& doc) { calc::markUnitRecalculation(doc, doc.dqsy); }, {}, true);
}

// A material's unit-price calculation deleted from the summary with its row of sheet 10; the rows
// that summed that row are summed again.
bool Fortb::deleteMaterialCalculation(const QString& code) {
  bool deleted = false;
  const bool done = runCommand([&](DocSlot& doc) { deleted = !sheet::deleteMaterialCalculation(doc, code).empty(); },
                               QStringLiteral("删除材料计算失败："), true);
  if (done && deleted && mstj10_) mstj10_->rexmb(0);
  return done;
}

bool Fortb::runCommand(const std::function<void(DocSlot&)>& write, const QString& failure, bool withSummary, bool everyUnit) {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return false;
  // A rate still being typed on the rate page counts.
  if (ratePage_) ratePage_->commitEdits();
  calc::UpToDateResult result;
  try {
    calc::Operation op(doc);
    write(doc);
    calc::Operation::Commit how;
    how.everyUnit = everyUnit;
    how.withSummary = withSummary;
    if (mstj1_) how.progress = mstj1_->progress;
    how.keepRunning = unitsWatch(everyUnit);
    result = op.commit(how);
  } catch (const std::exception& e) {
    showKeptFigures();
    QMessageBox::warning(main_, caption(), (failure.isEmpty() ? QStringLiteral("造价计算失败：") : failure) + store::userMessage(e));
    return false;
  }
  if (result.cancelled) {
    showKeptFigures();
    QMessageBox::information(main_, caption(), calc::kCalculationCancelled);
    return false;
  }
  if (!result.messages.isEmpty()) QMessageBox::warning(main_, caption(), result.messages.join(u'\n'));
  return true;
}

void Fortb::showChange(const calc::FigureChange& change) {
  // The sheets, the fee pages and the summary page follow the announcement themselves.
  if (editing_ && SSTab1_0->currentIndex() != kReportPage) editing_->refreshPane();
  // A report on show (撤消 or 造价计算 on the report page) is made again from the new figures, once.
  if (SSTab1_0->currentIndex() == kReportPage && reportTab_ && !showingReport_ && !reportStale_) {
    reportStale_ = true;
    QTimer::singleShot(0, this, [this] {
      if (std::exchange(reportStale_, false) && SSTab1_0->currentIndex() == kReportPage) showReportPage();
    });
  }
  if (!main_) return;
  if (change.statusText.isEmpty()) main_->showDocumentTotal(slot());
  else MainWindowAccess::showTotal(change.statusText);
}

std::function<bool(qint64, int, int)> Fortb::unitsWatch(bool everyUnit) {
  if (everyUnit) return countedWorkProgress(main_, QStringLiteral("正在计算各单位工程……"), caption());
  // One unit: a busy bar (the status bar's bar follows the rows).
  return [watch = workProgress(main_, QStringLiteral("正在进行造价计算……"), caption())](qint64 elapsedMs, int, int) {
    return watch(elapsedMs);
  };
}

void Fortb::showStoredFigures() {
  for (sheet::EstimateSheetView* view : {mstj1_, mstj10_}) {
    if (view) view->rexmb(2);
  }
  for (calc::FeeTablePage* page : {otherFeePage_, feeSummaryPage_}) {
    if (page) page->load();
  }
  if (mstj1_ && mstj1_->progress) mstj1_->progress(0, 0);
  if (main_) main_->showDocumentTotal(slot());
}

// Rolled back: rows a paint first read while the work ran show what is kept again.
void Fortb::showKeptFigures() {
  try {
    showStoredFigures();
  } catch (const store::StoreError&) {
    if (mstj1_ && mstj1_->progress) mstj1_->progress(0, 0);
  }
}

bool Fortb::bringUpToDate(bool withSummary, bool everyUnit, bool* cancelled) {
  if (cancelled) *cancelled = false;
  DocSlot& doc = AppState::instance().slot(slot());
  if (!doc.gcdb.isOpen()) return true;
  // A rate still being typed on the rate page counts.
  if (ratePage_) ratePage_->commitEdits();
  const calc::Progress progress = mstj1_ ? mstj1_->progress : calc::Progress();
  calc::UpToDateResult result;
  try {
    result = everyUnit ? calc::bringEveryUnitUpToDate(doc, withSummary, progress, unitsWatch(true))
                       : calc::bringUpToDate(doc, doc.dqsy, withSummary, progress, unitsWatch(false));
  } catch (const store::StoreError& e) {
    showKeptFigures();
    QMessageBox::warning(main_, caption(), QStringLiteral("造价计算失败：") + store::userMessage(e));
    return false;
  }
  if (result.cancelled) {
    showKeptFigures();
    if (cancelled) *cancelled = true;
    else QMessageBox::information(main_, caption(), calc::kCalculationCancelled);
    return false;
  }
  if (!result.messages.isEmpty()) QMessageBox::warning(main_, caption(), result.messages.join(u'\n'));
  return true;
}

// The summary page, brought up to date (rebuilt too when asked), listing the category chosen in the
// tree.
void Fortb::showResourcePage(bool rebuild) {
  if (!resourcePage_) return;
  if (QTreeWidgetItem* item = Tree1_5->currentItem()) resourcePage_->setCategory(item->text(0));
  if (rebuild) {
    runCommand([](DocSlot& doc) { calc::markSummaryRecalculation(doc, doc.dqsy); }, {}, true);
  } else {
    bringUpToDate(true);
  }
  resourcePage_->listrcj(resourcePage_->category());
}

QMdiSubWindow* Fortb::frame() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

// ---- Opening ----------------------------------------------------------------------------------

// The document's opening: the data side is the document opener's; the window fills its tree and
// tabs from the opened document, builds its sheets and report tree, lets its other panes load, and
// shows itself on the estimate page.
int Fortb::openfile(const QString& path) { return openfile(path, store::Database()); }

int Fortb::openfile(const QString& path, const store::Database& workingCopy) {
  AppState& app = AppState::instance();
  const document::OpenedDocument opened = document::openfile(
      app, slot(), path,
      [this](document::ProjectPassword& password) {
        return Frmmm::ask(main_, [&password](const QString& typed) { return password.check(typed); });
      },
      workingCopy);
  if (opened.status == document::OpenStatus::Opened) {
    setWindowTitle(path);
    // The summary's rows are listed anew when first read; the unit in use computes its fee
    // results into the project's variables (they hold those of the unit computed last).
    DocSlot& doc = app.slot(slot());
    const bool everyUnit = calc::markOpened(doc);
    showTree(opened.tree);
    applyTabSettings();
    if (richPage_) richPage_->loadVariables();
    if (Text4) Text4->setText(AppState::instance().slot(slot()).settings.bzyj);
    showOutline(Tree1_0, QStringLiteral("gcxxtree"), 3);
    showOutline(Tree1_5, QStringLiteral("cjtree"), 0);  // the summary opens on every resource (全部工料机)
    if (!opened.setup.libraryMessage.isEmpty()) QMessageBox::warning(main_, caption(), opened.setup.libraryMessage);
    // The sheets' trees, the unit's sums, the lines its summary adds up and the rows and lines its
    // first 造价计算 computes from are read on connections of their own while the figures are
    // brought up to date; what the computation changed is read again.
    const std::shared_ptr<sheet::TreesReadAhead> trees = sheet::readTreesAhead(doc);
    calc::readSumsAhead(doc, doc.dqsy);
    calc::readSummaryAhead(doc, doc.dqsy);
    sheet::readLinksAhead(doc, rowLinks_);
    calc::readUnitAhead(doc, doc.dqsy);
    bringUpToDate(false, everyUnit);
    if (SSTab1_0->isTabVisible(kEstimatePage)) SSTab1_0->setCurrentIndex(kEstimatePage);
    settjb(trees.get());
    if (libraryPane_) {
      if (opened.setup.itemTables) libraryPane_->documentOpened(opened.setup.itemTables->notes, opened.setup.itemTables->current);
      else libraryPane_->documentOpened({}, -1);
    }
    if (!reportTab_) {
      reportTab_ = new report::ReportTab(slot(), this);
      if (main_ && main_->PrgBar1) {
        reportTab_->progress = [bar = main_->PrgBar1](int value, int maximum) {
          bar->setMaximum(maximum);
          bar->setValue(value);
        };
      }
      setPageContent(kReportPage, reportTab_);
    }
    reportTab_->openDocument();
    emit documentOpened();
    if (QMdiSubWindow* f = frame()) {
      f->showMaximized();
      if (main_) main_->mdiArea->setActiveSubWindow(f);
    } else {
      show();
    }
    shown_ = true;
    return 1;
  }
  if (opened.status == document::OpenStatus::BadFormat) showFormatMessage(main_, path);
  if (app.workcopies.contains(path)) {
    app.workcopies.release(path);
    app.workcopies.cleanup();
  }
  failed_ = true;
  unload();
  return 0;
}

void Fortb::opendek(const QString& path) {
  const QString refusal = library::bindDocumentLibrary(AppState::instance().slot(slot()), path);
  if (!refusal.isEmpty()) QMessageBox::warning(main_, caption(), refusal);
  else if (libraryPane_) libraryPane_->libraryOpened();
}

// An outline table of the document (code lengths 2, 4, 6) in a tree; selectRow picks the node
// made from that position among the nodes, -1 the last node added.
void Fortb::showOutline(QTreeWidget* tree, const QString& table, int selectRow) {
  tree->clear();
  QList<document::OutlineNode> nodes;
  try {
    nodes = document::readOutline(AppState::instance().slot(slot()).gcdb, table);
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "outline" << table << "not shown:" << e.message();
    return;
  }
  QList<QTreeWidgetItem*> items;
  for (const document::OutlineNode& n : nodes) {
    QTreeWidgetItem* item = n.parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items.at(n.parent));
    item->setText(0, n.name);
    item->setData(0, kIdRole, n.code);
    item->setIcon(0, sharedStandardIcon(this, n.level == 1 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    items << item;
  }
  tree->expandAll();
  if (items.isEmpty()) return;
  tree->setCurrentItem(selectRow < 0 ? items.last() : items.value(selectRow, items.last()));
}

// ---- Project tree -----------------------------------------------------------------------------

qint64 Fortb::nodeId(const QTreeWidgetItem* item) { return item ? item->data(0, kIdRole).toLongLong() : 0; }

void Fortb::showTree(const document::ProjectTree& tree) {
  filling_ = true;
  Tree1_7->clear();
  QTreeWidgetItem* top = nullptr;
  QTreeWidgetItem* unit = nullptr;
  QList<QTreeWidgetItem*> items;
  for (const document::TreeNode& n : tree.nodes) {
    QTreeWidgetItem* item = nullptr;
    if (n.level == 1) {
      item = top = new QTreeWidgetItem(Tree1_7);
      unit = nullptr;
    } else if (n.level == 2 && top) {
      item = unit = new QTreeWidgetItem(top);
    } else if (n.level == 3 && unit) {
      item = new QTreeWidgetItem(unit);
    } else {
      items << nullptr;
      continue;
    }
    item->setText(0, n.mc);
    item->setData(0, kIdRole, n.id);
    item->setData(0, kNameRole, n.mc);
    item->setIcon(0, sharedStandardIcon(this, n.level == 1 ? QStyle::SP_DriveHDIcon
                                                           : (n.level == 2 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon)));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    items << item;
  }
  Tree1_7->expandAll();
  if (QTreeWidgetItem* selected = items.value(tree.selected)) Tree1_7->setCurrentItem(selected);
  filling_ = false;
}

void Fortb::regl() {
  try {
    showTree(document::regl(AppState::instance().slot(slot())));
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, caption(), QStringLiteral("工程目录不能读取：") + store::userMessage(e));
  }
}

// A node name edited in place is stored; an empty name or one that cannot be stored puts the
// stored name back.
void Fortb::treeItemChanged(QTreeWidgetItem* item, int column) {
  if (filling_ || column != 0) return;
  const QString name = item->text(0);
  bool stored = false;
  try {
    stored = document::renameNode(AppState::instance().slot(slot()).gcdb, nodeId(item), name);
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "node name not stored:" << e.message();
  }
  filling_ = true;
  if (stored) {
    item->setData(0, kNameRole, name);
  } else {
    item->setText(0, item->data(0, kNameRole).toString());
  }
  filling_ = false;
}

void Fortb::opendb() {
  QTreeWidgetItem* item = Tree1_7->currentItem();
  if (!item) return;
  AppState& app = AppState::instance();
  DocSlot& doc = app.slot(slot());
  if (!doc.gcdb.isOpen()) return;
  const qint64 id = nodeId(item);
  try {
    // A construction project has no category and is not opened.
    const auto row = doc.gcdb.queryOne(QStringLiteral("SELECT glb FROM xmb WHERE id=?"), {id});
    if (!row || (*row)[0].toString().isEmpty()) return;
    // The row order of the sheet being left is kept for its unit.
    if (estimateRowIds) {
      if (const auto ids = estimateRowIds()) document::storeRowOrder(doc.gcdb, *ids);
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, caption(), QStringLiteral("打开合同段失败：") + store::userMessage(e));
    return;
  }
  std::optional<document::DocumentSetup> setup;
  try {
    setup = document::opendb(app, slot(), id);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, caption(), QStringLiteral("打开合同段失败：") + store::userMessage(e));
  }
  if (!setup) return;
  if (!setup->libraryMessage.isEmpty()) QMessageBox::warning(main_, caption(), setup->libraryMessage);
  calc::markUnitOpened(doc);
  bringUpToDate(SSTab1_0->currentIndex() == kReportPage);
  if (main_ && app.dqgc == slot()) main_->makeCurrent(slot());
  settjb();
  if (libraryPane_) {
    if (setup->itemTables) libraryPane_->documentOpened(setup->itemTables->notes, setup->itemTables->current);
    else libraryPane_->documentOpened({}, -1);
  }
  toggleProjectTree();
  reportStale_ = false;  // shown here from the unit's figures
  if (SSTab1_0->currentIndex() == kReportPage && reportTab_) reportTab_->showSelected();
  emit unitOpened();
}

void Fortb::deleteSelectedUnit() {
  QTreeWidgetItem* item = Tree1_7->currentItem();
  DocSlot& doc = AppState::instance().slot(slot());
  if (!item || !doc.gcdb.isOpen()) return;
  int nodes = 0;
  for (QTreeWidgetItemIterator it(Tree1_7); *it; ++it) ++nodes;
  if (nodes <= 2) {
    QMessageBox::warning(main_, caption(), QStringLiteral("对不起！本节点不可删除！"));
    return;
  }
  const auto sure = QMessageBox::warning(main_, caption(),
                                         QStringLiteral("重要提示！删除当前[") + item->text(0) + QStringLiteral("]数据将不能恢复！"),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (sure != QMessageBox::Yes) return;
  document::UnitDeletion deleted = document::UnitDeletion::Missing;
  try {
    deleted = document::deleteUnit(doc.gcdb, nodeId(item));
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, caption(), QStringLiteral("删除合同段失败：") + store::userMessage(e));
    return;
  }
  if (deleted == document::UnitDeletion::HasChildren) {
    QMessageBox::warning(main_, caption(), QStringLiteral("不能在上层节点中删除本项目！"));
    return;
  }
  // The file no longer holds the unit (removed by another window): the tree shows what it holds.
  if (deleted == document::UnitDeletion::Missing) {
    QMessageBox::warning(main_, caption(),
                         QStringLiteral("当前[") + item->text(0) + QStringLiteral("]已不在工程文件中，项目树已重新读取！"));
    regl();
    return;
  }
  delete item;
  QTreeWidgetItem* last = nullptr;
  for (QTreeWidgetItemIterator it(Tree1_7); *it; ++it) last = *it;
  if (!last) return;
  Tree1_7->setCurrentItem(last);
  opendb();
}

void Fortb::copySelectedUnit() {
  QTreeWidgetItem* item = Tree1_7->currentItem();
  DocSlot& doc = AppState::instance().slot(slot());
  if (!item || !doc.gcdb.isOpen()) return;
  std::optional<qint64> copy;
  try {
    copy = document::copyUnit(doc.gcdb, nodeId(item), document::copiedUnitName(item->text(0)));
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, caption(), QStringLiteral("复制合同段失败：") + store::userMessage(e));
    return;
  }
  if (!copy) {
    QMessageBox::warning(main_, caption(), QStringLiteral("请选择要复制的合同段！"));
    return;
  }
  // The copy is shown in the tree and opened, as a new unit is.
  regl();
  for (QTreeWidgetItemIterator it(Tree1_7); *it; ++it) {
    if (nodeId(*it) == *copy) Tree1_7->setCurrentItem(*it);
  }
  opendb();
}

bool Fortb::eventFilter(QObject* watched, QEvent* event) {
  // The right mouse button released over the project tree shows the project commands.
  if (watched == Tree1_7->viewport() && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton && main_) {
      if (QMenu* menu = main_->menuBand(QStringLiteral("popgl"))) menu->popup(mouse->globalPosition().toPoint());
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Saving and closing -----------------------------------------------------------------------

// What every save does first: a value or rate still being typed is stored, the recalculation that rates or
// fee data changed since the last one is run, and the estimate rows keep their order.
void Fortb::storeBasis() {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!Text4 || Text4->text() == doc.settings.bzyj || !doc.gcdb.isOpen()) return;
  try {
    report::storeSetting(doc.gcdb, QStringLiteral("编制依据"), Text4->text());
    doc.settings.bzyj = Text4->text();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, caption(), QStringLiteral("编制依据未能保存：") + store::userMessage(e));
  }
}

bool Fortb::storePending() {
  // The fields of the information page still being typed in (the focus never left them).
  if (infoPage_ && infoPage_->mstj0()->isEditing()) infoPage_->mstj0()->commitEdit();
  storeBasis();
  bool cancelled = false;
  bringUpToDate(false, true, &cancelled);
  if (cancelled) {
    // Stored, the figures left stale would be taken as computed when the file is opened again.
    QMessageBox::information(main_, caption(), calc::kSaveCancelled);
    return false;
  }
  DocSlot& doc = AppState::instance().slot(slot());
  if (!estimateRowIds || !doc.gcdb.isOpen()) return true;
  try {
    if (const auto ids = estimateRowIds()) document::storeRowOrder(doc.gcdb, *ids);
    // A unit numbered without gaps (a file from before them) is spread out while saving, not at
    // the first insert into it.
    document::spreadDenseUnit(doc.gcdb, doc.dqsy);
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "row order not stored:" << e.message();
  }
  return true;
}

// An untitled project is given a name before it is saved; when the user gives none it is saved
// under the untitled name.
bool Fortb::nameUntitled() {
  DocSlot& doc = AppState::instance().slot(slot());
  if (!document::isUntitled(doc.gcfile) && !doc.gcfile.isEmpty()) return true;
  const QString path = xzwj({}, QStringLiteral("0"), ProgramFolder::path(QStringLiteral("我的工程文件")),
                                     QStringLiteral("另存工程文件"), QStringLiteral("造价文件|*.qzgl|"),
                                     QStringLiteral("qzgl"), {});
  if (path.isEmpty()) return false;
  for (int s = 0; s < kSlotCount; ++s) {
    if (s != slot() && document::sameFile(AppState::instance().slot(s).gcfile, path)) {
      QMessageBox::warning(main_, caption(), document::inUseMessage(getfname(path)));
      return false;
    }
  }
  doc.gcfile = path;
  setWindowTitle(path);
  try {
    document::recordOrigin(doc.workfile, path);
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "working copy origin not recorded:" << e.message();
  }
  return true;
}

bool Fortb::saveNamed() {
  const QString& gcfile = AppState::instance().slot(slot()).gcfile;
  if (!document::isUntitled(gcfile) && !gcfile.isEmpty()) return true;
  if (!storePending()) return false;
  return nameUntitled() && save(2);
}

bool Fortb::save(int mode) {
  AppState& app = AppState::instance();
  if (!storePending()) return false;
  nameUntitled();
  const document::SaveResult result = document::save(app, slot(), mode);
  if (result.ok) savedChanges_ = changeCount();
  if (!result.ok) {
    QMessageBox::warning(main_, caption(), result.message);
  } else if (mode == 1) {
    QMessageBox::information(main_, caption(), result.message);
  }
  return result.ok;
}

bool Fortb::saveAs(const QString& path) {
  AppState& app = AppState::instance();
  for (int s = 0; s < kSlotCount; ++s) {
    if (s != slot() && document::sameFile(app.slot(s).gcfile, path)) {
      QMessageBox::warning(main_, caption(), document::inUseMessage(getfname(path)));
      return false;
    }
  }
  if (!storePending()) return false;
  const document::SaveResult result = document::saveAs(app, slot(), path);
  setWindowTitle(app.slot(slot()).gcfile);
  if (!result.ok) {
    QMessageBox::warning(main_, caption(), result.message);
    return false;
  }
  savedChanges_ = changeCount();
  QMessageBox::information(main_, caption(), result.message);
  return true;
}

qint64 Fortb::changeCount() const {
  const DocSlot& doc = AppState::instance().slot(slot());
  try {
    if (doc.gcdb.isOpen()) return doc.gcdb.scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
  } catch (const store::StoreError&) {
    // Unknown: counted as changed.
  }
  return -1;
}

// The close question: Yes writes the project back, No keeps the last working copy as a backup,
// Cancel keeps the window open. A window that is still opening (never shown, or no real file
// recorded for it yet) closes as No without asking and without a backup.
bool Fortb::queryUnload() {
  if (Tag.isEmpty()) return true;
  AppState& app = AppState::instance();
  DocSlot& doc = app.slot(slot());
  if (!doc.isTaken() || !doc.gcdb.isOpen()) return true;
  app.dqgc = slot();

  const bool opened = shown_ && !doc.gcfile.isEmpty();
  document::CloseAnswer answer = document::CloseAnswer::No;
  const bool unchanged = savedChanges_ && *savedChanges_ >= 0 && *savedChanges_ == changeCount();
  if (opened && unchanged) {
    // Saved and not changed since: written back without asking.
    answer = document::CloseAnswer::Yes;
  } else if (opened) {
    const auto button = QMessageBox::warning(main_, caption(), document::closeQuestion(doc, main_ && main_->Tag == QStringLiteral("close")),
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button != QMessageBox::Yes && button != QMessageBox::No) return false;
    answer = button == QMessageBox::Yes ? document::CloseAnswer::Yes : document::CloseAnswer::No;
  }
  if (answer == document::CloseAnswer::Yes) {
    if (!storePending()) return false;
    nameUntitled();
  }
  const QString workfile = doc.workfile;
  const document::CloseResult result = document::closeDocument(app, slot(), answer, opened);
  if (!result.closed) {
    QMessageBox::warning(main_, caption(), result.message);
    return false;
  }
  // A copy kept because its backup could not be written stays for recovery; otherwise the
  // clean-up may delete what is left of it.
  const bool keptForRecovery = answer == document::CloseAnswer::No && opened && result.backup.isEmpty();
  if (keptForRecovery) {
    app.workcopies.forget(workfile);
  } else {
    app.workcopies.release(workfile);
  }
  return true;
}

void Fortb::closegc() {
  if (SlotTable(AppState::instance()).release() && main_) main_->lastDocumentClosed();
}

bool Fortb::unload() {
  if (QMdiSubWindow* f = frame()) return f->close();
  return close();
}

void Fortb::closeEvent(QCloseEvent* event) {
  if (!failed_ && closeQuery && !closeQuery()) {
    event->ignore();
    return;
  }
  AppState& state = AppState::instance();
  if (!Tag.isEmpty()) sheet::undoLists().forget(slot());
  if (!Tag.isEmpty() && state.slot(slot()).isTaken()) {
    state.dqgc = slot();
    closegc();
  }
  event->accept();
}

}  // namespace ostrel
