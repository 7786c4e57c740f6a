#pragma once
// The records of an Excel estimate template (loadbbsj): the query of the template's cell A1 run on
// the document's unit project in use and reshaped by the report data's row rules, chosen by words
// of the query, the template's name and the project's option switches.
//
// The query is outside input: it runs only as a read-only query (a statement that would write,
// attach a database or change a setting is refused) and narrowed to the unit project the way the
// reports narrow theirs. The lists it may read besides the project's tables (rcjsl, rcjsl1 and the
// quantity lines gcl without zero lines) are temporary stand-ins; the project file is never written.
// The records depend only on the document and the template: a resource list on rcjsl and rcjsl1 is
// the unit's (templateresources.h), and the price differences by source of option 22 read the
// unit's summary with the source of each resource (1 entity items of the estimate sheet, 2 measure
// items of the second sheet) where the summary keeps the unit number.
//
// What selects the rules (words matched as written, with their letter case):
//
//   where            word                        rule
//   query            "gcl."                      quantity lines with a zero quantity left out
//   query            "cjb" and "rcjsl.shl"       rcjsl holds the unit's resource totals
//   query            "rcjsl" (otherwise)         resource list: rcjsl and rcjsl1 hold the unit's
//                                                rows and consumption; with 消耗量 mixes counted as
//                                                materials, rows sorted by category, sub-items on
//                                                top (option 7), the management fee (option 10);
//                                                with 序号 and 名称 category headings, numbering
//                                                and the unit's fee-program lines (not option 9)
//   query            "tjb"                       estimate-row rules (chapters, bill items) and numbering
//   query            "$(10)"                     names cut at a line break (without 类别)
//   query            "lbid=2"                    bill items numbered instead of sub-items
//   query            "rcjsl." / "lb as 来源 from" price-difference rules
//   query            "lb as 来源" and " from rcj" the unit's summary by source, not narrowed
//   query            a column 来源               entity and measure headings and totals
//   template name    contains "价差"             zero differences dropped; the fixed query by
//                                                entity and measure items with option 22
//   template name    contains "计算" or "分析"   no numbering
//   template name    contains "单方造价表"       column 4 per building area (jzmj)
//   template name    contains "工程量计算表"     project and fee rows dropped, repeated items blanked
//   template name    is "综合单价分析表(格式一)" bill rows carried to their content rows

#include "document/docslot.h"
#include "report/data/worktable.h"

namespace ostrel::exchange {

// Fills table with the records of the template name for its record source; false with the reason
// in error when the query cannot run or is stopped (the table is then empty). keepRunning, when
// given, watches the query as report queries are watched (QueryLimit).
bool loadbbsj(DocSlot& doc, const ProgramValues& app, const QString& name, const QString& source, report::WorkTable& table,
              QString* error = nullptr, const std::function<bool(qint64 elapsedMs)>& keepRunning = {});

}  // namespace ostrel::exchange
