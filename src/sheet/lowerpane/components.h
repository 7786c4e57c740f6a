#pragma once
// The component grid of the lower pane (below the content lines): the breakdown of the current
// content line when it is a composite (a mix, category 4, or a machine shift, category 3), and
// what an edit of it does. Columns: code, name, model and size, unit, quota price, market price,
// quantity per unit of the composite. The grid keeps one empty line at the end for a new component.

#include "content/composites.h"
#include "document/docslot.h"

#include <QString>

#include <vector>

namespace ostrel {
class GridModel;
}

namespace ostrel::sheet {

void setupComponentGrid(GridModel& grid);

// The composition of content line lineStid as the row sees it: the row's own override (cjhlb) when
// it has one for the line's code, else the project's breakdown (cjphb, named and priced from the
// project's resources, else the library's), else the library's breakdown. A line that is no
// composite leaves the grid with its heading only. Answers whether the line is a composite.
bool loadComponents(DocSlot& doc, GridModel& grid, qint64 lineStid);

// The grid's components (lines with a code).
std::vector<content::ComponentRow> componentRows(const GridModel& grid);

// After an edit of (row, col) of the component grid for content line `line` of the content grid:
// a code the library's material table holds fills the line's name, model, unit and prices (an
// unknown code is put back and nothing changes); then the composition is saved (content::savephb,
// without direct editing: the composite takes a code of its own for it) and the content line
// shows its code and its price in bold; the component lines of a mix line are expanded again by
// the composition saved, so the row costs what the mix now holds; the line's row of the sheet (1 or
// 10) is marked to be costed. Answers whether the composition was saved.
bool componentEdited(DocSlot& doc, int sheet, GridModel& components, GridModel& content, int line, int row, int col,
                     const QString& oldText);

}  // namespace ostrel::sheet
