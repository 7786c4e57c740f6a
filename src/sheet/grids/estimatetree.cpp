#include "sheet/grids/estimatetree.h"

#include "sheet/editing/bookmarks.h"

#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "base/freememory.h"
#include "base/largeblocks.h"
#include "calc/rows/storednumber.h"
#include "document/docslot.h"
#include "store/numbers/values.h"
#include "store/database.h"
#include "store/ownwrites.h"
#include "store/pagecache.h"
#include "store/stretchreads.h"
#include "store/writeaheadlog.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <future>
#include <limits>
#include <optional>
#include <system_error>

namespace ostrel::sheet {

namespace {

constexpr int kMaxDepth = 8;
constexpr int kLastColouredDepth = 4;
constexpr int kRowHeaderWidth = 16;  // pixels of the fixed column 0

// One tjb row of the sheet's tree as read, with the texts read packed as the grid row shows them
// (layout column k in cell k + 1; cell 0 is the fixed row-header column).
struct TreeRow {
  GridRowTexts cells;
  int lbid = 0;
  bool subItem = false;  // of the kind 子目
  qint64 id = 0;
  std::optional<qint64> sybh;
  bool root = false;
  double syid = 0;
  bool syidNull = false;  // a row without syid comes first
  qint64 rowid = 0;       // stored order among equal syid
};

struct ShownRow {
  int record;  // index into the rows read
  int depth;   // the depth the walk reached it at, from 1
};

// The tree's arrays, of a row or more each, are filled once, in huge pages where large.
struct Tree {
  LargeVector<TreeRow> rows;    // in syid order
  LargeVector<ShownRow> shown;  // the rows of the grid in walk order (walkTree)
};

// Whether column i holds the kind 子目 (blanks around it aside).
bool isSubItem(const store::Statement& st, int i) {
  static const QByteArray subItem = QStringLiteral("子目").toUtf8();
  const store::Statement::Type type = st.typeAt(i);
  if (type != store::Statement::Type::Text && type != store::Statement::Type::Blob) return false;
  const QByteArrayView text = st.textAt(i);
  if (text == subItem) return true;
  if (!text.contains(subItem)) return false;  // no blanks taken off can make it
  return st.value(i).toString().trimmed() == QStringLiteral("子目");
}

// Packs the first `count` columns of a statement's row as the cells [first, first + count) of a
// grid row of the sheet, the other cells empty. The row's texts are written one after another into
// one string and packed from there.
class RowPacker {
 public:
  explicit RowPacker(int cells) : ends_(size_t(cells) + 1, 0), views_(size_t(cells)) {}
  GridRowTexts pack(const store::Statement& st, int count, int first) {
    line_.resize(0);  // keeps its room for the next row
    for (int i = 0; i < count; ++i) {
      appendGridText(line_, st, i);
      ends_[size_t(i) + 1] = line_.size();
    }
    for (int i = 0; i < count; ++i)
      views_[size_t(first + i)] = QStringView(line_).sliced(ends_[size_t(i)], ends_[size_t(i) + 1] - ends_[size_t(i)]);
    return GridRowTexts::fromViews(views_.data(), int(views_.size()));
  }

