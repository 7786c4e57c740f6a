/*
 * Shows a project's reports as a checkable tree beside a viewer and runs the commands on them:
 * create, edit, design, delete, print and export. A toolbar button reaches onTool() under its
 * name; a click in the tree reaches loadview(), which loads the template into session_ and lets
 * refresh() generate it for the viewer. Printing and export work through the same session_, part
 * by part, so they replace what it holds. The shared ReportState links the steps: bbpart, the part
 * to generate, is set before the session is asked, and bbys holds the number of parts, 0 for an
 * undivided report.
 */
#include "report/ui/reporttab.h"

#include "base/ui/standardicons.h"
#include "document/projectoption.h"
#include "document/ui/passwordprompt.h"
#include "report/reportstate.h"
#include "report/shownreport.h"
#include "report/ui/supplementaryitempicker.h"
#include "report/ui/designer/reportdesigner.h"
#include "report/ui/headerfooterdialog.h"
#include "report/template/reportscheme.h"
#include "shell/appstate.h"
#include "report/layout/layout.h"
#include "report/data/recordfetch.h"
#include "report/data/reportparameters.h"
#include "report/output/render.h"
#include "report/output/reportoutput.h"
#include "report/richtext/richpage.h"
#include "report/template/reporttree.h"
#include "report/template/templatejson.h"
#include "report/template/templatelookup.h"
#include "report/output/xlsxexport.h"
#include "report/ui/printdialog.h"
#include "report/ui/reportviewer.h"
#include "base/compute.h"
#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "store/fileerrors.h"
#include "base/ui/workprogress.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>

namespace ostrel::report {

namespace {

// Data kept on column 0 of a tree item: nodeItem() writes all three, and rowidOf(), isFolder() and
// setIcon() read them. The row id ties the item to its database row.
constexpr int kRowidRole = Qt::UserRole;
constexpr int kFolderRole = Qt::UserRole + 1;
constexpr int kDesignRole = Qt::UserRole + 2;

QString caption() { return QGuiApplication::applicationDisplayName(); }

// Counts from 1: a top-level item is 1, its child 2, its grandchild 3. acceptFrmnew() uses this to
// limit how deep a report is nested.
int levelOf(const QTreeWidgetItem* item) {
  int level = 1;
  for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++level;
  return level;
}

// The text of a failure while a report was generated or written.
QString failureText(const std::exception& e) { return store::userMessage(e); }

// The wait cursor while reports are generated, restored however the generation ends.
class WaitCursor {
 public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore; copying is
  // deleted because a copy would restore twice.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// Inserts item right after sibling, under the same parent.
void insertAfter(QTreeWidget* tree, QTreeWidgetItem* sibling, QTreeWidgetItem* item) {
  if (QTreeWidgetItem* parent = sibling->parent()) {
    parent->insertChild(parent->indexOfChild(sibling) + 1, item);
  } else {
    tree->insertTopLevelItem(tree->indexOfTopLevelItem(sibling) + 1, item);
  }
}

}  // namespace

ReportTab::ReportTab(int slot, QWidget* parent)
    : QWidget(parent),
      session_(AppState::instance(), slot),
      bar_(new QToolBar(this)),
      splitter_(new QSplitter(Qt::Horizontal, this)),
      tree_(new QTreeWidget(splitter_)),
      viewer_(new ReportViewer(splitter_)),
      pageLabel_(new QLabel(this)) {
  setObjectName(QStringLiteral("ReportTab"));
  buildToolBar();

  tree_->setObjectName(QStringLiteral("Tree1_6"));
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({220, 780});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar_);
  layout->addWidget(splitter_, 1);

  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    reportState(doc()).bbreload = 1;
    session_.forgetChoices();
    loadview(1, item->text(0));
  });
  connect(tree_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    reportState(doc()).bbreload = 1;
    session_.forgetChoices();
    loadview(1, item->text(0));
  });
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { setIcon(item); });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { setIcon(item); });
  connect(viewer_, &ReportViewer::pageChanged, this, &ReportTab::showPageNumber);

  reportState(doc()).buta3 = false;

  FeedHooks hooks;
  hooks.chooseAuditFile = [this] {
    const QString path = xzwj(QString(), QStringLiteral("1"), ProgramFolder::path(QStringLiteral("我的工程文件")),
                                       QStringLiteral("选择审核的工程文件"), QStringLiteral("造价文件|*.qzgl|"), QStringLiteral("qzgl"),
                                       QStringLiteral("qzgl"));
    // The compared project is read only once its password, when it has one, was typed.
    return path.isEmpty() || askFilePassword(window(), path) ? path : QString();
  };
  hooks.chooseSupplementarySubItem = [this](const QStringList& entries) { return Frmbcde::pick(window(), entries); };
  hooks.watchQuery = [this]() -> std::function<bool(qint64)> {
    // During a print or export run OutputRun fills outputQueryWatch_, so a query is watched by the
    // run's own progress function; outside a run the query gets a watch of its own.
    if (outputQueryWatch_) return outputQueryWatch_;
    return workProgress(window(), QStringLiteral("正在读取报表数据……"), QStringLiteral("报表"));
  };
  hooks.progress = [this](int value, int maximum) {
    if (progress) progress(value, maximum);
  };
  installReportData(session_, std::move(hooks));
  // openFile is called without a test and so has to hold a function. chooseFolder and watchOutput
  // are tested first: an empty one means that no folder is chosen, or that the run cannot be
  // cancelled.
  openFile = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  chooseFolder = [this](const QString& title, const QString& proposed) {
    return QFileDialog::getExistingDirectory(window(), title, proposed);
  };
  watchOutput = [this](const QString& text) { return countedWorkProgress(window(), text, QStringLiteral("报表")); };
}

ReportTab::~ReportTab() = default;

