// The project manager's folder tab (现存) and recent tab (最新), and the opening of a project file
// through its working copy.

#include "shell/ui/projectmanager/projectmanager.h"

#include "shell/appstate.h"
#include "base/compute.h"
#include "base/ui/foldertree.h"
#include "base/programfolder.h"
#include "shell/manager/projectfolder.h"
#include "shell/manager/recentlist.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/openproject.h"
#include "shell/ui/projectmanager/projectnamedialogs.h"
#include "store/fileerrors.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel {

namespace {

AppState& app() { return AppState::instance(); }

// The File menu has the tools file1 to file4 for recent projects; loadfilelist fills or hides each
// of them.
constexpr int kRecentTools = 4;
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Both file tables share these four columns. In the recent table the last one holds the full path,
// which openSelected reads back, so the column order matters beyond display.
QTreeWidget* fileList(QWidget* parent, const QString& name) {
  auto* list = new QTreeWidget(parent);
  list->setObjectName(name);
  list->setRootIsDecorated(false);
  list->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("日期"), QStringLiteral("备注")});
  list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  return list;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& tip) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  return b;
}

// Callers append a file name directly to the result, so D:/jobs becomes D:/jobs/ and D:/jobs/
// stays as it is. An empty folder stays empty rather than turning into the root.
QString withSlash(QString folder) {
  folder = normalizePath(folder);
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

bool confirm(QWidget* owner, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box(icon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Yes | QMessageBox::No, owner);
  // Closing the box in any way other than Yes counts as a refusal.
  return box.exec() == QMessageBox::Yes;
}

}  // namespace

void Frmxd::buildFolderTab(QWidget* page) {
  auto* layout = new QGridLayout(page);
  Drive1 = new QComboBox(page);
  Drive1->setObjectName(QStringLiteral("Drive1"));
  for (const QFileInfo& drive : QDir::drives()) Drive1->addItem(drive.absoluteFilePath());
  dirs_ = folderTreeModel(this);
  // Drives are added to the filter the shared model already has, and the empty root path makes the
  // tree start above the single drives.
  dirs_->setFilter(dirs_->filter() | QDir::Drives);
  dirs_->setRootPath(QString());
  Dir1 = new QTreeView(page);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  Dir1->setModel(dirs_);
  for (int c = 1; c < dirs_->columnCount(); ++c) Dir1->hideColumn(c);
  Dir1->setHeaderHidden(true);
  ListV1_0 = fileList(page, QStringLiteral("ListV1_0"));
  Combo2 = new QComboBox(page);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  Combo2->setEditable(true);
  // Qt would otherwise insert typed text itself; the return handler below adds it, and only when
  // it is not in the box yet.
  Combo2->setInsertPolicy(QComboBox::NoInsert);
  Command1_0 = button(page, QStringLiteral("Command1_0"), QStringLiteral("新建(&N)"), QStringLiteral("新建文件夹"));
  Command1_1 = button(page, QStringLiteral("Command1_1"), QStringLiteral("删除(&D)"), QStringLiteral("删除文件夹或文件"));
  Command1_2 = button(page, QStringLiteral("Command1_2"), QStringLiteral("更名(&R)"), QStringLiteral("文件夹或文件更名"));
  Command1_4 = button(page, QStringLiteral("Command1_4"), QStringLiteral("复制(&C)"), QStringLiteral("复制工程"));

  auto* left = new QVBoxLayout;
  left->addWidget(Drive1);
  left->addWidget(Dir1, 1);
  layout->addLayout(left, 0, 0, 2, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("文件位置:"), page));
  top->addWidget(Combo2, 1);
  layout->addLayout(top, 0, 1);
  layout->addWidget(ListV1_0, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {Command1_0, Command1_1, Command1_2, Command1_4}) buttons->addWidget(b);
  layout->addLayout(buttons, 2, 0, 1, 2);
  layout->setColumnStretch(1, 2);
  layout->setColumnStretch(0, 1);

  // Picking a drive just moves the tree. The file list and the folder in Combo2 follow when a
  // folder is clicked.
  connect(Drive1, &QComboBox::activated, this, [this] { Dir1->setCurrentIndex(dirs_->index(Drive1->currentText())); });
  connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    // The last click decides what delete and rename act on: a folder here, a file in the handlers
    // of the two lists.
    folderMarked_ = true;
    listgcfile(dirs_->filePath(index));
  });
  connect(Combo2, &QComboBox::activated, this, [this](int i) { pointAt(Combo2->itemText(i)); });
  connect(Combo2->lineEdit(), &QLineEdit::returnPressed, this, [this] {
    const QString text = Combo2->currentText();
    if (text.isEmpty()) return;
    if (Combo2->findText(text) < 0) Combo2->addItem(text);
    pointAt(text);
  });
  connect(ListV1_0, &QTreeWidget::itemClicked, this, [this] {
    folderMarked_ = false;
    Cmdsd0->setEnabled(true);
  });
  connect(ListV1_0, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // Goes through the OK button rather than calling openSelected, since click does nothing while
    // the button is disabled.
    if (item && !item->text(0).isEmpty()) Cmdsd0->click();
  });
  connect(Command1_0, &QPushButton::clicked, this, &Frmxd::newFolder);
  connect(Command1_1, &QPushButton::clicked, this, &Frmxd::deleteSelected);
  connect(Command1_2, &QPushButton::clicked, this, &Frmxd::renameSelected);
  connect(Command1_4, &QPushButton::clicked, this, &Frmxd::copySelected);
}

