/*
 * Shows the pages of a handbook as a tree and edits the chosen one in a grid: openPage spreads the
 * page's tab-separated text over the cells, and saveys turns the cells back into such text. book_
 * is the open handbook and page_ the name of the page in the grid; while either is missing,
 * nothing is saved. Cell edits set modified_, which makes askToSave put its question before
 * another page is loaded or the dialog is left.
 */
#include "library/ui/handbooks/budgethandbookwindow.h"

#include "base/programfolder.h"
#include "base/ui/mainwindowaccess.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "store/fileerrors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

// The page grid as it is cleared: 20 rows and 8 columns, the first row and column fixed.
constexpr int kRows = 20, kCols = 8;
// Page widths are stored in twips, 1440 to the inch, which makes 15 to a pixel at 96 dpi: a stored
// 1500 is shown as 100 pixels.
constexpr int kTwipsPerPixel = 15;

QString title() { return QApplication::applicationDisplayName(); }

}  // namespace

Frmys::Frmys(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmys"));
  setWindowTitle(QStringLiteral("预算手册速查"));
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  resize(1000, 640);
  const QFont font(QStringLiteral("宋体"), 9);
  auto* layout = new QHBoxLayout(this);
  auto* split = new QSplitter(Qt::Horizontal, this);
  split->setObjectName(QStringLiteral("Labre(1)"));
  Tree1 = new QTreeWidget(split);
  Tree1->setObjectName(QStringLiteral("Tree1"));
  Tree1->setHeaderHidden(true);
  auto* right = new QWidget(split);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QGroupBox(right);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* frameLayout = new QHBoxLayout(frame);
  Text2 = new QLineEdit(frame);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setToolTip(QStringLiteral("按列查找数据"));
  Text2->setFont(font);
  wholeCell = new QCheckBox(QStringLiteral("全字匹配"), frame);
  wholeCell->setObjectName(QStringLiteral("Check1(0)"));
  caseSensitive = new QCheckBox(QStringLiteral("区分大小写"), frame);
  caseSensitive->setObjectName(QStringLiteral("Check1(1)"));
  for (QWidget* w : {static_cast<QWidget*>(wholeCell), static_cast<QWidget*>(caseSensitive)}) w->setFont(font);
  frameLayout->addWidget(Text2, 1);
  frameLayout->addWidget(wholeCell);
  frameLayout->addWidget(caseSensitive);
  rightLayout->addWidget(frame);
  msys = new GridView(right);
  msys->setObjectName(QStringLiteral("msys"));
  msys->setFont(font);
  auto* model = new GridModel(kRows, kCols, 1, 1, msys);
  model->setEditable(true);
  msys->setModel(model);
  rightLayout->addWidget(msys, 1);
  split->setSizes({240, 760});
  layout->addWidget(split);

  connect(Tree1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { openPage(node->text(0)); });
  connect(Tree1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* node) { openPage(node->text(0)); });
  connect(msys, &GridView::cellEdited, this, [this](int row, int col, const QString& old) {
    // An editor closed without a change does not mark the page as modified.
    if (page().text(row, col) != old) modified_ = true;
  });
  // Moving to another cell opens the cell editor there.
  connect(msys, &GridView::cellClicked, this, [this](int row, int col) {
    if (!page_.isEmpty() && row >= page().fixedRows() && col >= page().fixedCols()) msys->startEdit(row, col);
  });
  connect(Text2, &QLineEdit::returnPressed, this, &Frmys::search);
  // The right button shows the main window's edit menu.
  connect(msys, &GridView::contextMenuRequested, this, [](int, int, const QPoint& globalPos) {
    QWidget* main = MainWindowAccess::owner();
    if (auto* menu = main ? main->findChild<QMenu*>(QStringLiteral("popEdit")) : nullptr) menu->popup(globalPos);
  });
  // A double click switches the fixed first row and column on or off together.
  connect(msys, &GridView::cellDoubleClicked, this, [this] {
    if (page_.isEmpty()) return;
    GridModel& g = page();
    // The columns decide for both, so rows and columns end up in the same state.
    const int fixed = g.fixedCols() > 0 ? 0 : 1;
    g.setFixedRows(fixed);
    g.setFixedCols(fixed);
  });

  const QString path = ProgramFolder::path(QStringLiteral("定额文件/Ostrel公式.gsk"));
  // Without the file the dialog opens empty, and openPage returns early because book_ is not set.
  if (QFileInfo(path).isFile()) DBOpen(path);
}

GridModel& Frmys::page() const { return *msys->model(); }

void Frmys::DBOpen(const QString& path) {
  if (path.isEmpty()) return;
  Tree1->clear();
  book_.reset();
  std::vector<BudgetPageNode> pages;
  try {
    book_ = BudgetHandbook::open(path);
    pages = book_->pages();
  } catch (const store::StoreError&) {
    // Also reached when the book opened but its pages could not be read, so book_ is not kept
    // without a tree.
    book_.reset();
    return;
  }
  std::vector<QTreeWidgetItem*> nodes;
  for (const BudgetPageNode& p : pages) {
    // parent is an index into the pages, and nodes gets one entry for each page to match it; a
    // parent therefore has to come before its children.
    auto* node = p.parent < 0 ? new QTreeWidgetItem(Tree1) : new QTreeWidgetItem(nodes[size_t(p.parent)]);
    node->setText(0, p.mc);
    nodes.push_back(node);
  }
}