QString ReportTab::exportFolder() {
  if (!lastExportFolder_.isEmpty() && QFileInfo(lastExportFolder_).isDir()) return lastExportFolder_;
  // Beside the project file, where the user keeps the project.
  const QString project = session_.doc().gcfile;
  if (!project.isEmpty() && QFileInfo(project).absoluteDir().exists()) return QFileInfo(project).absolutePath();
  return ProgramFolder::path(QStringLiteral("我的工程文件"));
}

// The name is the action's key throughout: it is the object name, the key in tools_, and what
// onTool() compares. Only triggered is connected, which setChecked() does not emit, so the code
// can set a checkable button without running its command.
QAction* ReportTab::addTool(const char* name, const char* text, const char* tip, int icon, bool checkable) {
  auto* action = bar_->addAction(QString::fromUtf8(text));
  const QString toolName = QString::fromLatin1(name);
  action->setObjectName(toolName);
  action->setToolTip(QString::fromUtf8(tip));
  if (icon >= 0) action->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
  action->setCheckable(checkable);
  connect(action, &QAction::triggered, this, [this, toolName] { onTool(toolName); });
  tools_.insert(toolName, action);
  return action;
}

void ReportTab::buildToolBar() {
  bar_->setObjectName(QStringLiteral("ABar1_3"));
  bar_->setWindowTitle(QStringLiteral("报表"));
  bar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  addTool("butwjj", "新建文件夹", "新建文件夹", QStyle::SP_FileDialogNewFolder);
  addTool("butnew", "新建", "新建报表文件", QStyle::SP_FileIcon);
  addTool("butdelete", "删除报表", "删除报表", QStyle::SP_TrashIcon);
  addTool("butsave", "", "另存报表文件", QStyle::SP_DialogSaveButton);
  addTool("butname", "报表属性", "报表属性", QStyle::SP_FileDialogInfoView);
  bar_->addSeparator();
  addTool("butdkfa", "", "打开报表方案", QStyle::SP_DirOpenIcon);
  addTool("butbcfa", "", "另存报表方案", QStyle::SP_DriveHDIcon);
  bar_->addSeparator();
  addTool("butprint", "打印", "打印报表", QStyle::SP_DialogYesButton);
  addTool("butexcel", "EXCEL", "导出Excel", QStyle::SP_FileDialogContentsView);
  addTool("butpdf", "PDF", "导出PDF文件", QStyle::SP_DriveFDIcon);
  // butparts has no branch in onTool(): its checked state is read by exportCommand() when an
  // export runs.
  addTool("butparts", "分部分", "导出时每部分一个文件", -1, true);
  addTool("butset", "设计", "设计报表", QStyle::SP_FileDialogDetailedView);
  bar_->addSeparator();
  addTool("butck", "目录", "全显示", QStyle::SP_FileDialogListView, true);
  addTool("butbig", "放大", "放大显示", -1);
  addTool("butsmall", "缩小", "缩小显示", -1);
  addTool("butup", "上页", "上一页", QStyle::SP_ArrowUp);
  addTool("butnext", "下页", "下一页", QStyle::SP_ArrowDown);
  addTool("butline", "加粗", "表格加粗", -1, true);
  addTool("butblank", "空行", "不满页自动追加空行", -1, true);
  addTool("butym", "页眉", "设置页脚及页眉", -1);
  addTool("buta3", "A3", "切换为A3纸", -1, true);
  bar_->addSeparator();
  pageLabel_->setObjectName(QStringLiteral("pageLabel"));
  bar_->addWidget(pageLabel_);
}

// The dialog is made at first use and then kept, so its fields outlive one use; the accept
// callback is set once, here.
Frmnew* ReportTab::frmnew() {
  if (!frmnew_) {
    frmnew_ = new Frmnew(this);
    frmnew_->accept = [this] { return acceptFrmnew(); };
  }
  return frmnew_;
}

bool ReportTab::toolClick(const QString& name) {
  QAction* action = tool(name);
  if (!action) return false;
  // trigger() flips a checkable action before emitting, so onTool() sees the same state as after a
  // mouse click.
  action->trigger();
  return true;
}

void ReportTab::onTool(const QString& name) {
  DocSlot& d = doc();
  if (name == QLatin1String("butwjj")) {
    openFrmnew(Frmnew::Mode::NewFolder);
  } else if (name == QLatin1String("butnew")) {
    openFrmnew(Frmnew::Mode::NewReport);
  } else if (name == QLatin1String("butname")) {
    openFrmnew(Frmnew::Mode::Properties);
  } else if (name == QLatin1String("butdelete")) {
    deleteSelected();
  } else if (name == QLatin1String("butsave")) {
    saveTemplate();
  } else if (name == QLatin1String("butprint") || name == QLatin1String("butexcel") || name == QLatin1String("butpdf")) {
    // Store errors that are not a stop by the user, and other standard exceptions, leave
    // printCommand() and exportCommand() and are told here. Their print job, run and cursor
    // objects have been unwound by then.
    try {
      if (name == QLatin1String("butprint")) {
        printCommand();
      } else {
        exportCommand(name == QLatin1String("butexcel"));
      }
    } catch (const std::exception& e) {
      QMessageBox::warning(this, caption(), failureText(e));
    }
  } else if (name == QLatin1String("butset")) {
    design();
  } else if (name == QLatin1String("butym")) {
    headerFooter();
  } else if (name == QLatin1String("butbcfa")) {
    saveScheme();
  } else if (name == QLatin1String("butdkfa")) {
    openScheme();
  } else if (name == QLatin1String("butck")) {
    toggleTree();
  } else if (name == QLatin1String("butbig")) {
    viewer_->zoomIn();
  } else if (name == QLatin1String("butsmall")) {
    viewer_->zoomOut();
  } else if (name == QLatin1String("butup")) {
    stepPart(-1);
  } else if (name == QLatin1String("butnext")) {
    stepPart(1);
  } else if (name == QLatin1String("butline") || name == QLatin1String("butblank") || name == QLatin1String("buta3")) {
    // The clicked button has already flipped, so all three states are copied from the buttons and
    // the current report is loaded again to show them.
    reportState(d).butline = tool(QStringLiteral("butline"))->isChecked();
    reportState(d).butblank = tool(QStringLiteral("butblank"))->isChecked();
    reportState(d).buta3 = tool(QStringLiteral("buta3"))->isChecked();
    if (QTreeWidgetItem* item = tree_->currentItem()) loadview(1, item->text(0));
  }
}

