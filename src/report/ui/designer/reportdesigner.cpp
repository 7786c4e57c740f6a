/*
 * Ties the canvas, the property panel and the tool bar to one design and moves that design between
 * the database, template files and the screen. Canvas and panel edit the design themselves and
 * report it; tools and dialogs edit it here. After an edit that alters the layout the canvas is
 * refreshed first, and then selectionChanged() or changed() brings the panel and the undo and redo
 * buttons up to date. Saving goes to the report's row under name_, while opening and saving as
 * work on files. Closing runs through done(), which asks about unsaved changes.
 */
#include "report/ui/designer/reportdesigner.h"

#include "report/template/designstore.h"
#include "report/template/templatejson.h"
#include "report/template/templatelookup.h"
#include "report/ui/designer/boxeditor.h"
#include "report/ui/designer/columnsdialog.h"
#include "report/ui/designer/designcanvas.h"
#include "report/ui/designer/pagesetupdialog.h"
#include "report/ui/designer/querydialog.h"
#include "report/ui/designer/sectionsettingsdialog.h"
#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "store/fileerrors.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace ostrel::report {

namespace {

QString caption() { return QGuiApplication::applicationDisplayName(); }

}  // namespace

Frmbbsj::Frmbbsj(const store::Database& db, const QString& reportName, Template tpl, QWidget* parent)
    : QDialog(parent), db_(db), name_(reportName), design_(std::move(tpl)) {
  setObjectName(QStringLiteral("frmbbsj"));
  setWindowTitle(QStringLiteral("报表设计") + QStringLiteral(" - ") + reportName);
  resize(1200, 820);

  // Canvas and panel both hold a reference to design_, so an edit made by one is there for the
  // other without any copying.
  canvas_ = new DesignCanvas(design_, this);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("Picture1"));
  scroll_->setWidget(canvas_);
  scroll_->setBackgroundRole(QPalette::Dark);
  editor_ = new BoxEditor(design_, this);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->addWidget(scroll_);
  split->addWidget(editor_);
  split->setStretchFactor(0, 1);

  // The position in this list is the button's index in Cmdqd and in its object name. The
  // connections and the two button rows below go by that index, so a new caption must not shift
  // the others.
  const char* captions[9] = {"确定", "预览", "打开报表", "保存报表", "另存报表", "页面设置", "表格标题", "数据格式", "分项设置"};
  for (int i = 0; i < 9; ++i) {
    Cmdqd[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
    Cmdqd[i]->setObjectName(QStringLiteral("Cmdqd_%1").arg(i));
    // Auto-default buttons would react to Enter typed in a field of the panel; keyPressEvent()
    // blocks the dialog's own handling of that key as well.
    Cmdqd[i]->setAutoDefault(false);
  }
  auto* query = new QPushButton(QStringLiteral("查询"), this);
  query->setObjectName(QStringLiteral("query"));
  query->setAutoDefault(false);
  // The section settings apply to reports on the estimate rows.
  Cmdqd[8]->setVisible(design_.tmpl().grid.querySql.contains(QStringLiteral("from tjb"), Qt::CaseInsensitive));

  buildTools();
  auto* top = new QHBoxLayout;
  for (int i : {5, 6, 7, 8}) top->addWidget(Cmdqd[i]);
  top->addWidget(query);
  top->addStretch();
  auto* bottom = new QHBoxLayout;
  for (int i : {2, 3, 4}) bottom->addWidget(Cmdqd[i]);
  bottom->addStretch();
  bottom->addWidget(Cmdqd[1]);
  bottom->addWidget(Cmdqd[0]);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(tools_);
  layout->addWidget(split, 1);
  layout->addLayout(bottom);

  connect(canvas_, &DesignCanvas::selectionChanged, this, &Frmbbsj::selectionChanged);
  connect(canvas_, &DesignCanvas::changed, this, &Frmbbsj::changed);
  canvas_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(canvas_, &QWidget::customContextMenuRequested, this, &Frmbbsj::contextMenu);
  // The canvas lays out the new state first, because changed() asks it for the current band and
  // refresh() may replace that band.
  connect(editor_, &BoxEditor::changed, this, [this] {
    canvas_->refresh();
    changed();
  });
  // OK does not save by itself: done() asks when there are unsaved changes and may keep the dialog
  // open.
  connect(Cmdqd[0], &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  connect(Cmdqd[1], &QPushButton::clicked, this, [this] {
    // The preview is a callback that the owner may leave unset; the button then does nothing. It
    // gets the design as it stands, saved or not.
    if (preview) preview(design_.tmpl());
  });
  connect(Cmdqd[2], &QPushButton::clicked, this, [this] {
    const QString path = xzwj(QString(), QStringLiteral("1"), templateFolder(), QStringLiteral("打开报表"),
                                       QStringLiteral("报表|*.glbb|"), QStringLiteral("glbb"), QStringLiteral("glbb"));
    if (path.isEmpty()) return;
    if (design_.isModified() &&
        QMessageBox::question(this, caption(), QStringLiteral("打开新文件是否保存当前文件？"), QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::Yes) {
      savebb();
    }
    openFile(path);
  });
  connect(Cmdqd[3], &QPushButton::clicked, this, [this] { savebb(); });
  connect(Cmdqd[4], &QPushButton::clicked, this, [this] {
    const QString path = xzwj(name_, QStringLiteral("0"), templateFolder(), QStringLiteral("另存报表"),
                                       QStringLiteral("报表|*.glbb|"), QStringLiteral("glbb"), QStringLiteral("glbb"));
    if (!path.isEmpty()) saveAs(path);
  });
  connect(Cmdqd[5], &QPushButton::clicked, this, &Frmbbsj::pageSetup);
  connect(Cmdqd[6], &QPushButton::clicked, this, [this] { columns(true); });
  connect(Cmdqd[7], &QPushButton::clicked, this, [this] { columns(false); });
  connect(Cmdqd[8], &QPushButton::clicked, this, &Frmbbsj::sectionSettings);
  connect(query, &QPushButton::clicked, this, &Frmbbsj::editQuery);
  // Fills the panel and sets the undo and redo buttons for the first time. It looks these actions
  // up by name, so buildTools() must have run before.
  selectionChanged();
}

// Finds a tool by the object name given in buildTools(). Callers use the result without a test, so
// a renamed tool has to be renamed in the calls too.
QAction* Frmbbsj::tool(const QString& name) const { return tools_->findChild<QAction*>(name); }

void Frmbbsj::buildTools() {
  tools_ = new QToolBar(this);
  tools_->setObjectName(QStringLiteral("designTools"));
  tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Creates one text button with its name, slot and optional shortcut. The tool bar owns the
  // action, which is what lets tool() find it among the bar's children.
  const auto add = [this](const char* name, const char* text, auto&& slot, const QKeySequence& key = {}) {
    QAction* a = tools_->addAction(QString::fromUtf8(text));
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  add("addText", "文本", [this] { addBox(NewBoxKind::Text); });
  add("addField", "字段", [this] { addBox(NewBoxKind::Field); });
  add("addParameter", "参数", [this] { addBox(NewBoxKind::Parameter); });
  add("addPageNumber", "页码", [this] { addBox(NewBoxKind::PageNumber); });
  add("addPageCount", "总页数", [this] { addBox(NewBoxKind::PageCount); });
  add("addDate", "日期", [this] { addBox(NewBoxKind::Date); });
  add("addPicture", "图片", [this] { addBox(NewBoxKind::Picture); });
  add("addLine", "线条", [this] { addBox(NewBoxKind::Line); });
  add("addRichText", "富文本", [this] { addBox(NewBoxKind::RichText); });
  tools_->addSeparator();
  add("remove", "删除", [this] {
    design_.removeSelected();
    redraw();
  });
  tools_->addSeparator();
  add("addGroup", "插入分组", [this] { addGroup(); });
  add("removeGroup", "删除分组", [this] { removeGroup(); });
  add("insertColumn", "插入列", [this] { insertColumn(); });
  add("removeColumn", "删除列", [this] { removeColumn(); });
  add("undo", "撤销", [this] {
    // The step may remove or bring back bands and boxes, so the layout is rebuilt before the panel
    // reads the selection and the band.
    design_.undo();
    canvas_->refresh();
    selectionChanged();
    changed();
  }, QKeySequence::Undo);
  add("redo", "重做", [this] {
    design_.redo();
    canvas_->refresh();
    selectionChanged();
    changed();
  }, QKeySequence::Redo);
  tools_->addSeparator();
  // Makes the slot for one edge. The selection is copied before the edit and put back after it, so
  // the same boxes stay selected and several alignments can follow one another.
  const auto align = [this](Design::Edge edge) {
    return [this, edge] {
      const QList<BoxRef> keep = design_.selection;
      design_.alignSelected(edge);
      design_.selection = keep;
      canvas_->refresh();
      changed();
    };
  };
  add("alignLeft", "左对齐", align(Design::Edge::Left));
  add("alignRight", "右对齐", align(Design::Edge::Right));
  add("alignTop", "顶对齐", align(Design::Edge::Top));
  add("alignBottom", "底对齐", align(Design::Edge::Bottom));
  add("sameWidth", "同宽", align(Design::Edge::Width));
  add("sameHeight", "同高", align(Design::Edge::Height));
  tools_->addSeparator();
  // Each step is a factor of 1.25 and setZoom() sets the limits: from 1.0 six steps give about
  // 3.81, and the seventh stops at 4.0 instead of 4.77.
  add("zoomIn", "放大", [this] { canvas_->setZoom(canvas_->zoom() * 1.25); });
  add("zoomOut", "缩小", [this] { canvas_->setZoom(canvas_->zoom() / 1.25); });
}

// The order matters: refresh() replaces a band or column mark that has gone, and the two calls
// after it show the state that results.
void Frmbbsj::redraw() {
  canvas_->refresh();
  selectionChanged();
  changed();
}

// The right press has already reached the canvas, so its column and band are those under the
// mouse. The menu reuses the tool bar's actions, and with them their slots and enabled state.
void Frmbbsj::contextMenu(const QPoint& at) {
  QMenu menu(this);
  if (canvas_->currentColumn() >= 0) {
    menu.addAction(tool(QStringLiteral("insertColumn")));
    menu.addAction(tool(QStringLiteral("removeColumn")));
    menu.addSeparator();
  }
  if (!design_.selection.isEmpty()) menu.addAction(tool(QStringLiteral("remove")));
  menu.addAction(tool(QStringLiteral("addGroup")));
  const BandRef band = canvas_->currentBand();
  if (band.kind == BandRef::GroupHeader || band.kind == BandRef::GroupFooter) menu.addAction(tool(QStringLiteral("removeGroup")));
  menu.exec(canvas_->mapToGlobal(at));
}

QStringList Frmbbsj::fieldNames() const {
  QStringList names;
  for (const Field& f : design_.tmpl().grid.fields) names << f.name;
  return names;
}

void Frmbbsj::addGroup(const QString& given) {
  const QString field = given.isEmpty() ? askName(QStringLiteral("分组字段"), fieldNames()) : given;
  if (field.isEmpty()) return;
  // The name may come from the caller or be typed freely in askName(), so it is checked against
  // the grid's fields before the design is touched.
  if (design_.tmpl().grid.fieldIndex(field) < 0) {
    QMessageBox::warning(this, caption(), QStringLiteral("报表的数据中没有字段[%1]").arg(field));
    return;
  }
  design_.addGroup(field);
  redraw();
}

void Frmbbsj::removeGroup() {
  const BandRef band = canvas_->currentBand();
  // A clicked group header or footer names its group directly. From elsewhere the index stays -1
  // and the user picks the group by its field.
  int index = band.kind == BandRef::GroupHeader || band.kind == BandRef::GroupFooter ? band.index : -1;
  if (index < 0) {
    QStringList groups;
    for (const Group& g : design_.tmpl().groups) groups << g.field;
    if (groups.isEmpty()) return;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, QStringLiteral("删除分组"), QStringLiteral("分组字段"), groups, 0, false, &ok);
    if (!ok) return;
    // The list is not editable, so the chosen text is one of the entries and a match is found.
    index = static_cast<int>(groups.indexOf(chosen));
  }
  design_.removeGroup(index);
  redraw();
}

void Frmbbsj::insertColumn(const QString& given) {
  const QString field = given.isEmpty() ? askName(QStringLiteral("插入列的字段"), fieldNames()) : given;
  if (field.isEmpty()) return;
  if (design_.tmpl().grid.fieldIndex(field) < 0) {
    QMessageBox::warning(this, caption(), QStringLiteral("报表的数据中没有字段[%1]").arg(field));
    return;
  }
  // The column is -1 when none is marked, and it is passed on like that; the button works without
  // a click in the grid.
  design_.insertColumn(canvas_->currentColumn(), field);
  redraw();
}

void Frmbbsj::removeColumn() {
  const int column = canvas_->currentColumn();
  if (column < 0) {
    QMessageBox::information(this, caption(), QStringLiteral("请先在表格中点击要删除的列"));
    return;
  }
  // The index is a template index, and refresh() drops the mark when its column is no longer laid
  // out, so it can be used on the columns here.
  const QString name = design_.tmpl().grid.columns[column].name;
  if (QMessageBox::question(this, caption(), QStringLiteral("是否删除列[%1]？").arg(name), QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes) {
    return;
  }
  design_.removeColumn(column);
  redraw();
}

// Does not lay out the canvas: whoever changes something visible there calls refresh() first. The
// panel is loaded again because an edit can alter the values it shows.
void Frmbbsj::changed() {
  tool(QStringLiteral("undo"))->setEnabled(design_.canUndo());
  tool(QStringLiteral("redo"))->setEnabled(design_.canRedo());
  editor_->showSelection(canvas_->currentBand());
}

void Frmbbsj::selectionChanged() {
  editor_->showSelection(canvas_->currentBand());
  tool(QStringLiteral("undo"))->setEnabled(design_.canUndo());
  tool(QStringLiteral("redo"))->setEnabled(design_.canRedo());
}

// The list is editable, so a name outside it can come back. Cancel and a blank entry both return
// an empty string, which the callers take as giving up.
QString Frmbbsj::askName(const QString& title, const QStringList& names) {
  bool ok = false;
  const QString name = QInputDialog::getItem(this, title, title, names, 0, true, &ok);
  return ok ? name.trimmed() : QString();
}

// Field, parameter and picture boxes need a name or a path and ask for it when none is given; the
// other kinds go straight on. Giving the data skips the question but not the picture check.
void Frmbbsj::addBox(NewBoxKind kind, const QString& given) {
  QString data = given;
  if (data.isEmpty()) {
    if (kind == NewBoxKind::Field) {
      QStringList names;
      // A field box may show a parameter too, so the parameters follow the fields in the same
      // list.
      for (const Field& f : design_.tmpl().grid.fields) names << f.name;
      for (const Parameter& p : design_.tmpl().parameters) names << p.name;
      data = askName(QStringLiteral("字段或参数"), names);
      if (data.isEmpty()) return;
    } else if (kind == NewBoxKind::Parameter) {
      QStringList names;
      for (const Parameter& p : design_.tmpl().parameters) names << p.name;
      data = askName(QStringLiteral("参数"), names);
      if (data.isEmpty()) return;
    } else if (kind == NewBoxKind::Picture) {
      data = QFileDialog::getOpenFileName(this, QStringLiteral("选择图象"), ProgramFolder::home(),
                                          QStringLiteral("图象 (*.bmp *.ico *.jpg *.jpeg *.png)"));
      if (data.isEmpty()) return;
    }
  }
  // The file is read before the box is added, so an unreadable picture leaves neither a box nor an
  // undo step behind.
  if (kind == NewBoxKind::Picture && pictureDataOf(data).isEmpty()) {
    QMessageBox::warning(this, caption(), QStringLiteral("文件[%1]不是可以读取的图象").arg(data));
    return;
  }
  // The box goes to the point last clicked. That point stays until the next click in a band, so
  // two boxes added in a row start at the same place.
  design_.addBox(canvas_->currentBand(), kind, canvas_->currentPoint(), data);
  canvas_->refresh();
  selectionChanged();
  changed();
}

// Two failures are told apart: storeDesign() returns false when the report has no row, and it
// throws when the database refuses. Both warn and return false, which done() uses to stay open.
bool Frmbbsj::savebb() {
  try {
    if (!storeDesign(db_, name_, design_.tmpl())) {
      QMessageBox::warning(this, caption(), QStringLiteral("报表[%1]不在报表表中，设计未保存").arg(name_));
      return false;
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, caption(), QStringLiteral("报表设计未能保存：") + store::userMessage(e));
    return false;
  }
  // Reached only after the design was stored, so a failed save does not mark it as saved and
  // closing still asks.
  design_.setSaved();
  return true;
}

// Writes a copy to a file and nothing more: name_ and the saved mark stay as they are, so closing
// still asks about changes not yet stored in the report's row.
bool Frmbbsj::saveAs(const QString& path) {
  QString error;
  if (!saveTemplateFile(design_.tmpl(), path, &error)) {
    QMessageBox::warning(this, caption(), error);
    return false;
  }
  return true;
}

// The file is loaded completely before the design is replaced, so a file that cannot be read
// leaves the current work as it is. name_ does not change: a later save puts the opened template
// into the row of the report being edited.
bool Frmbbsj::openFile(const QString& path) {
  QString error;
  std::optional<Template> tpl = loadTemplateFile(path, &error);
  if (!tpl) {
    QMessageBox::warning(this, caption(), error);
    return false;
  }
  // The row changes only when the design is saved.
  design_.reset(std::move(*tpl), true);
  // The opened template brings its own query, so the section settings button is decided anew.
  Cmdqd[8]->setVisible(design_.tmpl().grid.querySql.contains(QStringLiteral("from tjb"), Qt::CaseInsensitive));
  canvas_->refresh();
  selectionChanged();
  return true;
}

void Frmbbsj::pageSetup() {
  PageSetupDialog dialog(design_.tmpl().page, this);
  // Leaving on an equal setup keeps OK without a real change from adding an undo step or marking
  // the design as modified.
  if (dialog.exec() != QDialog::Accepted || dialog.setup() == design_.tmpl().page) return;
  const PageSetup setup = dialog.setup();
  design_.change([&setup](Template& t) { t.page = setup; });
  canvas_->refresh();
  changed();
}

void Frmbbsj::columns(bool titles) {
  ColumnsDialog dialog(design_.tmpl().grid, titles ? ColumnsDialog::View::Titles : ColumnsDialog::View::DataFormat, this);
  if (dialog.exec() != QDialog::Accepted || dialog.grid() == design_.tmpl().grid) return;
  const DetailGrid grid = dialog.grid();
  // The dialog returns a whole grid, built from the copy it was given, so one edit replaces the
  // grid and one undo brings back all cells changed in it.
  design_.change([&grid](Template& t) { t.grid = grid; });
  canvas_->refresh();
  changed();
}

void Frmbbsj::editQuery() {
  QueryDialog dialog(db_, design_.tmpl().grid.querySql, this);
  if (dialog.exec() != QDialog::Accepted || dialog.sql() == design_.tmpl().grid.querySql) return;
  const QString sql = dialog.sql();
  design_.change([&sql](Template& t) { t.grid.querySql = sql; });
  // The button depends on the query text, so it appears or goes as soon as the new query is taken
  // over.
  Cmdqd[8]->setVisible(sql.contains(QStringLiteral("from tjb"), Qt::CaseInsensitive));
  changed();
}

void Frmbbsj::sectionSettings() {
  // The settings dialog works on the query text alone: it gets the current query and returns a new
  // one, which replaces the old in a single edit.
  Frmfxset dialog(db_, design_.tmpl().grid.querySql, this);
  if (dialog.exec() != QDialog::Accepted || dialog.query() == design_.tmpl().grid.querySql) return;
  const QString sql = dialog.query();
  design_.change([&sql](Template& t) { t.grid.querySql = sql; });
  changed();
}

void Frmbbsj::keyPressEvent(QKeyEvent* event) {
  // Enter would otherwise reach QDialog, which presses the default button; a line edit passes the
  // key on after handling it. Escape still goes to the base class and so to done().
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

// QDialog sends OK, Escape and the window's close button through here, so the question is asked on
// each of these ways out. Cancel or a failed save returns before the base call and the dialog
// stays open; No closes it and drops the changes.
void Frmbbsj::done(int result) {
  if (design_.isModified()) {
    const auto answer = QMessageBox::question(this, caption(), QStringLiteral("退出！是否保存当前报表文件？"),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Cancel) return;
    if (answer == QMessageBox::Yes && !savebb()) return;
  }
  QDialog::done(result);
}

}  // namespace ostrel::report
