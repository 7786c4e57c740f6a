#pragma once
// What the library windows' grids share: cell colours that gate editing (white locked, light blue
// editable, light yellow the subtotal row), the column widths the user set (kept as one text, each
// width followed by "\"), the status text "共…行,…行,…列", and numbers refused when a typed text
// is none.

#include "library/maintenance.h"
#include "library/materials/catalogue.h"
#include "library/materials/materialtables.h"

#include <QColor>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QTreeWidget;

namespace ostrel {

class GridModel;
class GridView;

namespace library {

// Fills a tree widget with a library tree; each item keeps the node's data (a chapter's sybid) in
// Qt::UserRole.
void fillTree(QTreeWidget* tree, const LibraryTree& nodes);

// The materials as grid rows from row 1, one text per column in the order of columns (cjb column
// names); the grid keeps its header row and is cut to the materials.
void showMaterials(GridModel& grid, const std::vector<Material>& materials, const QStringList& columns);

QColor lockedColour();    // white (255, 255, 255)
QColor editableColour();  // light blue (240, 248, 255)
QColor subtotalColour();  // light yellow (255, 255, 200)

// Whether a cell of that colour may be edited: light blue when the edit tool is pressed; a cell
// without a colour of its own when the tool is pressed in a maintenance mode; never any other.
bool mayEditCell(const QColor& cellColour, bool editPressed, bool maintenance);

// "共" + (rows − 1) + "行," + row + "行," + column + "列".
QString gridStatusText(int rows, int row, int col);

class LibraryGrid : public QObject {
  Q_OBJECT

 public:
  explicit LibraryGrid(GridView* view);

  GridView* view() const { return view_; }
  GridModel& model() const;

  // Makes the grid editable for its current cell when mayEditCell allows it, read-only otherwise.
  void gate(bool editPressed, bool maintenance);
  // Writes the status text of the grid to the main window's status field.
  void showStatus() const;
  // Applies the remembered widths from the left, as far as they reach.
  void applyWidths();
  QString widths() const { return widths_; }
  // Columns whose typed text must be a number: another text is refused with a message.
  void setNumberColumns(const QSet<int>& cols) { numberColumns_ = cols; }

 private:
  GridView* view_;
  QString widths_;
  QSet<int> numberColumns_;
};

}  // namespace library
}  // namespace ostrel