// Selecting an item in loadbb() emits neither itemClicked nor itemActivated, so the viewer stays
// empty after this until showSelected() or a click loads a report.
void ReportTab::openDocument() {
  viewer_->clear();
  applyOptionSwitches();
  loadbb();
}

void ReportTab::applyOptionSwitches() {
  followReportSettings(doc());
  const ReportState& state = reportState(doc());
  tool(QStringLiteral("butline"))->setChecked(state.butline);
  tool(QStringLiteral("butblank"))->setChecked(state.butblank);
  tool(QStringLiteral("buta3"))->setChecked(state.buta3);
}

qint64 ReportTab::rowidOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kRowidRole).toLongLong() : 0;
}

bool ReportTab::isFolder(const QTreeWidgetItem* item) { return item && item->data(0, kFolderRole).toBool(); }

void ReportTab::setIcon(QTreeWidgetItem* item) {
  QStyle::StandardPixmap icon = QStyle::SP_FileIcon;
  if (isFolder(item)) {
    icon = item->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon;
  } else if (item->data(0, kDesignRole).toBool()) {
    icon = QStyle::SP_FileDialogDetailedView;
  }
  item->setIcon(0, sharedStandardIcon(this, icon));
}

namespace {

QTreeWidgetItem* nodeItem(const ReportRow& row) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, row.mc);
  item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
  item->setCheckState(0, Qt::Unchecked);
  item->setData(0, kRowidRole, row.rowid);
  item->setData(0, kFolderRole, row.isFolder());
  item->setData(0, kDesignRole, row.hasDesign());
  return item;
}

}  // namespace

void ReportTab::loadbb() {
  tree_->clear();
  QList<ReportNode> nodes;
  try {
    nodes = loadReportTree(doc().gcdb, doc().zblx.value_or(-1));
  } catch (const store::StoreError&) {
    // A project without a readable report table shows an empty tree.
  }
  QList<QTreeWidgetItem*> items;
  // node.parent is an index into the same list, so a parent has to come before its children: for
  // nodes with parents -1, 0, 0 the first goes to the top level and both others find it in
  // items[0].
  for (const ReportNode& node : nodes) {
    QTreeWidgetItem* item = nodeItem(node.row);
    if (node.parent < 0) {
      tree_->addTopLevelItem(item);
    } else {
      items[node.parent]->addChild(item);
    }
    items.append(item);
  }
  {
    // Icons are set below for every item; changing one from the expansion signal while the view
    // lays itself out re-enters that layout.
    const QSignalBlocker quiet(tree_);
    tree_->expandAll();
  }
  for (QTreeWidgetItem* item : items) setIcon(item);
  const int selected = initialSelection(nodes);
  if (selected >= 0) tree_->setCurrentItem(items[selected]);
}

void ReportTab::showSelected() {
  reportState(doc()).bbreload = 1;
  if (QTreeWidgetItem* item = tree_->currentItem()) loadview(1, item->text(0));
}

// Loads the report of that name, but does nothing for a folder or without a selection. Mode 1
// tells a failure and then offers the properties; mode 0, used after Frmnew was accepted, stays
// quiet, so that a path that still fails does not open the dialog again and again.
void ReportTab::loadview(int mode, const QString& name) {
  QTreeWidgetItem* selected = tree_->currentItem();
  if (!selected || isFolder(selected)) return;
  ReportSession::LoadResult result;
  try {
    result = session_.load(name);
  } catch (const store::StoreError& e) {
    result.status = ReportSession::LoadStatus::Unreadable;
    result.error = store::userMessage(e);
  }
  bool told = false;
  switch (result.status) {
    case ReportSession::LoadStatus::Loaded:
    case ReportSession::LoadStatus::NoRow:
      refresh();
      break;
    case ReportSession::LoadStatus::NotFound:
      if (mode == 1) {
        QMessageBox::information(this, caption(), QStringLiteral("没有发现报表文件,请选择[报表属性]设置报表"));
        told = true;
      }
      break;
    case ReportSession::LoadStatus::Unreadable:
      if (mode == 1) {
        QMessageBox::warning(this, caption(), result.error);
        told = true;
      }
      break;
  }
  // This has to come before openFrmnew(): accepting that dialog runs loadview(0), which enables
  // butsave again, and setting it afterwards would undo that.
  tool(QStringLiteral("butsave"))->setEnabled(!told);
  if (told) openFrmnew(Frmnew::Mode::Properties);
}

void ReportTab::refresh() {
  if (!session_.hasTemplate()) {
    viewer_->clear();
    return;
  }
  QString error;
  try {
    const WaitCursor wait;
    viewer_->setReport(session_.generate());
  } catch (const std::exception& e) {
    error = failureText(e);
  }
  if (!error.isEmpty()) QMessageBox::warning(this, caption(), error);
}