 private:
  QString line_;
  std::vector<qsizetype> ends_;
  std::vector<QStringView> views_;
};

// Which of the layout's texts a read of the sheet's rows packs: all of them, or only the row id (the
// last column), the one text the sheet needs of every row to find its rows.
enum class Texts { All, IdOnly };

// The walk from the sheet's total rows (bound to ?1 = bg, ?2 = sy) within eight depths; a row has
// one parent, so it meets each (row, depth) once without a UNION's sorting.
QString walkFrom() {
  return QStringLiteral(
             "WITH RECURSIVE walk AS ("
             "SELECT tjb.id AS id, 1 AS depth FROM tjb WHERE lbid = 1 AND bg = ?1 AND sy = ?2 "
             "UNION ALL SELECT tjb.id, walk.depth + 1 FROM tjb JOIN walk ON tjb.sybh = walk.id WHERE walk.depth < %1) ")
      .arg(kMaxDepth);
}

// Whether the walk can carry what the tree needs of each row from the index it follows: the
// sheet's id column is the row's id itself (as in the layouts shipped) and the file has the index
// (a file from before it gets it when saved; until then its rows are read as they were).
bool walkCarriesTheTree(const store::Database& db, const SheetLayout& layout) {
  return layout.columns.back().field.compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0 &&
         db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'tjb_tree'")).toInt() > 0;
}

// Every row reachable from the sheet's total rows within eight depths, handed to take(TreeRow&&)
// as read. The select list comes from the layout, whose expressions have been checked. The rows met
// are selected from tjb, each once: a row met at two depths, or twice under an id a damaged file
// holds twice, is selected once all the same.
template <typename Take>
void readRows(const store::Database& db, const SheetLayout& layout, int bg, int sy, Texts texts, Take take) {
  const int n = int(layout.columns.size());
  const bool idOnly = texts == Texts::IdOnly;
  static const QString tree = QStringLiteral(
      "tjb.lbid, tjb.lb, tjb.id, tjb.sybh, (tjb.lbid = 1 AND tjb.bg = ?1 AND tjb.sy = ?2), tjb.syid, tjb.rowid");
  const QString sql = walkFrom() + QStringLiteral("SELECT %1, %2 FROM tjb WHERE tjb.id IN (SELECT id FROM walk)")
                                       .arg(idOnly ? layout.columns.back().sql : layout.selectList(), tree);
  store::Statement st = db.prepare(sql);
  st.bind(1, bg).bind(2, sy);
  const int read = idOnly ? 1 : n;  // the texts selected, before the tree's columns
  RowPacker packer(n + 1);
  while (st.next()) {
    TreeRow r;
    r.cells = packer.pack(st, read, idOnly ? n : 1);
    r.lbid = int(calc::storedNumber(st, read).value_or(0));
    r.subItem = isSubItem(st, read + 1);
    r.id = st.value(read + 2).toLongLong();
    if (const auto parent = calc::storedNumber(st, read + 3)) r.sybh = qint64(*parent);
    r.root = st.integerAt(read + 4) != 0;
    const auto syid = calc::storedNumber(st, read + 5);
    r.syidNull = !syid;
    r.syid = syid.value_or(0);
    r.rowid = st.integerAt(read + 6);
    take(std::move(r));
  }
}

// syid order, rows without syid first, equal syid in stored order.
template <typename Row>
bool beforeInSheet(const Row& a, const Row& b) {
  if (a.syidNull != b.syidNull) return a.syidNull;
  if (a.syid != b.syid) return a.syid < b.syid;
  return a.rowid < b.rowid;
}

// The rows of the sheet's tree read in one pass over the index the walk follows (tjb_tree, which
// holds all the tree needs of a row), so that the rows' own pages are not read: the rows the walk
// from the sheet's total rows meets within eight depths are found from the entries (a row's parent
// is its sybh where that is an integer, as the walk's join matches ids; each row is met first at
// the least depth it can be met at), and only those become rows, in syid order, each with its id as
// its one text (cell `idCell`).
LargeVector<TreeRow> readFromIndex(const store::Database& db, int bg, int sy, int idCell) {
  struct Entry {
    qint64 rowid = 0;
    std::optional<qint64> sybh;  // as the tree takes it
    double syid = 0;
    int lbid = 0;
    bool syidNull = false;
    bool subItem = false;
    bool root = false;
  };
  LargeVector<Entry> entries;
  LargeVector<std::pair<qint64, qint64>> children;  // (parent, rowid)
  std::vector<qint64> reached;                       // the total rows first, then the rows met
  // Room for every row at once, so that the entries are not copied again as they grow: the span of
  // the rowids bounds their number (room never written costs no memory).
  if (const auto ends = store::rowidEnds(db, QStringLiteral("tjb"))) {
    constexpr qint64 kMostReserved = qint64(1) << 24;
    const size_t room = size_t(std::clamp<qint64>(ends->second - ends->first + 1, 0, kMostReserved));
    entries.reserve(room);
    children.reserve(room);
  }
  store::Statement st = db.prepare(QStringLiteral(
      "SELECT sybh, rowid, (lbid = 1 AND bg = ?1 AND sy = ?2), lbid, lb, syid FROM tjb INDEXED BY tjb_tree"));
  st.bind(1, bg).bind(2, sy);
  while (st.next()) {
    Entry e;
    e.rowid = st.integerAt(1);
    if (st.typeAt(0) == store::Statement::Type::Integer) children.emplace_back(st.integerAt(0), e.rowid);
    if (const auto parent = calc::storedNumber(st, 0)) e.sybh = qint64(*parent);
    e.root = st.integerAt(2) != 0;
    if (e.root) reached.push_back(e.rowid);
    e.lbid = int(calc::storedNumber(st, 3).value_or(0));
    e.subItem = isSubItem(st, 4);
    const auto syid = calc::storedNumber(st, 5);
    e.syidNull = !syid;
    e.syid = syid.value_or(0);
    entries.push_back(e);
  }
  if (!std::is_sorted(children.begin(), children.end())) std::sort(children.begin(), children.end());
  // Level by level from the total rows, to eight depths. A row met again deeper (a cycle, or a
  // total row that is also another's child) is met within fewer depths below it than the first
  // time, so it adds no row: the rows met are the same without looking up which were met before.
  std::sort(reached.begin(), reached.end());
  reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
  std::vector<qint64> level = reached;
  std::vector<qint64> next;
  for (int depth = 1; depth < kMaxDepth && !level.empty(); ++depth) {
    next.clear();
    for (const qint64 parent : level) {
      auto it = std::lower_bound(children.begin(), children.end(), std::pair<qint64, qint64>(parent, std::numeric_limits<qint64>::min()));
      for (; it != children.end() && it->first == parent; ++it) next.push_back(it->second);
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    reached.insert(reached.end(), next.begin(), next.end());
    level.swap(next);
  }
  std::sort(reached.begin(), reached.end());
  reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
  children = {};
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&reached](const Entry& e) { return !std::binary_search(reached.begin(), reached.end(), e.rowid); }),
                entries.end());
  std::sort(entries.begin(), entries.end(), beforeInSheet<Entry>);
  LargeVector<TreeRow> rows;
  rows.reserve(entries.size());
  std::vector<QStringView> views(size_t(idCell) + 1);
  for (const Entry& e : entries) {
    TreeRow r;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, e.rowid).ptr;
    char16_t id[sizeof digits];
    std::copy(digits, end, id);
    views[size_t(idCell)] = QStringView(id, end - digits);
    r.cells = GridRowTexts::fromViews(views.data(), int(views.size()));
    r.lbid = e.lbid;
    r.subItem = e.subItem;
    r.id = e.rowid;
    r.sybh = e.sybh;
    r.root = e.root;
    r.syid = e.syid;
    r.syidNull = e.syidNull;
    r.rowid = e.rowid;
    rows.push_back(std::move(r));
  }
  return rows;
}