void Frmxd::buildRecentTab(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  ListV1_2 = fileList(page, QStringLiteral("ListV1_2"));
  layout->addWidget(ListV1_2);
  connect(ListV1_2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    folderMarked_ = false;
    Cmdsd0->setEnabled(true);
    // The path is often wider than its column, so the clicked row's path becomes the tool tip of
    // the list.
    ListV1_2->setToolTip(item->text(3));
  });
  connect(ListV1_2, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item && !item->text(0).isEmpty()) Cmdsd0->click();
  });
}

// ---- Lists ------------------------------------------------------------------------------------

void Frmxd::loadfilelist() {
  QList<manager::RecentEntry> entries;
  try {
    entries = manager::loadRecent(app().setdb);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), QStringLiteral("最新工程列表不能读取：") + store::userMessage(e));
    // On a read failure the table and the menu keep what they showed before.
    return;
  }
  // An empty answer also leaves the present rows and menu entries standing.
  if (entries.isEmpty()) return;
  ListV1_2->clear();
  for (const manager::RecentEntry& e : entries) {
    // A missing file keeps its row, greyed and without a date, and its size column says that the
    // file does not exist.
    auto* item = new QTreeWidgetItem(ListV1_2, {e.mc, e.missing ? QStringLiteral("文件不存在") : e.size,
                                                e.missing ? QString() : e.modified.toString(kDateFormat), e.path});
    if (e.missing) {
      for (int c = 0; c < 4; ++c) item->setForeground(c, palette().color(QPalette::Disabled, QPalette::Text));
    }
  }
  if (!main_) return;
  // The menu takes its own selection from the entries, so a position in the menu need not match
  // the row in the table.
  const QList<manager::RecentEntry> menu = manager::menuEntries(entries);
  for (int n = 1; n <= kRecentTools; ++n) {
    QAction* tool = main_->tool(QStringLiteral("file%1").arg(n));
    if (!tool) continue;
    // With two menu entries, file1 and file2 get caption and path while file3 and file4 are hidden
    // and disabled. The path is stored as the tool's data because the caption is made for display.
    const bool filled = n <= menu.size();
    if (filled) {
      const QString path = menu.at(n - 1).path;
      tool->setText(manager::menuCaption(n, path));
      tool->setData(path);
    }
    tool->setVisible(filled);
    tool->setEnabled(filled);
  }
}

// Writes the folder into Combo2 as well, and currentFolder reads it from there, so the rows shown
// and the folder the commands act on stay together.
void Frmxd::listgcfile(const QString& folder) {
  if (folder.isEmpty()) return;
  const QString shown = withSlash(folder);
  Combo2->setEditText(shown);
  ListV1_0->clear();
  for (const manager::ProjectFileEntry& e : manager::listgcfile(shown)) {
    // The list owns the new row, and the clear above deletes the rows of the previous folder.
    new QTreeWidgetItem(ListV1_0, {e.name, e.size, e.modified.toString(kDateFormat), QString()});
  }
}

