/*
 * Builds the main window of the program and runs it from start-up to shutdown. Menus, tool bars
 * and status bar are made from band tables, and a triggered action goes by its tool name through a
 * dispatcher to a registered handler. Documents live in numbered slots shared through the
 * application state, and activating a document window makes its slot current and refreshes total,
 * tools and library box. Closing takes two passes: the first unloads the documents, then a short
 * timer closes the window for good.
 */
#include "shell/ui/mainwindow.h"

#include "shell/ui/updater.h"

#include "library/documentlibrary.h"
#include "shell/appstate.h"
#include "shell/commandtable.h"
#include "base/compute.h"
#include "base/keys.h"
#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "document/files/leftovers.h"
#include "document/files/saving.h"
#include "document/projectfile.h"
#include "document/roworder.h"
#include "document/setup.h"
#include "shell/librarybox.h"
#include "shell/mainload.h"
#include "shell/slottable.h"
#include "shell/toolstate.h"
#include "shell/ui/splashwindow.h"
#include "shell/ui/helpbrowser.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "library/ui/librarywindow.h"
#include "shell/ui/openproject.h"
#include "shell/ui/projectmanager/projectmanageraccess.h"
#include "calc/engine.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"
#include "store/database.h"

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace ostrel {

namespace {

// The pointer sits in a function-local static and is returned by reference, so constructor and
// destructor can set it through the same call.
MDIForm1*& theInstance() {
  static MDIForm1* window = nullptr;
  return window;
}

// Converts twips, 1440 to the inch, to pixels of the widget's screen. At 96 dpi, 4000 twips give
// 4000 * 96 / 1440 = 266 pixels, rounded down.
int twips(const QWidget* w, int value) { return value * w->logicalDpiX() / 1440; }

AppState& app() { return AppState::instance(); }

QString caption() { return QGuiApplication::applicationDisplayName(); }

}  // namespace

MDIForm1::MDIForm1(const Branding& branding, Forgy* splash)
    : branding_(branding), splash_(splash), rowOrderClock_(QTime::currentTime().minute()) {
  theInstance() = this;
  current() = this;
  setObjectName(QStringLiteral("MDIForm1"));
  AppState& state = app();
  if (state.apptitle.isEmpty()) setBrandingValues(state, branding_);

  // Fixed names and the database keys of the program folder.
  setFixedNames(state);
  // The keys are read once up front so that a missing key setting is reported at start-up; the
  // window is still built afterwards.
  try {
    Keys::current();
  } catch (const std::exception& e) {
    QMessageBox::critical(this, caption(), QStringLiteral("缺少数据库密钥设置（keys.ini），不能打开任何数据文件。\n") +
                                               store::userMessage(e));
  }
  makeProgramFolders();
  // Temporary files of runs that were ended in the middle of a save, a copy or an opening.
  document::removeLeftoverTemporaryFiles();

  setWindowTitle(state.apptitle);
  QGuiApplication::setApplicationDisplayName(state.apptitle);
  if (!branding_.icon.isEmpty()) setWindowIcon(QIcon(branding_.icon));

  mdiArea = new QMdiArea(this);
  mdiArea->setObjectName(QStringLiteral("mdiArea"));
  mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  // Clicks on the empty area reach the viewport, not the QMdiArea itself, so eventFilter has to
  // watch the viewport.
  mdiArea->viewport()->installEventFilter(this);
  setCentralWidget(mdiArea);
  connect(mdiArea, &QMdiArea::subWindowActivated, this, &MDIForm1::subWindowActivated);

  buildBands();
  // A tool can have several actions, such as a menu entry and a button; hiding goes by tool name
  // to catch them all.
  for (const QString& hidden : branding_.hiddenTools) {
    for (QAction* a : tools(hidden)) a->setVisible(false);
  }
  if (!branding_.websiteCaption.isEmpty()) {
    for (QAction* a : menuBand(QStringLiteral("popHelp"))->actions()) {
      if (a->objectName() == QLatin1String("miHwz")) a->setText(branding_.websiteCaption);
    }
  }
  if (!branding_.aboutCaption.isEmpty()) {
    for (QAction* a : tools(QStringLiteral("miHabout"))) a->setText(branding_.aboutCaption);
  }
  buildHelpDocuments();
  // 窗口 lists the open documents; Ctrl+Tab moves to the document used before.
  if (QMenu* windows = menuBand(QStringLiteral("popWindows"))) {
    // The list is rebuilt each time the menu opens, so no code has to keep it in step with
    // documents opening and closing.
    connect(windows, &QMenu::aboutToShow, this, [this, windows] { listDocuments(*windows); });
  }
  auto* nextDocument = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  connect(nextDocument, &QShortcut::activated, mdiArea, &QMdiArea::activateNextSubWindow);

  // Row colours (the fee-type names are the application state's own) and the standards database,
  // read for the whole run.
  loadRowColours(state);
  try {
    openStandards(state);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("标准数据库 st.stk 不能打开：") + store::userMessage(e));
  }

  Timer1 = new QTimer(this);
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, &MDIForm1::Timer1_Timer);
  Timer1->start();
  Timer2 = new QTimer(this);
  // Not started here. lastDocumentClosed() and closeEvent() start it, so that its work runs from
  // the event loop after they have returned.
  Timer2->setInterval(1);
  connect(Timer2, &QTimer::timeout, this, &MDIForm1::Timer2_Timer);

  // Must follow buildBands(): registering a command enables the actions that already exist under
  // its name. The closecd() below then switches off what needs a document.
  registerCommands(*this);
  // No document is open yet: the document tools start switched off.
  closecd(1, false);
  resize(1280, 800);
}

