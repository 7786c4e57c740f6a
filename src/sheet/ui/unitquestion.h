#pragma once
// The question a new sub-item asks when its quota's unit does not convert from its parent row's.

#include "content/rowfill.h"

class QWidget;

namespace ostrel::sheet {

// Asks over parent, Yes taking the parent's quantity as it stands, No leaving it to be typed.
content::UnitsDiffer askWhenUnitsDiffer(QWidget* parent);

}  // namespace ostrel::sheet