// The text in Combo2 wins over the folder marked in the tree, and the program's own project folder
// is the last resort, so the commands get a folder even on an empty tab.
QString Frmxd::currentFolder() const {
  QString folder = Combo2->currentText();
  if (folder.isEmpty() && Dir1->currentIndex().isValid()) folder = dirs_->filePath(Dir1->currentIndex());
  if (folder.isEmpty()) folder = ProgramFolder::path(QStringLiteral("我的工程文件"));
  return withSlash(folder);
}

void Frmxd::pointAt(const QString& folder) {
  const QString path = normalizePath(folder);
  const QModelIndex index = dirs_->index(path);
  // A folder the model does not know leaves drive and tree where they are, yet is still handed to
  // listgcfile.
  if (index.isValid()) {
    for (int i = 0; i < Drive1->count(); ++i) {
      // The drive is matched as a prefix, so D:/jobs selects D:/. Setting the index from code does
      // not emit activated, so the handler of Drive1 does not run.
      if (path.startsWith(Drive1->itemText(i))) Drive1->setCurrentIndex(i);
    }
    Dir1->setCurrentIndex(index);
    Dir1->scrollTo(index);
  }
  // Needed because setCurrentIndex on the tree does not emit clicked. For the same reason
  // folderMarked_ keeps its value here.
  listgcfile(path);
}

QTreeWidgetItem* Frmxd::selectedFile() const {
  QTreeWidgetItem* item = ListV1_0->currentItem();
  return item && !item->text(0).isEmpty() ? item : nullptr;
}

// ---- Opening ----------------------------------------------------------------------------------

void Frmxd::openSelected() {
  if (SSTab1->currentIndex() == 2) {
    const QTreeWidgetItem* item = ListV1_2->currentItem();
    if (!item || item->text(0).isEmpty()) return;
    // The path is copied out of the row first: a successful opening reloads the recent list, which
    // deletes the rows.
    const QString path = item->text(3);
    hideWindow();
    opengcfile(path);
    return;
  }
  const QTreeWidgetItem* item = selectedFile();
  if (!item) return;
  const QString name = item->text(0);
  const QString folder = currentFolder();
  // The dialog is modal, so it goes away before the opening, whose messages appear over the main
  // window.
  hideWindow();
  // Rows hold the name without its extension, and the folder ends in a slash: D:/jobs/ and A give
  // D:/jobs/A.qzgl.
  opengcfile(folder + name + QStringLiteral(".qzgl"));
}

void Frmxd::opengcfile(const QString& path) {
  if (path.isEmpty() || !main_) return;
  AppState& state = app();
  const QString file = normalizePath(path);
  // The qualifier is required, since this member hides the free function of the same name.
  const OpenedProject opened = ostrel::opengcfile(*main_, file, Check1->isChecked());
  if (opened.status == OpenedProject::Status::Missing) {
    // This may run inside the dialog's own exec, which has to return before a new one can start.
    // The zero timer puts the new showing off until control is back in the event loop.
    QTimer::singleShot(0, this, [this] { showModal(main_); });
    return;
  }
  // Set before recording. recordRecent clears it after its reload; if it returns early, the flag
  // stays and the recent tab reads the list on its next visit.
  recentReload_ = true;
  if (opened.status == OpenedProject::Status::Opened) recordRecent(file);
}

// The list and the File-menu entries follow at once, so every project opened, made or saved under
// a new name is offered there.
void Frmxd::recordRecent(const QString& path) {
  AppState& state = app();
  if (!state.setdb.isOpen()) return;
  try {
    manager::recordRecent(state.setdb, normalizePath(path), saveCounter_);
  } catch (const store::StoreError& e) {
    // The project is already open at this point, so a failed entry in the list is logged and does
    // not interrupt the user.
    qWarning().noquote() << "recent list not written:" << e.message();
    return;
  }
  loadfilelist();
  recentReload_ = false;
}

