#pragma once
// A sheet grid showing what a committed computation changed (calc/figurechange.h): the rows it
// wrote show their stored values again, every row's values after a whole sheet was computed. The
// sheet views call it when the document announces new figures; they compute nothing themselves.

#include "calc/figurechange.h"
#include "sheet/grids/estimatetree.h"

namespace ostrel::sheet {

class SheetGrid;

void showFigureChange(const DocSlot& doc, SheetGrid& sheet, const calc::FigureChange& change, const Progress& progress = {});

}  // namespace ostrel::sheet
