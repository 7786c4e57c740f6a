#include "sheet/rowlinks.h"

#include "store/values.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace ostrel::sheet {

namespace {

using Type = store::Statement::Type;

enum class Role : quint8 { Item, SubItem, SubItemElsewhere };

bool holds(const store::Statement& s, int i, qint64 value) { return s.typeAt(i) == Type::Integer && s.integerAt(i) == value; }

quint64 bitsOf(double number) { return std::bit_cast<quint64>(number); }

// The rows that count as items of the unit, as an SQL condition on ?1 (the unit).
QString itemCondition(bool onlyMarked) {
  return QStringLiteral("sy = ?1 AND bg = 1 AND lb IN ('分项', '清单')%1").arg(onlyMarked ? QStringLiteral(" AND fs <> 0") : QString());
}

const QString kSubItemKinds = QStringLiteral("lb IN ('子目', '估价')");

// The links a row holds now: fxid and id1 where they are whole numbers, xs where it is a real.
struct Links {
  std::optional<qint64> fxid, id1;
  std::optional<quint64> xs;
};

Links linksAt(const store::Statement& s, int fxid) {
  Links links;
  if (s.typeAt(fxid) == Type::Integer) links.fxid = s.integerAt(fxid);
  if (s.typeAt(fxid + 1) == Type::Integer) links.id1 = s.integerAt(fxid + 1);
  if (s.typeAt(fxid + 2) == Type::Real) links.xs = bitsOf(s.realAt(fxid + 2));
  return links;
}

// The writes of a numbering, each prepared once; a sub-item's writes only the columns that differ.
class LinkWrites {
 public:
  explicit LinkWrites(const store::Database& db)
      : db_(db),
        numberItem_(db.prepare(QStringLiteral("UPDATE tjb SET fxid = ?, id1 = 0 WHERE id = ?"))),
        clear_(db.prepare(QStringLiteral("UPDATE tjb SET fxid = 0, id1 = 0 WHERE id = ?"))) {}

  // An item numbered n.
  void item(qint64 id, const Links& now, qint64 n) {
    if (now.fxid != n || now.id1 != 0) numberItem_.bindInteger(1, n).bindInteger(2, id).execute();
  }
  // A sub-item in slot `slot` of an item of quantity xs; one under another unit keeps its fxid.
  void subItem(qint64 id, const Links& now, bool inUnit, qint64 slot, quint64 xs) {
    const int columns = (inUnit && now.fxid != 0 ? kFxid : 0) | (now.id1 != slot ? kId1 : 0) | (now.xs != xs ? kXs : 0);
    if (columns == 0) return;
    std::optional<store::Statement>& write = subItemWrites_[size_t(columns)];
    if (!write) {
      QStringList set;
      if (columns & kFxid) set << QStringLiteral("fxid = 0");
      if (columns & kId1) set << QStringLiteral("id1 = ?");
      if (columns & kXs) set << QStringLiteral("xs = ?");
      write = db_.prepare(QStringLiteral("UPDATE tjb SET %1 WHERE id = ?").arg(set.join(QStringLiteral(", "))));
    }
    int at = 1;
    if (columns & kId1) write->bindInteger(at++, slot);
    if (columns & kXs) write->bindNumber(at++, std::bit_cast<double>(xs));
    write->bindInteger(at, id).execute();
  }
  void clear(qint64 id) { clear_.bindInteger(1, id).execute(); }

 private:
  static constexpr int kFxid = 1, kId1 = 2, kXs = 4;
  const store::Database& db_;
  store::Statement numberItem_, clear_;
  std::array<std::optional<store::Statement>, 8> subItemWrites_;  // by the columns written
};

}  // namespace