MDIForm1::~MDIForm1() {
  // Each pointer is cleared only if it still names this window, so a window created later keeps
  // its registration.
  if (theInstance() == this) theInstance() = nullptr;
  if (current() == this) current() = nullptr;
}

MDIForm1* MDIForm1::instance() { return theInstance(); }

void MDIForm1::setTotalText(const QString& statusText) {
  // The label exists only once buildBands() has made the status bar.
  if (text) text->setText(statusText);
}

void MDIForm1::enableTool(const QString& toolName, bool enabled) {
  // A request to enable is honoured only for a tool with a registered handler. Actions that open a
  // submenu are passed over, since they run no command.
  for (QAction* a : tools(toolName))
    if (!a->menu()) a->setEnabled(enabled && hasCommand(toolName));
}

// ---- Command bars -----------------------------------------------------------------------------

QAction* MDIForm1::makeTool(const QString& name, const QString& caption, const QString& tooltip) {
  // Makes one action for a tool and files it under the tool's name, where several may share the
  // name. It starts disabled; registerCommand() enables it when a handler arrives.
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  if (!tooltip.isEmpty()) a->setToolTip(tooltip);
  a->setEnabled(false);
  // The first action of a tool (its menu entry, where it has one) carries its key and shows it.
  if (const QString key = toolShortcut(name); !key.isEmpty() && !tools_.contains(name)) {
    a->setShortcut(QKeySequence(key, QKeySequence::PortableText));
  }
  tools_.insert(name, a);
  connect(a, &QAction::triggered, this, [this, name] { dispatch(name); });
  return a;
}