void ReportTab::openFrmnew(Frmnew::Mode mode) {
  Frmnew* dialog = frmnew();
  if (mode == Frmnew::Mode::Properties) {
    std::optional<ReportRow> row;
    try {
      // The values come from the database and not from the tree, which holds neither path nor
      // note. When no row is found the dialog does not open.
      row = reportRow(doc().gcdb, rowidOf(tree_->currentItem()));
    } catch (const store::StoreError& e) {
      QMessageBox::warning(this, caption(), store::userMessage(e));
      return;
    }
    if (!row) return;
    dialog->prepareProperties(row->mc, row->path, row->note);
  } else {
    dialog->prepareNew(mode, doc().zblx.value_or(0));
  }
  const int answer = dialog->exec();
  setFocus();
  if (answer != QDialog::Accepted) return;
  // The current item is still the one selected before: a newly created item is added to the tree
  // without being made current.
  reportState(doc()).bbreload = 1;
  if (QTreeWidgetItem* item = tree_->currentItem()) loadview(0, item->text(0));
}

// Stores the entries of Frmnew when OK is pressed; true closes the dialog, false keeps it open
// with the entries. The tree is changed only after the database calls have succeeded, so a
// StoreError leaves both the tree and the dialog as they were.
bool ReportTab::acceptFrmnew() {
  Frmnew* dialog = frmnew();
  QTreeWidgetItem* selected = tree_->currentItem();
  const store::Database& db = doc().gcdb;
  try {
    if (!dialog->isNewMode()) {
      // Nothing is left to edit when the selection or its row is gone, so the dialog closes
      // without storing; an empty name keeps it open.
      if (!selected) return true;
      if (!reportRow(db, rowidOf(selected))) return true;
      if (dialog->name().isEmpty()) return false;
      updateReport(db, rowidOf(selected), dialog->name(), dialog->templatePath(), dialog->kindText(), dialog->note());
      selected->setText(0, dialog->name());
      selected->setData(0, kDesignRole, false);
      setIcon(selected);
      return true;
    }
    if (!selected) return false;
    NewReport report;
    report.item = dialog->isFolderMode() ? NewItem::Folder : NewItem::Report;
    report.name = dialog->name();
    report.path = dialog->templatePath();
    report.kindText = dialog->kindText();
    report.note = dialog->note();
    const CreateResult result = createReport(db, doc().zblx.value_or(0), rowidOf(selected), report);
    if (result.status == CreateResult::Exists) {
      QMessageBox::warning(dialog, caption(), QStringLiteral("新建[") + report.name + QStringLiteral("],已经存在！"));
      return false;
    }
    if (result.status != CreateResult::Created) return false;
    const std::optional<ReportRow> row = reportRow(db, result.rowid);
    if (!row) return false;
    QTreeWidgetItem* item = nodeItem(*row);
    // A report goes inside the selected folder at level 1 or 2. With a folder at level 3, with a
    // report selected, or for a new folder, the item becomes the next sibling instead, so a level
    // 3 folder gets no children here.
    if (report.item == NewItem::Report && isFolder(selected) && levelOf(selected) < 3) {
      selected->addChild(item);
      selected->setExpanded(true);
    } else {
      insertAfter(tree_, selected, item);
    }
    setIcon(item);
    return true;
  } catch (const store::StoreError& e) {
    QMessageBox::warning(dialog, caption(), store::userMessage(e));
    return false;
  }
}

void ReportTab::deleteSelected() {
  QTreeWidgetItem* selected = tree_->currentItem();
  if (!selected) return;
  const store::Database& db = doc().gcdb;
  try {
    const std::optional<ReportRow> row = reportRow(db, rowidOf(selected));
    if (!row) return;
    if (QMessageBox::question(this, caption(), QStringLiteral("是否删除当前[") + row->mc + QStringLiteral("]报表文件？"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
      return;
    }
    deleteReport(db, row->rowid);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), store::userMessage(e));
    return;
  }
  // Done only after the row was deleted: this takes the item and its children out of the tree, and
  // the report that becomes current, if there is one, is then loaded.
  delete selected;
  if (QTreeWidgetItem* item = tree_->currentItem()) loadview(1, item->text(0));
}

void ReportTab::saveTemplate() {
  QString name = reportState(doc()).bbfile;
  if (!fileexist(name)) {
    name = tree_->currentItem() ? tree_->currentItem()->text(0) : QString();
  }
  const QString path = xzwj(name, QStringLiteral("0"), templateFolder(), QStringLiteral("另存当前报表"),
                                     QStringLiteral("报表文件|*.glbb|"), QStringLiteral("glbb"), QStringLiteral("glbb"));
  if (path.isEmpty()) return;
  QString error;
  if (!saveTemplateFile(session_.loadedTemplate(), path, &error)) QMessageBox::warning(this, caption(), error);
}