struct LinkedRows {
  // An item or sub-item as numbered: what it was ordered by and what it was given.
  struct Row {
    qint64 id = 0;
    qint64 sybh = 0;
    qint64 syid = 0;
    quint64 xs = 0;  // an item's quantity (its sub-items' xs), as bits
    qint32 link = 0;  // an item's fxid (0: it has no sub-items), a sub-item's id1
    Role role = Role::Item;
  };
  int sy = 0;
  bool onlyMarked = false;
  std::vector<Row> rows;  // by id; 40 bytes a row

  Row* find(qint64 id) {
    const auto at = std::lower_bound(rows.begin(), rows.end(), id, [](const Row& r, qint64 v) { return r.id < v; });
    return at != rows.end() && at->id == id ? &*at : nullptr;
  }
};

std::shared_ptr<LinkedRows> numberLinks(const store::Database& db, int sy, bool onlyMarked) {
  auto linked = std::make_shared<LinkedRows>();
  linked->sy = sy;
  linked->onlyMarked = onlyMarked;
  bool followed = true;
  const auto whole = [&followed](const store::Statement& s, int i) {
    if (s.typeAt(i) != Type::Integer) followed = false;
    return s.integerAt(i);
  };
  const QString items = itemCondition(onlyMarked);

  // The sub-items of the items, item by item, each item's in sheet order; with what they hold.
  struct SubItem {
    qint64 id = 0;
    qint64 syid = 0;
    bool inUnit = false;  // cleared with the unit; a sub-item stored under another unit keeps its fxid
    Links links;
  };
  std::vector<SubItem> subItems;
  std::unordered_map<qint64, std::pair<size_t, size_t>> subItemsOf;  // item id: first, count
  store::Statement read = db.prepare(QStringLiteral("SELECT sybh, id, sy = ?1, syid, fxid, id1, xs FROM tjb WHERE %1 "
                                                    "AND sybh IN (SELECT id FROM tjb WHERE %2) ORDER BY sybh, syid, id").arg(kSubItemKinds, items));
  read.bindInteger(1, sy);
  while (read.next()) {
    auto& range = subItemsOf.try_emplace(read.integerAt(0), subItems.size(), 0).first->second;
    ++range.second;
    subItems.push_back({read.integerAt(1), whole(read, 3), holds(read, 2, 1), linksAt(read, 4)});
  }
  // The unit's rows holding a link now.
  std::vector<qint64> holding;
  read = db.prepare(QStringLiteral("SELECT id FROM tjb WHERE sy = ?1 AND (fxid IS NOT 0 OR id1 IS NOT 0)"));
  read.bindInteger(1, sy);
  while (read.next()) holding.push_back(read.integerAt(0));
  // The items in sheet order, read whole before anything is written.
  struct Item {
    qint64 id, sybh, syid;
    double gcl;
    Links links;
  };
  std::vector<Item> itemList;
  read = db.prepare(QStringLiteral("SELECT id, gcl, syid, sybh, fxid, id1 FROM tjb WHERE %1 ORDER BY syid, sybh").arg(items));
  read.bindInteger(1, sy);
  while (read.next()) itemList.push_back({read.integerAt(0), whole(read, 3), whole(read, 2), val(read.value(1)), linksAt(read, 4)});

  LinkWrites write(db);
  std::unordered_set<qint64> numbered;  // the unit's rows given a link
  linked->rows.reserve(itemList.size() + subItems.size());
  int n = 1;
  int b = 1;
  for (const Item& item : itemList) {
    const quint64 xs = bitsOf(item.gcl);
    const auto found = subItemsOf.find(item.id);
    linked->rows.push_back({item.id, item.sybh, item.syid, xs, found == subItemsOf.end() ? 0 : qint32(n), Role::Item});
    if (found == subItemsOf.end()) continue;
    const auto [first, c] = found->second;
    write.item(item.id, item.links, n);
    numbered.insert(item.id);
    for (size_t k = 0; k < c; ++k) {
      const SubItem& s = subItems[first + k];
      const qint64 slot = 4 * (b - 1) + qint64(k) + 1;
      write.subItem(s.id, s.links, s.inUnit, slot, xs);
      linked->rows.push_back({s.id, item.id, s.syid, 0, qint32(slot), s.inUnit ? Role::SubItem : Role::SubItemElsewhere});
      if (s.inUnit) numbered.insert(s.id);
    }
    if (c >= 4) b += int(c / 4);
    ++n;
    ++b;
  }
  for (const qint64 id : holding) {
    if (!numbered.contains(id)) write.clear(id);
  }
  if (!followed) return nullptr;
  std::sort(linked->rows.begin(), linked->rows.end(), [](const LinkedRows::Row& a, const LinkedRows::Row& b) { return a.id < b.id; });
  return linked;
}

