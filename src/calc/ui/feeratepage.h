#pragma once
// The fee-rate page of the document window (设置费率): on the left the rate parameters of the unit
// in use (grid 18: region, rate standard, climate zones, distances, ...), on the right its rate
// table (grid 19, one row per fee class, one column per rate of the document's layout) with the
// season notes of the unit's region (Text6) under it. A parameter chosen or typed recomputes the
// rates it sets; a rate typed into the table is stored; each is a command of the document's write
// path (calc/operation.h), which computes the figures that follow. The profit rate is stored as it
// is typed and its figures follow once it is entered (the ratesChanged hook).

#include "shell/appstate.h"
#include "grid/gridmodel.h"

#include <QStringList>
#include <QWidget>

#include <functional>

#include <vector>

class QComboBox;
class QPlainTextEdit;

namespace ostrel {

class GridView;

namespace calc {

class FeeRatePage : public QWidget {
  Q_OBJECT

 public:
  // Columns of grid 18.
  enum ParameterColumn { kIdCol = 0, kTableNoCol, kRowCol, kTypeCol, kNameCol, kValueCol, kCodeCol, kParameterCols };

  explicit FeeRatePage(int slot, QWidget* parent = nullptr);

  GridModel& grid18() { return grid18_; }
  GridModel& grid19() { return grid19_; }
  GridView* mstj18() const { return mstj18_; }
  GridView* mstj19() const { return mstj19_; }
  QPlainTextEdit* Text6 = nullptr;  // season notes of the region
  QComboBox* Combo1_4 = nullptr;    // the profit rate (lrl) in percent

  // The set-up of the unit in use (after the document opened or another unit was opened): the rate
  // table's headings from the document's layout, the parameters and the rates.
  void setjjlb();
  // Fortb.loadflset: the unit's rate parameters and the season notes of its region.
  void loadflset();
  // Fortb.loadfl: the unit's rates (only the headings when the unit has none; the grid keeps its
  // rows when they cannot be read); the fee-class list of the estimate sheets follows
  // (feeClassesLoaded).
  void loadfl();
  // The page was chosen: rates changed elsewhere (stale-view flag 1) are shown anew.
  void pageShown();
  // A parameter or rate still being typed is stored as if Enter had been pressed (the page is left
  // or the project saved).
  void commitEdits();
  // The profit rate was entered (set by the document window, which brings the figures up to date):
  // of every unit (the profit rate is the project's).
  std::function<void(bool everyUnit)> ratesChanged;

 signals:
  // The fee classes of the unit as the drop-down of the sheets' fee-class column ("|1)name|2)name...").
  void feeClassesLoaded(const QString& list);

 private:
  DocSlot& doc() const;
  void becameActive(int grid);
  void parameterEntered(int row, int col);
  void parameterEdited(int row, int col, const QString& oldText);
  void parameterButton(int row, int col);
  void rateEdited(int row, int col, const QString& oldText);
  void setHeadings();

  int slot_;
  GridModel grid18_;
  GridModel grid19_;
  GridView* mstj18_ = nullptr;
  GridView* mstj19_ = nullptr;
  QStringList fields_;  // the rate table's fields, one per column of grid 19
};

}  // namespace calc
}  // namespace ostrel