// Prepares the designer for the selected report but does not run it. A null result means that no
// report was selected or that the user has already been told why it cannot be designed.
Frmbbsj* ReportTab::openDesigner() {
  QTreeWidgetItem* selected = tree_->currentItem();
  if (!selected || isFolder(selected)) return nullptr;
  const QString name = selected->text(0);
  // The report as stored (its design or its template file); a report without either is designed
  // from the template the viewer holds.
  Template tpl = session_.loadedTemplate();
  try {
    const TemplateSource source = findTemplate(doc().gcdb, name);
    QString error;
    std::optional<Template> found;
    // The assignment inside the test runs only for a stored design; when it cannot be read, the
    // error is wrapped with the report's name and ends in the warning below instead of falling
    // back to the loaded template.
    if (source.kind == TemplateSource::Stored && !(found = templateFromJson(source.design.toUtf8(), &error))) {
      error = QStringLiteral("报表[%1]不能使用：%2").arg(name, error);
    }
    if (source.kind == TemplateSource::File) found = loadTemplateFile(source.file, &error);
    if (found) {
      tpl = std::move(*found);
    } else if (!error.isEmpty()) {
      QMessageBox::warning(this, caption(), error);
      return nullptr;
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), store::userMessage(e));
    return nullptr;
  }
  if (showsRichPage(tpl.grid.querySql)) {
    // The page's text is the project's own; a design would only show an empty box.
    QMessageBox::information(this, caption(), QStringLiteral("[") + name + QStringLiteral("]是基本信息中的文字页面，请在“基本信息”中选中该页编辑。"));
    return nullptr;
  }
  // The designer offers the parameters the report is given when it is shown.
  try {
    setbbcs(tpl, doc().gcdb, doc().dqsy, doc().settings.bzyj);
  } catch (const store::StoreError&) {
    // The template's own parameters are offered then.
  }
  // Owned by the window and deleted when it closes, so the pointer must not be used after exec()
  // returns.
  auto* designer = new Frmbbsj(doc().gcdb, name, std::move(tpl), window());
  designer->setAttribute(Qt::WA_DeleteOnClose);
  designer->preview = [this, designer](const Template& edited) {
    // The edited report generated for the project, shown over the designer; nothing is stored.
    session_.setTemplate(edited);
    reportState(doc()).bbreload = 1;
    QDialog shown(designer);
    shown.setObjectName(QStringLiteral("designPreview"));
    shown.setWindowTitle(QStringLiteral("预览"));
    shown.resize(designer->size());
    auto* viewer = new ReportViewer(&shown);
    auto* layout = new QVBoxLayout(&shown);
    layout->addWidget(viewer);
    try {
      const WaitCursor wait;
      viewer->setReport(session_.generate());
    } catch (const std::exception& e) {
      QMessageBox::warning(designer, caption(), failureText(e));
      return;
    }
    shown.exec();
  };
  // Runs whether the designer is accepted or rejected, since a preview may have left the edited
  // template in the session.
  connect(designer, &QDialog::finished, this, [this] {
    // The viewer shows what is stored, the tree whether the report has a stored design.
    reportState(doc()).bbreload = 1;
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item) return;
    try {
      if (const std::optional<ReportRow> row = reportRow(doc().gcdb, rowidOf(item))) {
        item->setData(0, kDesignRole, row->hasDesign());
        setIcon(item);
      }
    } catch (const store::StoreError&) {
    }
    loadview(1, item->text(0));
  });
  return designer;
}

void ReportTab::design() {
  if (Frmbbsj* designer = openDesigner()) designer->exec();
}

void ReportTab::headerFooter() {
  Frmsetym dialog(doc(), window());
  if (dialog.exec() != QDialog::Accepted) return;
  reportState(doc()).bbreload = 1;
  if (QTreeWidgetItem* item = tree_->currentItem()) loadview(1, item->text(0));
}

void ReportTab::saveScheme() {
  const QString path = xzwj(QString(), QStringLiteral("0"), templateFolder(), QStringLiteral("另存报表方案"),
                                     QStringLiteral("报表方案|*.qzfa|"), QStringLiteral("qzfa"), QStringLiteral("qzfa"));
  if (path.isEmpty()) return;
  try {
    saveReportScheme(doc().gcdb, path);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("报表方案未能保存：") + store::userMessage(e));
  }
}

void ReportTab::openScheme() {
  const QString path = xzwj(QString(), QStringLiteral("1"), templateFolder(), QStringLiteral("打开报表方案"),
                                     QStringLiteral("报表方案|*.qzfa|"), QStringLiteral("qzfa"), QStringLiteral("qzfa"));
  if (path.isEmpty()) return;
  const SchemeLoad loaded = loadReportScheme(doc().gcdb, path);
  if (!loaded.ok) {
    QMessageBox::warning(this, caption(), loaded.error);
    return;
  }
  loadbb();
}

// Steps through pages in an undivided report and through parts in a divided one. With bbys 3 and
// bbpart 3, a step of 1 gives 4 and is ignored; from 2 it sets bbpart to 3 and refresh() generates
// that part.
void ReportTab::stepPart(int delta) {
  DocSlot& d = doc();
  if (reportState(d).bbys == 0) {
    if (delta < 0) {
      viewer_->previousPage();
    } else {
      viewer_->nextPage();
    }
    return;
  }
  const int part = reportState(d).bbpart + delta;
  if (part < 1 || part > reportState(d).bbys) return;
  reportState(d).bbpart = part;
  refresh();
}

void ReportTab::toggleTree() { tree_->setVisible(!tool(QStringLiteral("butck"))->isChecked()); }

void ReportTab::showPageNumber(int index, int count) {
  // index counts from 0: index 0 of 5 pages shows 第1页/共5页, and without pages the label is empty.
  pageLabel_->setText(count > 0 ? QStringLiteral("第%1页/共%2页").arg(index + 1).arg(count) : QString());
}

Frmdy* ReportTab::frmdy() {
  if (!frmdy_) frmdy_ = new Frmdy(this);
  return frmdy_;
}

// Made at first use and then kept for the life of the tab, so the copies, collation and printer
// set for one run are still there when the next one starts.
QPrinter& ReportTab::printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

namespace {

// One print run: the pages of every generation added, each on a sheet of its report's paper.
class PrintJob {
 public:
  explicit PrintJob(QPrinter& printer) : printer_(printer) {}
  // Ending the painter closes the print document, so pages already added still go out when a run
  // fails halfway; only abort() drops them.
  ~PrintJob() {
    if (painter_.isActive()) painter_.end();
  }
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Stops the print run: what the printer has not printed yet is dropped where it can be.
  void abort() {
    // Before the first page there is nothing to drop. The printer is aborted before the painter
    // ends, because end() alone would complete the document.
    if (!painter_.isActive()) return;
    printer_.abort();
    painter_.end();
  }