// Makes the texts of the sheet's rows when the grid first needs them, block by block, with the
// same select list and the same texts as a read of the whole sheet: the rows are found by their
// rowid (an id a damaged file holds twice stays two rows).
class SheetRows final : public GridRowSource {
 public:
  SheetRows(const store::Database& db, const SheetLayout& layout, std::vector<qint64> rowids)
      : db_(db), selectList_(layout.selectList()), cols_(int(layout.columns.size())), rowids_(std::move(rowids)) {}

  void make(const std::vector<int>& numbers, const std::function<void(size_t, const GridRowTexts&)>& take) const override {
    // (rowid, index into numbers), by rowid: a row shown twice is made for both places
    std::vector<std::pair<qint64, size_t>> wanted;
    wanted.reserve(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) wanted.emplace_back(rowids_[size_t(numbers[i])], i);
    std::sort(wanted.begin(), wanted.end());
    QStringList marks;
    for (size_t i = 0; i < wanted.size(); ++i)
      if (i == 0 || wanted[i].first != wanted[i - 1].first) marks << QStringLiteral("?");
    if (!db_.isOpen()) return;
    try {
      store::Statement st = db_.prepare(QStringLiteral("SELECT %1, tjb.rowid FROM tjb WHERE tjb.rowid IN (%2)")
                                            .arg(selectList_, marks.join(QLatin1Char(','))));
      int mark = 0;
      for (size_t i = 0; i < wanted.size(); ++i)
        if (i == 0 || wanted[i].first != wanted[i - 1].first) st.bindInteger(++mark, wanted[i].first);
      RowPacker packer(cols_ + 1);
      while (st.next()) {
        const GridRowTexts texts = packer.pack(st, cols_, 1);
        const qint64 rowid = st.integerAt(cols_);
        auto it = std::lower_bound(wanted.begin(), wanted.end(), std::pair<qint64, size_t>(rowid, 0));
        for (; it != wanted.end() && it->first == rowid; ++it) take(it->second, texts);
      }
    } catch (const store::StoreError&) {
      // The rows stay to be made: a later read tries again.
    }
  }

