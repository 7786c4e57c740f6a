/*
 * Builds the bill template tree from folders on disk and the standard item tree from 项目表, with the
 * lookups that go with them. A tree is a flat list in which a child names its parent by index, so
 * a parent is pushed before its children. A template child carries its folder in data and its file
 * name in text, the two parts templateQuotas needs to form the path again. A missing list file or
 * a closed database gives an empty or absent result.
 */
#include "sheet/library/librarytrees.h"

#include "library/materials/materialtables.h"
#include "library/quotas/quotatables.h"
#include "base/programfolder.h"
#include "base/textitems.h"
#include "store/numbers/values.h"

#include <QDir>

namespace ostrel::sheet {

namespace {

constexpr int kMaxTemplateFolders = 20;
constexpr int kMaxTemplateLines = 50;

}  // namespace

using library::TreeBuilder;

LibraryTree templateTree(const QString& folder) {
  LibraryTree tree;
  const std::optional<QString> list = readTextFile(folder + QStringLiteral("/设置.ini"));
  if (!list) return tree;
  for (const QString& item : readTextItems(*list, kMaxTemplateFolders)) {
    LibraryNode root;
    root.text = item;
    tree.push_back(root);
    // The index is taken right after the push, as the children below refer to their root by it.
    const int rootIndex = int(tree.size()) - 1;
    // The item becomes part of a path; a name that isSafeFileName refuses stays as a root without
    // children.
    if (!isSafeFileName(item)) continue;
    const QDir dir(folder + QLatin1Char('/') + item);
    for (const QString& file : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
      LibraryNode node;
      // Cuts the four characters of ".txt", which the name filter ensures: "a1.txt" becomes "a1".
      node.text = file.left(file.size() - 4);
      node.parent = rootIndex;
      node.data = item;
      tree.push_back(node);
    }
  }
  return tree;
}

QStringList templateQuotas(const QString& folder, const QString& group, const QString& name) {
  QStringList numbers;
  // Both parts are checked before a path is formed from them, the name with its extension because
  // that is the file opened.
  if (!isSafeFileName(group) || !isSafeFileName(name + QStringLiteral(".txt"))) return numbers;
  const std::optional<QString> text = readTextFile(folder + QLatin1Char('/') + group + QLatin1Char('/') + name + QStringLiteral(".txt"));
  if (!text) return numbers;
  const QStringList lines = text->split(QLatin1Char('\n'));
  // The limit counts lines read, so empty lines use it up too. A line "1-1,10" gives "1-1".
  for (int i = 0; i < lines.size() && i < kMaxTemplateLines; ++i) {
    const QString number = lines.at(i).section(QLatin1Char(','), 0, 0).trimmed();
    if (!number.isEmpty()) numbers << number;
  }
  return numbers;
}

std::optional<LibraryTree> standardItemTree(const store::Database& xtdb, int xmdl, int xmxl) {
  if (!xtdb.isOpen()) return std::nullopt;
  const std::vector<store::Row> rows = xtdb.query(
      QStringLiteral("SELECT id, Class, strMe, Name FROM 项目表 WHERE PType = ? AND FType = ? ORDER BY PType, FType, WBS"), {xmdl, xmxl});
  // No rows gives no value, while rows whose classes all lie outside 1 to 5 give an empty tree.
  if (rows.empty()) return std::nullopt;
  LibraryTree tree;
  TreeBuilder builder(tree);
  for (const store::Row& r : rows) {
    const int cls = int(val(r[1]));
    if (cls < 1 || cls > 5) continue;
    LibraryNode node;
    node.key = QStringLiteral("i") + r[0].toString();
    node.text = r[2].toString() + (cls == 1 ? QStringLiteral(".") : QStringLiteral(" ")) + r[3].toString();
    node.data = r[0].toLongLong();
    // The builder places a node by the nodes added before it, so the WBS order of the query has to
    // bring a parent ahead of its children.
    builder.add(cls, node);
  }
  return tree;
}

std::optional<std::pair<int, int>> itemTableOf(const store::Database& xtdb, const QString& note) {
  if (!xtdb.isOpen()) return std::nullopt;
  const auto r = xtdb.queryOne(QStringLiteral("SELECT wjlb, lb FROM 项目表类别 WHERE note = ? ORDER BY rowid"), {note});
  if (!r) return std::nullopt;
  return std::make_pair(int(val((*r)[0])), int(val((*r)[1])));
}

}  // namespace ostrel::sheet
