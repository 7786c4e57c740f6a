/*
 * Fills the library windows' trees and material grids and decides when a grid cell may be edited.
 * fillTree and showMaterials replace the whole content on each call. LibraryGrid wraps one view:
 * it records column widths as the user drags them, checks typed numbers, and sets the model's
 * single editable flag from the current cell's colour. That flag covers the whole grid, so gate
 * has to run again whenever the current cell, the edit tool or the mode changes.
 */
#include "library/ui/librarygrid.h"

#include "base/ui/mainwindowaccess.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "store/numbers/values.h"

#include <QApplication>
#include <QMessageBox>
#include <QTreeWidget>

namespace ostrel::library {

void fillTree(QTreeWidget* tree, const LibraryTree& nodes) {
  tree->clear();
  std::vector<QTreeWidgetItem*> items;
  items.reserve(nodes.size());
  for (const LibraryNode& n : nodes) {
    // A parent is an index into the nodes already added, so parents must come before their
    // children; a negative index means top level.
    QTreeWidgetItem* parent = n.parent >= 0 ? items[size_t(n.parent)] : nullptr;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, n.text);
    item->setData(0, Qt::UserRole, n.data);
    items.push_back(item);
  }
}

namespace {

// Gives an unknown column name an empty text, and writes the flag sc as "-1" or "0".
QString materialText(const Material& m, const QString& column) {
  if (column == QLatin1String("cjid")) return m.cjid;
  if (column == QLatin1String("mc")) return m.mc;
  if (column == QLatin1String("xhgg")) return m.xhgg;
  if (column == QLatin1String("cj")) return m.cj;
  if (column == QLatin1String("dw")) return m.dw;
  if (column == QLatin1String("dedj")) return numberText(m.dedj);
  if (column == QLatin1String("scdj")) return numberText(m.scdj);
  if (column == QLatin1String("nbdj")) return numberText(m.nbdj);
  if (column == QLatin1String("sybh")) return m.sybh;
  if (column == QLatin1String("sc")) return m.sc ? QStringLiteral("-1") : QStringLiteral("0");
  if (column == QLatin1String("xs")) return numberText(m.xs);
  if (column == QLatin1String("cjlb")) return QString::number(m.cjlb);
  return {};
}

}  // namespace

void showMaterials(GridModel& grid, const std::vector<Material>& materials, const QStringList& columns) {
  GridModel::Batch batch(grid);
  grid.setRows(grid.fixedRows());
  std::vector<QString> texts;
  texts.reserve(materials.size() * size_t(grid.cols()));
  for (const Material& m : materials) {
    texts.emplace_back();
    // Grid column c takes columns[c - 1], and columns past the list stay empty: four grid columns
    // with two names give "", first, second, "".
    for (int c = 1; c < grid.cols(); ++c) texts.push_back(c - 1 < columns.size() ? materialText(m, columns.at(c - 1)) : QString());
  }
  grid.appendRows(int(materials.size()), std::move(texts));
  // Goes to the first material but keeps the current column, moving off fixed column 0; an empty
  // list leaves the cursor alone.
  if (!materials.empty()) grid.setCurrent(grid.fixedRows(), std::max(grid.col(), 1));
}

QColor lockedColour() { return QColor(255, 255, 255); }
QColor editableColour() { return QColor(240, 248, 255); }
QColor subtotalColour() { return QColor(255, 255, 200); }

// A colour that was never set is invalid, and only then does the maintenance mode count; a
// coloured cell is judged by its colour alone.
bool mayEditCell(const QColor& cellColour, bool editPressed, bool maintenance) {
  if (!editPressed) return false;
  if (!cellColour.isValid()) return maintenance;
  return cellColour == editableColour();
}

// The header row is not counted and a negative position shows as 0: rows 5, row 2, column 3 give
// "共4行,2行,3列".
QString gridStatusText(int rows, int row, int col) {
  return QStringLiteral("共%1行,%2行,%3列").arg(rows - 1).arg(std::max(row, 0)).arg(std::max(col, 0));
}

LibraryGrid::LibraryGrid(GridView* view) : QObject(view), view_(view) {
  connect(view_, &GridView::columnResized, this, [this] {
    // Rebuilt from column 0 on every resize; widths 30 and 80 give "30\80\".
    widths_.clear();
    for (int c = 0; c < model().cols(); ++c) widths_ += QString::number(view_->columnWidth(c)) + QLatin1Char('\\');
  });
  view_->setEditValidator([this](int, int col, QString& text) {
    // Blank text passes, so a number can be cleared; spaces around a number are ignored in the
    // test but not removed.
    if (!numberColumns_.contains(col) || text.trimmed().isEmpty() || isNumeric(text.trimmed())) return true;
    QMessageBox::warning(view_, QApplication::applicationDisplayName(), notANumberMessage(text));
    return false;
  });
}

GridModel& LibraryGrid::model() const { return *view_->model(); }

void LibraryGrid::gate(bool editPressed, bool maintenance) {
  const GridModel& m = model();
  model().setEditable(m.row() >= m.fixedRows() && mayEditCell(m.cellBackColor(m.row(), m.col()), editPressed, maintenance));
}

void LibraryGrid::showStatus() const {
  MainWindowAccess::showStatusText(gridStatusText(model().rows(), model().row(), model().col()));
}

void LibraryGrid::applyWidths() {
  // Skipping empty parts drops the piece after the closing backslash, which would otherwise set a
  // width of 0.
  const QStringList parts = widths_.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  for (int c = 0; c < parts.size() && c < model().cols(); ++c) model().setColWidth(c, parts.at(c).toInt());
}

}  // namespace ostrel::library
