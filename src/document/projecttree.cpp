/*
 * Flattens the xmb rows into a display list of up to three levels, switches the document to a
 * chosen unit, and deletes or renames nodes. The slot's dqsy is the shared state: regl points it
 * at the first unit, and opendb moves it before setjjlb reads it. Deleting and renaming touch only
 * the database, so a tree read earlier goes stale, and reading it again with regl resets dqsy.
 */
#include "document/projecttree.h"

namespace ostrel::document {

namespace {

TreeNode nodeOf(const store::Row& r, int level) {
  TreeNode n;
  n.id = r.value(QStringLiteral("id")).toLongLong();
  n.id1 = r.value(QStringLiteral("id1")).toLongLong();
  n.mc = r.value(QStringLiteral("mc")).toString();
  n.level = level;
  n.glb = r.value(QStringLiteral("glb")).toString();
  n.dek = r.value(QStringLiteral("dek")).toString();
  return n;
}

}  // namespace

ProjectTree regl(DocSlot& slot) {
  const store::Database& db = slot.gcdb;
  slot.dqsy = 0;
  ProjectTree tree;
  const QString children = QStringLiteral("SELECT * FROM xmb WHERE id1=? ORDER BY bh, rowid");
  for (const store::Row& top : db.query(QStringLiteral("SELECT * FROM xmb WHERE id1=0 ORDER BY rowid"))) {
    tree.nodes << nodeOf(top, 1);
    for (const store::Row& unit : db.query(children, {top.value(QStringLiteral("id"))})) {
      tree.nodes << nodeOf(unit, 2);
      // The list holds parents too, so a file with one project and two units fills indexes 0, 1
      // and 2, and selected is 1. Later units find selected set and leave dqsy alone.
      if (tree.selected < 0) {
        tree.selected = static_cast<int>(tree.nodes.size()) - 1;
        slot.dqsy = static_cast<int>(tree.nodes.last().id);
      }
      for (const store::Row& part : db.query(children, {unit.value(QStringLiteral("id"))})) tree.nodes << nodeOf(part, 3);
    }
  }
  return tree;
}

std::optional<DocumentSetup> opendb(Documents& app, int slot, qint64 id) {
  DocSlot& s = app.slot(slot);
  const auto row = s.gcdb.queryOne(QStringLiteral("SELECT * FROM xmb WHERE id=?"), {id});
  if (!row) return std::nullopt;
  const QString glb = row->value(QStringLiteral("glb")).toString();
  if (glb.isEmpty()) return std::nullopt;
  // Set only after both checks, so a refused node leaves the slot as it was. setjjlb reads all
  // three: dqsy for the renumbering, dekmc for the region class, gclbmc for the item tables.
  s.dqsy = static_cast<int>(id);
  s.dekmc = row->value(QStringLiteral("dek")).toString();
  s.gclbmc = glb;
  return setjjlb(app, slot);
}

UnitDeletion deleteUnit(const store::Database& db, qint64 id) {
  if (!db.queryOne(QStringLiteral("SELECT id FROM xmb WHERE id=?"), {id})) return UnitDeletion::Missing;
  if (db.queryOne(QStringLiteral("SELECT id FROM xmb WHERE id1=?"), {id})) return UnitDeletion::HasChildren;
  store::Transaction tx(db);
  // Tables that follow their estimate row go first, while the unit's rows are still there.
  for (const char* table : {"hlb", "hsb", "cjhlb", "gcl", "tznr", "gcf"}) {
    if (!db.hasTable(QLatin1String(table))) continue;
    db.execute(QStringLiteral("DELETE FROM %1 WHERE id IN (SELECT id FROM tjb WHERE sy=?)").arg(store::quoteIdentifier(QLatin1String(table))), {id});
  }
  // hlb is cleared a second time, now by lb, to catch rows that carry the unit's id there and
  // match none of its estimate rows.
  for (const char* table : {"hlb", "rcj"}) {
    if (db.hasTable(QLatin1String(table))) db.execute(QStringLiteral("DELETE FROM %1 WHERE lb=?").arg(QLatin1String(table)), {id});
  }
  for (const char* table : {"tjb", "fl", "flset", "gcxx", "qtcsf", "qtgzf", "qtxmf", "csxmb", "hzb"}) {
    if (db.hasTable(QLatin1String(table))) db.execute(QStringLiteral("DELETE FROM %1 WHERE sy=?").arg(QLatin1String(table)), {id});
  }
  // fy is compared as text: unit 12 clears '12' and '912'.
  db.execute(QStringLiteral("DELETE FROM zjb WHERE fy=? OR fy=?"), {QString::number(id), QString::number(id + 900)});
  db.execute(QStringLiteral("DELETE FROM xmb WHERE id=?"), {id});
  tx.commit();
  return UnitDeletion::Deleted;
}

bool renameNode(const store::Database& db, qint64 id, const QString& name) {
  if (name.isEmpty()) return false;
  store::Transaction tx(db);
  // No row changed means an unknown id, and gcxx is then left alone.
  if (db.execute(QStringLiteral("UPDATE xmb SET mc=? WHERE id=?"), {name, id}) == 0) return false;
  // A unit's name is its 单位(合同段)工程名称 too, which the forms print as their 编制范围.
  db.execute(QStringLiteral("UPDATE gcxx SET nr=? WHERE sy=? AND bl='YSMC' AND EXISTS (SELECT 1 FROM xmb WHERE id=? AND lb=2)"),
             {name, id, id});
  tx.commit();
  return true;
}

}  // namespace ostrel::document
