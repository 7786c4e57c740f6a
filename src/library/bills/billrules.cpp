/*
 * Reads and edits the bill-rule tables of a SQLite library through lib_. Rows hang together by
 * keys: gznr and tzxm name an item's xmid, zyxm a work content's nrid, qdde a process's zyid and
 * tzzb a characteristic's tzid. Inserts take their key from nextKey. Deletions of items, work
 * contents and processes start at the lowest table, since the lower rows are found through the
 * upper ones. Readers first ask has and answer nothing for an absent table, while writers name
 * their target table directly.
 */
#include "library/bills/billrules.h"

#include "library/codedtable.h"
#include "store/numbers/values.h"

#include <algorithm>

namespace ostrel::library {

using store::Row;

namespace {

BillItem itemFrom(const Row& r) {
  return {r.value(QStringLiteral("xmid")).toLongLong(), textOf(r, "zjid"), textOf(r, "bh"), textOf(r, "mc"), textOf(r, "dw"), textOf(r, "RULE"), textOf(r, "sm")};
}

}  // namespace

// Looks at the tables that own the key and at those that refer to it. If the largest xmid is 7 in
// qdxm, 9 in gznr and 4 in tzxm, the answer is 10. The result is at least 1, as the search starts
// from 0.
qint64 BillRules::nextKey(const char* key, std::initializer_list<const char*> tables) const {
  qint64 largest = 0;
  for (const char* name : tables) {
    if (!has(name)) continue;
    // max over an empty table is NULL, which coalesce turns into 0.
    largest = std::max(largest, lib_.db().scalar(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(QLatin1String(key), table(name))).toLongLong());
  }
  return largest + 1;
}

// Links of the processes that the statement selects (their zyid).
void BillRules::removeLinksOf(const QString& processes, const QVariantList& params) {
  // processes is spliced into the statement as text, either a subselect or a single ?, so it must
  // come from code and never from user input; its values travel in params.
  if (has("qdde")) lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE zyid IN (%2)").arg(table("qdde"), processes), params);
}

// Processes of the work contents that the statement selects (their nrid), with their links.
void BillRules::removeProcessesOf(const QString& contents, const QVariantList& params) {
  if (!has("zyxm")) return;
  // Links go first: the subselect reads zyxm, and once those rows are deleted it would find no
  // zyid. Both statements contain the contents text once, so the same params fit both.
  removeLinksOf(QStringLiteral("SELECT zyid FROM %1 WHERE nrid IN (%2)").arg(table("zyxm"), contents), params);
  lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE nrid IN (%2)").arg(table("zyxm"), contents), params);
}

// ---------------------------------------------------------------- chapters

std::vector<BillChapter> BillRules::chapters() const {
  std::vector<BillChapter> out;
  if (!has("qdzj")) return out;
  for (const Row& r : lib_.db().query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table("qdzj")))) {
    BillChapter c;
    // ID and mc are taken by position, so the column order of qdzj matters here; a row with too
    // few columns gives empty texts.
    c.ID = r.size() > 0 ? r[0].toString() : QString();
    c.mc = r.size() > 2 ? r[2].toString() : QString();
    c.RULE = textOf(r, "RULE");
    c.sm = textOf(r, "sm");
    out.push_back(c);
  }
  return out;
}

void BillRules::setChapterName(const QString& id, const QString& mc) {
  // The inner select picks the first stored row of the ID, so further chapters with the same ID
  // keep their name.
  lib_.db().execute(QStringLiteral("UPDATE %1 SET mc = ? WHERE rowid = (SELECT rowid FROM %1 WHERE ID = ? ORDER BY rowid LIMIT 1)").arg(table("qdzj")), {mc, id});
}

void BillRules::setChapterExplanation(const QString& id, const QString& sm) {
  lib_.db().execute(QStringLiteral("UPDATE %1 SET sm = ? WHERE rowid = (SELECT rowid FROM %1 WHERE ID = ? ORDER BY rowid LIMIT 1)").arg(table("qdzj")), {sm, id});
}

// ---------------------------------------------------------------- bill items

std::optional<BillItem> BillRules::item(const QString& bh) const {
  if (!has("qdxm")) return std::nullopt;
  // NOCASE folds only the letters A to Z; among several matches the lowest rowid wins.
  const auto r = lib_.db().queryOne(QStringLiteral("SELECT * FROM %1 WHERE bh = ? COLLATE NOCASE ORDER BY rowid LIMIT 1").arg(table("qdxm")), {bh});
  if (!r) return std::nullopt;
  return itemFrom(*r);
}

std::vector<BillItem> BillRules::items(const Filter& filter) const {
  std::vector<BillItem> out;
  if (!has("qdxm")) return out;
  QVariantList params;
  // Fills params with the values for the condition's placeholders, so it must run before the query
  // that binds them.
  const QString where = filter.sql(lib_.columns(QStringLiteral("qdxm")), params);
  for (const Row& r : lib_.db().query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY rowid").arg(table("qdxm"), where), params)) {
    out.push_back(itemFrom(r));
  }
  return out;
}

