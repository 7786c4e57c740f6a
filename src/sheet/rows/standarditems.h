#pragma once
// Inserting ticked standard project items into an estimate sheet: each ticked item of the
// standard-item tree becomes a row of the sheet, under the row of its parent item when the unit
// project has one, otherwise under the row the user chose (the target).

#include "document/docslot.h"

#include <QString>

#include <vector>

namespace ostrel::sheet {

class SheetGrid;

// A node of the standard-item tree as the insertion reads it, in tree order.
struct StandardNode {
  qint64 itemId = 0;  // 项目表.id (the node key without its leading "i")
  QString text;       // strMe + " " + Name (strMe + "." + Name for class 1)
  QString parentText; // the parent node's text; empty for a root
  bool ticked = false;
  bool hasChildren = false;
  int parentIndex = -1;  // index of the parent node in the list; -1 for a root
};

// A node text split into code and name at its first blank, or, without one, at its first ".".
std::pair<QString, QString> splitNodeText(const QString& text);

struct StandardInsert {
  std::vector<qint64> added;     // ids of the new rows, in the order added
  std::vector<size_t> unticked;  // indexes of the nodes whose items were read (their tick goes)
  QString message;               // shown when nothing was added
};

// "请先选择工程的上一级或项目重复,再重新选择标准项!"
QString nothingInsertedMessage();

// Inserts the ticked items below the target row targetId of the sheet (the sheet's current row,
// dqid). Each item goes under the row of its nearest ancestor item that the unit has (else under
// the target), the item levels between that row and the item coming with it in code order, and is
// shown among that row's children in the order of the item table, each row refreshed from tjb; an
// item is passed over when the target or that parent already has a child of that name, when it is
// missing from 项目表, or when its class is not deeper than the target. Rows of that parent that
// belong below the new item (deeper items of its code) move under it with their subtrees, and are
// summed into it (marked, calc/staleness.h). A new row takes the item's class as its depth, its code, name,
// unit, base formula, variable and flag, the parent row's chapter, and the kind 清单 (bill modes,
// code with "-"; fs set when the node has no children) or 分项. The rows are written in one
// transaction, the sheet's rows numbered in grid order. The target is the sheet's current row
// again afterwards.
StandardInsert insertStandardItems(DocSlot& doc, SheetGrid& sheet, qint64 targetId, const std::vector<StandardNode>& nodes);

}  // namespace ostrel::sheet
