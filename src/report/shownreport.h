#pragma once
// What the rest of the program reads of the report shown on a document's report tab.

#include "document/docslot.h"

#include <QString>

#include <optional>

namespace ostrel::report {

// The supplementary sub-item (补充子目) the part shown analyses: its quota number and quantity.
struct ChosenSubItem {
  QString code;
  double quantity = 0;
};
// None unless the last generation was of a supplementary sub-item report with one chosen.
std::optional<ChosenSubItem> chosenSubItem(const DocSlot& doc);

// The bold-lines and blank-rows switches of the report toolbar take the project's report settings
// (option switches 0 and 1).
void followReportSettings(DocSlot& doc);

}  // namespace ostrel::report
