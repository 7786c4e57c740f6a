#pragma once
// What the library windows (quota library Frmdek, price library Frmjgk, material picker Frmjg)
// build and do alike: their tool bar tools and find box, the chapter tree, the grids, the
// maintenance login, the .gde file choice of an import, the find over code and name, and the
// picker opened on a resource code.

#include "library/filter.h"
#include "library/maintenance.h"
#include "library/quotalibrary.h"

#include <QColor>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QToolBar;
class QTreeWidget;
class QWidget;

namespace ostrel {

class GridModel;
class GridView;

namespace library {

class LibraryGrid;

// Unit choices of a unit column's drop-down list (each followed by "|").
QString unitChoices();

// A tool of that object name, caption and tip on the bar.
QAction* addTool(QToolBar* bar, const char* name, const char* caption, const char* tip);
// The bar's " 记录 " label and editable find box findjg.
QComboBox* addFindBox(QToolBar* bar);
// The chapter tree Tree1 (no header); a click on a node or its activation hands on the node's data.
QTreeWidget* makeChapterTree(QWidget* parent, QObject* context, const std::function<void(const QString&)>& chosen);
// Lets the tree's labels be edited or not, without signalling a rename.
void setTreeEditable(QTreeWidget* tree, bool on);

// A read-only grid msjg(i) with one fixed row and column, columns from the format string.
LibraryGrid* makeLibraryGrid(QWidget* parent, int i, const QString& format);
// A read-only grid with one fixed row and column, laid out by `format`.
GridView* makeReadOnlyGrid(QWidget* parent, const QString& name, const QString& format);
// The list's background in a maintenance mode: light yellow for the system, light blue for the
// other maintenance modes, white when browsing.
void paintModeBackground(GridView* view, MaintenanceMode mode);

// Makes the window the active library window of that kind whenever focus is inside it.
void trackActiveLibrary(QWidget* window, int kind);

// Asks for the maintenance password; Browse when none is typed or it is wrong.
MaintenanceMode askMaintenanceLogin(QWidget* parent);
// Asks for the .gde library to import from, with that dialog caption; empty when cancelled.
QString chooseImportLibrary(const QString& caption);

// Makes current the first row from row 1 whose text in that column holds the text (anywhere, or
// at its start), when the row lies below row 1; answers whether one was found.
bool locateRow(GridModel& list, int col, const QString& text, bool anywhere);
// Find: keeps the text in the find box's history, lists the records whose code column (1) holds
// it and, when there are none, those whose name (column 2, `mc`) holds it; then locates it.
void findRecords(QComboBox* findjg, const QString& text, const QString& codeColumn, GridModel& list,
                 const std::function<void(const Filter&)>& listing, bool anywhere);

// Opens the material picker on that library (when it shows another), on the chapter of the code
// and at its row, and shows it.
void showPickerAt(const QuotaLibrary& lib, const QString& code);

}  // namespace library
}  // namespace ostrel
