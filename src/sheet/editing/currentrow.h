#pragma once
// Current-row tracking of the estimate sheets: what landing on a cell offers (its drop-down list,
// the grid's tool tip, the state of the sub-item tools), and the texts the tracking asks with.

#include "document/docslot.h"

#include <QString>

#include <optional>

namespace ostrel::sheet {

class SheetGrid;

// The library code of the bill item a row belongs to: its own for a bill or section item, else the
// nearest such row above it; empty when there is none.
QString billCode(const DocSlot& doc, qint64 id);

// The units offered wherever a unit is edited, each followed by "|".
QString unitChoices();

struct CellOffer {
  QString comboList;                  // the cell's drop-down list; empty: none
  QString toolTip;                    // the grid's tool tip
  std::optional<bool> subItemTools;   // miEhs, miEdezh, miEqx enabled; none: left as they are
};

// What cell (row, col) of a sheet offers when it becomes current:
// - column 1 (work content): the work contents of the row's bill item in the library, when the
//   cell is empty or holds one of them;
// - column 3 (kind): the quota's work content and footnote as tool tip;
// - column 4 (name): on a chapter row without name the region names of the document; on another
//   row with a library number the sub-item tools are enabled and the names other rows of the
//   project give the same number are offered after the cell's own (when they differ); without a
//   library number the sub-item tools are disabled;
// - column 5 (unit): the cell's unit followed by the unit choices.
// Lists offered for the name and the unit let the user type another text.
CellOffer cellOffer(DocSlot& doc, const SheetGrid& sheet, int row, int col);

// The notes of a library quota as a tool tip: "工作内容:" + work content + "附注说明:" + footnote;
// empty when the quota or its notes are not in the document's library.
QString quotaToolTip(DocSlot& doc, const QString& deh);

// The question asked on the first move inside a sheet after the fee data changed.
QString feeChangedQuestion();

}  // namespace ostrel::sheet
