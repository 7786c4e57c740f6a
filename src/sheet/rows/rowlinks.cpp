#include "sheet/rows/rowlinks.h"

#include "base/largeblocks.h"
#include "store/columnwrites.h"
#include "store/numbers/values.h"
#include "store/storedorder.h"
#include "store/stretchreads.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <limits>
#include <memory>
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

// Links as a scan keeps them for every row it reads: 25 bytes rather than 48.
struct PackedLinks {
  PackedLinks() = default;
  explicit PackedLinks(const Links& l)
      : fxid(l.fxid.value_or(0)), id1(l.id1.value_or(0)), xs(l.xs.value_or(0)),
        present(quint8((l.fxid ? 1 : 0) | (l.id1 ? 2 : 0) | (l.xs ? 4 : 0))) {}
  Links unpacked() const {
    Links l;
    if (present & 1) l.fxid = fxid;
    if (present & 2) l.id1 = id1;
    if (present & 4) l.xs = xs;
    return l;
  }
  qint64 fxid = 0, id1 = 0;
  quint64 xs = 0;
  quint8 present = 0;
};

// The writes of a numbering, made in the order of the rows' ids (the order their pages lie in)
// once every row is numbered, each statement prepared once; a sub-item's writes only the columns
// that differ.
class LinkWrites {
 public:
  // An item numbered n.
  void item(qint64 id, const Links& now, qint64 n) {
    if (now.fxid != n || now.id1 != 0) pending_.push_back({id, 0, qint32(n), kItem});
  }
  // A sub-item in slot `slot` of an item of quantity xs; one under another unit keeps its fxid.
  void subItem(qint64 id, const Links& now, bool inUnit, qint64 slot, quint64 xs) {
    const int columns = (inUnit && now.fxid != 0 ? kFxid : 0) | (now.id1 != slot ? kId1 : 0) | (now.xs != xs ? kXs : 0);
    if (columns != 0) pending_.push_back({id, xs, qint32(slot), columns});
  }
  void clear(qint64 id) { pending_.push_back({id, 0, 0, kClear}); }
  // Makes room for this many writes at most.
  void reserve(size_t writes) { pending_.reserve(writes); }

  void write(const store::Database& db) {
    std::array<std::optional<store::Statement>, 10> statements;  // by what is written
    // Told as setting the links alone: the keepers of other columns (the summary's, the sums') do
    // not note the rows, which a first numbering writes nearly all of.
    const store::SetColumns links(QStringLiteral("tjb"), {QStringLiteral("fxid"), QStringLiteral("id1"), QStringLiteral("xs")});
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) { return a.id < b.id; });
    for (const Pending& p : pending_) {
      std::optional<store::Statement>& st = statements[size_t(p.what)];
      if (!st) st = db.prepare(QStringLiteral("UPDATE tjb SET %1 WHERE id = ?").arg(columnsOf(p.what)));
      int at = 1;
      if (p.what == kItem || (p.what & kId1)) st->bindInteger(at++, p.value);
      if (p.what != kItem && (p.what & kXs)) st->bindNumber(at++, std::bit_cast<double>(p.xs));
      store::executeSetting(st->bindInteger(at, p.id), links);
    }
    pending_ = {};
  }

 private:
  // A sub-item's columns to write, or an item's number, or a row's links cleared.
  static constexpr int kFxid = 1, kId1 = 2, kXs = 4, kItem = 8, kClear = 9;
  struct Pending {
    qint64 id;
    quint64 xs;
    qint32 value;  // an item's number or a sub-item's slot (numbers held in 32 bits, as LinkedRows holds them)
    qint32 what;
  };
  static_assert(sizeof(Pending) == 24);

  static QString columnsOf(int what) {
    if (what == kItem) return QStringLiteral("fxid = ?, id1 = 0");
    if (what == kClear) return QStringLiteral("fxid = 0, id1 = 0");
    QStringList columns;
    if (what & kFxid) columns << QStringLiteral("fxid = 0");
    if (what & kId1) columns << QStringLiteral("id1 = ?");
    if (what & kXs) columns << QStringLiteral("xs = ?");
    return columns.join(QStringLiteral(", "));
  }

  std::vector<Pending> pending_;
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