void Frmys::askToSave() {
  if (!modified_) return;
  msys->commitEdit();
  // saveys takes both the text and the name from the grid and page_, so this question must come
  // before either is replaced.
  if (QMessageBox::question(this, title(), QStringLiteral("是否保存[预算手册]修改！")) == QMessageBox::Yes) saveys();
  modified_ = false;
}

void Frmys::openPage(const QString& mc) {
  if (mc.isEmpty() || !book_) return;
  // Closing the editor can set modified_ through cellEdited; askToSave tests that flag first, so
  // the commit must come before it.
  msys->commitEdit();
  askToSave();
  std::optional<BudgetPage> p;
  try {
    p = book_->page(mc);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, title(), store::userMessage(e));
    return;
  }
  GridModel& g = page();
  {
    GridModel::Batch batch(g);
    g.clear();
    // A double click may have switched the fixed row and column off on the previous page; each
    // page starts with them on.
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setRows(kRows);
    g.setCols(kCols);
    for (int c = 0; c < g.cols(); ++c) {
      g.setColHidden(c, false);
      g.setColWidth(c, -1);
    }
    if (!p) {
      // A name without a page leaves the cleared grid, and the empty page_ keeps clicks from
      // opening an editor.
      page_.clear();
      return;
    }
    page_ = p->mc;
    if (!p->txt.isEmpty()) {
      const QStringList lines = p->txt.split(QLatin1Char('\n'));
      int cols = kCols;
      // A line with 9 tabs fills 10 columns, so the grid grows from 8 to 10; the size is set
      // before the text goes in.
      for (const QString& line : lines) cols = std::max<int>(cols, int(line.count(QLatin1Char('\t'))) + 1);
      g.setRows(std::max<int>(kRows, int(lines.size())));
      g.setCols(cols);
      g.setClip(0, 0, p->txt);
      g.setCurrent(1, 1);
    }
    for (int k = 0; k < int(p->widths.size()) && k < g.cols(); ++k) {
      // Widths of 0 or less leave the column at the default set above.
      if (p->widths[size_t(k)] > 0) g.setColWidth(k, p->widths[size_t(k)] / kTwipsPerPixel);
      if (k + 1 >= g.cols()) continue;
      // Step k sets the width of column k but judges the heading of column k + 1, so column 0 is
      // never hidden. A column without a heading is hidden, and so is one like "名称2". Columns
      // beyond the stored widths are not examined.
      const QString heading = g.text(0, k + 1);
      const bool nameColumn = heading.contains(QStringLiteral("名称")) && !heading.isEmpty() && heading.back().isDigit();
      g.setColHidden(k + 1, heading.isEmpty() || nameColumn);
      g.setColFixedAlign(k + 1, GridAlign::Center);
    }
  }
  modified_ = false;
}

void Frmys::saveys() {
  modified_ = false;
  if (!book_ || page_.isEmpty()) return;
  msys->commitEdit();
  const GridModel& g = page();
  // Empty rows at the end are not kept.
  int lastRow = g.rows() - 1;
  while (lastRow > 0 && g.rowTexts(lastRow).join(QString()).isEmpty()) --lastRow;
  BudgetPage p;
  p.mc = page_;
  // Starts at cell 0,0 because the fixed headings are part of the page's text.
  p.txt = g.clip({0, 0, lastRow, g.cols() - 1});
  // The reverse of the conversion in openPage: 100 pixels are stored as 1500.
  for (int c = 0; c < g.cols(); ++c) p.widths.push_back(msys->columnWidth(c) * kTwipsPerPixel);
  try {
    book_->save(p);
  } catch (const store::StoreError& e) {
    modified_ = true;
    QMessageBox::warning(this, title(), store::userMessage(e));
  }
}

void Frmys::search() {
  const QString text = Text2->text();
  if (text.isEmpty()) return;
  GridModel& g = page();
  const int col = g.col();
  // Goes down the current column from the row below the current one, so repeating the search moves
  // on to the next match.
  for (int r = g.row() + 1; r < g.rows(); ++r) {
    if (!handbookCellMatches(g.text(r, col), text, wholeCell->isChecked(), caseSensitive->isChecked())) continue;
    g.setCurrent(r, col);
    msys->showCell(r, col);
    if (msys->startEdit(r, col)) {
      // The found text is selected so that typing replaces it; an editor of another kind is left
      // alone.
      if (auto* editor = qobject_cast<QLineEdit*>(msys->editor())) editor->selectAll();
    }
    return;
  }
  QMessageBox::warning(this, title(), QStringLiteral("没有找到[") + text + QStringLiteral("]数据！"));
  // After a miss the current cell returns to the first row below the headings, in the same column.
  if (g.rows() > 1) g.setCurrent(1, col);
}

// Qt sends both Esc and the window's close button here, so the question about unsaved changes is
// asked either way.
void Frmys::reject() {
  askToSave();
  // The main window's edit tools as a document has them.
  if (MainWindowAccess* m = MainWindowAccess::main()) {
    for (const char* tool : {"miEbc", "miERedo", "miEundo", "miEkbj", "miEzh", "miEfind", "miEyy"}) {
      m->enableTool(QString::fromLatin1(tool), true);
    }
    for (const char* tool : {"miEzjs", "miEsh", "miEbcde", "miEbccj", "miEfc"}) {
      for (QAction* a : MainWindowAccess::owner()->findChildren<QAction*>(QString::fromLatin1(tool))) a->setVisible(true);
    }
  }
  QDialog::reject();
}

}  // namespace ostrel::library
