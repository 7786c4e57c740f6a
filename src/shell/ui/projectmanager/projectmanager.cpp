// The project manager window: its layout, its load at start-up, the ways it is shown and its close.

#include "shell/ui/projectmanager/projectmanager.h"

#include "shell/appstate.h"
#include "base/compute.h"
#include "base/programfolder.h"
#include "store/fileerrors.h"
#include "store/temporaryfiles.h"
#include "shell/manager/projectfolder.h"
#include "shell/manager/recentlist.h"
#include "shell/manager/settings.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/projectmanager/recoverydialog.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrel {

namespace {

AppState& app() { return AppState::instance(); }

// These values are the order of the addTab calls in the constructor and must change together with
// it.
constexpr int kNewTab = 0;
constexpr int kFolderTab = 1;
constexpr int kRecentTab = 2;

}  // namespace

Frmxd::Frmxd(MDIForm1* main) : QDialog(main), main_(main) {
  setObjectName(QStringLiteral("Frmxd"));
  setWindowTitle(QStringLiteral("建设项目快速向导"));
  QFont font = this->font();
  font.setFamily(QStringLiteral("宋体"));
  setFont(font);

  auto* layout = new QVBoxLayout(this);
  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  auto* pageNew = new QWidget;
  auto* pageFolder = new QWidget;
  auto* pageRecent = new QWidget;
  SSTab1->addTab(pageNew, QStringLiteral("  新建  "));
  SSTab1->addTab(pageFolder, QStringLiteral("  现存  "));
  SSTab1->addTab(pageRecent, QStringLiteral("  最新  "));
  buildNewTab(pageNew);
  buildFolderTab(pageFolder);
  buildRecentTab(pageRecent);
  layout->addWidget(SSTab1);

  auto* bottom = new QHBoxLayout;
  Check1 = new QCheckBox(QStringLiteral("打开文件时先备份"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Cmdsd0 = new QPushButton(QStringLiteral("确定"), this);
  Cmdsd0->setObjectName(QStringLiteral("Cmdsd0"));
  Cmdsd0->setEnabled(false);
  Cmdsd1 = new QPushButton(QStringLiteral("取消"), this);
  Cmdsd1->setObjectName(QStringLiteral("Cmdsd1"));
  bottom->addWidget(Check1);
  bottom->addStretch();
  bottom->addWidget(Cmdsd0);
  bottom->addWidget(Cmdsd1);
  layout->addLayout(bottom);

  // One OK button serves the three tabs: on the first it creates a project or adds a unit, on the
  // others it opens the selected file.
  connect(Cmdsd0, &QPushButton::clicked, this, [this] {
    if (SSTab1->currentIndex() == kNewTab) {
      createOrAdd();
    } else {
      openSelected();
    }
  });
  connect(Cmdsd1, &QPushButton::clicked, this, &Frmxd::hideWindow);
  // Connected last, because adding the first page already emits currentChanged, and tabChanged
  // uses Cmdsd0 and boxes that do not exist at that point.
  connect(SSTab1, &QTabWidget::currentChanged, this, &Frmxd::tabChanged);
  resize(760, 520);
}

// ---- Load and close ---------------------------------------------------------------------------

void Frmxd::load(bool commandLineGiven) {
  AppState& state = app();
  jjlb_ = 2;
  // Project files lying in the program's own folder, hidden ones included, trigger the recovery
  // dialog. A project named on the command line skips it.
  if (!commandLineGiven && !QDir(ProgramFolder::home()).entryList({QStringLiteral("*.qzgl")}, QDir::Files | QDir::Hidden).isEmpty()) {
    Frmhf recovery(main_);
    recovery.run();
  }

  // The defaults of this struct stand when the settings database does not open or throws before
  // the settings are read, so the rest of the load still fills the window.
  manager::ManagerSettings settings;
  QStringList categories;
  try {
    if (manager::openSettingsDatabase(state)) {
      state.dqlist = manager::regionList(state.setdb);
      state.slot(0).dqlist = state.dqlist;
      settings = manager::readSettings(state.setdb);
      // Saves write their temporary files beside the project: those of ended runs go.
      for (const manager::RecentEntry& e : manager::loadRecent(state.setdb)) {
        // An entry marked missing is passed over, since its folder may be gone as well.
        if (!e.missing) store::removeLeftoverTemporaryFiles(QFileInfo(e.path).absolutePath());
      }
      for (const store::Row& row : state.setdb.query(QStringLiteral("SELECT mc FROM demc ORDER BY rowid"))) categories << row[0].toString();
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, QGuiApplication::applicationDisplayName(), QStringLiteral("设置数据库 glzj.sys 不能打开：") + store::userMessage(e));
  }
  jjlb_ = settings.jjlb;
  saveCounter_ = settings.saveCounter;
  if (!settings.sgdw.isEmpty()) state.sgdw = settings.sgdw;
  if (!settings.bzr.isEmpty()) state.bzr = settings.bzr;
  state.backupsKept = settings.backupsKept;
  if (main_) main_->setXpLook(settings.xp);
  {
    // The button is set from code here, so its own signals are held back while the remaining
    // settings are still being applied.
    const QSignalBlocker block(Optsz[size_t(jjlb_)]);
    Optsz[size_t(jjlb_)]->setChecked(true);
  }
  loadfilelist();

  QStringList history = settings.history;
  // startFolder receives the history by pointer and may change it, which is why Combo2 is filled
  // afterwards.
  const QString folder = manager::startFolder(&history);
  Combo2->clear();
  Combo2->addItems(history);
  // Comes after the refill of Combo2, because pointAt writes the folder into its edit field and
  // addItems would otherwise follow on a cleared box.
  pointAt(folder);

  Combo1_0->clear();
  Combo1_0->addItems(categories);
  Combo1_0->setEditText(settings.gclb.isEmpty() ? QStringLiteral("路线工程") : settings.gclb);
  loadLibraries(settings.dekmc);
  // From now on closing writes the settings. Before this point the boxes do not hold the saved
  // choices, and writing them would replace those.
  loaded_ = true;
}

void Frmxd::writeSettings() {
  AppState& state = app();
  if (!state.setdb.isOpen()) return;
  manager::ManagerSettings s;
  s.jjlb = jjlb_;
  s.dekmc = selectedLibrary();
  s.gclb = Combo1_0->currentText();
  s.saveCounter = saveCounter_;
  // The folder in the edit field goes first, ahead of the entries of the box, so with D:/a typed
  // and D:/b listed the history begins D:/a, D:/b.
  s.history << Combo2->currentText();
  for (int i = 0; i < Combo2->count(); ++i) s.history << Combo2->itemText(i);
  s.sgdw = state.sgdw;
  s.bzr = state.bzr;
  // The XP look is read back from the check mark of the menu tool; without a main window or that
  // tool it is stored as off.
  QAction* xp = main_ ? main_->tool(QStringLiteral("mifxp")) : nullptr;
  s.xp = xp && xp->isChecked();
  try {
    manager::writeSettings(state.setdb, s);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, QGuiApplication::applicationDisplayName(), QStringLiteral("设置不能保存：") + store::userMessage(e));
  }
}

// The settings are written on each close, also when the window is merely hidden. Only with the
// main window's Tag at "close" is the event accepted and the database closed, in that order,
// because writeSettings does nothing once the database is shut.
void Frmxd::closeEvent(QCloseEvent* event) {
  if (loaded_) writeSettings();
  if (main_ && main_->Tag == QLatin1String("close")) {
    app().setdb.close();
    loaded_ = false;
    event->accept();
    return;
  }
  event->ignore();
  hideWindow();
}

// Escape arrives here and takes the same way as the cancel button, so the focus returns to the
// document.
void Frmxd::reject() { hideWindow(); }

void Frmxd::unload() {
  if (loaded_) writeSettings();
  // Cleared so that a close event arriving later does not try to write the settings again.
  loaded_ = false;
  app().setdb.close();
  // Ends a running exec directly instead of through hideWindow, which would activate a document
  // window while the program is ending.
  QDialog::done(QDialog::Rejected);
  hide();
}

bool Frmxd::isShown() const { return isVisible(); }

void Frmxd::showModal(QWidget*) {
  // A second exec on a dialog that is already showing is not allowed by Qt, so a repeated request
  // is dropped.
  if (isVisible()) return;
  exec();
}

void Frmxd::hideWindow() {
  // done ends the event loop started by showModal. The calling command gets control back only
  // after the slot now running has returned.
  if (isVisible()) QDialog::done(QDialog::Rejected);
  hide();
  AppState& state = app();
  if (!main_) return;
  // The focus goes to the current document's window, or to the main window when no document is
  // current or it has no frame.
  if (state.dqgc) {
    if (Fortb* w = main_->gcform(*state.dqgc); w && w->frame()) {
      main_->mdiArea->setActiveSubWindow(w->frame());
      return;
    }
  }
  main_->activateWindow();
}

// ---- Ways of showing --------------------------------------------------------------------------

void Frmxd::showTabs(std::initializer_list<int> tabs, int current, const QString& caption) {
  // Tabs are hidden rather than removed, so their indexes stay equal to the constants above in
  // each way of showing.
  for (int i = 0; i < SSTab1->count(); ++i) SSTab1->setTabVisible(i, std::find(tabs.begin(), tabs.end(), i) != tabs.end());
  SSTab1->setCurrentIndex(current);
  setWindowTitle(caption);
}

void Frmxd::showNew() {
  Text1_0->clear();
  Text1_0->setEnabled(true);
  // showNewUnit may have locked the project name and all but one pricing mode on this same window,
  // so both are opened up again.
  for (QRadioButton* o : Optsz) o->setEnabled(true);
  showTabs({kNewTab}, kNewTab, QStringLiteral("新建建设项目"));
  // Called explicitly because setCurrentIndex emits nothing when the tab is already current, and
  // tabChanged would then not refill the boxes.
  loadmb();
  showModal(main_);
}

void Frmxd::showOpen() {
  Text1_0->clear();
  showTabs({kFolderTab, kRecentTab}, kFolderTab, QStringLiteral("打开建设项目"));
  showModal(main_);
}

void Frmxd::showNewUnit() {
  AppState& state = app();
  const DocSlot* doc = state.current();
  if (doc && !doc->gcfile.isEmpty()) {
    Text1_0->setText(getfname(normalizePath(doc->gcfile)));
    Text1_0->setEnabled(false);
    // A further unit must keep the pricing mode of its project, so just that button stays enabled:
    // with zblx 3, Optsz[3] is on and the other five are off. A document without a mode takes the
    // one last used.
    const int mode = doc->zblx.value_or(jjlb_);
    for (int k = 0; k < int(Optsz.size()); ++k) Optsz[size_t(k)]->setEnabled(k == mode);
    setMode(mode);
    presetFromProject(*doc);
  }
  showTabs({kNewTab}, kNewTab, QStringLiteral("新建单位工程或合同段"));
  showModal(main_);
}

void Frmxd::setMode(int mode) {
  // A mode without a button, below 0 or above 5, leaves the present choice as it is.
  if (mode < 0 || mode >= int(Optsz.size())) return;
  jjlb_ = mode;
  {
    const QSignalBlocker block(Optsz[size_t(mode)]);
    Optsz[size_t(mode)]->setChecked(true);
  }
  loadmb();
}

void Frmxd::tabChanged(int index) {
  // A selection made on one tab does not count on another, so OK is off until a file is clicked
  // again.
  Cmdsd0->setEnabled(false);
  if (index == kNewTab) {
    loadmb();
  } else if (index == kFolderTab) {
    const QString folder = currentFolder();
    // The folder is read again and compared by number of files; the rows are rebuilt when the
    // counts differ, for example after a project was added to the folder.
    if (manager::listgcfile(folder).size() != ListV1_0->topLevelItemCount()) listgcfile(folder);
  } else if (index == kRecentTab && recentReload_) {
    // Set by opengcfile and cleared here, so the list is read again once and not at each visit to
    // the tab.
    recentReload_ = false;
    loadfilelist();
  }
}

}  // namespace ostrel
