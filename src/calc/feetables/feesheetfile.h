#pragma once
// Fee-sheet files (费用文件): a fee grid saved whole in the grid-file format and opened again into
// the same grid of any unit project. The extension names the kind: .qzzj the fee program of a
// sheet (grid 6), .qzcs the measure table
// (grid 11 showing 措施项目), .qzqt another other-fee table (grid 11 showing any of the other
// three), .qzjf the fee summary (grid 13). Opening a file checks that it is a grid of that kind.

#include "document/docslot.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel {
class GridModel;
}

namespace ostrel::calc {

struct FeeSheetKind {
  QString suffix;     // "qzcs", "qzqt", "qzjf"
  QString saveTitle;  // title of the save dialog
  QString openTitle;  // caption of the file browser
  QString filter;     // filter of the save dialog ("措施项目|*.qzcs|")
};

// The kind of file the fee grid `grid` (6, 11 or 13) saves and opens while fee-table kind fylx is
// shown; null for any other grid.
const FeeSheetKind* feeSheetKind(int grid, int fylx);

// Saves a fee grid as a fee-sheet file. False with *error set on failure.
bool saveFeeSheet(const GridModel& grid, const QString& path, QString* error);

// Reads a fee-sheet file of the kind into grid. A file of another kind (extension or shape) or one
// that cannot be read is refused: the message, with grid unchanged.
std::optional<QString> readFeeSheet(const FeeSheetKind& kind, const QString& path, GridModel& grid);

// Applies a grid read from a fee-sheet file to fee-table kind `kind` of unit `unit`: the unit's
// rows of that table replaced by the grid's rows (the other units' rows untouched); the unit's fee
// tables are then stale. Raises store::StoreError when a cell does not fit its column (nothing is
// written then).
void applyFeeSheet(DocSlot& doc, int unit, int kind, const GridModel& grid);

// Applies a grid read from a .qzzj file as the lines of fee file fy (writeFeeProgramGrid, one
// transaction; other fee files untouched) and marks the fee data changed, so that the sheet is
// recalculated with it. Raises store::StoreError, writing nothing, when a cell does not fit.
void applyFeeProgramSheet(DocSlot& doc, const QString& fy, const GridModel& grid);

}  // namespace ostrel::calc
