#pragma once
// The material picker Frmjg: a tool window over a quota library's price library (chapter tree,
// material list, find) that puts the chosen material where the user works: the current document's
// sub-item (增加/替换), the composite of the price library window or the quota of the quota library
// window, by the active-window kind. Closing it only hides it.

#include "library/filter.h"
#include "library/materials/materialpick.h"
#include "library/quotalibrary.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QToolBar;
class QTreeWidget;

namespace ostrel {

class GridModel;

namespace library {

class LibraryGrid;

class Frmjg : public QDialog {
  Q_OBJECT

 public:
  // The program's picker, made on first use, owned by the main window.
  static Frmjg* instance();
  explicit Frmjg(QWidget* parent = nullptr);
  ~Frmjg() override;

  // Frmjg.dkdek: opens the library file in the picker and builds its chapter tree; a file that
  // cannot be opened leaves an empty tree.
  void dkdek(const QString& path);
  // The library file open in the picker (empty when none).
  QString libraryPath() const;
  bool isOpenOn(const QString& path) const;
  // Lists the chapter of that sybid (nothing when there is none).
  void listChapter(const QString& sybid);
  // Frmjg.xzjg: lists the materials meeting the filter; a filter the library rejects leaves the list.
  void xzjg(const Filter& filter);
  // Makes current the first row from row 1 whose code begins with the text (ignoring case), when
  // that row lies below row 1; answers whether one was found.
  bool locate(const QString& codeStart, int col = 1);
  // Find: codes containing the text, else names containing it.
  void find(const QString& text);
  // The seven values of the current row; none when the list has no row.
  std::optional<PickedMaterial> current() const;
  // Insert (mode 1) and replace (mode 2), sent by the active-window kind.
  void pick(int mode);

  GridModel& list() const;
  QTreeWidget* Tree1 = nullptr;
  QComboBox* findjg = nullptr;
  QAction* butcr = nullptr;
  QAction* butth = nullptr;
  QAction* findAction = nullptr;
  QLabel* buttxt1 = nullptr;

 private:
  void doubleClicked();

  QuotaLibrary lib_;
  LibraryGrid* grid_ = nullptr;
  QAction* nameTool_ = nullptr;  // the tool bar's place of buttxt1 (a widget shows through it)
};

}  // namespace library
}  // namespace ostrel
