#pragma once
// Library trees as plain node lists in tree order, and the material catalogues (cjsyb) of a quota
// library and of the user supplementary material library: the trees of the library pane, the price
// library window, the material picker and the user materials window all come from here.
//
// A tree is built in one pass over its table in stored order, the level of a row given by its tree
// code, each node attached to the last node added at the level above. A row whose level cannot be
// attached (no node at the level above yet) is left out.

#include "library/quotalibrary.h"

#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace ostrel::library {

struct LibraryNode {
  QString text;
  QString key;      // unique key among the tree's nodes (empty where the tree needs none)
  int parent = -1;  // index of the parent node in the list; -1 for a root
  // Material catalogues: the chapter's sybid; quota chapters: the chapter code (syid); templates:
  // the folder of a template node; standard items: the item id.
  QVariant data;
  QString note;     // quota chapters: the chapter note
};
using LibraryTree = std::vector<LibraryNode>;

// Adds nodes level by level (1 the roots): a node of level L goes under the last node added at
// level L - 1.
class TreeBuilder {
 public:
  explicit TreeBuilder(LibraryTree& tree) : tree_(tree) { last_.fill(-1); }
  // Answers the node's index, -1 when it could not be attached.
  int add(int level, LibraryNode node);

 private:
  LibraryTree& tree_;
  std::array<int, 8> last_{};
};

// Level of a chapter's tree code in the library pane: up to 3 characters 1, then 6, 9, 12 and 15
// characters the levels 2 to 5, longer codes level 6; any other length 0 (not shown).
int chapterLevel(int codeLength);
// The same in the quota library window: every code longer than 12 characters hangs under the last
// 12-character one (level 5).
int windowChapterLevel(int codeLength);

// The chapter tree of a quota library (desyb in the order of its tree codes) for the library pane,
// or with levels the quota library window's: text the title, key and data the chapter code syid (the
// code quotas carry as sybh, so a node is found by what a quota names, never by its position), note
// the chapter note. Rows without a title or a tree code are left out.
LibraryTree chapterTree(const QuotaLibrary& lib, int (*levels)(int) = chapterLevel);

// The material catalogue of a quota library (cjsyb): codes of up to 3 characters are roots, 6 their
// children, 9 and 12 one and two levels deeper; the heading title "目录" is not shown; key and
// text are the title (a title already in the tree is not added again), data the chapter's sybid.
LibraryTree catalogueTree(const QuotaLibrary& lib);

// The chapters of the user supplementary material library (cjsyb with NodeId the level 1 to 3):
// text and key the title, data the sybid; other levels are left out.
LibraryTree userCatalogueTree(const store::Database& clk);

}  // namespace ostrel::library