  // Adds the report's pages first to last (1-based; every page by default).
  bool add(const LaidOutReport& out, int first = 1, int last = std::numeric_limits<int>::max()) {
    // paperSize() is in centimetres, as the factor 10 to millimetres shows. The page size is given
    // upright and the layout turns it: 29.7 by 21 becomes 210 by 297 mm, landscape.
    const QSizeF size = out.page.paperSize();
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(QSizeF(std::min(size.width(), size.height()) * 10, std::max(size.width(), size.height()) * 10),
                             QPageSize::Millimeter);
    const QPageLayout layout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    // The range is clamped to the pages there are: 0 to 9 of a report with 4 pages prints 1 to 4,
    // and a range past the end prints nothing and still answers true.
    for (int n = std::max(1, first); n <= std::min(last, int(out.pages.size())); ++n) {
      const Page& page = out.pages[n - 1];
      // The paper is set before begin() or newPage(), since it applies from the next sheet on;
      // reports with different paper can so share one job.
      printer_.setFullPage(true);
      printer_.setPageLayout(layout);
      // begin() opens the first sheet itself. The painter stays active between calls of add(), so
      // each later page, also of the next report, needs newPage().
      if (!painter_.isActive()) {
        if (!painter_.begin(&printer_)) return false;
      } else if (!printer_.newPage()) {
        return false;
      }
      const QRectF target(QPointF(0, 0), printer_.pageLayout().fullRectPixels(printer_.resolution()).size());
      paintPage(painter_, page, out.page, target);
    }
    return true;
  }

 private:
  QPrinter& printer_;
  QPainter painter_;
};

// One run of printing or export, asked before each report or part with how many are done; once
// stopped it stays stopped. While it goes on it watches the report queries too (through the slot
// the tab's query watch looks at).
class OutputRun {
 public:
  OutputRun(std::function<bool(qint64, int, int)> keepRunning, int total, std::function<bool(qint64)>& queryWatch)
      : keepRunning_(std::move(keepRunning)), total_(total), queryWatch_(queryWatch) {
    clock_.start();
    // The milliseconds passed in are ignored: stopped() uses the run's own clock and the count
    // given last. The function keeps this, so the object must stay where it is, which the deleted
    // copying ensures.
    if (keepRunning_) queryWatch_ = [this](qint64) { return !stopped(done_); };
  }
  // The watch must not outlive the run it points to; with it empty, later queries get a watch of
  // their own again.
  ~OutputRun() { queryWatch_ = nullptr; }
  OutputRun(const OutputRun&) = delete;
  OutputRun& operator=(const OutputRun&) = delete;

  // The test of stopped_ comes first, so keepRunning_ is not asked again after a refusal; without
  // a keepRunning_ the answer stays false.
  bool stopped(int done) {
    done_ = done;
    if (!stopped_ && keepRunning_ && !keepRunning_(clock_.elapsed(), done, total_)) stopped_ = true;
    return stopped_;
  }
  bool wasStopped() const { return stopped_; }

 private:
  std::function<bool(qint64, int, int)> keepRunning_;
  int total_;
  std::function<bool(qint64)>& queryWatch_;
  QElapsedTimer clock_;
  int done_ = 0;
  bool stopped_ = false;
};

}  // namespace

// Goes through the tree from top to bottom, collapsed items included, which gives the batch its
// order. A checked folder is passed over and does not bring in its unchecked reports.
QList<QTreeWidgetItem*> ReportTab::checkedReports() const {
  QList<QTreeWidgetItem*> out;
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    if ((*it)->checkState(0) == Qt::Checked && !isFolder(*it)) out << *it;
  }
  return out;
}

bool ReportTab::loadForOutput(const QString& name) {
  // Cleared first, so that the part count of the form before cannot drive the part loops of this
  // one.
  reportState(doc()).bbys = 0;
  try {
    const ReportSession::LoadResult result = session_.load(name);
    return result.status == ReportSession::LoadStatus::Loaded;
  } catch (const store::StoreError&) {
    return false;
  }
}

bool ReportTab::leftOutOfBatch(QTreeWidgetItem* item) {
  // Needs the form just loaded. The template is tested before anything is generated; only a form
  // that seems to wait for its text has part 1 generated, and the report that results decides.
  if (!awaitsRichText(session_.loadedTemplate())) return false;
  // The page's text comes with the records: a page the project has written prints.
  generatePart(1);
  if (!awaitsRichText(session_.report().tmpl())) return false;
  item->setToolTip(0, kAwaitsRichTextNote);
  item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
  return true;
}

LaidOutReport ReportTab::generatePart(int part) {
  // part counts from 1 and has to be set before generate(), which is given no part number itself.
  reportState(doc()).bbpart = part;
  return session_.generate();
}