bool renumberChanged(const store::Database& db, LinkedRows& linked, const std::vector<qint64>& changed) {
  // Past this many rows, numbering the unit again reads less than reading each row on its own.
  if (changed.size() > linked.rows.size() / 8 + 64) return false;
  store::Statement read = db.prepare(QStringLiteral("SELECT %1, %2, sy = ?1, sybh, syid, gcl, fxid, id1, xs, fxid IS NOT 0 OR id1 IS NOT 0 "
                                                    "FROM tjb WHERE id = ?2").arg(itemCondition(linked.onlyMarked), kSubItemKinds));
  const auto readRow = [&](qint64 id) {
    read.reset();
    read.bindInteger(1, linked.sy).bindInteger(2, id);
    return read.next();
  };
  // First every changed row is read: a change that may renumber other rows writes nothing.
  std::vector<LinkedRows::Row*> check;  // numbered rows whose links are checked
  std::vector<qint64> clear;            // rows of the unit that hold a link they are not given
  std::vector<std::pair<LinkedRows::Row*, quint64>> requantified;  // items whose quantity moved
  for (const qint64 id : changed) {
    LinkedRows::Row* known = linked.find(id);
    if (!readRow(id)) {
      if (known) return false;
      continue;
    }
    std::optional<Role> role;
    if (holds(read, 0, 1)) {
      role = Role::Item;
    } else if (holds(read, 1, 1) && read.typeAt(3) == Type::Integer) {
      const LinkedRows::Row* item = linked.find(read.integerAt(3));
      if (item && item->role == Role::Item) role = holds(read, 2, 1) ? Role::SubItem : Role::SubItemElsewhere;
    }
    if (!known) {
      if (role) return false;
      if (holds(read, 2, 1) && holds(read, 9, 1)) clear.push_back(id);
      continue;
    }
    if (role != known->role || !holds(read, 3, known->sybh) || !holds(read, 4, known->syid)) return false;
    if (*role == Role::Item) {
      if (const quint64 xs = bitsOf(val(read.value(5))); xs != known->xs) requantified.push_back({known, xs});
    }
    check.push_back(known);
  }
  // An item's new quantity goes into the xs of each of its sub-items.
  if (!requantified.empty()) {
    std::unordered_set<qint64> items;
    for (auto& [item, xs] : requantified) {
      item->xs = xs;
      if (item->link != 0) items.insert(item->id);
    }
    for (LinkedRows::Row& row : linked.rows) {
      if (row.role != Role::Item && items.contains(row.sybh)) check.push_back(&row);
    }
  }
  LinkWrites write(db);
  for (const qint64 id : clear) write.clear(id);
  for (const LinkedRows::Row* row : check) {
    if (!readRow(row->id)) return false;
    const Links now = linksAt(read, 6);
    if (row->role == Role::Item) {
      if (row->link != 0) {
        write.item(row->id, now, row->link);
      } else if (holds(read, 9, 1)) {
        write.clear(row->id);
      }
    } else {
      write.subItem(row->id, now, row->role == Role::SubItem, row->link, linked.find(row->sybh)->xs);
    }
  }
  return true;
}

}  // namespace ostrel::sheet
