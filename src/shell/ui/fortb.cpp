/*
 * Runs one project document's window from load to close. load builds the sheets, lower pane and
 * editing loop once and wires them together with callbacks; openfile then has the document opener
 * fill the slot, and settjb brings the rows into the sheets. Closing passes through closeEvent,
 * which may be refused, and ends by freeing the slot. The windows share AppState, where dqgc names
 * the current document and dqbg the current sheet, so code here compares or sets dqgc before
 * acting on shared state.
 */
#include "shell/ui/fortb.h"

#include "report/ui/reporttab.h"
#include "sheet/insrow.h"
#include "sheet/quantity.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/librarypane.h"
#include "sheet/ui/lowerpane.h"
#include "sheet/ui/sheetediting.h"
#include "sheet/ui/typingcontroller.h"
#include "sheet/undo.h"
#include "shell/grid/ui/gridview.h"
#include "shell/appstate.h"
#include "shell/document/opener.h"
#include "shell/document/projectfile.h"
#include "shell/document/setup.h"
#include "shell/slottable.h"
#include "shell/ui/mdiform1.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ostrel {

Fortb::Fortb(MDIForm1* main) : main_(main) {
  setObjectName(QStringLiteral("Fortb"));
  // Closing must not destroy the object, since members are still used after unload returns and
  // load can run again on the same window.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumSize(320, 200);
  new QVBoxLayout(this);
}