void ReportTab::printCommand() {
  DocSlot& d = doc();
  reportState(d).bbreload = 1;
  const QString caption = QGuiApplication::applicationDisplayName();
  const QList<QTreeWidgetItem*> batch = checkedReports();
  // Checked forms go before the one shown. They are added to a single PrintJob, so they reach the
  // printer as one document.
  if (!batch.isEmpty()) {
    PrintJob job(printer());
    OutputRun run(watchOutput ? watchOutput(QStringLiteral("正在打印报表……")) : nullptr, int(batch.size()), outputQueryWatch_);
    LaidOutReport last;
    bool printed = false;
    bool failed = false;
    try {
      const WaitCursor wait;
      // The progress counts forms, so the part loop below asks with the same n: in a batch of 5,
      // the parts of the third form all report 2 done.
      for (int n = 0; n < batch.size() && !run.stopped(n); ++n) {
        QTreeWidgetItem* item = batch[n];
        if (!loadForOutput(item->text(0)) || leftOutOfBatch(item)) continue;
        printed = true;
        const PartRun keptTables(session_, aheadThreads());
        last = generatePart(1);
        bool ok = job.add(last);
        // Part 1 is generated outside the loop because bbys is read only afterwards: 3 gives two
        // more turns, 0 or 1 none.
        for (int p = 2; ok && p <= reportState(d).bbys && !run.stopped(n); ++p) {
          last = generatePart(p);
          ok = job.add(last);
        }
        if (!ok) {
          failed = true;
          break;
        }
      }
    } catch (const store::StoreError&) {
      if (!run.wasStopped()) throw;  // a query stopped by 取消 ends the run as a stop
    }
    if (run.wasStopped()) {
      job.abort();
      QMessageBox::information(this, caption, kPrintStopped);
      return;
    }
    if (failed) QMessageBox::warning(this, caption, QStringLiteral("打印失败！"));
    if (printed) {
      viewer_->setReport(last);
      return;
    }
  }
  if (!session_.hasTemplate()) return;
  // A divided report has its parts chosen in Frmdy, provided bbbz is 0 as well; otherwise the
  // system's print dialog chooses pages.
  if (reportState(d).bbys != 0 && reportState(d).bbbz == 0) {
    Frmdy* dialog = frmdy();
    dialog->prepare(reportState(d).bbys, reportState(d).bbpart, printer().printerName(), printer().collateCopies());
    if (dialog->exec() != QDialog::Accepted) return;
    // Copies and collation are set before the first page is added, because begin() starts the
    // print document with them.
    printer().setCollateCopies(dialog->collate());
    printer().setCopyCount(dialog->copies());
    PrintJob job(printer());
    const QList<int> parts = dialog->parts();
    OutputRun run(watchOutput ? watchOutput(QStringLiteral("正在打印报表……")) : nullptr, int(parts.size()), outputQueryWatch_);
    LaidOutReport last;
    const PartRun keptTables(session_);
    try {
      // Parts print in the order Frmdy gives, while the progress counts places in that list: for
      // the parts 5, 2 the second turn generates part 2 and reports 1 done.
      for (int n = 0; n < parts.size() && !run.stopped(n); ++n) {
        last = generatePart(parts[n]);
        if (!job.add(last)) {
          QMessageBox::warning(this, caption, QStringLiteral("打印失败！"));
          break;
        }
      }
    } catch (const store::StoreError&) {
      if (!run.wasStopped()) throw;
    }
    if (run.wasStopped()) {
      job.abort();
      QMessageBox::information(this, caption, kPrintStopped);
    }
    if (!parts.isEmpty()) viewer_->setReport(last);
    return;
  }
  // Generated before the dialog opens, as its page count limits the range offered; a report
  // without pages still gives the range 1 to 1.
  const LaidOutReport out = session_.generate();
  QPrintDialog dialog(&printer(), this);
  dialog.setMinMax(1, std::max(1, int(out.pages.size())));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange);
  if (dialog.exec() != QDialog::Accepted) return;
  // The pages the dialog asked for; QPrinter leaves choosing them to the program.
  const bool range = printer().printRange() == QPrinter::PageRange;
  // 0 and 0 are passed when no page range was chosen. An empty span prints nothing, not even a
  // blank sheet, since no job has begun by then.
  const PageSpan span = pageSpan(int(out.pages.size()), range ? printer().fromPage() : 0, range ? printer().toPage() : 0);
  if (span.first > span.last) return;
  PrintJob job(printer());
  if (!job.add(out, span.first, span.last)) QMessageBox::warning(this, caption, QStringLiteral("打印失败！"));
}