qint64 BillRules::addItem(const QString& zjid, const QString& bh, const QString& mc, const QString& dw) {
  store::Transaction tx(lib_.db());
  const qint64 xmid = nextKey("xmid", {"qdxm", "gznr", "tzxm"});
  lib_.db().execute(QStringLiteral("INSERT INTO %1 (xmid, zjid, bh, mc, dw) VALUES (?, ?, ?, ?, ?)").arg(table("qdxm")), {xmid, zjid, bh, mc, dw});
  tx.commit();
  return xmid;
}

qint64 BillRules::addItemWithOwnCode(const QString& zjid) {
  store::Transaction tx(lib_.db());
  const qint64 xmid = nextKey("xmid", {"qdxm", "gznr", "tzxm"});
  QString bh = QString::number(xmid);
  // For xmid 12 this tries 12, then 12-1, 12-2 and so on until item finds no row. A code can be
  // taken although the key is new, since updateItem changes codes apart from keys.
  for (int n = 1; item(bh); ++n) bh = QString::number(xmid) + QLatin1Char('-') + QString::number(n);
  lib_.db().execute(QStringLiteral("INSERT INTO %1 (xmid, zjid, bh) VALUES (?, ?, ?)").arg(table("qdxm")), {xmid, zjid, bh});
  tx.commit();
  return xmid;
}

void BillRules::updateItem(qint64 xmid, const QString& column, const QVariant& value) {
  static const QStringList editable = {QStringLiteral("bh"), QStringLiteral("mc"), QStringLiteral("dw"), QStringLiteral("RULE"), QStringLiteral("sm")};
  // The position also selects the branch below, so bh has to stay first in editable.
  const qsizetype at = columnIndex(editable, column);
  if (at < 0) throw store::StoreError(QStringLiteral("no bill item column %1 to write").arg(column));
  if (at == 0) {
    // A bill code names one item: it is never empty nor another item's.
    const QString bh = value.toString().trimmed();
    if (bh.isEmpty()) throw store::StoreError(QStringLiteral("清单编号不能为空,没有保存"));
    // The test on xmid leaves the item itself out, so saving its code again or changing just the
    // letter case is accepted.
    if (lib_.db()
            .queryOne(QStringLiteral("SELECT 1 FROM %1 WHERE bh = ? COLLATE NOCASE AND xmid <> ? LIMIT 1").arg(table("qdxm")), {bh, xmid})
            .has_value())
      throw store::StoreError(QStringLiteral("清单编号[%1]已经存在,没有保存").arg(bh));
    lib_.db().execute(QStringLiteral("UPDATE %1 SET bh = ? WHERE xmid = ?").arg(table("qdxm")), {bh, xmid});
    return;
  }
  // The column name comes from the fixed list and not from the caller, because a name cannot be
  // bound like a value.
  lib_.db().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE xmid = ?").arg(table("qdxm"), editable.at(at)), {value, xmid});
}

void BillRules::removeItem(qint64 xmid) {
  store::Transaction tx(lib_.db());
  if (has("gznr")) {
    // Must precede the delete from gznr: the processes are found through the nrid of these rows.
    removeProcessesOf(QStringLiteral("SELECT nrid FROM %1 WHERE xmid = ?").arg(table("gznr")), {xmid});
    lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE xmid = ?").arg(table("gznr")), {xmid});
  }
  if (has("tzxm")) {
    if (has("tzzb")) {
      // The values are reached through tzxm, so they go before its rows.
      lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE tzid IN (SELECT tzid FROM %2 WHERE xmid = ?)").arg(table("tzzb"), table("tzxm")), {xmid});
    }
    lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE xmid = ?").arg(table("tzxm")), {xmid});
  }
  // The item row goes last, and nothing is committed until this statement has succeeded too.
  lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE xmid = ?").arg(table("qdxm")), {xmid});
  tx.commit();
}

// ---------------------------------------------------------------- work contents and processes

std::vector<WorkContent> BillRules::workContents(qint64 xmid) const {
  std::vector<WorkContent> out;
  if (!has("gznr")) return out;
  for (const Row& r : lib_.db().query(QStringLiteral("SELECT nrid, xmid, mc FROM %1 WHERE xmid = ? ORDER BY rowid").arg(table("gznr")), {xmid})) {
    out.push_back({r[0].toLongLong(), r[1].toLongLong(), r[2].toString()});
  }
  return out;
}

qint64 BillRules::addWorkContent(qint64 xmid, const QString& mc) {
  store::Transaction tx(lib_.db());
  const qint64 nrid = nextKey("nrid", {"gznr", "zyxm"});
  lib_.db().execute(QStringLiteral("INSERT INTO %1 (nrid, xmid, mc) VALUES (?, ?, ?)").arg(table("gznr")), {nrid, xmid, mc});
  tx.commit();
  return nrid;
}