// Runs over the bands twice: the first pass creates the empty menus, the second fills them and
// builds the bars. A submenu can therefore be named before its own band comes up in the table.
void MDIForm1::buildBands() {
  // Menus first, so that the menu bar and the submenu entries can open them.
  for (const Band& band : mainBands()) {
    if (band.kind != Band::Kind::Menu) continue;
    auto* menu = new QMenu(band.caption, this);
    menu->setObjectName(band.name);
    menus_.insert(band.name, menu);
  }
  for (const Band& band : mainBands()) {
    switch (band.kind) {
      case Band::Kind::MenuBar: {
        menuBar()->setObjectName(band.name);
        for (const ToolEntry& e : band.tools) {
          QMenu* sub = menus_.value(e.submenu);
          QAction* a = menuBar()->addMenu(sub);
          a->setText(e.caption);
          a->setObjectName(e.tool);
          // Menu titles are filed as tools too, so they can be found by name; the menu() checks
          // elsewhere keep them out of the enabling rules.
          tools_.insert(e.tool, a);
        }
        break;
      }
      case Band::Kind::Menu: {
        QMenu* menu = menus_.value(band.name);
        for (const ToolEntry& e : band.tools) {
          if (dispatchRule(e.tool) == DispatchRule::Separator) {
            menu->addSeparator()->setObjectName(e.tool);
          } else if (!e.submenu.isEmpty()) {
            QAction* a = menu->addMenu(menus_.value(e.submenu));
            a->setText(e.caption);
            a->setObjectName(e.tool);
            tools_.insert(e.tool, a);
          } else {
            QAction* a = makeTool(e.tool, e.caption, e.tooltip);
            // Recent-project entries stay hidden until the recent list gives them a file.
            if (dispatchRule(e.tool) == DispatchRule::RecentProject) a->setVisible(false);
            if (e.tool == QLatin1String("mifxp")) a->setCheckable(true);
            menu->addAction(a);
          }
        }
        break;
      }
      case Band::Kind::ToolBar: {
        auto* bar = new QToolBar(band.caption, this);
        bar->setObjectName(band.name);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Every tool bar after the first begins a row of its own.
        if (!toolBars_.isEmpty()) addToolBarBreak();
        toolBars_.insert(band.name, bar);
        addToolBar(Qt::TopToolBarArea, bar);
        for (const ToolEntry& e : band.tools) {
          if (dispatchRule(e.tool) == DispatchRule::Separator) {
            bar->addSeparator()->setObjectName(e.tool);
          } else {
            bar->addAction(makeTool(e.tool, e.caption, e.tooltip));
          }
        }
        break;
      }
      case Band::Kind::StatusBar: {
        QStatusBar* bar = statusBar();
        bar->setObjectName(band.name);
        PrgBar1 = new QProgressBar(bar);
        PrgBar1->setObjectName(QStringLiteral("PrgBar1"));
        PrgBar1->setTextVisible(false);
        PrgBar1->setValue(0);
        PrgBar1->setFixedWidth(160);
        PrgBar1->setVisible(true);
        comdek = new QComboBox(bar);
        comdek->setObjectName(QStringLiteral("comdek"));
        comdek->setToolTip(QStringLiteral("在此更换定额库"));
        comdek->setPlaceholderText(QStringLiteral("选择定额库"));
        comdek->setMinimumContentsLength(16);
        comdek->addItems(libraryNames());
        // No library is chosen at first, which lets the placeholder text show.
        comdek->setCurrentIndex(-1);
        // textActivated is sent for a choice made by the user, not when code changes the
        // selection, so makeCurrent() can set the box without reloading a library.
        connect(comdek, &QComboBox::textActivated, this, &MDIForm1::comdek_Change);
        text = new QLabel(bar);
        text->setObjectName(QStringLiteral("text"));
        text1 = new QLabel(branding_.statusText, bar);
        text1->setObjectName(QStringLiteral("text1"));
        bar->addWidget(PrgBar1);
        bar->addWidget(comdek);
        bar->addWidget(text);
        bar->addWidget(text1, 1);
        break;
      }
    }
  }
}

void MDIForm1::buildHelpDocuments() {
  // Hangs a submenu of help files on the help entry; with no files or no such entry the menu stays
  // as it was built.
  QAction* entry = nullptr;
  // Qt returns the values of one key newest first, so the loop ends on the action that was made
  // first.
  for (QAction* a : tools(QStringLiteral("miHdoc1"))) entry = a;
  const QStringList docs = helpDocuments();
  if (!entry || docs.isEmpty()) return;
  auto* band = new QMenu(QStringLiteral("帮助文件"), this);
  band->setObjectName(QStringLiteral("filelist"));
  menus_.insert(band->objectName(), band);
  for (int i = 0; i < docs.size(); ++i) {
    QString text = docs.at(i);
    // A doubled & is shown as a plain one instead of marking a mnemonic: "A&B.doc" becomes
    // "A&&B.doc" in the menu. The data set below keeps the real file name, from which dispatch()
    // builds the path.
    QAction* a = makeTool(helpDocumentTool(i), text.replace(QLatin1Char('&'), QLatin1String("&&")), {});
    a->setData(docs.at(i));
    // These tools have no registered handler, as dispatch() opens the file itself, so they must be
    // enabled by hand.
    a->setEnabled(true);
    band->addAction(a);
  }
  entry->setMenu(band);
  entry->setEnabled(true);
}

void MDIForm1::setXpLook(bool on) {
  xpLook_ = on;
  for (QAction* a : tools(QStringLiteral("mifxp"))) a->setChecked(on);
  // Turning the look on switches auto-raise off, so the buttons are drawn with a raised frame all
  // the time instead of only under the mouse.
  for (QToolBar* bar : std::as_const(toolBars_)) {
    for (QToolButton* button : bar->findChildren<QToolButton*>()) button->setAutoRaise(!on);
  }
}

QList<QAction*> MDIForm1::tools(const QString& toolName) const { return tools_.values(toolName); }

QAction* MDIForm1::tool(const QString& toolName) const { return tools_.value(toolName); }

