#pragma once
// The resource quantity reports: "人工、主要材料、机械台班数量汇总表" (quantities per top chapter,
// report::jsrcjsl), "总工料机" (quantities per unit project) and "主要工料机用量分析表" (usage by
// sub-item). The chapter numbering and the per-chapter resource totals are worked out in memory
// for the report run; the project file is not written.

#include "report/data/feedstate.h"

#include <QHash>
#include <QStringList>

namespace ostrel::report {

// Chapters shown on one part of the quantity summary; later chapters continue on further parts.
inline constexpr int kChapterColumns = 10;

// The unit's resource quantities by top chapter (1..n; rows before the first chapter are chapter
// 0): the lines of every row below a chapter at the row's quantity, and the labour and fuel of the
// machine shifts among them.
struct ChapterQuantities {
  QStringList names;                                 // chapter k's name at index k - 1
  QHash<QString, QHash<int, double>> byCode;         // lower-case code → chapter → quantity
};
ChapterQuantities jsrcjsl(const store::Database& db, int dqsy);

void chapterSummary(FeedState& s);

// Unit projects shown on one part of "总工料机"; later units continue on further parts.
inline constexpr int kUnitColumnsOfSummary = 5;
// "总工料机": the summary rows of every unit (类别名称 the unit's id), one row per code with its
// quantity per unit and their total in "消耗量".
void unitSummary(FeedState& s);

// "主要工料机用量分析表": query rows of one main resource (材料编码) used by one estimate row (its id
// in 类别). The rows of one row and resource become one, with their 工程量 and 合价 summed; the
// distinct resources, each with the three cells after 材料编码, are listed from the top in their
// order (below them those cells stay empty); each row then shows its estimate row's quota number,
// name, unit and quantity, and in 消耗量 the resource per unit of the row (合价 ÷ quantity).
void usageBySubItem(FeedState& s);

}  // namespace ostrel::report
