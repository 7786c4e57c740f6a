#pragma once
// What the report tab keeps for a document between generations: the part shown, the page switches,
// the page counter, the fee lines and the supplementary sub-item chosen. The document holds it
// without knowing it; only the report code reads it (report/shownreport.h tells the rest what they
// need).

#if !defined(OSTREL_LAYER_REPORT)
#error "the report tab's state is report's own"
#endif

#include "document/docslot.h"

#include <QString>
#include <QStringList>

namespace ostrel::report {

struct ReportState {
  int bbreload = 0;            // 0 until a report is loaded; then the running page number ("编页") + 1
  int bbpart = 1;              // part of the report shown (the viewer's tag), from 1
  int bbys = 0;                // part count of the report shown; 0 = one part, paged by the viewer
  QString bbfile;              // template file the report shown came from; empty = stored design
  bool buta3 = false;          // page switches of the report toolbar: A3 paper,
  bool butline = false;        // bold grid lines,
  bool butblank = false;       // blank rows filling the last page
  QString bbfyl;               // ",f1,f2,..." the fee-result columns of the unit's fee lines
  QStringList bbfymc;          // the parameter name of each fee line
  QStringList hzmc;            // the key of each part of a paged report (chapter code or row id), from part 1
  int bbbz = 0;                // -1 while a supplementary sub-item report is generated
  double bbje = 0;             // quantity of the item analysed by the current part
  QString bcde;                // quota number of the supplementary sub-item chosen for the report
};

// The report tab's state of the document, made when first asked for. A document that has none yet
// reads as one whose tab shows no report.
ReportState& reportState(DocSlot& doc);
const ReportState& reportState(const DocSlot& doc);

}  // namespace ostrel::report