QMenu* MDIForm1::menuBand(const QString& bandName) const { return menus_.value(bandName); }

QToolBar* MDIForm1::toolBand(const QString& bandName) const { return toolBars_.value(bandName); }

// ---- Dispatcher -------------------------------------------------------------------------------

void MDIForm1::dispatch(const QString& toolName) {
  // Every action made by makeTool() ends up here. The rule for the name decides whether a file is
  // opened from the action's data or a registered handler is run.
  switch (dispatchRule(toolName)) {
    case DispatchRule::RecentProject:
      // An entry the recent list has not filled names no file.
      if (QAction* a = tool(toolName); a && !a->data().toString().isEmpty()) openProjectFile(a->data().toString());
      return;
    case DispatchRule::HelpDocument:
      if (QAction* a = tool(toolName)) {
        shellOpen(ProgramFolder::path(QStringLiteral("帮助文件/") + a->data().toString()));
      }
      return;
    case DispatchRule::Separator:
      return;
    case DispatchRule::Named:
      // The handler is copied out of the table, so it stays valid while it runs even if the table
      // changes. A name without a handler gives an empty function and nothing happens.
      if (const auto handler = handlers_.value(toolName)) {
        // A command that fails (a database error, a file that cannot be written) reports it and
        // leaves the program running; its own transaction has already been rolled back.
        try {
          handler();
        } catch (const std::exception& e) {
          const QAction* a = tool(toolName);
          QMessageBox::warning(this, a ? a->text().remove(QLatin1Char('&')) : toolName, store::userMessage(e));
        }
      }
      return;
  }
}

// Handlers may be registered at any time. The tool is enabled first and then put through the last
// closecd() state, so a document tool registered while no document is open ends up disabled.
void MDIForm1::registerCommand(const QString& toolName, std::function<void()> handler) {
  handlers_.insert(toolName, std::move(handler));
  for (QAction* a : tools(toolName)) {
    if (!a->menu()) a->setEnabled(true);
  }
  applyToolState(toolName);
}

bool MDIForm1::hasCommand(const QString& toolName) const { return handlers_.contains(toolName); }

void MDIForm1::closecd(int mode, bool on) {
  // Mode and switch are remembered so that registerCommand() can apply the same state to a tool
  // that comes later. The empty name means all tools.
  closecdMode_ = mode;
  closecdOn_ = on;
  applyToolState({});
}

// Applies the last closecd to every tool, or to one tool. A tool without a command stays disabled.
void MDIForm1::applyToolState(const QString& onlyTool) {
  for (const ToolChange& c : closecdChanges(closecdMode_, closecdOn_)) {
    if (!onlyTool.isEmpty() && c.tool != onlyTool) continue;
    for (QAction* a : tools(c.tool)) {
      if (c.property == ToolChange::Property::Shown) {
        a->setVisible(c.value);
      } else if (!a->menu()) {
        // The table can ask for a tool to be on, but without a command it stays off; visibility is
        // set regardless of commands.
        a->setEnabled(c.value && hasCommand(c.tool));
      }
    }
  }
}

void MDIForm1::about() {
  // The splash window doubles as the about box; a new one is made only if none is there.
  if (!splash_) splash_ = new Forgy(branding_, this);
  splash_->showAbout(this);
}

void MDIForm1::shellOpen(const QString& fileOrUrl) {
  // Only text with "://" is read as a URL. A Windows path such as C:/a.chm would otherwise be
  // parsed with "c" as its scheme.
  const QUrl url = fileOrUrl.contains(QLatin1String("://")) ? QUrl(fileOrUrl) : QUrl::fromLocalFile(fileOrUrl);
  QDesktopServices::openUrl(url);
}

Updater* MDIForm1::updater() {
  // Created on first use and kept. Its request to close goes through the normal closeEvent(), so
  // open documents are still unloaded first.
  if (!updater_) {
    updater_ = new Updater(this, branding_.version);
    connect(updater_, &Updater::closeRequested, this, &QMainWindow::close);
  }
  return updater_;
}