// Exports the checked forms as a batch or else the report shown, part by part or whole. Each way
// collects an Output with take() and hands it to write(); a stop by the user ends in stopped().
void ReportTab::exportCommand(bool excel) {
  DocSlot& d = doc();
  const QString kind = excel ? QStringLiteral("Excel") : QStringLiteral("PDF");
  const QString ext = excel ? QStringLiteral("xlsx") : QStringLiteral("pdf");
  const QString caption = QGuiApplication::applicationDisplayName();
  QTreeWidgetItem* selected = tree_->currentItem();
  QString folder;
  QString chosen;
  // This asks about the current item alone. Other forms may be checked while it is not: the batch
  // then runs all the same, into the folder of the file name chosen here.
  if (selected && selected->checkState(0) == Qt::Checked) {
    // An Excel batch ends as one merged workbook of 导出格式; the PDF files of a batch stay where the
    // user sends them.
    if (excel) {
      folder = ProgramFolder::path(QStringLiteral("我的工程文件"));
    } else {
      folder = chooseFolder ? chooseFolder(QStringLiteral("导出PDF报表到"), exportFolder()) : QString();
      if (folder.isEmpty()) return;
      lastExportFolder_ = folder;
    }
  } else {
    // The name offered carries its extension, so that taking it as offered is a valid name.
    chosen = xzwj(selected ? selected->text(0) + QLatin1Char('.') + ext : QString(), QStringLiteral("0"), exportFolder(),
                           QStringLiteral("导出") + kind + QStringLiteral("报表"), kind + QStringLiteral("文件|*.") + ext + QStringLiteral("|"),
                           ext, ext);
    if (chosen.isEmpty()) return;
    folder = QFileInfo(chosen).absolutePath();
    lastExportFolder_ = folder;
  }
  QDir().mkpath(folder);

  // A form is written as one file holding all its parts, one after the other (pages of a PDF,
  // sheets of a workbook), unless the user asked for a file per part (butparts down).
  const bool filePerPart = tool(QStringLiteral("butparts"))->isChecked();
  struct Output {
    LaidOutReport pages;
    QList<ReportSheet> sheets;
  };
  // Has to be called right after a part is generated: an Excel sheet is read from
  // session_.report(), which holds the part generated last. For a PDF the first part gives title
  // and paper, and later ones add only their pages.
  const auto take = [&](Output& o, const LaidOutReport& out, const QString& sheetName) {
    if (excel) {
      o.sheets.append(reportSheet(session_.report(), sheetName));
      return;
    }
    if (o.pages.pages.isEmpty()) {
      o.pages.title = out.title;
      o.pages.page = out.page;
    }
    o.pages.pages += out.pages;
  };
  QStringList failures;
  // Every file is written beside its place and put there once the whole export has gone through.
  StagedFiles staged;
  // A failed file does not stop the export: its reason goes to failures and the next one is tried.
  // merged receives only the sheets of files that were written, so the merged workbook leaves out
  // a failed one.
  const auto write = [&](const Output& o, const QString& path, QList<ReportSheet>* merged) {
    QString error;
    const bool ok = staged.write(
        path,
        [&](const QString& to, QString* reason) {
          if (excel) return writeWorkbook(o.sheets, to, reason);
          // The parts of one file are one document: its pages are numbered through.
          LaidOutReport through = o.pages;
          numberPagesThrough(through);
          return writePdf(through, to, reason);
        },
        &error);
    if (ok && merged) merged->append(o.sheets);
    if (!ok) failures << error;
    return ok;
  };
  const auto stopped = [&] {
    staged.discard();
    QMessageBox::information(this, caption, kExportStopped);
  };

  reportState(d).bbreload = 1;
  const QList<QTreeWidgetItem*> batch = checkedReports();
  QList<ReportSheet> sheets;
  QStringList written;
  LaidOutReport last;
  std::optional<OutputRun> run;
  if (!batch.isEmpty()) run.emplace(watchOutput ? watchOutput(QStringLiteral("正在导出") + kind + QStringLiteral("报表……")) : nullptr, int(batch.size()), outputQueryWatch_);
  // Numbers the files from 1, so n - 1 forms are done at each turn. A form that cannot be loaded
  // still uses its number, one left out does not: if the second of three cannot be loaded the
  // files are 1 and 3, if it is left out they are 1 and 2.
  int n = 1;
  try {
    const WaitCursor wait;
    for (QTreeWidgetItem* item : batch) {
      if (run->stopped(n - 1)) break;
      const QString name = item->text(0);
      const bool loaded = loadForOutput(name);
      if (loaded && leftOutOfBatch(item)) continue;  // no number for a form left out
      if (loaded) {
        const PartRun keptTables(session_, aheadThreads());
        last = generatePart(1);
        if (reportState(d).bbys != 0) {
          Output whole;
          for (int p = 1; p <= reportState(d).bbys && !run->stopped(n - 1); ++p) {
            if (p > 1) last = generatePart(p);
            const QString partName = name + QLatin1Char('-') + twoDigits(p);
            if (filePerPart) {
              Output one;
              take(one, last, partName);
              const QString path = batchFileName(folder, n, name, p, ext);
              if (write(one, path, &sheets)) written << path;
            } else {
              take(whole, last, partName);
            }
          }
          const QString path = batchFileName(folder, n, name, 0, ext);
          // After a stop the joined file would lack parts, so it is not written.
          if (!filePerPart && !run->wasStopped() && write(whole, path, &sheets)) written << path;
        } else {
          Output one;
          take(one, last, name);
          one.pages.title = name;  // the file is titled by the node, which a user may have renamed
          const QString path = batchFileName(folder, n, name, 0, ext);
          if (write(one, path, &sheets)) written << path;
        }
      }
      ++n;
    }
  } catch (const store::StoreError&) {
    if (!run || !run->wasStopped()) throw;
  }

  if (!batch.isEmpty()) {
    // Asked once more with every form counted as done, so a cancel during the last form still
    // keeps the files from being put in place.
    if (run->stopped(int(batch.size()))) return stopped();
    if (!written.isEmpty()) viewer_->setReport(last);
    // The single workbooks matter only if the merged one fails: then they are put in place and the
    // error is told with them.
    if (excel && !sheets.isEmpty()) {
      const QString merged = mergedWorkbookName(d.gcfile);
      QDir().mkpath(QFileInfo(merged).absolutePath());
      QString error;
      if (writeWorkbook(sheets, merged, &error)) {
        staged.discard();  // the merged workbook holds every sheet
        openFile(merged);
      } else {
        failures << error << staged.commit();
      }
    } else if (!excel && !written.isEmpty()) {
      failures << staged.commit();
      openFile(folder);
    }
  } else if (session_.hasTemplate()) {
    const QString name = selected ? selected->text(0) : session_.report().title();
    if (reportState(d).bbys != 0 && reportState(d).bbbz == 0) {
      const int parts = reportState(d).bbys;
      OutputRun partRun(watchOutput ? watchOutput(QStringLiteral("正在导出") + kind + QStringLiteral("报表……")) : nullptr, parts,
                        outputQueryWatch_);
      Output whole;
      const PartRun keptTables(session_, aheadThreads());
      try {
        for (int p = 1; p <= parts; ++p) {
          if (partRun.stopped(p - 1)) return stopped();
          last = generatePart(p);
          const QString partName = name + QLatin1Char('-') + QString::number(p);
          if (filePerPart) {
            Output one;
            take(one, last, partName);
            write(one, singleFileName(chosen, p, ext), nullptr);
          } else {
            take(whole, last, partName);
          }
        }
      } catch (const store::StoreError&) {
        if (!partRun.wasStopped()) throw;
        return stopped();
      }
      viewer_->setReport(last);
      // A cancel may have come while the last part was generated, so this is asked before anything
      // is put in place.
      if (partRun.stopped(parts)) return stopped();
      const QString path = singleFileName(chosen, 0, ext);
      // Joined parts are written and opened as one file; with a file per part, the files were
      // written in the loop and are only put in place, not opened.
      const bool wrote = !filePerPart && write(whole, path, nullptr);
      failures << staged.commit();
      if (wrote) openFile(path);
    } else {
      Output one;
      take(one, session_.generate(), name);
      const QString path = singleFileName(chosen, 0, ext);
      if (write(one, path, nullptr)) {
        failures << staged.commit();
        openFile(path);
      }
    }
  }
  // Failures are gathered and told in one message, a line for each, after the files that could be
  // written are in place.
  if (!failures.isEmpty()) QMessageBox::warning(this, caption, failures.join(QLatin1Char('\n')));
}

}  // namespace ostrel::report