struct LinksRead {
  std::shared_ptr<LinkedRows> linked;  // none when the rows cannot be followed
  LinkWrites writes;
  // With the order: the first sheet's rows by id, with their order number where it is a whole
  // number.
  std::vector<std::pair<qint64, std::optional<qint64>>> order;
};

std::shared_ptr<LinksRead> readLinks(const store::Database& db, int sy, bool onlyMarked, bool withOrder) {
  auto read = std::make_shared<LinksRead>();
  read->linked = std::make_shared<LinkedRows>();
  LinkedRows* linked = read->linked.get();
  LinkWrites& write = read->writes;
  linked->sy = sy;
  linked->onlyMarked = onlyMarked;
  bool followed = true;
  const auto whole = [&followed](bool isWhole, qint64 v) {
    if (!isWhole) followed = false;
    return v;
  };

  // One scan of the table gives every row the numbering reads: the items, the rows that are
  // sub-items wherever their parent is, and the unit's rows holding a link now; each condition is
  // the database's own (its types, its collation), evaluated in the scan. A large table is scanned
  // in stretches of rowids on connections and threads of their own, each stretch's rows kept where
  // they were read. The items are then taken in sheet order (syid, sybh; ties as stored, stretch
  // after stretch in rowid order) and each item's sub-items in theirs (syid, id), as ordered queries
  // would give them.
  struct Row {
    qint64 id = 0;
    qint64 sybh = 0, syid = 0;  // where whole numbers
    double gcl = 0;
    PackedLinks links;
    bool inUnit = false;  // a sub-item of the unit
    // The order values as stored, kept only where one of them is not a whole number.
    std::unique_ptr<std::pair<store::StoredOrder, store::StoredOrder>> odd;

    bool wholeSybh() const { return !odd || odd->first.isInteger(); }
    bool wholeSyid() const { return !odd || odd->second.isInteger(); }
    store::StoredOrder storedSybh() const { return odd ? odd->first : store::StoredOrder::ofInteger(sybh); }
    store::StoredOrder storedSyid() const { return odd ? odd->second : store::StoredOrder::ofInteger(syid); }
    static int compareSyid(const Row& a, const Row& b) {
      if (!a.odd && !b.odd) return a.syid < b.syid ? -1 : (a.syid > b.syid ? 1 : 0);
      return store::StoredOrder::compare(a.storedSyid(), b.storedSyid());
    }
    static bool sybhBefore(const Row& a, const Row& b) {
      if (!a.odd && !b.odd) return a.sybh < b.sybh;
      return a.storedSybh() < b.storedSybh();
    }
  };
  // What a stretch gathers, in huge pages where large.
  struct Scan {
    LargeVector<Row> itemRows, subItemRows;
    std::vector<qint64> holding;  // ascending
    LargeVector<std::pair<qint64, std::optional<qint64>>> order;  // ascending
  };
  const QString sql = QStringLiteral("SELECT id, sybh, syid, gcl, fxid, id1, xs, %1, %2, sy = ?1, "
                                     "sy = ?1 AND (fxid IS NOT 0 OR id1 IS NOT 0), sy = ?1 AND bg = 1 FROM tjb WHERE rowid BETWEEN ?2 AND ?3")
                          .arg(itemCondition(onlyMarked), kSubItemKinds);
  constexpr qint64 kMostReserved = qint64(1) << 22;
  const std::optional<std::pair<qint64, qint64>> ends = store::rowidEnds(db, QStringLiteral("tjb"));
  const auto scan = [&sql, &ends, sy, withOrder](const store::Database& on, qint64 first, qint64 last, Scan& into) {
    store::Statement read = on.prepare(sql);
    read.bindInteger(1, sy).bindInteger(2, first).bindInteger(3, last);
    // A stretch holds at most a row a rowid: room made for that is taken only as rows come (the
    // allocator maps a large block on its own), and the rows are never moved as they grow.
    if (ends) {
      const qint64 from = std::max(first, ends->first), to = std::min(last, ends->second);
      if (to >= from && to - from < kMostReserved) {
        into.subItemRows.reserve(size_t(to - from + 1));
        if (withOrder) into.order.reserve(size_t(to - from + 1));
      }
    }
    while (read.next()) {
      const bool item = holds(read, 7, 1), subItem = holds(read, 8, 1);
      if (holds(read, 10, 1)) into.holding.push_back(read.integerAt(0));
      if (withOrder && holds(read, 11, 1)) {
        into.order.emplace_back(read.integerAt(0), read.typeAt(2) == Type::Integer ? std::optional<qint64>(read.integerAt(2)) : std::nullopt);
      }
      if (!item && !subItem) continue;
      Row r{read.integerAt(0), 0, 0, item ? val(read.value(3)) : 0, PackedLinks(linksAt(read, 4)), !item && holds(read, 9, 1), nullptr};
      if (read.typeAt(1) == Type::Integer && read.typeAt(2) == Type::Integer) {
        r.sybh = read.integerAt(1);
        r.syid = read.integerAt(2);
      } else {
        r.odd = std::make_unique<std::pair<store::StoredOrder, store::StoredOrder>>(store::StoredOrder(read, 1), store::StoredOrder(read, 2));
        if (r.odd->first.isInteger()) r.sybh = r.odd->first.integer();
        if (r.odd->second.isInteger()) r.syid = r.odd->second.integer();
      }
      (item ? into.itemRows : into.subItemRows).push_back(std::move(r));
    }
  };
  constexpr int kMostStretches = 4;
  std::vector<Scan> parts(kMostStretches);
  if (!store::readInStretches(db, QStringLiteral("tjb"), 25000, kMostStretches,
                              [&](const store::Database& reader, qint64 first, qint64 last, int k) { scan(reader, first, last, parts[size_t(k)]); })) {
    parts.resize(1);
    scan(db, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), parts[0]);
  }
  // The rows stay in their stretches; the numbering goes through them by pointer.
  std::vector<const Row*> itemRows, subItemRows;
  std::vector<qint64> holding;
  size_t items = 0, subItemCount = 0, holdingCount = 0, orderCount = 0;
  for (const Scan& part : parts) {
    items += part.itemRows.size();
    subItemCount += part.subItemRows.size();
    holdingCount += part.holding.size();
    orderCount += part.order.size();
  }
  itemRows.reserve(items);
  subItemRows.reserve(subItemCount);
  holding.reserve(holdingCount);
  read->order.reserve(orderCount);
  for (Scan& part : parts) {
    for (const Row& r : part.itemRows) itemRows.push_back(&r);
    for (const Row& r : part.subItemRows) subItemRows.push_back(&r);
    holding.insert(holding.end(), part.holding.begin(), part.holding.end());
    read->order.insert(read->order.end(), part.order.begin(), part.order.end());
    part.holding = {};
    part.order = {};
  }
  std::stable_sort(itemRows.begin(), itemRows.end(), [](const Row* a, const Row* b) {
    if (const int c = Row::compareSyid(*a, *b); c != 0) return c < 0;
    return Row::sybhBefore(*a, *b);
  });
  // The sub-items of the items (sybh IN the items' ids), item by item, each item's in sheet order.
  std::vector<qint64> itemIds;
  itemIds.reserve(itemRows.size());
  for (const Row* r : itemRows) itemIds.push_back(r->id);
  std::sort(itemIds.begin(), itemIds.end());
  std::vector<const Row*> subItems;
  for (const Row* r : subItemRows) {
    if (r->wholeSybh() && std::binary_search(itemIds.begin(), itemIds.end(), r->sybh)) subItems.push_back(r);
  }
  subItemRows = {};
  std::sort(subItems.begin(), subItems.end(), [](const Row* x, const Row* y) {
    if (x->sybh != y->sybh) return x->sybh < y->sybh;
    if (const int c = Row::compareSyid(*x, *y); c != 0) return c < 0;
    return x->id < y->id;
  });
  std::unordered_map<qint64, std::pair<size_t, size_t>> subItemsOf;  // item id: first, count in subItems
  for (size_t k = 0; k < subItems.size(); ++k) ++subItemsOf.try_emplace(subItems[k]->sybh, k, 0).first->second.second;

  std::vector<qint64> numbered;  // the unit's rows given a link
  linked->rows.reserve(itemRows.size() + subItems.size());
  numbered.reserve(itemRows.size() + subItems.size());
  write.reserve(itemRows.size() + subItems.size() + holding.size());
  int n = 1;
  int b = 1;
  for (const Row* itemRow : itemRows) {
    const Row& item = *itemRow;
    const qint64 itemSyid = whole(item.wholeSyid(), item.syid), itemSybh = whole(item.wholeSybh(), item.sybh);
    const quint64 xs = bitsOf(item.gcl);
    const auto found = subItemsOf.find(item.id);
    linked->rows.push_back({item.id, itemSybh, itemSyid, xs, found == subItemsOf.end() ? 0 : qint32(n), Role::Item});
    if (found == subItemsOf.end()) continue;
    const auto [first, c] = found->second;
    write.item(item.id, item.links.unpacked(), n);
    numbered.push_back(item.id);
    for (size_t k = 0; k < c; ++k) {
      const Row& s = *subItems[first + k];
      const bool inUnit = s.inUnit;
      const qint64 slot = 4 * (b - 1) + qint64(k) + 1;
      write.subItem(s.id, s.links.unpacked(), inUnit, slot, xs);
      linked->rows.push_back({s.id, item.id, whole(s.wholeSyid(), s.syid), 0, qint32(slot), inUnit ? Role::SubItem : Role::SubItemElsewhere});
      if (inUnit) numbered.push_back(s.id);
    }
    if (c >= 4) b += int(c / 4);
    ++n;
    ++b;
  }
  std::sort(numbered.begin(), numbered.end());
  for (const qint64 id : holding) {
    if (!std::binary_search(numbered.begin(), numbered.end(), id)) write.clear(id);
  }
  if (followed) {
    std::sort(linked->rows.begin(), linked->rows.end(), [](const LinkedRows::Row& a, const LinkedRows::Row& b) { return a.id < b.id; });
  } else {
    read->linked.reset();
  }
  return read;
}