// Kind 1 shows the news and kind 0 the help; other values do nothing. For help, the HTML manual
// comes first, then the help file, and last a file the user picks; cancelling that choice opens
// nothing.
void MDIForm1::openhelp(int kind) {
  if (kind == 1) {
    updater()->news();
    return;
  }
  if (kind != 0) return;
  if (const QString manual = manualFile(); !manual.isEmpty()) {
    if (!helpBrowser_) {
      helpBrowser_ = new HelpBrowser(manual, this);
      // Closing the help window destroys it, so the test above relies on helpBrowser_ turning null
      // with it.
      helpBrowser_->setAttribute(Qt::WA_DeleteOnClose);
    }
    helpBrowser_->show();
    helpBrowser_->raise();
    helpBrowser_->activateWindow();
    return;
  }
  QString file = helpFile();
  if (file.isEmpty()) {
    file = xzwj({}, QStringLiteral("1"), ProgramFolder::path(QStringLiteral("程序文件")), QStringLiteral("帮助文件"),
                         QStringLiteral("帮助文件|*.chm|"), QStringLiteral("chm"), {});
    if (file.isEmpty()) return;
  }
  shellOpen(file);
}

// ---- Library box ------------------------------------------------------------------------------

void MDIForm1::comdek_Change(const QString& name) {
  // Gathers what is current (the document's open library, the tags of the library windows and dqk)
  // and lets libraryBoxTarget() decide who receives the chosen library. The decision itself
  // touches no window.
  AppState& state = app();
  LibraryBoxContext context;
  context.dqk = state.dqk;
  DocSlot* doc = state.current();
  context.documentCurrent = doc && doc->isTaken();
  if (doc) context.documentLibrary = doc->dedb.isOpen() ? doc->dedb.path() : QString();
  // Library windows are indexed by their kind, 1 to 3, so index 0 is not used.
  for (int k = 1; k <= 3; ++k) {
    if (libraryWindows_[static_cast<size_t>(k)]) context.windowTag[static_cast<size_t>(k)] = libraryWindows_[static_cast<size_t>(k)]->libraryTag();
  }
  const QString path = library::libraryPath(name);
  switch (libraryBoxTarget(context, name, path)) {
    case LibraryTarget::Nothing:
      return;
    case LibraryTarget::Document:
      if (Fortb* w = gcform(*state.dqgc)) w->opendek(path);
      return;
    case LibraryTarget::QuotaWindow:
    case LibraryTarget::BillWindow:
    case LibraryTarget::PriceWindow:
      // For these three targets dqk is itself the index of the window. The old grids are cleared
      // after the new library is opened, and the tag then records its name.
      if (LibraryWindow* w = libraryWindows_[static_cast<size_t>(state.dqk)]) {
        w->dkdek(path);
        w->clearGrids();
        w->setLibraryTag(name);
      }
      return;
  }
}

void MDIForm1::setLibraryWindow(int kind, LibraryWindow* window) {
  // Other kinds are ignored. Passing null takes the window of that kind out of the table.
  if (kind >= 1 && kind <= 3) libraryWindows_[static_cast<size_t>(kind)] = window;
}

// Settles on a quota library and loads it into the library windows. The name in the box is tried
// first, then the first entry of the list, then a file dialog; false is returned only when the
// user cancels that dialog.
bool MDIForm1::xzdek() {
  QString name = comdek ? comdek->currentText() : QString();
  if (name.isEmpty() && comdek && comdek->count() > 0) {
    name = comdek->itemText(0);
    // Keeps the box from signalling this change, which the user did not make.
    const QSignalBlocker block(comdek);
    comdek->setCurrentIndex(0);
  }
  QString path = library::libraryPath(name);
  if (name.isEmpty() || !QFileInfo(path).isFile()) {
    path = xzwj({}, QStringLiteral("1"), ProgramFolder::path(QStringLiteral("定额文件")), QStringLiteral("选择定额库"),
                         QStringLiteral("定额库|*.gde|"), QStringLiteral("gde"), {});
    if (path.isEmpty()) return false;
    name = getfname(path);
  }
  const AppState& state = app();
  // With no slot taken, the tools are put back to their state without a document.
  if (std::none_of(state.docslots.begin(), state.docslots.end(), [](const DocSlot& s) { return s.isTaken(); })) closecd(1, false);
  for (LibraryWindow* w : libraryWindows_) {
    // A window that already shows a tree keeps the library it has.
    if (!w || w->hasTree()) continue;
    w->setLibraryTag(name);
    w->dkdek(path);
  }
  return true;
}

// ---- Document slots ---------------------------------------------------------------------------

std::optional<int> MDIForm1::xjck(const QString& path) { return xjck(path, store::Database()); }

