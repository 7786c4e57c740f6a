#pragma once
// 定位子目: the chapter of the library pane that the current sheet row's entry comes from, found in
// the tree the pane shows (1 the bill templates, 2 the quota chapters, 3 the material catalogue).
// The command changes no data; a lookup that fails counts as not found.

#include "document/docslot.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace ostrel::sheet {

// What the search needs of a tree node: its text and its data (quota chapters: the chapter code).
struct LocateNode {
  QString text;
  QVariant data;
};

struct LocateResult {
  int node = -1;    // index of the node to select, -1 when none
  QString message;  // the message to show (information), empty when a node was found or nothing is said
};

// The row is given by its kind (grid column 3), number (grid column 2) and id. Quota chapters are
// found by the chapter code of the row's quota (DEB.sybh = the node's syid), not by position.
LocateResult locateRow(const DocSlot& doc, int kbtab, const QString& kind, const QString& number, qint64 id,
                       const std::vector<LocateNode>& nodes);

}  // namespace ostrel::sheet