// ---- File commands ----------------------------------------------------------------------------

void Frmxd::inform(const QString& text, bool warning) {
  if (text.isEmpty()) return;
  if (warning) {
    QMessageBox::warning(this, QGuiApplication::applicationDisplayName(), text);
  } else {
    QMessageBox::information(this, QGuiApplication::applicationDisplayName(), text);
  }
}

void Frmxd::newFolder() {
  Frmnewgc dialog(this);
  const QString name = dialog.ask(QStringLiteral("新建项目"), QString());
  // The name goes on unchecked; the result of manager::newFolder decides between showing the
  // folder and a message.
  afterFolderCommand(manager::newFolder(currentFolder(), name));
}

void Frmxd::afterFolderCommand(const manager::FileCommandResult& r) {
  if (r.ok) {
    // The path in the result is where the tab goes next, also after a deletion, when the folder
    // shown before no longer exists.
    pointAt(r.path);
  } else {
    inform(r.message, r.warning);
  }
}

void Frmxd::deleteSelected() {
  const QString folder = currentFolder();
  if (folderMarked_) {
    if (!confirm(this, QMessageBox::Information, QStringLiteral("是否删除当前项目文件夹？"))) return;
    afterFolderCommand(manager::deleteFolder(folder));
    return;
  }
  QTreeWidgetItem* item = selectedFile();
  if (!item) return;
  const QString name = item->text(0);
  // In a backup folder the deletion cannot be undone, so the question says so and carries a
  // warning icon.
  const bool forGood = manager::isBackupFolder(folder);
  const QString question = forGood ? QStringLiteral("是否完全删除当前[") + name + QStringLiteral("]工程文件,不可恢复？")
                                   : QStringLiteral("是否删除当前[") + name + QStringLiteral("]工程文件？");
  if (!confirm(this, forGood ? QMessageBox::Warning : QMessageBox::Question, question)) return;
  const manager::FileCommandResult r = manager::deleteProjectFile(folder, name);
  if (!r.ok) {
    inform(r.message, r.warning);
    return;
  }
  // Deleting the item also takes its row out of the list, so the folder need not be read again and
  // the other rows stay in place.
  delete item;
  ListV1_0->setFocus();
}

void Frmxd::renameSelected() {
  const QString folder = currentFolder();
  Frmnewgc dialog(this);
  if (folderMarked_) {
    // QDir drops the trailing slash that currentFolder adds, so D:/jobs/A/ gives A.
    const QString old = QDir(folder).dirName();
    // The default project folder keeps its name because currentFolder falls back on it by that
    // name. The test looks at the last part of the path alone, so a folder of this name elsewhere
    // is left as well.
    if (old == QStringLiteral("我的工程文件")) return;
    afterFolderCommand(manager::renameFolder(folder, dialog.ask(QStringLiteral("项目重命名"), old)));
    return;
  }
  QTreeWidgetItem* item = selectedFile();
  if (!item) return;
  const QString old = item->text(0);
  const QString name = dialog.ask(QStringLiteral("文件重命名"), old);
  const manager::FileCommandResult r = manager::renameProjectFile(folder, old, name);
  if (r.ok) {
    // The row must carry the new name at once, since openSelected, delete and copy build the
    // file's path from it.
    item->setText(0, name);
  } else {
    inform(r.message, r.warning);
  }
}

void Frmxd::copySelected() {
  QTreeWidgetItem* item = selectedFile();
  // Made on first use and owned by this window, then reused for later copies.
  if (!copyDialog_) copyDialog_ = new Frmcopy(this);
  if (!copyDialog_->ask()) return;
  const QString folder = currentFolder();
  // Without a selected file an empty name is passed on, and manager::copyProject decides what
  // comes of it.
  const manager::FileCommandResult r = manager::copyProject(folder, item ? item->text(0) : QString(),
                                                            copyDialog_->Text1_0->text().trimmed(), copyDialog_->Text1_1->text().trimmed());
  if (r.ok) {
    // The folder is listed again because the copy may have added a file to it.
    listgcfile(folder);
  } else {
    inform(r.message, r.warning);
  }
}

}  // namespace ostrel