// Opens a project in a new document window. A refused slot is reported and gives nullopt;
// otherwise the result is that of openfile(), with the database the caller may have opened already
// passed on.
std::optional<int> MDIForm1::xjck(const QString& path, const store::Database& opened) {
  AppState& state = app();
  const SlotTable::Allocation taken = SlotTable(state).allocate(path);
  if (!taken.slot) {
    QMessageBox::warning(this, caption(), taken.refusal);
    return std::nullopt;
  }
  const int s = *taken.slot;
  auto* window = new Fortb(this);
  // The window carries its slot number in Tag, and this is set before load() and openfile() run.
  window->Tag = QString::number(s);
  QMdiSubWindow* frame = mdiArea->addSubWindow(window);
  frame->setAttribute(Qt::WA_DeleteOnClose);
  // Entered in the state before loading, so gcform(s) already finds the window during load() and
  // openfile().
  state.gcform[static_cast<size_t>(s)] = window;
  window->load();
  return window->openfile(path, opened);
}

void MDIForm1::openProjectFile(const QString& path) {
  if (projectManager_) {
    projectManager_->opengcfile(path);
  } else {
    opengcfile(*this, path);
  }
}

void MDIForm1::saveas() {
  AppState& state = app();
  // dqgc is tested first because the slot is dereferenced right after it.
  if (!state.dqgc || !state.current()->isTaken()) return;
  Fortb* window = gcform(*state.dqgc);
  if (!window) return;
  const QString folder = QFileInfo(state.current()->gcfile).absolutePath();
  const QString path = xzwj({}, QStringLiteral("0"), folder, QStringLiteral("另存工程文件"),
                                     QStringLiteral("造价文件|*.qzgl|"), QStringLiteral("qzgl"), {});
  // The order of the conditions matters: the new path enters the recent list only after the save
  // has succeeded.
  if (!path.isEmpty() && window->saveAs(path) && projectManager_) projectManager_->recordRecent(path);
}

Fortb* MDIForm1::gcform(int slot) const {
  // Gives null for a slot number out of range, for a slot without a window and for a window that
  // is not a Fortb, so callers test the result instead of the number.
  if (slot < 0 || slot >= kSlotCount) return nullptr;
  return qobject_cast<Fortb*>(app().gcform[static_cast<size_t>(slot)].data());
}

void MDIForm1::makeCurrent(int slot) {
  AppState& state = app();
  // Slots out of range or not taken are ignored, leaving the current document as it is.
  if (slot < 0 || slot >= kSlotCount || !state.slot(slot).isTaken()) return;
  // Activation comes first, so the steps after it work with this slot as the current one.
  SlotTable(state).activate(slot);
  showDocumentTotal(slot);
  // The tools are those of the page this document shows, not of the document current before.
  if (Fortb* w = gcform(slot)) w->applyPageTools(w->SSTab1_0->currentIndex());
  const QString library = state.slot(slot).dekmc;
  if (!library.isEmpty()) {
    const QSignalBlocker block(comdek);
    // The box only selects a name found in its list; an unknown library leaves the selection
    // unchanged.
    comdek->setCurrentText(library);
  }
}

void MDIForm1::listDocuments(QMenu& menu) {
  // This property marks the entries added here, so a rebuild removes them and leaves the menu's
  // fixed entries in place.
  const char* entry = "documentEntry";
  for (QAction* a : menu.actions()) {
    if (!a->property(entry).toBool()) continue;
    menu.removeAction(a);
    a->deleteLater();
  }
  int n = 0;
  for (QMdiSubWindow* w : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
    // The number serves as the mnemonic: the third window gets "&3 title". The title is inserted
    // last, so a "%1" inside it is not replaced.
    QAction* a = menu.addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
    a->setProperty(entry, true);
    a->setCheckable(true);
    a->setChecked(w == mdiArea->activeSubWindow());
    // The entry outlives the opening of the menu, so it holds a guarded pointer and does nothing
    // once its window is gone.
    connect(a, &QAction::triggered, this, [this, window = QPointer<QMdiSubWindow>(w)] {
      if (window) mdiArea->setActiveSubWindow(window);
    });
  }
}

void MDIForm1::showDocumentTotal(int slot) {
  // Stays empty if the database is closed, the stored total is not numeric or the query fails. The
  // empty text is still set at the end, so the total of the previous document does not remain on
  // display.
  QString shown;
  const DocSlot& doc = app().slot(slot);
  try {
    if (doc.gcdb.isOpen()) {
      const QVariant total = doc.gcdb.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE bl = 'zzj' AND sy = ?"), {doc.dqsy});
      if (isNumeric(total)) shown = calc::statusText(val(total), doc.xsfmt);
    }
  } catch (const store::StoreError&) {
    // A document whose information cannot be read shows no total.
  }
  setTotalText(shown);
}

