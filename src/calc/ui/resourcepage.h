#pragma once
// The labour-material-machine summary page (工料机分析) of the document window: the summary grid
// (grid 12, two merged header rows) listing the category chosen in the document's category tree,
// its "系数调整" button, and below it the panel of the current resource, switched by the options
// "反查相关子目" (the rows of the unit and sheet in view that use it) and "材料机械计算" (a machine's
// composition, or a material's unit-price calculation, grid 5, with its freight lines, grid 15).
// The document window brings the summary up to date before it is listed. Every change made here is
// a command of the document's write path (calc/operation.h): market prices reach every store of the
// price and the composites containing it, and the figures that read them are computed again; the
// page, shown, lists the summary again after every computation of the document.

#include "calc/prices/materialcalc.h"
#include "calc/summary/rcj.h"
#include "grid/gridmodel.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace ostrel {

class GridView;

namespace calc {

class ResourcePage : public QWidget {
  Q_OBJECT

 public:
  // Columns of the summary grid.
  enum Column { kSc = 0, kCode, kName, kSpec, kUnit, kQuantity, kQuotaPrice, kMarketPrice, kFactor, kQuotaAmount,
                kMarketAmount, kDifference, kDifferenceAmount, kMain, kSupply, kOrigin, kRequirement, kMaker, kNote, kColumns };
  static constexpr int kHeaderRows = 2;

  explicit ResourcePage(int slot, QWidget* parent = nullptr);

  GridModel& grid12() { return grid12_; }
  GridModel& grid5() { return grid5_; }
  GridModel& grid15() { return grid15_; }
  GridView* mstj12() const { return mstj12_; }
  GridView* mstj5() const { return mstj5_; }
  GridView* mstj15() const { return mstj15_; }
  QRadioButton* optrcj[2] = {};
  QPushButton* coefficientButton = nullptr;  // 系数调整
  QPushButton* weightButton = nullptr;       // 加权价格: the weighting dialog, opened by the document window

  // Deletes the unit-price calculation of a material with its self-procured row of sheet 10 as a
  // command (set by the document window, which owns that sheet); false when it failed (told).
  std::function<bool(const QString& code)> deleteCalculationStore;

  // The category listed (a node text of the category tree).
  void setCategory(const QString& category) { category_ = category; }
  const QString& category() const { return category_; }
  // Fortb.listrcj: the chosen category (a node text of the category tree) is listed.
  void listrcj(const QString& category);
  // Fortb.loadrcjfx: the lower panel for the current summary row.
  void loadrcjfx();
  // The coefficient dialog and its adjustment (the button 系数调整).
  void adjustByFactor();
  // Double click on a material: its unit-price calculation starts (its card), no price changing.
  void startCalculation(int row);
  // The codes the summary lists.
  ListedCodes listedCodes() const;
  // A double click on a line of the reverse look-up: the estimate row it names (the sub-item
  // using the resource) and the resource's code.
 signals:
  void subItemChosen(qint64 id, const QString& code);

 public:
  // 删除 on the summary grid: the current material's unit-price calculation, after asking.
  void deleteCalculation();

 private:
  DocSlot& doc() const;
  void showLine(int row, const SummaryLine& line);
  void summaryEdited(int row, int col, const QString& oldText);
  void markPrice(int row);
  // Runs write as a command of the document; a failure is told as failure + the reason (false).
  bool command(const std::function<void(DocSlot&)>& write, const QString& failure);
  void cardEdited(int row, int col, const QString& oldText);
  void freightEdited(int row, int col, const QString& oldText);
  // A calculation's refusal is told and the panel shown again.
  void afterCalculation(const MaterialResult& result);
  QString currentCode() const;
  bool showsMachine() const;
  void offerDeletion();

  int slot_;
  QString category_;
  GridModel grid12_;
  GridModel grid5_;
  GridModel grid15_;
  GridView* mstj12_ = nullptr;
  GridView* mstj5_ = nullptr;
  GridView* mstj15_ = nullptr;
  bool filling_ = false;
};

}  // namespace calc
}  // namespace ostrel
