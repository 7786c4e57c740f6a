/*
 * Browses the materials of one quota library file in a tool window and hands the current one to
 * another window. dkdek() has to open a file first: until it succeeds, listChapter() and xzjg()
 * return at once. A click in the tree reaches listChapter(), a search reaches find(), and both
 * fill the grid through xzjg(). The tool buttons and a double click read the current row back
 * through current() and pass it on.
 */
#include "library/ui/materials/materialpicker.h"

#include "base/compute.h"
#include "base/ui/mainwindowaccess.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "library/materials/catalogue.h"
#include "library/materials/materialtables.h"
#include "library/ui/librarygrid.h"
#include "library/ui/libraryparts.h"
#include "library/ui/picktargets.h"
#include "shell/appstate.h"
#include "store/numbers/values.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

// Fields of list columns 1 to 7, in order. current() reads a row back by those numbers and the
// captions in the constructor follow the same order, so the three have to change together.
const QStringList kColumns = {QStringLiteral("cjid"), QStringLiteral("mc"), QStringLiteral("xhgg"), QStringLiteral("dw"),
                              QStringLiteral("dedj"), QStringLiteral("scdj"), QStringLiteral("cjlb")};

}  // namespace

Frmjg* Frmjg::instance() {
  static QPointer<Frmjg> picker;
  // The dialog is destroyed with its parent. QPointer then turns null, and the next call builds a
  // new picker instead of returning a dangling pointer.
  if (!picker) picker = new Frmjg(MainWindowAccess::owner());
  return picker;
}

Frmjg::Frmjg(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("Frmjg"));
  // doubleClicked() derives its mode from this title, so the text is more than a label.
  setWindowTitle(QStringLiteral("价格库"));
  resize(760, 460);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ABar1"));
  butcr = addTool(bar, "butcr", "插入", "插入选中的记录");
  butth = addTool(bar, "butth", "替换", "替换为当前记录");
  findjg = addFindBox(bar);
  findAction = addTool(bar, "find", "查找", "查找记录或字符");
  buttxt1 = new QLabel(bar);
  buttxt1->setObjectName(QStringLiteral("buttxt1"));
  // A widget in a tool bar shows and hides through its action.
  nameTool_ = bar->addWidget(buttxt1);
  nameTool_->setVisible(false);
  layout->addWidget(bar);

  auto* split = new QSplitter(Qt::Horizontal, this);
  Tree1 = makeChapterTree(split, this, [this](const QString& sybid) { listChapter(sybid); });
  auto* view = new GridView(split);
  view->setObjectName(QStringLiteral("msjg(0)"));
  auto* model = new GridModel(1, 8, 1, 1, view);
  model->setFormatString(QStringLiteral("  |<材机编号 |<名称                        |<型号规格       |<单位  |<定额单价|<市场单价|材机类别"));
  model->setEditable(false);
  view->setModel(model);
  grid_ = new LibraryGrid(view);
  split->setStretchFactor(1, 1);
  split->setSizes({200, 560});
  layout->addWidget(split, 1);

  connect(model, &GridModel::currentCellChanged, this, [this] { grid_->showStatus(); });
  connect(view, &GridView::cellDoubleClicked, this, [this] { doubleClicked(); });
  connect(butcr, &QAction::triggered, this, [this] { pick(1); });
  connect(butth, &QAction::triggered, this, [this] { pick(2); });
  connect(findAction, &QAction::triggered, this, [this] { find(findjg->currentText()); });
  connect(findjg->lineEdit(), &QLineEdit::returnPressed, this, [this] { find(findjg->currentText()); });
}

Frmjg::~Frmjg() = default;

GridModel& Frmjg::list() const { return grid_->model(); }

void Frmjg::dkdek(const QString& path) {
  Tree1->clear();
  lib_ = QuotaLibrary();
  try {
    lib_ = QuotaLibrary::open(path);
    fillTree(Tree1, catalogueTree(lib_));
  } catch (const store::StoreError&) {
    // The open may have succeeded and only the reading of the chapters failed, so the library is
    // dropped again and libraryPath() answers empty.
    lib_ = QuotaLibrary();
    return;
  }
  buttxt1->setText(QStringLiteral("【") + getfname(path) + QStringLiteral("】"));
  nameTool_->setVisible(true);
}

QString Frmjg::libraryPath() const { return lib_.db().isOpen() ? lib_.db().path() : QString(); }

bool Frmjg::isOpenOn(const QString& path) const {
  const QString mine = libraryPath();
  // Canonical paths make two spellings of one file equal, for instance a relative path or a link.
  // Qt gives an empty string for a file that does not exist, so a missing path does not match an
  // existing open library.
  return !mine.isEmpty() && QFileInfo(mine).canonicalFilePath() == QFileInfo(path).canonicalFilePath();
}

void Frmjg::listChapter(const QString& sybid) {
  if (!lib_.db().isOpen() || sybid.isEmpty()) return;
  try {
    // An unknown sybid stops here, which leaves the present list standing instead of replacing it
    // with an empty one.
    if (!MaterialChapterTable(lib_).bySybid(sybid)) return;
  } catch (const store::StoreError&) {
    return;
  }
  xzjg(Filter::all().equal(QStringLiteral("sybh"), sybid));
}

void Frmjg::xzjg(const Filter& filter) {
  if (!lib_.db().isOpen()) return;
  try {
    showMaterials(list(), MaterialTable(lib_).list(filter), kColumns);
  } catch (const store::StoreError&) {
    return;
  }
  grid_->applyWidths();
  grid_->view()->autoSizeColumn(2);
}

bool Frmjg::locate(const QString& codeStart, int col) { return locateRow(list(), col, codeStart, false); }

void Frmjg::find(const QString& text) {
  findRecords(findjg, text, QStringLiteral("cjid"), list(), [this](const Filter& filter) { xzjg(filter); }, false);
}

std::optional<PickedMaterial> Frmjg::current() const {
  const GridModel& g = list();
  if (g.dataRowCount() < 1 || g.row() < g.fixedRows()) return std::nullopt;
  const int r = g.row();
  PickedMaterial m;
  m.cjid = g.text(r, 1);
  m.mc = g.text(r, 2);
  m.xhgg = g.text(r, 3);
  m.dw = g.text(r, 4);
  m.dedj = val(g.text(r, 5));
  m.scdj = val(g.text(r, 6));
  m.cjlb = int(val(g.text(r, 7)));
  return m;
}

void Frmjg::pick(int mode) {
  // With no row there is nothing to hand on, to any target.
  const std::optional<PickedMaterial> m = current();
  if (m) PickTargets::deliver(AppState::instance().dqk, true, mode, *m);
}

void Frmjg::doubleClicked() {
  const std::optional<PickedMaterial> m = current();
  if (!m) return;
  // Unlike pick(), this goes straight to the document whatever dqk holds, and the window title
  // decides between inserting and replacing.
  if (MaterialReceiver* document = PickTargets::document()) document->bcjg(doubleClickMode(windowTitle()), *m);
}

}  // namespace ostrel::library
