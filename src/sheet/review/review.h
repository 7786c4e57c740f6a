#pragma once
// The sub-item review (工程审查) of a unit project: the rows of a kind above given thresholds, and
// for quota sub-items their base price and content compared with the library quota they were made
// from; marked rows are then rebuilt from their quota. The rows, their lines and the library's
// consumption are read once for the whole review, not row by row.

#include "document/docslot.h"

#include <QString>

#include <vector>

namespace ostrel {
class GridModel;
}

namespace ostrel::sheet {

struct ReviewSettings {
  QString kind = QStringLiteral("子目");  // "所有", "清单", "子目", "估价", "主材", …; empty: every kind
  QString priceLimit, quantityLimit, totalLimit;  // numeric texts: only rows above them
  bool analyseBase = true;      // 分析基价构成
  bool analyseContent = true;   // 分析含量修改
  bool problemsOnly = false;    // 只显示有问题子目
};

struct ReviewRow {
  qint64 id = 0;
  QString debh, deh, mc, dw;
  double gcl = 0, dj = 0, hj = 0;
  bool analysed = false;     // the quota is in the library and was compared
  bool contentRead = true;   // false: the row's content could not be read ("没有发现子目工料机")
  double ownBase = 0;        // the row's base price from its content, rounded to cents
  double libraryBase = 0;    // the quota's base price in the library, rounded to cents
  QString problem;           // the problem text, lines separated by line feeds
  bool marked = false;       // a problem: the row is to be restored
};

// The kinds offered by the review's range box.
QStringList reviewKinds();

// The rows of unit project doc.dqsy passing the settings, in sheet and grid order, analysed when the
// kind is "所有" or "子目" and an analysis is asked for. A row's base price is Σ quota price ×
// consumption of its lines that are costed in their own right (mix lines, costed through their
// components, and management-fee lines left out); the quota's is its labour, material and machinery
// costs. Prices that differ by more than 0.1 give "1.基价不相等:" and, with analyseContent, the
// resources added ("2.工料机增加:" n "条"), deleted ("3.工料机删除:" n "条") and changed
// ("4.消耗量被修改:" and one line per change, code\name\原数量 old 改为 new); lines whose name holds
// "调整" or "管理费" count neither as added nor as deleted. A row whose content cannot be read is
// reported on its own ("没有发现子目工料机") and marked; a quota the library cannot give leaves its
// row unanalysed; only a failing list of rows is raised.
std::vector<ReviewRow> review(DocSlot& doc, const ReviewSettings& settings);

// The result grid: thirteen columns (id and library number hidden, 编码, 名称, 单位, before the review
// 数量, 单价, 合价, 基价, after it 数量, 基价, 审查问题, and the tick 处理), two heading rows.
void setupReviewGrid(GridModel& grid);
// The rows into the result grid (row data: the row's index in `rows`); a differing base price bold.
void fillReviewGrid(GridModel& grid, const std::vector<ReviewRow>& rows);

// The question before marked rows are restored.
QString restoreReviewedQuestion();

}  // namespace ostrel::sheet
