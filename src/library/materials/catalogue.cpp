/*
 * Turns chapter rows into flat node lists in which a parent is the index of an earlier element.
 * Each tree function reads its rows in order, derives a level from the length of the tree code or
 * from a stored number, and hands the node to TreeBuilder, which remembers the last index per
 * level. Row order therefore decides the parents, so a sort has to come before the building.
 */
#include "library/materials/catalogue.h"

#include "library/materials/materialtables.h"
#include "library/quotas/quotatables.h"
#include "store/numbers/values.h"

#include <QSet>

#include <algorithm>

namespace ostrel::library {

int TreeBuilder::add(int level, LibraryNode node) {
  // Level 0, the answer for a code length that fits no level, is refused here, so callers pass it
  // on unchecked.
  if (level < 1 || level >= int(last_.size())) return -1;
  if (level > 1 && last_[size_t(level) - 1] < 0) return -1;
  node.parent = level > 1 ? last_[size_t(level) - 1] : -1;
  tree_.push_back(std::move(node));
  last_[size_t(level)] = int(tree_.size()) - 1;
  return last_[size_t(level)];
}

// A length of 9 gives 9 / 3 = level 3, 7 gives 0, and 16 or more gives 6.
int chapterLevel(int codeLength) {
  if (codeLength <= 3) return 1;
  if (codeLength > 15) return 6;
  if (codeLength % 3 == 0) return codeLength / 3;
  return 0;
}

int windowChapterLevel(int codeLength) { return codeLength > 12 ? 5 : chapterLevel(codeLength); }

LibraryTree chapterTree(const QuotaLibrary& lib, int (*levels)(int)) {
  LibraryTree tree;
  if (lib.realTable(QStringLiteral("desyb")).isEmpty()) return tree;
  TreeBuilder builder(tree);
  // Tree codes are zero-padded, so their order is the tree's: a chapter added to a library after
  // others (stored last) still goes under its parent, among its siblings by number.
  std::vector<Chapter> chapters = ChapterTable(lib).all();
  std::stable_sort(chapters.begin(), chapters.end(), [](const Chapter& a, const Chapter& b) { return a.nodeid < b.nodeid; });
  for (const Chapter& c : chapters) {
    if (c.btm.isEmpty() || c.nodeid.isEmpty()) continue;
    LibraryNode node;
    node.text = c.btm;
    node.key = c.syid;
    node.data = c.syid;
    node.note = c.note;
    builder.add(levels(int(c.nodeid.size())), node);
  }
  return tree;
}

LibraryTree catalogueTree(const QuotaLibrary& lib) {
  LibraryTree tree;
  if (lib.realTable(QStringLiteral("cjsyb")).isEmpty()) return tree;
  TreeBuilder builder(tree);
  QSet<QString> keys;
  for (const MaterialChapter& c : MaterialChapterTable(lib).all()) {
    // Nodes are found by title, so a repeated one would make the key ambiguous.
    if (c.btm == QStringLiteral("目录") || keys.contains(c.btm)) continue;
    const int length = int(c.NodeId.size());
    const int level = length <= 3 ? 1 : length == 6 ? 2 : length == 9 ? 3 : length == 12 ? 4 : 0;
    LibraryNode node;
    node.text = node.key = c.btm;
    node.data = c.sybid;
    // Only an attached title is remembered; one left out for want of a parent may still be added
    // by a later row.
    if (builder.add(level, node) >= 0) keys.insert(c.btm);
  }
  return tree;
}

LibraryTree userCatalogueTree(const store::Database& clk) {
  LibraryTree tree;
  TreeBuilder builder(tree);
  for (const store::Row& r : clk.query(QStringLiteral("SELECT sybid, NodeId, btm FROM cjsyb ORDER BY rowid"))) {
    const int level = int(val(r[1]));
    if (level < 1 || level > 3) continue;
    LibraryNode node;
    node.text = node.key = r[2].toString();
    node.data = r[0].toString();
    builder.add(level, node);
  }
  return tree;
}

}  // namespace ostrel::library