void MDIForm1::subWindowActivated(QMdiSubWindow* window) {
  // Qt also sends this signal with null when no window is active; arrangezc() sets arranging_ so
  // that minimising does not change the current document.
  if (arranging_ || !window) return;
  if (auto* doc = qobject_cast<Fortb*>(window->widget())) {
    // Puts dqk outside the range 1 to 3 that stands for a library window.
    app().dqk = 0;
    makeCurrent(doc->slot());
  }
}

void MDIForm1::lastDocumentClosed() {
  setTotalText(QString());
  // Tag holds "close" while the tools are switched off and is then put back. After an ordinary
  // closing it ends up empty and Timer2 only cleans up the work copies; during closeEvent() it
  // stays "close" and Timer2 goes on to end the program.
  const QString previous = Tag;
  Tag = QStringLiteral("close");
  closecd(1, false);
  Tag = previous == QLatin1String("close") ? previous : QString();
  Timer2->start();
}

QList<QMdiSubWindow*> MDIForm1::arrangeableWindows() const {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
    // Hidden and minimised windows take no share of the area when tiling.
    if (w->isVisible() && !w->isMinimized()) windows << w;
  }
  return windows;
}

void MDIForm1::arrangess() {
  const QList<QMdiSubWindow*> windows = arrangeableWindows();
  if (windows.isEmpty()) return;
  const QRect area = mdiArea->viewport()->rect();
  // Whole pixels only: three windows in a height of 700 get 233 each, at 0, 233 and 466, and one
  // pixel stays free at the bottom. The empty list is ruled out above, so there is no division by
  // zero.
  const int h = area.height() / static_cast<int>(windows.size());
  for (int i = 0; i < windows.size(); ++i) {
    windows[i]->showNormal();
    windows[i]->setGeometry(0, i * h, area.width(), h);
  }
}

void MDIForm1::arrangezy() {
  const QList<QMdiSubWindow*> windows = arrangeableWindows();
  if (windows.isEmpty()) return;
  const QRect area = mdiArea->viewport()->rect();
  const int w = area.width() / static_cast<int>(windows.size());
  for (int i = 0; i < windows.size(); ++i) {
    // A maximised window has to leave that state before it can take its share of the area.
    windows[i]->showNormal();
    windows[i]->setGeometry(i * w, 0, w, area.height());
  }
}

void MDIForm1::arrangecd() { mdiArea->cascadeSubWindows(); }

void MDIForm1::arrangezc() {
  AppState& state = app();
  arranging_ = true;
  // Goes from the highest slot down, minimising each window. The last entry of the list read again
  // below is the lowest open slot, and that document becomes current: with slots 4, 2 and 1 open,
  // it is 1.
  for (const int s : SlotTable(state).openSlotsDescending()) {
    state.dqgc = s;
    if (Fortb* w = gcform(s); w && w->frame()) w->frame()->showMinimized();
  }
  arranging_ = false;
  if (const QList<int> open = SlotTable(state).openSlotsDescending(); !open.isEmpty()) makeCurrent(open.last());
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event) {
  // A click on the empty client area: a current document whose window is hidden stops being current.
  if (watched == mdiArea->viewport() && event->type() == QEvent::MouseButtonPress) {
    AppState& state = app();
    if (state.dqgc) {
      Fortb* w = gcform(*state.dqgc);
      if (!w || !w->isVisible()) state.dqgc.reset();
    }
  }
  // The click is only observed; it is passed on for normal handling.
  return QMainWindow::eventFilter(watched, event);
}

// ---- Timers -----------------------------------------------------------------------------------

void MDIForm1::Timer1_Timer() {
  AppState& state = app();
  // The timer fires twice a second, but the clock decides from the minute when a run is due. dqgc
  // is dereferenced below, so tick() must give false when told that no document is current.
  if (!rowOrderClock_.tick(QTime::currentTime().minute(), state.dqgc.has_value())) return;
  DocSlot* doc = state.current();
  Fortb* w = gcform(*state.dqgc);
  if (!doc || doc->gcfile.isEmpty() || !w || !w->estimateRowIds || !doc->gcdb.isOpen()) return;
  // No value means that the row order cannot be given at the moment, and nothing is stored.
  const std::optional<QList<qint64>> ids = w->estimateRowIds();
  if (!ids) return;
  try {
    document::storeRowOrder(doc->gcdb, *ids);
  } catch (const store::StoreError&) {
    // The row order is stored again at the next run; nothing of the document is lost.
  }
}