 private:
  const store::Database& db_;
  QString selectList_;
  int cols_;
  std::vector<qint64> rowids_;  // by the number of the grid row
};

// The rows of the grid in walk order: each total row, then its children in syid order, each
// followed by its own subtree, to at most eight depths.
LargeVector<ShownRow> walkTree(const LargeVector<TreeRow>& rows) {
  LargeVector<std::pair<qint64, int>> children;  // (parent id, row), a parent's children in syid order
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].sybh) children.emplace_back(*rows[i].sybh, int(i));
  std::sort(children.begin(), children.end());
  LargeVector<ShownRow> shown;
  shown.reserve(rows.size());
  std::vector<ShownRow> stack;  // rows still to visit, the next one last
  for (size_t i = rows.size(); i-- > 0;)
    if (rows[i].root) stack.push_back({int(i), 1});
  while (!stack.empty()) {
    const ShownRow next = stack.back();
    stack.pop_back();
    shown.push_back(next);
    if (next.depth >= kMaxDepth) continue;
    const qint64 id = rows[size_t(next.record)].id;
    const auto first = std::lower_bound(children.begin(), children.end(), std::pair<qint64, int>(id, std::numeric_limits<int>::min()));
    auto last = first;
    while (last != children.end() && last->first == id) ++last;
    for (auto c = last; c != first;) stack.push_back({(--c)->second, next.depth + 1});
  }
  return shown;
}

