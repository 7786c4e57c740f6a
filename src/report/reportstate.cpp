/*
 * Makes and reads the report tab's state held in the document slot, and copies two document
 * settings into it.
 */
#include "report/reportstate.h"

#include "report/shownreport.h"
#include "document/projectoption.h"

namespace ostrel::report {

ReportState& reportState(DocSlot& doc) {
  if (!doc.reportState) doc.reportState = std::make_shared<ReportState>();
  return *doc.reportState;
}

const ReportState& reportState(const DocSlot& doc) {
  // A const document cannot be given a state, so those without one share these defaults (part 1).
  static const ReportState none;
  return doc.reportState ? *doc.reportState : none;
}

std::optional<ChosenSubItem> chosenSubItem(const DocSlot& doc) {
  const ReportState& state = reportState(doc);
  // Outside a supplementary generation a leftover choice does not count.
  if (state.bbbz != -1 || state.bcde.isEmpty()) return std::nullopt;
  return ChosenSubItem{state.bcde, state.bbje};
}

void followReportSettings(DocSlot& doc) {
  ReportState& state = reportState(doc);
  state.butline = doc.xtcs[kBoldBorders];
  state.butblank = doc.xtcs[kAppendBlankRows];
}

}  // namespace ostrel::report