bool orderRisesAsRead(const store::Database& db, const LinksRead& read, const QList<qint64>& order, const std::vector<qint64>& changed) {
  // Past this many changed rows, reading each again costs more than storing the order does.
  if (changed.size() > read.order.size() / 8 + 64) return false;
  std::vector<std::pair<qint64, std::optional<qint64>>> again;  // the changed rows, by id
  store::Statement number = db.prepare(QStringLiteral("SELECT syid FROM tjb WHERE id = ?"));
  for (const qint64 id : changed) {
    number.reset();
    number.bindInteger(1, id);
    if (!number.next()) continue;
    again.emplace_back(id, number.typeAt(0) == Type::Integer ? std::optional<qint64>(number.integerAt(0)) : std::nullopt);
  }
  std::sort(again.begin(), again.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const auto find = [](const std::vector<std::pair<qint64, std::optional<qint64>>>& rows, qint64 id) {
    const auto at = std::lower_bound(rows.begin(), rows.end(), id, [](const auto& row, qint64 v) { return row.first < v; });
    return at != rows.end() && at->first == id ? &*at : nullptr;
  };
  std::optional<qint64> before;
  for (const qint64 id : order) {
    const auto* row = find(again, id);
    if (!row && !std::binary_search(changed.begin(), changed.end(), id)) row = find(read.order, id);
    if (!row || !row->second || (before && *before >= *row->second)) return false;
    before = row->second;
  }
  return true;
}

std::shared_ptr<LinkedRows> writeLinks(const store::Database& db, LinksRead& read) {
  read.writes.write(db);
  return read.linked;
}

std::shared_ptr<LinkedRows> numberLinks(const store::Database& db, int sy, bool onlyMarked) { return writeLinks(db, *readLinks(db, sy, onlyMarked)); }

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
  LinkWrites write;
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
  write.write(db);
  return true;
}

}  // namespace ostrel::sheet
