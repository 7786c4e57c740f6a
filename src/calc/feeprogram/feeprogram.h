#pragma once
// A fee program read for computation: the lines of one fee file (zjb) with their formulas compiled
// over the estimate row, their rates and target columns, in the order they are evaluated. A line
// that reads f<n> of another line, or the column another line writes, is evaluated after that line,
// so one pass gives final figures. Lines that do not depend on each other, and lines caught in a
// cycle of such references, keep the program's order (dh1, then the line number).

#include "calc/feeprogram/feeformula.h"
#include "store/database.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace ostrel::calc {

// A number as a whole number, halves to even, kept within ±10^9.
int wholeOf(double value);

// One line of the fee program.
struct FeeLine {
  int row = -1;             // line number; f<row> receives the result
  bool skip = false;        // empty formula: the line leaves its column as it is
  bool spread = false;      // the formula "qsf"
  FeeFormula formula;
  bool cachedRate = false;  // rate from the document's cache, line rateLine, by fee class
  int rateLine = -1;
  double fixedRate = 100;
  std::array<std::optional<double>, 21> rates;  // cached rates by fee class, once resolved
  int fColumn = -1;
  int target = -1;
};

struct FeeProgram {
  std::vector<FeeLine> lines;   // in evaluation order
  std::vector<int> cycleLines;  // numbers of the lines caught in a cycle, in the program's order
};

// Reads fee file `file` (the unit's number for sheet 1, that number + 900 for sheet 10);
// columnIndex gives the row cell of a tjb column (-1 when there is none).
FeeProgram readFeeProgram(const store::Database& db, const QString& file, const FeeFormula::ColumnIndex& columnIndex);

// The numbers of the lines of fee file `file` caught in a cycle, for the fee-program grid.
std::vector<int> feeProgramCycles(const store::Database& db, const QString& file);

// What a recalculation reports about lines caught in a cycle: "费用程序循环引用:第1、2行" (empty
// when there are none).
QString cycleReport(const std::vector<int>& lines);

}  // namespace ostrel::calc
