#pragma once
// The numbers of a document window's grids, as the undo lists, the clipboard and the commands name
// them. The estimate sheets of a unit are grids 1 and 10; each of their rows stores its sheet's
// number (tjb.bg).

namespace ostrel {

enum GridNumber : int {
  kEstimateGrid = 1,        // the estimate sheet (概预算表)
  kFeeProgramGrid = 6,      // the fee program of the current row
  kQuantityGrid = 9,        // the quantity lines of the current row
  kMaterialSheetGrid = 10,  // the self-procured material sheet (自采材料计算)
  kOtherFeeGrid = 11,       // the other-fee table (其他项目)
  kFeeSummaryGrid = 13,     // the fee summary (工程总价表)
};

}  // namespace ostrel
