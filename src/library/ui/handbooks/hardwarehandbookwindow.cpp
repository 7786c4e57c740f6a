/*
 * Lets the user look up hardware tables by narrowing criteria while the whole table stands beside
 * them. openHandbook must succeed first: it sets book_ and fills the tree, and without book_ the
 * other steps return early. A click on a node leads through nodeClicked to loadwjb, which puts the
 * table in table_ and fills both grids. Entering a value cell arms its drop-down list in
 * cellEntered, and a changed value goes through chosen into table_, from which showCriteria draws
 * the criteria grid anew. So table_ holds the state and the criteria grid is a copy of it.
 */
#include "library/ui/handbooks/hardwarehandbookwindow.h"

#include "base/programfolder.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "library/ui/libraryparts.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

// Adds the nodes depth first; a null parent puts them at the top level, and each recursion hangs
// the children under the item just made.
void addNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<HandbookNode>& nodes) {
  for (const HandbookNode& n : nodes) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, n.describe);
    addNodes(item, tree, n.children);
  }
}

}  // namespace

Frmwj::Frmwj(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmwj"));
  setWindowTitle(QStringLiteral("五金手册速查"));
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
  resize(980, 600);
  auto* layout = new QHBoxLayout(this);
  auto* split = new QSplitter(Qt::Horizontal, this);
  Tree1 = new QTreeWidget(split);
  Tree1->setObjectName(QStringLiteral("Tree1"));
  Tree1->setHeaderHidden(true);
  auto* left = new QWidget(split);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(new QLabel(QStringLiteral("查询:"), left));
  // The last two columns are hidden and carry data: the offered values that cellEntered reads back
  // and the field name.
  criteria_ = makeReadOnlyGrid(left, QStringLiteral("Grid1(0)"), QStringLiteral("  |<项目            |<值          |^结果|list|field"));
  criteria().setColHidden(kListCol, true);
  criteria().setColHidden(kFieldCol, true);
  leftLayout->addWidget(criteria_);
  records_ = makeReadOnlyGrid(split, QStringLiteral("Grid1(1)"), QStringLiteral("  "));
  split->setSizes({200, 300, 480});
  layout->addWidget(split);

  connect(Tree1, &QTreeWidget::itemClicked, this, &Frmwj::nodeClicked);
  connect(Tree1, &QTreeWidget::itemActivated, this, &Frmwj::nodeClicked);
  connect(&criteria(), &GridModel::currentCellChanged, this, &Frmwj::cellEntered);
  connect(criteria_, &GridView::cellEdited, this, [this](int row, int, const QString& old) {
    // An edit that ends with the same text is dropped here, so the criteria are not chosen and
    // drawn again for nothing.
    if (criteria().text(row, kValueCol) != old) chosen(row);
  });
}

GridModel& Frmwj::criteria() const { return *criteria_->model(); }
GridModel& Frmwj::records() const { return *records_->model(); }

bool Frmwj::openHandbook() {
  const QString path = ProgramFolder::path(QStringLiteral("定额文件/五金手册.wjk"));
  std::vector<HandbookNode> nodes;
  try {
    // A missing file throws the same error as one that cannot be read, so both end in the one
    // handler below.
    if (!QFileInfo(path).isFile()) throw store::StoreError(path);
    book_ = HardwareHandbook::open(path);
    nodes = book_->tree();
  } catch (const store::StoreError&) {
    book_.reset();
    QMessageBox::warning(this, QApplication::applicationDisplayName(), QStringLiteral("没有找到五金库!"));
    return false;
  }
  // The tree is replaced only once the nodes have been read; after a failure book_ is empty and
  // clicks do nothing.
  Tree1->clear();
  addNodes(nullptr, Tree1, nodes);
  return true;
}