void MDIForm1::Timer2_Timer() {
  // Stopped at once, so each start gives a single run.
  Timer2->stop();
  app().workcopies.cleanup();
  // An empty Tag means that only a document was closed and the program goes on.
  if (Tag.isEmpty()) return;
  // The program is closing: the tool windows go, then the main window.
  if (projectManager_) projectManager_->unload();
  if (splash_) splash_->close();
  // Must be set before close(), because closeEvent() accepts the event only with this flag and
  // would otherwise begin the first pass again.
  finishing_ = true;
  close();
  emit ended();
}

// ---- Start-up and shutdown --------------------------------------------------------------------

void MDIForm1::loadProjectManager(bool commandLineGiven) {
  if (projectManager_) projectManager_->load(commandLineGiven);
}

void MDIForm1::handleCommandLine(const CommandLine& commandLine) {
  switch (commandLine.kind) {
    case CommandLine::Kind::Project: {
      // A project open in another running program (or a namesake's copy) ends this one.
      if (commandLineRefuses(commandLine.path)) {
        QMessageBox::warning(this, caption(), document::inUseMessage(getfname(commandLine.path)));
        emit ended();
        return;
      }
      // The manager window is hidden before the project is opened, so it does not stand in front
      // of the document.
      if (projectManager_) projectManager_->hideWindow();
      openProjectFile(commandLine.path);
      return;
    }
    case CommandLine::Kind::Takeoff:
      if (takeoffImporter_) {
        zhwj(commandLine.path, commandLine.takeoffKind);
        return;
      }
      // No takeoff import yet: the user is told so and starts from the project manager instead of
      // an empty window.
      QMessageBox::information(this, caption(), takeoffUnavailableMessage(commandLine.path));
      // The manager is offered only if no document is current and it is not on screen already.
      if (!app().dqgc && projectManager_ && !projectManager_->isShown()) projectManager_->showModal(this);
      return;
    case CommandLine::Kind::None:
      if (!app().dqgc && projectManager_ && !projectManager_->isShown()) projectManager_->showModal(this);
      return;
  }
}

void MDIForm1::zhwj(const QString& path, std::optional<int> kind) {
  if (takeoffImporter_) takeoffImporter_(path, kind);
}

void MDIForm1::setProjectManager(ProjectManager* manager) { projectManager_ = manager; }

void MDIForm1::setTakeoffImporter(std::function<void(const QString&, std::optional<int>)> importer) {
  takeoffImporter_ = std::move(importer);
}

void MDIForm1::closeEvent(QCloseEvent* event) {
  // Second pass, reached from Timer2 after all documents have gone.
  if (finishing_) {
    event->accept();
    return;
  }
  AppState& state = app();
  Tag = QStringLiteral("close");
  bool refused = false;
  // First pass: each slot with a file is made current and its window unloaded, from the highest
  // slot down. A slot without a window is released directly.
  for (int s = kSlotCount - 1; s >= 0; --s) {
    if (state.slot(s).gcfile.isEmpty()) continue;
    state.dqgc = s;
    if (Fortb* w = gcform(s)) {
      w->unload();
    } else if (SlotTable(state).release()) {
      lastDocumentClosed();
    }
    // A file name still in the slot after unloading means that this document did not close. The
    // loop goes on with the others, but the program stays open.
    if (!state.slot(s).gcfile.isEmpty()) refused = true;
  }
  // The window must not close in this pass in either case; Timer2 closes it later, once control is
  // back in the event loop.
  event->ignore();
  if (refused) {
    // Without "close" in Tag, a Timer2 run already started by lastDocumentClosed() only cleans up
    // and does not end the program.
    Tag.clear();
    return;
  }
  Tag = QStringLiteral("close");
  Timer2->start();
}

void MDIForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Widens the progress bar once, when the window first exceeds 13000 twips, 866 pixels at 96 dpi;
  // it goes from 160 to 266 pixels and keeps that width if the window shrinks. PrgBar1 is tested
  // because it is made only in buildBands().
  if (!progressWidened_ && PrgBar1 && width() > twips(this, 13000)) {
    PrgBar1->setFixedWidth(twips(this, 4000));
    progressWidened_ = true;
  }
}

}  // namespace ostrel
