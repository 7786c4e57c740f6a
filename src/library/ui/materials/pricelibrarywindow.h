#pragma once
// The price library window Frmjgk ("价格库"): the material chapters of a quota library, the
// materials of the chosen chapter and the composition of the current material; after the
// maintenance login (or on the supplementary chapter) the place where supplementary materials are
// added, composed, priced, deleted and imported. An MDI child with its own connection to the
// library; closing it unloads it.

#include "library/maintenance.h"
#include "library/quotalibrary.h"
#include "library/ui/librarywindow.h"
#include "library/ui/picktargets.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

class GridModel;

namespace library {

class Filter;
class LibraryGrid;

class Frmjgk : public QWidget, public LibraryWindow, public MaterialReceiver {
  Q_OBJECT

 public:
  explicit Frmjgk(QWidget* parent = nullptr);
  ~Frmjgk() override;

  // LibraryWindow
  QString libraryTag() const override { return tag_; }
  void setLibraryTag(const QString& name) override { tag_ = name; }
  void dkdek(const QString& path) override;
  void clearGrids() override;
  // Frmjgk.bcjg: inserts (1) or replaces (2) a component of the current composite.
  bool bcjg(int mode, const PickedMaterial& picked) override;

  bool hasTree() const override;
  // The quota library window's login names this window's mode: the caption only, no tool pressed.
  void setLoginCaption(MaintenanceMode mode);
  MaintenanceMode mode() const { return modeOfCaption(windowTitle()); }
  // Chooses the chapter of that sybid (as a click on its node does); nothing when there is none.
  void chooseChapter(const QString& sybid);
  // The login or logout of the edit tool (the password asked for when logging in).
  void toggleEdit();
  void insert();     // butcr
  void remove();     // butsc
  void compute();    // butjs
  void import();     // butdr
  void find(const QString& text);

  GridModel& list() const;
  GridModel& composition() const;
  LibraryGrid* grid(int i) const { return i == 0 ? list_ : comp_; }

  QTreeWidget* Tree1 = nullptr;
  QAction* butdr = nullptr;
  QAction* butedit = nullptr;
  QAction* butcr = nullptr;
  QAction* butsc = nullptr;
  QComboBox* findjg = nullptr;
  QAction* findAction = nullptr;
  QAction* butjs = nullptr;
  QLabel* buttxt1 = nullptr;

 private:
  void listing(const Filter& filter);
  void rowChanged(int i);
  void showComposition(int i);
  void setMode(MaintenanceMode mode);
  void enableTools(bool on);
  void listEdited(int row, int col, const QString& oldText);
  void compositionEdited(int row, int col, const QString& oldText);
  void componentButton(int row);
  void chapterRenamed(QTreeWidgetItem* item);
  QString currentCode() const;

  QuotaLibrary lib_;
  QString tag_;          // library name (the main window's library box)
  QString chapter_;      // sybid of the chapter chosen last
  int lastGrid_ = 0;     // 0 the list, 1 the composition grid
  QString categories_;   // drop-down list of the category column
  bool filling_ = false;
  LibraryGrid* list_ = nullptr;
  LibraryGrid* comp_ = nullptr;
  QAction* nameTool_ = nullptr;  // the tool bar's place of buttxt1 (a widget shows through it)
};

}  // namespace library
}  // namespace ostrel