// Tag must be set before the first call, because slot() is passed into the views and panes as they
// are built. The guard on mstj1_ makes a later call skip the building; the slot 0 step at the end
// runs each time.
void Fortb::load() {
  if (!mstj1_) {
    // The sheets above the lower detail pane (SSTab1(1)).
    auto* split = new QSplitter(Qt::Vertical, this);
    sheetArea_ = split;
    auto* sheets = new QWidget(split);
    auto* sheetsLayout = new QVBoxLayout(sheets);
    sheetsLayout->setContentsMargins(0, 0, 0, 0);
    auto* strip = new QTabWidget(split);
    strip->setObjectName(QStringLiteral("SSTab1(1)"));
    // The order of these captions is the page numbering: LowerPane places its content by index,
    // the library pane takes page 0 and settjb renames the tabs by position.
    for (const char* caption : {"项目指引", "项目特征", "子目说明", "子目工料机", "定额子目调整", "工程取费及费用设置", "子目增加费",
                                "子目工程量表", "工程调价策略", "工程审查"}) {
      auto* page = new QWidget(strip);
      new QVBoxLayout(page);
      page->layout()->setContentsMargins(0, 0, 0, 0);
      strip->addTab(page, QString::fromUtf8(caption));
    }
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout()->addWidget(split);
    mstj1_ = new sheet::EstimateSheetView(slot(), 1, sheets);
    mstj10_ = new sheet::EstimateSheetView(slot(), 10, sheets);
    mstj10_->hide();  // until the document window's tabs show the second sheet
    lowerPane_ = new sheet::LowerPane(slot(), strip, [strip](int page, QWidget* content) {
      strip->widget(page)->layout()->addWidget(content);
    }, this);
    // Made after both sheets and the lower pane, since it is handed all three.
    editing_ = new sheet::SheetEditing(mstj1_, mstj10_, lowerPane_, this);
    // The library pane is the lower pane's first page (项目指引).
    libraryPane_ = new sheet::LibraryPane(slot(), this);
    // While another document is current, dqbg speaks of that document's sheet, so this window
    // falls back to its estimate sheet. With this document current, dqbg 10 gives mstj10_, and a
    // value other than 1 or 10 gives null.
    libraryPane_->currentSheet = [this] { return mstj(AppState::instance().dqgc == slot() ? AppState::instance().dqbg : 1); };
    strip->widget(0)->layout()->addWidget(libraryPane_);
    for (sheet::EstimateSheetView* view : {mstj1_, mstj10_}) {
      sheetsLayout->addWidget(view);
      // Typing: Enter in the code cell fills the row from the library; the edit itself is committed
      // by the editing loop, which hands typed quantities to the typing for propagation.
      auto* typing = new sheet::TypingController(*view, libraryPane_, view);
      if (main_ && main_->text) typing->status = [label = main_->text](const QString& text) { label->setText(text); };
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
    // The typing controller is looked up at the moment of entry, so the quantity goes to whichever
    // sheet is current then; a sheet without a controller is passed over.
    editing_->quantityEntry = [this](int row, int col, const QString& text) {
      if (sheet::TypingController* typing = typings_.value(editing_->currentSheet())) typing->quantityEntry(row, col, text);
    };
    // nullopt means the sheet is not visible and there is no order to store, which differs from an
    // empty list for a visible sheet without data rows. Rows before kFirstDataRow are left out.
    estimateRowIds = [this]() -> std::optional<QList<qint64>> {
      if (!mstj1_->isVisible()) return std::nullopt;
      const sheet::SheetGrid& s = mstj1_->sheet();
      QList<qint64> ids;
      for (int r = sheet::kFirstDataRow; r < s.grid().rows(); ++r) ids << s.rowId(r);
      return ids;
    };
  }
  if (Tag == QLatin1String("0") && main_) main_->closecd(0, true);
}

sheet::EstimateSheetView* Fortb::mstj(int index) const {
  if (index == 1) return mstj1_;
  if (index == 10) return mstj10_;
  return nullptr;
}

// Does nothing before load has built the sheets. Both sheets are refilled whichever document is
// current, but the shared grid number, the main window's tools and the lower pane are touched only
// when this window's document is the current one.
void Fortb::settjb() {
  if (!mstj1_) return;
  sheet::EstimateSheetView::settjb(*mstj1_, *mstj10_);
  // The estimate sheet is the page shown: it is the grid in use and takes the insert tool.
  AppState& app = AppState::instance();
  if (app.dqgc != slot()) return;
  app.dqgrid = 1;
  if (main_)
    for (QAction* a : main_->tools(QStringLiteral("miEinsert"))) a->setEnabled(main_->hasCommand(a->objectName()));
  const DocSlot& doc = app.slot(slot());
  // The shorter of the two lists sets the limit: with 3 captions in the document the first 3 tabs
  // are renamed and the other 7 keep their text.
  for (int i = 0; i < doc.lowertabs.captions.size() && i < lowerPane_->strip()->count(); ++i)
    lowerPane_->strip()->setTabText(i, doc.lowertabs.captions.at(i));
  editing_->refreshPane();
}

int Fortb::insrow(int code, int grid) {
  sheet::EstimateSheetView* view = mstj(grid);
  return view ? view->insrow(code) : 0;
}

void Fortb::insertMainMaterial() {
  if (sheet::EstimateSheetView* view = mstj(AppState::instance().dqbg)) view->insertMainMaterial();
}

void Fortb::showEditMenu(sheet::EstimateSheetView& view, const QPoint& globalPos) {
  QMenu* menu = main_ ? main_->menuBand(QStringLiteral("popEdit")) : nullptr;
  if (!menu) return;
  const sheet::SheetGrid& s = view.sheet();
  // The menu and tools belong to the main window and serve its document windows in common, so they
  // are fitted to the clicked sheet's current row just before the menu pops up.
  const sheet::InsertTools fit =
      sheet::insertTools(s.bg(), s.kind(s.grid().row()), AppState::instance().slot(slot()).zblx);
  if (s.bg() == 1) {
    for (QAction* a : menu->actions())
      if (a->objectName() == QLatin1String("miEqd")) a->setText(fit.itemCaption);
  }
  for (QAction* a : main_->tools(QStringLiteral("miEfb"))) a->setVisible(fit.chapter);
  for (const char* tool : {"miEqd", "miEbl"})
    for (QAction* a : main_->tools(QString::fromLatin1(tool))) a->setVisible(fit.item);
  for (QAction* a : main_->tools(QStringLiteral("miEinsert"))) a->setVisible(fit.subItem);
  menu->popup(globalPos);
}

QMdiSubWindow* Fortb::frame() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

namespace {

// The project password prompt: asks until the right password is typed or the user gives up.
bool askProjectPassword(QWidget* owner, document::ProjectPassword& password) {
  for (;;) {
    bool ok = false;
    const QString typed = QInputDialog::getText(owner, QStringLiteral("要求输入密码"), QStringLiteral("请输入文件密码:"),
                                                QLineEdit::Password, QString(), &ok);
    // ok tells a cancelled prompt from an empty entry; an empty password confirmed with OK still
    // goes to the check.
    if (!ok) return false;
    if (password.check(typed)) return true;
    QMessageBox::warning(owner, QGuiApplication::applicationDisplayName(), QStringLiteral("输入密码无效！"));
  }
}

}  // namespace

// The document's opening: the data side is the document opener's; the window shows itself when
// the document is open. The document's trees, grids and tabs are filled here as they are built.
int Fortb::openfile(const QString& path) {
  AppState& app = AppState::instance();
  const document::OpenedDocument opened = document::openfile(
      app, slot(), path, [this](document::ProjectPassword& password) { return askProjectPassword(main_, password); });
  if (opened.status == document::OpenStatus::Opened) {
    setWindowTitle(path);
    settjb();
    if (libraryPane_) {
      if (opened.setup.itemTables) libraryPane_->documentOpened(opened.setup.itemTables->notes, opened.setup.itemTables->current);
      else libraryPane_->documentOpened({}, -1);
    }
    // The report tab is made at the first successful open and reused after that; openDocument runs
    // on each open.
    if (!reportTab_) {
      reportTab_ = new report::ReportTab(slot(), this);
      layout()->addWidget(reportTab_);
      reportTab_->hide();
    }
    reportTab_->openDocument();
    if (QMdiSubWindow* f = frame()) {
      f->show();
      if (main_) main_->mdiArea->setActiveSubWindow(f);
    } else {
      show();
    }
    return 1;
  }
  // Only a bad format is reported here; for the other failures the window closes without a message
  // from this method.
  if (opened.status == document::OpenStatus::BadFormat) {
    QMessageBox::warning(main_, QGuiApplication::applicationDisplayName(), document::formatMessage());
  }
  // Only a path registered in workcopies is released and cleaned up; another path is left alone.
  if (app.workcopies.contains(path)) {
    app.workcopies.release(path);
    app.workcopies.cleanup();
  }
  // This must be set before unload, because closeEvent would otherwise put the save question for a
  // document that never opened.
  failed_ = true;
  unload();
  return 0;
}

// The item numbers are reset before the reports are shown. A store error there is only reported,
// and the switch to the reports still takes place.
void Fortb::showReports(bool on) {
  if (on && mstj1_) {
    try {
      sheet::resetid(AppState::instance().slot(slot()), mstj1_->sheet());
    } catch (const store::StoreError& e) {
      QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), QStringLiteral("整理分项编号失败：") + e.message());
    }
  }
  if (reportTab_) reportTab_->setVisible(on);
  if (sheetArea_) sheetArea_->setVisible(!on);
  if (on && reportTab_) reportTab_->showSelected();
}

