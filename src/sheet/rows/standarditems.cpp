#include "sheet/rows/standarditems.h"

#include "document/roworder.h"
#include "calc/staleness.h"
#include "store/numbers/values.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"

#include <algorithm>

namespace ostrel::sheet {

namespace {

constexpr int kMaxAncestors = 16;  // a guard against a parent chain that never ends

}  // namespace

std::pair<QString, QString> splitNodeText(const QString& text) {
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

  int targetDepth = 0;
  QVariant targetChapter;
  if (const auto target = db.queryOne(QStringLiteral("SELECT lbid, zj FROM tjb WHERE id = ?"), {targetId})) {
    targetDepth = int(val((*target)[0]));
    targetChapter = (*target)[1];
  }
  const bool billMode = doc.zblx && *doc.zblx <= 1;
  const auto hasChild = [&db](qint64 parent, const QString& name) {
    return db.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE sybh = ? AND mc = ?"), {parent, name}).has_value();
  };
  // The row of the unit that stands for a node of the tree (its code and name), with its chapter.
  const auto rowOfNode = [&](const QString& text) -> std::optional<store::Row> {
    const auto [code, name] = splitNodeText(text);
    const auto found = db.queryOne(QStringLiteral("SELECT id, zj FROM tjb WHERE deh = ? AND mc = ? AND sy = ? ORDER BY syid"), {code, name, doc.dqsy});
    if (found && sheet.findRow((*found)[0].toLongLong()) >= kFirstDataRow) return found;
    return std::nullopt;
  };
  // The ancestors of a node, nearest first.
  const auto ancestorsOf = [&nodes](const StandardNode& node) {
    std::vector<int> chain;
    for (int a = node.parentIndex; a >= 0 && size_t(a) < nodes.size() && chain.size() < size_t(kMaxAncestors); a = nodes[size_t(a)].parentIndex)
      chain.push_back(a);
    return chain;
  };
  std::vector<qint64> adopting;  // new rows that took rows already costed, to sum them

  // Inserts the item of one node (ticked: chosen by the user, else a level coming with one), unless
  // it is passed over.
  const auto insertNode = [&](size_t i, bool ticked) {
    const StandardNode& node = nodes[i];
    const QString name = splitNodeText(node.text).second;
    if (hasChild(targetId, name)) return;

    // The parent row: the nearest ancestor of the node that the unit has, else the target.
    qint64 parentId = targetId;
    QVariant parentChapter = targetChapter;
    QStringList ancestors;
    for (const int a : ancestorsOf(node)) ancestors << nodes[size_t(a)].text;
    if (ancestors.isEmpty() && !node.parentText.isEmpty()) ancestors << node.parentText;
    for (const QString& ancestor : ancestors) {
      if (const auto parent = rowOfNode(ancestor)) {
        parentId = (*parent)[0].toLongLong();
        parentChapter = (*parent)[1];
        break;
      }
    }
    if (parentId != targetId && hasChild(parentId, name)) return;
    const auto item = xt.queryOne(QStringLiteral("SELECT * FROM 项目表 WHERE id = ?"), {node.itemId});
    if (!item) return;
    if (ticked) result.unticked.push_back(i);
    const int cls = int(val(item->value(QStringLiteral("Class"))));
    if (cls <= targetDepth) return;

    const QString strMe = item->value(QStringLiteral("strMe")).toString();
    const QString wbs = item->value(QStringLiteral("WBS")).toString();
    const bool bill = billMode && strMe.contains(QLatin1Char('-'));
    const qint64 id = newid(db);
    db.execute(QStringLiteral("INSERT INTO tjb (sybh, id, sy, syid, st, lbid, bg, WBS, Parent, strMe, intMe, deh, mc, dw, js, bl, gf, zj, lb, fs) "
                              "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {parentId, id, doc.dqsy, true, cls, sheet.bg(), item->value(QStringLiteral("WBS")),
                item->value(QStringLiteral("Parent")), strMe, item->value(QStringLiteral("intMe")), strMe,
                item->value(QStringLiteral("Name")), item->value(QStringLiteral("Unit")), item->value(QStringLiteral("gs")),
                item->value(QStringLiteral("bl")), val(item->value(QStringLiteral("sz"))) != 0, parentChapter,
                bill ? QStringLiteral("清单") : QStringLiteral("分项"), bill && !node.hasChildren});

    // Shown among the parent's rows in the order of the item table (WBS): before the first
    // child that comes later, else after the parent's subtree.
    const int parentRow = sheet.findRow(parentId);
    int at = -1;
    if (parentRow >= kFirstDataRow) {
      for (const int child : grid.childRows(parentRow)) {
        const QString childWbs = db.scalar(QStringLiteral("SELECT WBS FROM tjb WHERE id = ?"), {sheet.rowId(child)}).toString();
        if (!wbs.isEmpty() && !childWbs.isEmpty() && childWbs > wbs) {
          at = child;
          break;
        }
      }
      if (at < 0) at = grid.lastDescendant(parentRow) + 1;
    } else {
      at = grid.rows();
    }
    grid.insertDataRows(at, 1);
    grid.setText(at, sheet.layout().idCol(), QString::number(id));
    rerow(db, sheet, at, id);
    result.added.push_back(id);

    // Rows of the parent that belong below the new item (deeper items of its code, inserted
    // before it) go under it with their subtrees, so that it sums them.
    if (!wbs.isEmpty()) {
      const auto below = db.query(QStringLiteral("SELECT id FROM tjb WHERE sybh = ? AND sy = ? AND bg = ? AND id <> ? AND lbid > ? "
                                                 "AND substr(WBS, 1, ?) = ? AND length(WBS) > ?"),
                                  {parentId, doc.dqsy, sheet.bg(), id, cls, wbs.size(), wbs, wbs.size()});
      std::vector<int> rows;
      for (const store::Row& r : below) {
        db.execute(QStringLiteral("UPDATE tjb SET sybh = ? WHERE id = ?"), {id, r[0]});
        if (const int row = sheet.findRow(r[0].toLongLong()); row >= kFirstDataRow) rows.push_back(row);
      }
      if (!below.empty()) adopting.push_back(id);
      std::sort(rows.begin(), rows.end());
      std::vector<qint64> moving;
      for (const int row : rows) moving.push_back(sheet.rowId(row));
      for (const qint64 child : moving) {
        const int from = sheet.findRow(child);
        const int count = grid.lastDescendant(from) - from + 1;
        const int to = grid.lastDescendant(sheet.findRow(id)) + 1;
        if (from != to) grid.moveDataRows(from, count, to);
      }
    }
  };

  if (xt.isOpen()) {
    store::Transaction tx(db);
    try {
      for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].ticked) continue;
        // The levels between the item and its nearest ancestor in the sheet come with it, in
        // code order, so that every row sits under the row it sums into.
        std::vector<int> missing;
        for (const int a : ancestorsOf(nodes[i])) {
          if (rowOfNode(nodes[size_t(a)].text)) break;
          missing.push_back(a);
        }
        for (auto a = missing.rbegin(); a != missing.rend(); ++a) insertNode(size_t(*a), false);
        insertNode(i, true);
      }
      if (!result.added.empty()) {
        // The sheet's rows numbered in grid order, so that a rebuild keeps the new rows in place.
        QList<qint64> order;
        for (int r = kFirstDataRow; r < grid.rows(); ++r)
          if (const qint64 rowId = sheet.rowId(r)) order << rowId;
        document::storeRowOrder(db, order);
      }
      tx.commit();
    } catch (...) {
      for (const qint64 id : result.added) {
        const int row = sheet.findRow(id);
        if (row >= kFirstDataRow) grid.removeDataRows(row);
      }
      throw;
    }
  }

  if (result.added.empty()) result.message = nothingInsertedMessage();
  if (remembered >= kFirstDataRow) {
    // The target row keeps being current where it is now shown.
    const int target = sheet.findRow(targetId);
    grid.setRow(target >= kFirstDataRow ? target : remembered);
  }
  // A row that took rows already costed sums them, and the rows above it with it.
  for (const qint64 id : adopting) calc::markSumStale(doc, doc.dqsy, sheet.bg(), id);
  return result;
}

}  // namespace ostrel::sheet
