#pragma once
// The reshaping of the reports that list the estimate rows: the estimate book and every report
// whose query reads tjb (chapter numerals, item and sub-item numbers, chapter rows, bill items with
// their quotas), the summary over the unit projects "总预算汇总表", the audit form "总预算书审核表",
// the cost per building area "单方造价表" and the quantity calculation table ("工程量计算表").

#include "report/data/feedstate.h"

#include <QString>

namespace ostrel::report {

// A chapter number 1..99 in Chinese numerals (12 gives 一十二, 20 二十, 21 二十一); "" otherwise.
QString chapterNumeral(int n);

// Estimate-book rows, visited from the last to the first.
void estimateBookRows(FeedState& s);
// Numbering of the rows of a report in "序号" by their kind (numberByKind), except in the
// composite-price analyses, the section budget table and a report on the quantity lines (gcl.).
void numberRows(FeedState& s);
// The rows numbered in "序号": with "lbid=2" in the query the bill items, otherwise the sub-items
// and fee rows; other rows get no number.
void numberByKind(FeedState& s);
// The cost cells a chapter or project row does not show, emptied: the cell before the price and the
// price, and the cells from two after the price to one before the labour total.
void clearCostCells(FeedState& s, int row);
// A chapter row: its names cut to their first line and its cost cells emptied.
void trimChapterRow(FeedState& s, int row);
// Names cut to their first line where the query asks for it with "$(10)".
void cutNames(FeedState& s);

// The unit columns of the summary over units (总预算汇总表): each part of the form shows five.
inline constexpr int kUnitColumns = 5;

// 总预算汇总表: one row per item number with the amounts of the units of the part on show
// (reportState(doc).bbpart) in its unit columns and, over every unit of the project, the total, the amount per
// unit of quantity and the share of the project total; the form's total (xzzj, xzzjdx) is the
// project's.
void summaryOverUnits(FeedState& s);
// A form over every unit (总预算汇总表, 总工料机): its 编制范围 (YSMC) names them all.
void nameEveryUnit(FeedState& s);
// Submitted amounts and differences against the rows of the compared project file (read-only).
void auditComparison(FeedState& s, const QString& auditedFile);
// "单方造价表": column 4 divided by the building area (the first jzmj of the project), empty
// when the project has none.
void costPerArea(FeedState& s);
void quantityTable(FeedState& s);

}  // namespace ostrel::report