void Fortb::opendek(const QString& path) {
  // An empty refusal means the library was bound; only then is the library pane told.
  const QString refusal = document::bindQuotaLibrary(AppState::instance().slot(slot()), path);
  if (!refusal.isEmpty()) QMessageBox::warning(main_, QGuiApplication::applicationDisplayName(), refusal);
  else if (libraryPane_) libraryPane_->libraryOpened();
}

void Fortb::closegc() {
  // release takes no slot and works on the current document, so dqgc has to name this window's
  // slot first, as closeEvent arranges. When it answers true the main window is told that the last
  // document has closed.
  if (SlotTable(AppState::instance()).release() && main_) main_->lastDocumentClosed();
}

bool Fortb::unload() {
  // Closing the MDI frame also closes the widget inside it, so closeEvent decides on either path,
  // and its refusal comes back as false.
  if (QMdiSubWindow* f = frame()) return f->close();
  return close();
}

void Fortb::closeEvent(QCloseEvent* event) {
  if (!failed_ && closeQuery && !closeQuery()) {
    event->ignore();
    return;
  }
  AppState& state = AppState::instance();
  sheet::undoLists().forget(slot());
  // A slot that is already free is not released a second time.
  if (state.slot(slot()).isTaken()) {
    state.dqgc = slot();
    closegc();
  }
  event->accept();
}

}  // namespace ostrel
