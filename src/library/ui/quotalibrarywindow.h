#pragma once
// The quota library window Frmdek ("定额库"): the chapter tree of a quota library, the quotas of the
// chosen chapter with their unit prices for a project category, and the chosen quota's
// consumption (priced from the current document's price list), work content, footnote and
// conversion information (tab 子目换算, quotalibraryconversions.cpp). After the maintenance login, or on the
// supplementary chapter, the place where quotas are added, edited, composed from resources of the
// material picker, costed, deleted, merged and imported. An MDI child with its own connection to
// the library; closing it unloads it.

#include "library/filter.h"
#include "library/maintenance.h"
#include "library/quotalibrary.h"
#include "library/ui/librarywindow.h"
#include "library/ui/picktargets.h"

#include <QWidget>

#include <array>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

class GridModel;

namespace library {

class LibraryGrid;

class Frmdek : public QWidget, public LibraryWindow, public QuotaWindowAccess {
  Q_OBJECT

 public:
  explicit Frmdek(QWidget* parent = nullptr);
  ~Frmdek() override;

  // LibraryWindow
  QString libraryTag() const override { return tag_; }
  void setLibraryTag(const QString& name) override { tag_ = name; }
  void dkdek(const QString& path) override;
  void clearGrids() override;
  bool hasTree() const override;
  // QuotaWindowAccess: the price library window's login names this window's mode.
  void setLoginMode(MaintenanceMode mode) override;
  // Frmdek.bcjg: inserts (1) or replaces (2) a resource of the current quota's consumption.
  bool bcjg(int mode, const PickedMaterial& picked) override;

  MaintenanceMode mode() const { return modeOfCaption(windowTitle()); }
  // Chooses the chapter of that code (as a click on its node does); nothing when there is none.
  void chooseChapter(const QString& syid);
  void toggleEdit();  // butedit: the login, or leaving maintenance
  void insert();      // butcr
  void remove();      // butsc
  void compute();     // butjs (jsde)
  void merge();       // buthb
  void import();      // butdr
  void find(const QString& text);
  // Frmdek.xsdehs: fills the tab 子目换算 for the quota of that number.
  void xsdehs(const QString& deh);

  GridModel& list() const;
  GridModel& consumption() const;
  LibraryGrid* grid(int i) const { return i == 0 ? list_ : cons_; }
  QString currentQuota() const;

  QTreeWidget* Tree1 = nullptr;
  QComboBox* comgclb = nullptr;  // project category (地区类别)
  QAction* butedit = nullptr;
  QAction* butdr = nullptr;
  QAction* butcr = nullptr;
  QAction* butsc = nullptr;
  QAction* buthb = nullptr;
  QComboBox* findjg = nullptr;
  QAction* findAction = nullptr;
  QAction* butjs = nullptr;
  QToolBar* hbBand = nullptr;   // band "hb" of the merge
  QLineEdit* hb1 = nullptr;     // merge expression (定额编号1)
  QLineEdit* hbdeh = nullptr;   // number of the merged quota (新定额编号)
  QTabWidget* SSTab1 = nullptr;
  std::array<QPlainTextEdit*, 3> Text1{};  // chapter note, work content, footnote
  // Tab 子目换算: conditions and their resource lines; boxes 0 line, 1-4 coefficients, 5 caption,
  // 6-9 method, base quantity, step and merged quota of the step row, 10 mix-ratio number.
  std::array<QListWidget*, 2> List1{};
  std::array<QLineEdit*, 11> Texhs{};
  std::array<QPushButton*, 4> Command1{};
  std::array<QGroupBox*, 5> Frahs{};

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* makeConversionTab();
  void listing(const Filter& filter);
  QString feeColumn() const;
  void rowChanged(int i);
  void showConsumption(const QString& deh);
  void paintList();
  void setMode(MaintenanceMode mode);
  void enableTools(bool on);
  void listEdited(int row, int col, const QString& oldText);
  void consumptionEdited(int row, int col, const QString& oldText);
  void codeButton(int row);
  void chapterRenamed(QTreeWidgetItem* item);
  void noteEdited(int box);
  void warn(const QString& message);

  // Tab 子目换算 (quotalibraryconversions.cpp).
  void resetConversion();
  void chooseCondition();
  void showConditionLines();
  void addCondition();
  void deleteCondition();
  void addLine();
  void deleteLine();
  void lineEdited();
  void conditionEdited(int box);
  void stepEdited();
  void mixEdited();
  void storeCondition();
  qint64 chosenCondition() const;

  QuotaLibrary lib_;
  QString tag_;           // library name (the main window's library box)
  QString chapter_;       // syid of the chapter chosen last (Tree1.Tag)
  Filter filter_ = Filter::all();  // the listing shown
  bool listed_ = false;   // a listing has been made since the library was opened
  int lastGrid_ = 0;      // ABar1.Tag: 0 the quota list, 1 the consumption grid
  bool filling_ = false;
  LibraryGrid* list_ = nullptr;
  LibraryGrid* cons_ = nullptr;
  QString shownQuota_;    // the quota whose consumption and notes are shown
  qint64 conversionQuota_ = 0;  // SSTab1.Tag: DEB.id of the quota of tab 子目换算
  qint64 stepRow_ = 0;          // its step row (0 none yet)
};

}  // namespace library
}  // namespace ostrel
