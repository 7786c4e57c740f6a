#pragma once
// The project tree of a document: the construction projects of xmb (id1 = 0, lb 1) with their
// unit projects (lb 2, ordered by bh) and a third level when present; the unit in use (dqsy).

#include "document/documents.h"
#include "document/setup.h"

#include <QList>
#include <QString>

#include <optional>

namespace ostrel::document {

struct TreeNode {
  qint64 id = 0;
  qint64 id1 = 0;   // parent node; 0 on a construction project
  QString mc;       // name shown
  int level = 1;    // 1 construction project, 2 unit project, 3 below a unit
  QString glb;      // project category of a unit (empty: cannot be opened)
  QString dek;      // quota-library name of a unit
};

struct ProjectTree {
  QList<TreeNode> nodes;  // in display order: each node followed by its children
  int selected = -1;      // index of the unit in use, -1 when the file has no unit
};

// Reads the tree (Fortb.regl) and makes its first unit the unit in use: dqsy is that unit's id, or
// 0 when there is none. Construction projects come in table order, the levels below by bh.
ProjectTree regl(DocSlot& slot);

// Opens the unit project of a node (Fortb.opendb): the node becomes the unit in use (dqsy), its
// library (dekmc) and category (gclbmc) become the document's, and the document is set up for it
// (setjjlb). A node without a row or without a category (a construction project) is not opened:
// nothing changes and the answer is empty. The caller stores the row order of the sheet it leaves
// before.
std::optional<DocumentSetup> opendb(Documents& app, int slot, qint64 id);

// Deletes a unit project with all its rows: its xmb row, its estimate rows and everything that
// follows them (resource lines, conversions, quantities, features, row fees), its resource
// summary, fee rows, information rows, other-fee and summary rows, and the fee programs of both of
// its sheets (zjb fy = id and id + 900), in one transaction. A node with children is refused.
enum class UnitDeletion { Deleted, HasChildren, Missing };
UnitDeletion deleteUnit(const store::Database& db, qint64 id);

// Stores an edited node name. An empty name or a node without a row changes nothing (false).
bool renameNode(const store::Database& db, qint64 id, const QString& name);

}  // namespace ostrel::document
