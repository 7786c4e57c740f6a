/*
 * Copies the ticked nodes of the standard item tree from 项目表 into the estimate, below the target
 * row or below the parent a node names, and then shows them in the grid. The database part comes
 * first, in one transaction, and collects the new ids in result.added; the grid part then inserts
 * one row per id in the same order. Nodes must come with parents before children, because a child
 * finds its parent by code and name among the rows already written.
 */
#include "sheet/standarditems.h"

#include "store/values.h"
#include "sheet/rowdisplay.h"
#include "sheet/sheetgrid.h"

namespace ostrel::sheet {

namespace {

constexpr int kMaxDescent = 8;

}  // namespace

std::pair<QString, QString> splitNodeText(const QString& text) {
  // The space is tried first so that a dotted code stays whole: "1.2 土方" gives "1.2" and "土方",
  // while "3.土方" is split at the dot. Text with neither is all code and has an empty name.
  qsizetype at = text.indexOf(QLatin1Char(' '));
  if (at < 0) at = text.indexOf(QLatin1Char('.'));
  if (at < 0) return {text, QString()};
  return {text.left(at), text.mid(at + 1)};
}

QString nothingInsertedMessage() { return QStringLiteral("请先选择工程的上一级或项目重复,再重新选择标准项!"); }

StandardInsert insertStandardItems(DocSlot& doc, SheetGrid& sheet, qint64 targetId, const std::vector<StandardNode>& nodes) {
  StandardInsert result;
  GridModel& grid = sheet.grid();
  const store::Database& db = doc.gcdb;
  const store::Database& xt = doc.shared().xtdb;
  const int remembered = grid.row();

  // New rows are shown after the last row of the current row's subtree.
  int after = remembered;
  // Going to the last child again and again ends at the last row of the subtree, for at most
  // kMaxDescent levels.
  for (int i = 0; i < kMaxDescent && after >= kFirstDataRow && grid.hasChildren(after); ++i) after = grid.childRows(after).back();
  // Without a current data row the new rows go to the end of the grid.
  if (after < kFirstDataRow) after = grid.rows() - 1;

  int targetDepth = 0;
  QVariant targetChapter;
  if (const auto target = db.queryOne(QStringLiteral("SELECT lbid, zj FROM tjb WHERE id = ?"), {targetId})) {
    targetDepth = int(val((*target)[0]));
    targetChapter = (*target)[1];
  }
  const bool billMode = doc.zblx && *doc.zblx <= 1;

  if (xt.isOpen()) {
    store::Transaction tx(db);
    for (size_t i = 0; i < nodes.size(); ++i) {
      const StandardNode& node = nodes[i];
      if (!node.ticked) continue;
      const QString name = splitNodeText(node.text).second;
      // A name that already stands directly under the target is not inserted again, and its node
      // stays ticked.
      if (db.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE sybh = ? AND mc = ?"), {targetId, name})) continue;

      qint64 parentId = targetId;
      QVariant parentChapter = targetChapter;
      if (!node.parentText.isEmpty()) {
        const auto [code, parentName] = splitNodeText(node.parentText);
        // When several rows match, the first in sheet order is taken; when none does, the target
        // remains the parent.
        if (const auto parent = db.queryOne(QStringLiteral("SELECT id, zj FROM tjb WHERE deh = ? AND mc = ? AND sy = ? ORDER BY syid"),
                                            {code, parentName, doc.dqsy})) {
          parentId = (*parent)[0].toLongLong();
          parentChapter = (*parent)[1];
        }
      }
      const auto item = xt.queryOne(QStringLiteral("SELECT * FROM 项目表 WHERE id = ?"), {node.itemId});
      if (!item) continue;
      // From here the node counts as dealt with, even if the class test below refuses it.
      result.unticked.push_back(i);
      const int cls = int(val(item->value(QStringLiteral("Class"))));
      // An item must lie deeper than the target: under a target of depth 2, class 3 is accepted
      // and class 2 is not.
      if (cls <= targetDepth) continue;

      const QString strMe = item->value(QStringLiteral("strMe")).toString();
      // In bill mode a hyphen in the code makes the row a 清单; other rows become 分项. The last
      // column, fs, is set for a 清单 without children in the tree.
      const bool bill = billMode && strMe.contains(QLatin1Char('-'));
      const qint64 id = Compute::newid(db);
      db.execute(QStringLiteral("INSERT INTO tjb (sybh, id, sy, syid, st, lbid, bg, WBS, Parent, strMe, intMe, deh, mc, dw, js, bl, gf, zj, lb, fs) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {parentId, id, doc.dqsy, after + int(result.added.size()), true, cls, sheet.bg(), item->value(QStringLiteral("WBS")),
                  item->value(QStringLiteral("Parent")), strMe, item->value(QStringLiteral("intMe")), strMe,
                  item->value(QStringLiteral("Name")), item->value(QStringLiteral("Unit")), item->value(QStringLiteral("gs")),
                  item->value(QStringLiteral("bl")), val(item->value(QStringLiteral("sz"))) != 0, parentChapter,
                  bill ? QStringLiteral("清单") : QStringLiteral("分项"), bill && !node.hasChildren});
      result.added.push_back(id);
    }
    tx.commit();
  }

  for (size_t k = 0; k < result.added.size(); ++k) {
    // Matches the syid given above: with after = 12 the first two items have syid 12 and 13 and
    // appear in grid rows 13 and 14.
    const int row = after + 1 + int(k);
    grid.insertDataRows(row, 1);
    grid.setText(row, sheet.layout().idCol(), QString::number(result.added[k]));
    Compute::rerow(db, sheet, row, result.added[k]);
  }
  if (result.added.empty()) result.message = nothingInsertedMessage();
  if (remembered >= kFirstDataRow) grid.setRow(remembered);
  return result;
}

}  // namespace ostrel::sheet
