#pragma once
// Quota units to single units (miEdw): every quota sub-item of a sheet whose unit carries a factor
// ("100m3", "1000m3", "10t") takes the unit without it ("m3", "t"); its quantity is multiplied by
// the factor and the consumption coefficients of its resource lines divided by it, so that its
// total stays what it was.
//
// The formula loses its divisor when it ends with exactly that divisor ("(1200+300)/100" gives
// "1200+300"; "/1000" is no divisor 100); any other formula is multiplied ("(15)*100"), and a row
// without a formula has its quantity multiplied. The change is one transaction and can be undone.
//
// A row is costed from per-unit sums rounded to the amount format, so in the smaller unit its
// amount would change by that rounding unless every rounded sum scales with the factor: such a row
// keeps its quota unit and is named to the user, so that no amount changes.

#include "document/docslot.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ostrel::sheet {

class SheetGrid;

// The question asked first.
QString singleUnitsQuestion();

// The formula in single units for a formula written in units of `factor`: the text before a final
// ")/factor" (without its opening parenthesis) or "/factor" when that leaves the same value times
// the factor; otherwise "(" + formula + ")*" + factor. An empty formula stays empty.
QString singleUnitFormula(const QString& formula, double factor);

// What a conversion changed, to put it back.
struct SingleUnitsUndo {
  struct Row {
    qint64 id = 0;
    QVariant dw, jsgs, gcl;
  };
  struct Line {
    qint64 stid = 0;
    QVariant xs;
  };
  std::vector<Row> rows;
  std::vector<Line> lines;
  QStringList kept;  // rows left in their quota unit because their amount would change: code and name
  bool empty() const { return rows.empty(); }
};

// The report of rows left in their quota unit; empty when none was.
QString keptUnitsMessage(const QStringList& kept);

// Converts the 子目 rows the sheet shows (from the first data row on) and refreshes their grid
// rows; rows whose unit has no factor, or nothing after it, are left as they are. Answers what
// changed (empty when nothing did); when something did, the sheet is marked to be computed whole.
// Store failures are raised (nothing is changed then).
SingleUnitsUndo convertToSingleUnits(DocSlot& doc, SheetGrid& sheet);

// Puts the rows and lines back as they were before the conversion and refreshes their grid rows;
// the sheet is marked to be computed whole.
void undoSingleUnits(DocSlot& doc, SheetGrid& sheet, const SingleUnitsUndo& undo);

}  // namespace ostrel::sheet