void Frmwj::nodeClicked(QTreeWidgetItem* node) {
  if (!book_) return;
  try {
    // The node is looked up by its label; one without a table name only groups others and loads
    // nothing.
    const auto n = book_->node(node->text(0));
    if (n && !n->tableName.isEmpty()) loadwjb(n->tableName, n->tableId);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, QApplication::applicationDisplayName(), store::userMessage(e));
  }
}

void Frmwj::loadwjb(const QString& tableName, qint64 tableId) {
  if (!book_) return;
  // Dropped before loading, so that a failed load empties both grids instead of leaving the
  // previous table on show.
  table_.reset();
  try {
    table_ = book_->load(tableName, tableId);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, QApplication::applicationDisplayName(), store::userMessage(e));
  }
  GridModel& r = records();
  {
    GridModel::Batch batch(r);
    r.setRows(1);
    r.setCols(1);
    if (table_ && !table_->shown.empty()) {
      // Column 0 is the fixed column, so shown field c stands in column c + 1: three fields make
      // four columns.
      r.setCols(int(table_->shown.size()) + 1);
      for (int c = 0; c < int(table_->shown.size()); ++c) r.setText(0, c + 1, table_->shown[size_t(c)].caption);
      std::vector<QString> texts;
      for (const QStringList& record : table_->records) {
        // The texts lie row after row in one flat list, each row opening with an empty text for
        // column 0; two records of three fields give eight texts. A record needs one text per
        // shown field to stay in line.
        texts.emplace_back();
        for (const QString& t : record) texts.push_back(t);
      }
      r.appendRows(int(table_->records.size()), std::move(texts));
    }
  }
  for (int c = 1; c < r.cols(); ++c) records_->autoSizeColumn(c);
  // A table with no shown fields loses its criteria too, which leaves the criteria grid with its
  // header alone.
  if (table_ && table_->shown.empty()) table_->criteria.clear();
  showCriteria();
}

void Frmwj::showCriteria() {
  GridModel& g = criteria();
  GridModel::Batch batch(g);
  const int n = table_ ? int(table_->criteria.size()) : 0;
  // Cutting down to the header first discards the old rows before the new ones are made; criterion
  // i then stands in row i + 1.
  g.setRows(1);
  g.setRows(n + 1);
  for (int i = 0; i < n; ++i) {
    const HandbookCriterion& c = table_->criteria[size_t(i)];
    const int row = i + 1;
    // Offered values are joined with a closing bar, so "a" and "b" become "a|b|". A result field,
    // or one without choices, gets an empty text, which cellEntered takes as not editable.
    g.setRowTexts(row, {QString(), c.field.caption, c.value, QString(), c.field.result || c.choices.isEmpty() ? QString() : c.choices.join(QLatin1Char('|')) + QLatin1Char('|'), c.field.name});
    g.setCellCheckBox(row, kTickCol, c.field.result);
    if (c.field.result) g.setChecked(row, kTickCol, true);
  }
}

void Frmwj::cellEntered() {
  GridModel& g = criteria();
  const int row = g.row();
  // Editing is open only in the value column of a criterion row that has offered values; elsewhere
  // the whole grid turns read-only and its list is cleared.
  const bool offered = table_ && row >= 1 && row <= int(table_->criteria.size()) && g.col() == kValueCol && !g.text(row, kListCol).isEmpty();
  g.setEditable(offered);
  g.setComboList(offered ? g.text(row, kListCol) : QString());
}

void Frmwj::chosen(int row) {
  if (!book_ || !table_ || row < 1 || row > int(table_->criteria.size())) return;
  // The value goes into table_ before choose works on it; grid row 1 is criterion 0.
  table_->criteria[size_t(row - 1)].value = criteria().text(row, kValueCol);
  try {
    book_->choose(*table_, row - 1);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, QApplication::applicationDisplayName(), store::userMessage(e));
  }
  // The column is kept because showCriteria cuts the grid down and builds it again; the cursor
  // then returns to the edited cell.
  const int col = criteria().col();
  showCriteria();
  criteria().setCurrent(row, col);
}

}  // namespace ostrel::library