// The sheet's rows in syid order, ties in stored order, and the order the grid shows them in. The
// rows are sorted here rather than by the query, which would copy every selected row once more. With
// the row ids alone and the index the walk follows, the tree is read from the index; a sheet without
// a total row has no rows.
Tree readTree(const store::Database& db, const SheetLayout& layout, int bg, int sy, Texts texts) {
  Tree tree;
  LargeVector<TreeRow>& rows = tree.rows;
  if (!db.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE sy = ? AND lbid = 1 AND bg = ? LIMIT 1"), {sy, bg})) return tree;
  if (texts == Texts::IdOnly && walkCarriesTheTree(db, layout)) {
    rows = readFromIndex(db, bg, sy, int(layout.columns.size()));
  } else {
    // The sheet's rows of the unit are what the walk reaches: room for them is made once rather
    // than the rows being moved again each time the store grows.
    const size_t expected = size_t(db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = ? AND bg = ?"), {sy, bg}).toLongLong());
    rows.reserve(expected);
    readRows(db, layout, bg, sy, texts, [&rows](TreeRow&& r) { rows.push_back(std::move(r)); });
    std::sort(rows.begin(), rows.end(), beforeInSheet<TreeRow>);
    // A row handed twice is kept once (the same rowid lies next to itself).
    rows.erase(std::unique(rows.begin(), rows.end(), [](const TreeRow& a, const TreeRow& b) { return a.rowid == b.rowid; }),
               rows.end());
  }
  tree.shown = walkTree(rows);
  return tree;
}

}  // namespace

// The trees of both sheets, each read on a connection and a thread of its own. The watch over tjb
// is made before the other connections read anything, so every row the document's connection
// changes after their reading began is noted in it.
class TreesReadAhead {
 public:
  explicit TreesReadAhead(const DocSlot& doc) : watch_(doc.gcdb.watchTable(QStringLiteral("tjb"))), sy_(doc.dqsy) {
    for (const auto& [bg, layout] : {std::pair{1, readSheetLayout(doc.gcdb, 1)}, std::pair{10, readSheetLayout(doc.gcdb, 10, 1)}}) {
      if (layout.isEmpty()) continue;
      std::optional<store::Database> reader = store::openLoggedReader(doc.gcdb);
      if (!reader) continue;  // read on the document's connection
      reads_.push_back(std::make_unique<Read>(Read{bg, layout, textsOf(layout), {}, {}}));
      Read& r = *reads_.back();
      try {
        r.done = std::async(std::launch::async, [&r, sy = sy_, reader = std::move(*reader)]() mutable {
          try {
            // The tree is read in one pass: its pages pass through a small cache.
            store::setCacheKiB(reader, store::SmallCachePass::kKiB);
            r.tree = readTree(reader, r.layout, r.bg, sy, r.texts);
          } catch (const store::StoreError&) {
            r.tree.reset();  // read again on the document's connection
          }
          reader.close();
        });
      } catch (const std::system_error&) {
        reads_.pop_back();  // no thread to be had: the lambda and its reader went with it
      }
    }
  }
  ~TreesReadAhead() {
    for (const std::unique_ptr<Read>& r : reads_)
      if (r->done.valid()) r->done.wait();
  }
  TreesReadAhead(const TreesReadAhead&) = delete;
  TreesReadAhead& operator=(const TreesReadAhead&) = delete;

  // Only the row ids are read at first when the layout has a column for them; the other texts of a
  // row are read when it is first shown or read.
  static Texts textsOf(const SheetLayout& layout) { return layout.idCol() > 1 ? Texts::IdOnly : Texts::All; }

  // The tree read ahead for this sheet, when it is what a read on the document's connection would
  // give now: the same unit, layout and texts, and no row of tjb changed through that connection
  // since (a change of the file by any other connection is seen as well).
  std::optional<Tree> take(const store::Database& db, const SheetLayout& layout, int bg, int sy) {
    join();
    if (sy != sy_ || !watch_->follows(db) || !store::watchQuiet(*watch_)) return std::nullopt;
    for (const std::unique_ptr<Read>& r : reads_) {
      if (r->bg != bg || !r->tree || r->texts != textsOf(layout) || r->layout.selectList() != layout.selectList() ||
          r->layout.columns.size() != layout.columns.size())
        continue;
      std::optional<Tree> tree = std::move(r->tree);
      r->tree.reset();
      return tree;
    }
    return std::nullopt;
  }

  bool empty() const { return reads_.empty(); }

  int notTaken() {
    join();
    return int(std::count_if(reads_.begin(), reads_.end(), [](const std::unique_ptr<Read>& r) { return r->tree.has_value(); }));
  }

 private:
  // Waits for the readings to end. What the other threads freed (the other connections' pages and
  // statements, the readings' scratch) is given back to the system, so that reading ahead holds no
  // more memory than reading here.
  void join() {
    bool waited = false;
    for (const std::unique_ptr<Read>& r : reads_) {
      if (!r->done.valid()) continue;
      r->done.get();
      waited = true;
    }
    if (waited) returnFreeMemory();
  }

  struct Read {
    int bg;
    SheetLayout layout;
    Texts texts;
    std::optional<Tree> tree;
    std::future<void> done;
  };
  std::shared_ptr<store::TableWatch> watch_;
  int sy_;
  std::vector<std::unique_ptr<Read>> reads_;  // each filled by its own thread
};

namespace {

int firstShownCol(const GridModel& grid) {
  for (int c = 1; c < grid.cols(); ++c)
    if (!grid.isColHidden(c)) return c;
  return 1;
}

qint64 rebuild(const DocSlot& doc, SheetGrid& sheet, const Progress& progress, TreesReadAhead* ahead = nullptr) {
  GridModel& grid = sheet.grid();
  const SheetLayout& layout = sheet.layout();
  const qint64 remembered = sheet.rowId(grid.row());
  Tree tree;
  const int idCol = layout.idCol();
  const bool later = TreesReadAhead::textsOf(layout) == Texts::IdOnly;
  if (!layout.isEmpty()) {
    std::optional<Tree> read = ahead ? ahead->take(doc.gcdb, layout, sheet.bg(), doc.dqsy) : std::nullopt;
    if (read) {
      tree = std::move(*read);
    } else {
      // The rows read are kept in the grid, not the pages they come from.
      const store::SmallCachePass pass(doc.gcdb, true);
      tree = readTree(doc.gcdb, layout, sheet.bg(), doc.dqsy, TreesReadAhead::textsOf(layout));
    }
  }
  const LargeVector<TreeRow>& rows = tree.rows;
  const LargeVector<ShownRow>& shown = tree.shown;
  const int count = int(shown.size());
  const int maximum = count + 1;
  const int step = std::max(count / 100, 1);
  if (progress) progress(1, maximum);

  int select = -1;
  {
    GridModel::Batch batch(grid);
    grid.setCols(layout.gridCols());
    grid.setRows(kFirstDataRow);
    std::vector<GridRowTexts> texts(static_cast<size_t>(count));
    // A row's texts move into the grid where it is shown last; a row shown twice (a total row that
    // is also another's child) is copied where it is shown first.
    std::vector<int> showsLeft(rows.size(), 0);
    for (const ShownRow& s : shown) ++showsLeft[size_t(s.record)];
    std::vector<qint64> rowids(static_cast<size_t>(later ? count : 0));
    for (int i = 0; i < count; ++i) {
      const size_t record = size_t(shown[size_t(i)].record);
      if (later) rowids[size_t(i)] = rows[record].rowid;
      if (--showsLeft[record] == 0) texts[size_t(i)] = std::move(tree.rows[record].cells);
      else texts[size_t(i)] = tree.rows[record].cells;
    }
    if (later)
      grid.appendRowsMadeLater(std::move(texts), std::make_shared<SheetRows>(doc.gcdb, layout, std::move(rowids)), 1, idCol - 1);
    else
      grid.appendRows(std::move(texts));
    for (int i = 0; i < count; ++i) {
      const ShownRow& s = shown[size_t(i)];
      const TreeRow& r = rows[size_t(s.record)];
      const int row = kFirstDataRow + i;
      setlevel(grid, row, std::max(r.lbid - 1, 0));
      if (remembered != 0 && r.id == remembered) select = row;
      grid.setRowPicture(row, depthPicture(s.depth));
      if (s.depth == 1 || (s.depth <= kLastColouredDepth && !r.subItem))
        colourRow(grid, row, r.lbid - 1, sheet.rowColours());
      if (progress && (i + 1) % step == 0) progress(std::min(i + 2, maximum), maximum);
    }
    grid.outline(1);
    if (select >= 0) {
      grid.setCurrent(select, firstShownCol(grid));
      grid.revealRow(select);
    } else {
      grid.setCurrent(kFirstDataRow, firstShownCol(grid));
    }
  }
  if (progress) progress(0, maximum);
  return sheet.rowId(grid.row());
}

// The texts of the rows with the given ids (ascending, each once), read by id a block at a time
// with the sheet's select list and handed to take(id, texts).
template <typename Take>
void readRowsById(const store::Database& db, const SheetLayout& layout, const std::vector<qint64>& ids, Take take) {
  constexpr size_t kBlock = 256;
  const int n = int(layout.columns.size());
  RowPacker packer(n + 1);
  for (size_t first = 0; first < ids.size(); first += kBlock) {
    const size_t count = std::min(kBlock, ids.size() - first);
    QStringList marks;
    for (size_t i = 0; i < count; ++i) marks << QStringLiteral("?");
    store::Statement st = db.prepare(
        QStringLiteral("SELECT %1, tjb.id FROM tjb WHERE tjb.id IN (%2)").arg(layout.selectList(), marks.join(QLatin1Char(','))));
    for (size_t i = 0; i < count; ++i) st.bindInteger(int(i) + 1, ids[first + i]);
    while (st.next()) take(st.integerAt(n), packer.pack(st, n, 1));
  }
}

// Each row is written into the grid rows that show it as it is read, so the sheet's texts are
// never held twice. Only rows whose texts are made are written: the others are read when they are.
// Of those, only the rows changed since the last refresh are read again, while the sheet's watch of
// tjb has followed every change since (it loses track on a rollback, another connection's write or
// a schema change, and the rows are all read again). Where more changed rows are made than a block
// the grid makes at once, those the sheet's rows make are not read here: the grid lets go of their
// texts and makes them again when they are next shown or read, so that a computation that changed
// every row reads again about the rows shown after it, not every row ever shown. The rows read here
// are read by id where few, else with the sheet's whole read, which then costs less.
constexpr size_t kReadHereAtMost = 256;  // changed made rows; the grid makes rows 256 at a time

void refresh(const DocSlot& doc, SheetGrid& sheet) {
  GridModel& grid = sheet.grid();
  const SheetLayout& layout = sheet.layout();
  if (layout.isEmpty() || grid.rows() <= kFirstDataRow) return;
  std::shared_ptr<store::TableWatch>& watch = sheet.changedRows();
  std::optional<std::vector<qint64>> changed;  // ascending
  if (watch && watch->follows(doc.gcdb)) changed = watch->take();
  // Made before the rows are read, so that a change from then on is read by the next refresh.
  if (!changed) watch = doc.gcdb.watchTable(QStringLiteral("tjb"));
  if (changed && changed->empty()) return;
  std::vector<std::pair<qint64, int>> stale;  // (id, made grid row showing it)
  for (int row = kFirstDataRow; row < grid.rows(); ++row) {
    if (!grid.isRowMade(row)) continue;
    const qint64 id = sheet.rowId(row);
    if (!changed || std::binary_search(changed->begin(), changed->end(), id)) stale.emplace_back(id, row);
  }
  QMultiHash<qint64, int> shownIn;  // id -> the made grid rows showing it, to be read here
  const bool letGo = stale.size() > kReadHereAtMost;
  for (const auto& [id, row] : stale) {
    if (!letGo || !grid.letGoOfTexts(row)) shownIn.insert(id, row);
  }
  if (letGo) grid.cellsMadeAgain(stale.front().second, stale.back().second);
  if (shownIn.isEmpty()) return;
  const auto write = [&](qint64 id, const GridRowTexts& cells) {
    for (auto it = shownIn.constFind(id); it != shownIn.cend() && it.key() == id; ++it) grid.setRowCells(*it, cells, 1);
  };
  try {
    if (shownIn.size() * 2 > grid.rows() - kFirstDataRow) {
      readRows(doc.gcdb, layout, sheet.bg(), doc.dqsy, Texts::All, [&](TreeRow&& r) { write(r.id, r.cells); });
      return;
    }
    std::vector<qint64> ids;
    ids.reserve(size_t(shownIn.size()));
    for (auto it = shownIn.keyBegin(); it != shownIn.keyEnd(); ++it) ids.push_back(*it);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    readRowsById(doc.gcdb, layout, ids, write);
  } catch (...) {
    watch.reset();  // the rows not written yet are read by the next refresh
    throw;
  }
}

}  // namespace

qint64 rexmb(const DocSlot& doc, SheetGrid& sheet, int mode, const Progress& progress) {
  if (mode == 0) {
    const qint64 id = rebuild(doc, sheet, progress);
    showBookmarks(doc, sheet);
    return id;
  }
  if (mode == 2) refresh(doc, sheet);
  return sheet.rowId(sheet.grid().row());
}

void formatSheet(SheetGrid& sheet, const QString& xsfmt) {
  GridModel& grid = sheet.grid();
  const SheetLayout& layout = sheet.layout();
  GridModel::Batch batch(grid);
  grid.setCols(layout.gridCols());
  grid.setMergeRow(0, true);
  grid.setMergeRow(1, false);
  grid.setColWidth(0, kRowHeaderWidth);
  for (int k = 1; k <= int(layout.columns.size()); ++k) {
    const SheetColumn& c = layout.columns[size_t(k) - 1];
    GridColumn col;
    col.merge = true;
    col.editable = true;
    if (c.field.compare(QStringLiteral("hj"), Qt::CaseInsensitive) == 0 ||
        c.field.compare(QStringLiteral("dj"), Qt::CaseInsensitive) == 0)
      col.format = xsfmt;
    col.hidden = c.hidden;
    if (c.widthTwips) col.width = gridPixelsFromTwips(*c.widthTwips);
    col.align = c.numeric ? GridAlign::Right : GridAlign::Left;
    if (c.checkBox) {
      col.type = GridType::Boolean;
      col.align = GridAlign::Center;
    }
    col.fixedAlign = GridAlign::Center;
    grid.setColumn(k, col);
    grid.setText(0, k, c.top);
    grid.setText(1, k, c.bottom);
  }
  if (!layout.isEmpty()) {
    grid.setColFormat(8, QStringLiteral("0.000"));
    grid.setColAlign(3, GridAlign::Center);
    grid.setColAlign(5, GridAlign::Center);
    for (const int col : {8, 9, 10}) grid.setColWidth(col, gridPixelsFromTwips(1200));
    // The code column holds a whole quota number ("1-1-11-12") and a short combination.
    const int codeWidth = gridPixelsFromTwips(1800);
    if (grid.colWidth(kCodeCol) < codeWidth) grid.setColWidth(kCodeCol, codeWidth);
  }
  grid.setOutlineCol(firstShownCol(grid));
}

qint64 settjb(const DocSlot& doc, SheetGrid& sheet1, SheetGrid& sheet10, const Progress& progress, TreesReadAhead* ahead) {
  sheet1.setLayout(readSheetLayout(doc.gcdb, 1));
  sheet10.setLayout(readSheetLayout(doc.gcdb, 10, 1));
  formatSheet(sheet1, doc.xsfmt);
  formatSheet(sheet10, doc.xsfmt);
  const qint64 dqid = rebuild(doc, sheet1, progress, ahead);
  showBookmarks(doc, sheet1);
  rebuild(doc, sheet10, progress, ahead);
  showBookmarks(doc, sheet10);
  return dqid;
}

int treesNotTaken(TreesReadAhead& ahead) { return ahead.notTaken(); }

std::shared_ptr<TreesReadAhead> readTreesAhead(const DocSlot& doc) {
  if (!doc.gcdb.isOpen()) return nullptr;
  try {
    auto ahead = std::make_shared<TreesReadAhead>(doc);
    if (!ahead->empty()) return ahead;
  } catch (const store::StoreError&) {
    // Read on the document's connection, which tells its own failure.
  }
  return nullptr;
}

}  // namespace ostrel::sheet