void BillRules::renameWorkContent(qint64 nrid, const QString& mc) {
  lib_.db().execute(QStringLiteral("UPDATE %1 SET mc = ? WHERE nrid = ?").arg(table("gznr")), {mc, nrid});
}

void BillRules::removeWorkContent(qint64 nrid) {
  store::Transaction tx(lib_.db());
  // The bare ? makes the condition nrid IN (?), one bound key in place of a subselect.
  removeProcessesOf(QStringLiteral("?"), {nrid});
  lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE nrid = ?").arg(table("gznr")), {nrid});
  tx.commit();
}

std::vector<Process> BillRules::processes(qint64 nrid) const {
  std::vector<Process> out;
  if (!has("zyxm")) return out;
  for (const Row& r : lib_.db().query(QStringLiteral("SELECT zyid, nrid, mc FROM %1 WHERE nrid = ? ORDER BY rowid").arg(table("zyxm")), {nrid})) {
    out.push_back({r[0].toLongLong(), r[1].toLongLong(), r[2].toString()});
  }
  return out;
}

qint64 BillRules::addProcess(qint64 nrid, const QString& mc) {
  store::Transaction tx(lib_.db());
  const qint64 zyid = nextKey("zyid", {"zyxm", "qdde"});
  lib_.db().execute(QStringLiteral("INSERT INTO %1 (zyid, nrid, mc) VALUES (?, ?, ?)").arg(table("zyxm")), {zyid, nrid, mc});
  tx.commit();
  return zyid;
}

void BillRules::renameProcess(qint64 zyid, const QString& mc) {
  lib_.db().execute(QStringLiteral("UPDATE %1 SET mc = ? WHERE zyid = ?").arg(table("zyxm")), {mc, zyid});
}

void BillRules::removeProcess(qint64 zyid) {
  store::Transaction tx(lib_.db());
  removeLinksOf(QStringLiteral("?"), {zyid});
  lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE zyid = ?").arg(table("zyxm")), {zyid});
  tx.commit();
}

// ---------------------------------------------------------------- linked quotas

std::vector<LinkedQuota> BillRules::linkedQuotas(qint64 zyid, const QString& quotaTable) const {
  std::vector<LinkedQuota> out;
  if (!has("qdde")) return out;
  // The aliases keep the link's keys apart from the quota table's columns, which d.* brings in
  // under their own names for quotaFromRow. A number held by two quota rows gives two entries for
  // one link.
  const QString sql = QStringLiteral(
                          "SELECT l.zmid AS link_zmid, l.zyid AS link_zyid, d.* "
                          "FROM %1 l INNER JOIN %2 d ON d.deh = l.deh COLLATE NOCASE WHERE l.zyid = ? ORDER BY l.rowid")
                          .arg(table("qdde"), lib_.table(quotaTable));
  for (const Row& r : lib_.db().query(sql, {zyid})) {
    out.push_back({r.value(QStringLiteral("link_zmid")).toLongLong(), r.value(QStringLiteral("link_zyid")).toLongLong(), quotaFromRow(r)});
  }
  return out;
}

qint64 BillRules::addLinks(qint64 zyid, const QStringList& dehs) {
  store::Transaction tx(lib_.db());
  // One read of the largest key serves the whole batch: with 20 as the largest zmid, three numbers
  // get 21, 22 and 23, and the answer is 21. An empty list inserts nothing, yet the answer is
  // still the next free key.
  const qint64 first = nextKey("zmid", {"qdde"});
  qint64 zmid = first;
  for (const QString& deh : dehs) {
    // Numbers are stored without a look at the quota tables; linkedQuotas leaves unknown ones out.
    lib_.db().execute(QStringLiteral("INSERT INTO %1 (zmid, zyid, deh) VALUES (?, ?, ?)").arg(table("qdde")), {zmid++, zyid, deh});
  }
  tx.commit();
  return first;
}

void BillRules::removeLink(qint64 zyid, const QString& deh) {
  // Removes each link of the process to that number, also where the codes differ in letter case.
  lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE zyid = ? AND deh = ? COLLATE NOCASE").arg(table("qdde")), {zyid, deh});
}

// ---------------------------------------------------------------- characteristics

std::vector<Characteristic> BillRules::characteristics(qint64 xmid) const {
  std::vector<Characteristic> out;
  if (!has("tzxm")) return out;
  for (const Row& r : lib_.db().query(QStringLiteral("SELECT tzid, mc, dw FROM %1 WHERE xmid = ? ORDER BY rowid").arg(table("tzxm")), {xmid})) {
    out.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString()});
  }
  return out;
}

QStringList BillRules::characteristicValues(qint64 tzid) const {
  QStringList out;
  if (!has("tzzb")) return out;
  // An unknown tzid gives an empty list, the same answer as a library without tzzb.
  for (const Row& r : lib_.db().query(QStringLiteral("SELECT mc FROM %1 WHERE tzid = ? ORDER BY rowid").arg(table("tzzb")), {tzid})) out << r[0].toString();
  return out;
}

}  // namespace ostrel::library
