#pragma once
// Summary variables of a unit project: the total of the priced items zdj, the column sums named
// by the variable table xtbl, the numeric project-information fields and the kept values, stored
// where they are computed and registered in the document's evaluator.

#include "document/docslot.h"

namespace ostrel::calc {

// Computes and registers the summary variables of unit `unit` of the document, in this order:
// 1. zdj, the sum of hj over the unit's rows that count in the total (zs): bill items under bill
//    pricing (pricing mode 0 or 1), sub-items and priced items otherwise; stored in xtbl row zdj;
// 2. for the xtbl rows of groups 01, 02 and 03 in that order, the sum of the tjb column named
//    by bl over the unit's sub-items and priced items of both sheets, stored in the row's je. A name
//    that is not a column of tjb is passed over: its row keeps its value and nothing is registered;
// 3. the unit's information fields of group 0104 whose value is a number;
// 4. the xtbl rows of group 05 whose je is a number.
// The sums are those the document keeps (calc/kept/unitsums.h).
// Within one run the first value of a name wins (a column sum lr over an information field lr);
// values registered before the run are replaced. An empty sum counts 0. Raises store::StoreError
// when the file cannot be written (nothing is stored then).
void jshz(ostrel::DocSlot& doc, int unit);

// Starts reading the sums jshz of the unit will ask for beside the document's connection
// (UnitSums::readAhead), e.g. while a project opens.
void readSumsAhead(ostrel::DocSlot& doc, int unit);

}  // namespace ostrel::calc
