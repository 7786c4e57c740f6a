#pragma once
// What the main window's library box asks of a library window (quota library Frmdek, bill-rule
// library Frmqdk, price library Frmjgk). Each registers itself with MDIForm1::setLibraryWindow
// under its active-window kind (1, 2, 3).

#include <QString>

namespace ostrel {

class LibraryWindow {
 public:
  virtual ~LibraryWindow() = default;
  // Name of the library the window shows (its Tag).
  virtual QString libraryTag() const = 0;
  virtual void setLibraryTag(const QString& name) = 0;
  // Loads the library of this .gde path and fills the window's category tree.
  virtual void dkdek(const QString& path) = 0;
  // Empties the window's grids down to their header row.
  virtual void clearGrids() = 0;
  // Whether the window's category tree has nodes (a library is loaded).
  virtual bool hasTree() const = 0;
};

}  // namespace ostrel
