/*
 * Holds the rows of tjb in memory, reads them in, and writes back the columns that changed. A
 * row's number is its place in sheet order and leads through slot_ to a storage slot, so sorting
 * or dropping rows moves slot numbers and leaves the cells where they are. Each column is stored
 * as one shared cell, as a byte per slot naming a palette cell, or as a full cell per slot, and
 * put moves it on when its cells no longer fit. Setters note the stored value through keepStored
 * before they overwrite it; takeSlot later compares the two and writeChanges runs the update.
 * Columns must be required before the first row comes in, and reread, rereadAll and scale expect
 * no changes to be pending.
 */
#include "calc/rows/rowtable.h"

#include "store/numbers/values.h"
#include "store/ownwrites.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <tuple>

namespace ostrel::calc {

namespace {
// nullCell hands this out by reference, so it has to outlive every caller's use of it.
const Cell kNullCell;
}

// With an empty list, as emptyLike passes, both columns come out as -1 and are filled in
// afterwards.
RowTable::RowTable(const QStringList& realColumns) {
  for (const QString& c : realColumns) real_.insert(c.toLower(), c);
  idColumn_ = require(QStringLiteral("id"));
  syidColumn_ = require(QStringLiteral("syid"));
}

// Gives the index of the column, adding it when the database has it under that name in any case,
// or -1 when it does not. A new column starts as shared: no place, no byte, and a palette whose
// one cell in use is null. It can't come after the first row, since rows already read would lack
// its values.
int RowTable::require(const QString& name) {
  const QString key = name.trimmed().toLower();
  const auto found = layout_.constFind(key);
  if (found != layout_.constEnd()) return *found;
  const auto realName = real_.constFind(key);
  if (realName == real_.constEnd()) return -1;
  Q_ASSERT(slot_.empty());
  columns_.push_back(*realName);
  place_.push_back(-1);
  narrow_.push_back(-1);
  palette_.resize(palette_.size() + kPaletteSize);
  paletteSize_.push_back(1);
  layout_.insert(key, int(columns_.size()) - 1);
  return int(columns_.size()) - 1;
}

void RowTable::reserve(qint64 rows) {
  const size_t n = slot_.size() + size_t(std::max<qint64>(rows, 0));
  // Room for every column in every row: a shared column given to every row never moves the cells.
  cells_.reserve(n * columns_.size());
  codes_.reserve(n * columns_.size());
  slot_.reserve(n);
  slotIds_.reserve(n);
  stored_.reserve(n);
  everWritten_.reserve(n);
}

// Copies the columns and their indexes but none of the storage state: every column is a shared
// null again and the text pool is empty. Text indexes of the one table therefore mean nothing in
// the other.
RowTable RowTable::emptyLike(qint64 rows) const {
  RowTable table{QStringList()};
  table.real_ = real_;
  table.columns_ = columns_;
  table.layout_ = layout_;
  table.idColumn_ = idColumn_;
  table.syidColumn_ = syidColumn_;
  table.place_.assign(columns_.size(), -1);
  table.narrow_.assign(columns_.size(), -1);
  table.palette_.assign(columns_.size() * kPaletteSize, Cell());
  table.paletteSize_.assign(columns_.size(), 1);
  table.cells_.reserve(size_t(std::max<qint64>(rows, 0)) * columns_.size());
  table.codes_.reserve(size_t(std::max<qint64>(rows, 0)) * columns_.size());
  return table;
}

// Takes the rows of the parts in order and sorts once at the end. Where two parts hold the same
// id, the row taken first stays and the later one is passed over, as in load.
void RowTable::appendParts(std::vector<RowTable>& parts) {
  const size_t width = columns_.size();
  keptWords_ = (width + 63) / 64;
  qint64 rows = 0;
  for (const RowTable& part : parts) rows += part.rowCount();
  for (RowTable& part : parts) {
    Q_ASSERT(sameLayout(part) && part.dirty_.empty());
    if (part.rowCount() == 0) continue;
    if (slot_.empty() && freeSlots_.empty() && part.cells_.capacity() >= size_t(rows) * width) {
      // The first rows are taken as they lie, where the part has room for the others.
      const qint32 read = rowsRead_;
      *this = std::move(part);
      // The move replaced the count with the part's own, so the rows read here before are added
      // again.
      rowsRead_ += read;
      reserve(rows - rowCount());
      part = emptyLike();
      continue;
    }
    reserve(rows - rowCount());
    // Each text the part holds, by its index here.
    std::vector<qint32> textHere(part.texts_.size(), -1);
    // A text cell holds an index into its own table's pool, so it is translated before it is
    // stored here. Each text is looked up the first time it is met and its index reused after
    // that.
    const auto here = [&](const Cell& c) {
      if (c.kind() != Cell::Text) return c;
      qint32& index = textHere[size_t(c.text())];
      if (index < 0) index = textIndex(part.texts_[size_t(c.text())].toUtf8());
      return Cell::ofText(index);
    };
    for (int r = 0; r < part.rowCount(); ++r) {
      const qint64 id = part.id(r);
      if (rowById_.contains(id)) continue;
      const qint32 slot = addSlot(id);
      appendRow(id, slot);
      for (size_t c = 0; c < width; ++c) put(slot, int(c), here(part.cell(r, int(c))));
    }
    rowsRead_ += part.rowsRead_;
    part = emptyLike();  // its room given back before the next is taken
  }
  sortRows();
}

// The select list follows columns_, so column i of the statement is column i of the table. Rows
// whose id is not a number are skipped, and a row whose id is already held keeps its cells.
void RowTable::load(const store::Database& db, const QString& condition, const QVariantList& params) {
  store::Statement st = db.prepare(QStringLiteral("select ") + columnList() + QStringLiteral(" from tjb where ") + condition);
  st.bindAll(params);
  const size_t width = columns_.size();
  keptWords_ = (width + 63) / 64;
  double number = 0;
  while (st.next()) {
    if (st.numberAt(idColumn_, &number) != store::Statement::Kind::Number) continue;
    const qint64 rowId = qint64(number);
    if (rowById_.contains(rowId)) continue;
    const qint32 slot = addSlot(rowId);
    appendRow(rowId, slot);
    ++rowsRead_;
    for (size_t c = 0; c < width; ++c) put(slot, int(c), cellAt(st, int(c)));
  }
  sortRows();
}

// Reads these rows again, takes in new ones and drops those deleted or moved to another unit. When
// no row came, went or changed its syid, the numbers hold and renumbered stays empty; otherwise it
// gives each former row's number now. Row numbers in the result are looked up at the very end,
// after the sort.
RowTable::Reread RowTable::reread(const store::Database& db, const std::vector<qint64>& ids, int unit,
                                  const std::vector<int>& structure) {
  Q_ASSERT(dirty_.empty());
  Reread result;
  if (ids.empty()) return result;
  // The unit comes first in the list, so column c of the table is column c + 1 of the statement.
  store::Statement st = db.prepare(QStringLiteral("select sy,") + columnList() + QStringLiteral(" from tjb where id=?"));
  const size_t width = columns_.size();
  std::vector<Cell> read(width);
  std::vector<int> gone;
  std::vector<qint64> added, restructured;
  bool moved = false;
  for (const qint64 id : ids) {
    const int row = rowOf(id);
    st.reset();
    st.bindInteger(1, id);
    double sy = 0;
    const bool inUnit = st.next() && st.numberAt(0, &sy) == store::Statement::Kind::Number && sy == unit;
    if (!inUnit) {
      if (row >= 0) gone.push_back(row);  // deleted, or gone to another unit
      continue;
    }
    for (size_t c = 0; c < width; ++c) read[c] = cellAt(st, int(c) + 1);
    ++rowsRead_;
    if (row < 0) {
      if (read[size_t(idColumn_)].kind() != Cell::Number) continue;  // as loading skips it
      // Until the sort below, new rows stand at the end of the row order, whatever their syid.
      const qint32 slot = newSlot(id);
      for (size_t c = 0; c < width; ++c) put(slot, int(c), read[c]);
      appendRow(id, slot);
      added.push_back(id);
      moved = true;
      continue;
    }
    const qint32 slot = slot_[size_t(row)];
    // These comparisons need the old cells, so they come before the loop that puts the new ones.
    if (!same(at(slot, syidColumn_), read[size_t(syidColumn_)], texts_)) moved = true;
    for (const int c : structure) {
      if (c >= 0 && !same(at(slot, c), read[size_t(c)], texts_)) {
        restructured.push_back(id);
        break;
      }
    }
    for (size_t c = 0; c < width; ++c) put(slot, int(c), read[c]);
  }
  if (gone.empty() && !moved) {
    for (const qint64 id : restructured) result.restructured.push_back(rowOf(id));
    return result;
  }
  // The ids in their rows before, to number each row again.
  std::vector<qint64> before = rowIds();
  // The added rows are the last ones, so cutting them off leaves the rows from before: with 5 rows
  // held and 2 added, rowIds gives 7 and the first 5 stay.
  before.resize(before.size() - added.size());
  if (!gone.empty()) {
    std::vector<char> dropped(slot_.size(), 0);
    for (const int row : gone) dropped[size_t(row)] = 1;
    size_t kept = 0;
    for (size_t r = 0; r < slot_.size(); ++r) {
      if (dropped[r]) {
        // The slot keeps its old cells until newSlot gives it out again and every column is put
        // anew.
        freeSlots_.push_back(slot_[r]);
        continue;
      }
      slot_[kept] = slot_[r];
      ++kept;
    }
    slot_.resize(kept);
  }
  // sortRows rebuilds the index only when it moves a row. If the rest was in order already, the
  // rows behind a dropped one have still moved up and the dropped ids are still indexed, so the
  // index is rebuilt here.
  if (!sortRows() && !gone.empty()) {
    rowById_.assign(rowIds());
  }
  result.renumbered.resize(before.size());
  for (size_t r = 0; r < before.size(); ++r) result.renumbered[r] = rowOf(before[r]);
  for (const qint64 id : added) result.added.push_back(rowOf(id));
  for (const qint64 id : restructured) result.restructured.push_back(rowOf(id));
  return result;
}

// Multiplies the column's numbers greater than above; nulls, texts and other numbers stay. With
// factor 100 and above 0, 0.25 becomes 25 and 0 stays 0. The old values are not kept, so the
// change counts as what is stored and is not written back.
void RowTable::scale(const QString& column, qint64 factor, double above) {
  Q_ASSERT(dirty_.empty());
  const int c = columnOf(column);
  if (c < 0) return;
  const auto scaled = [&](Cell& cell) {
    if (cell.kind() == Cell::Number && cell.number() > above) cell = Cell::ofNumber(cell.number() * double(factor));
  };
  const qint32 p = place_[size_t(c)];
  if (p < 0) {
    // Rows name their cells through the palette, so scaling each palette cell once scales all the
    // rows.
    for (size_t k = 0; k < paletteSize_[size_t(c)]; ++k) scaled(palette_[size_t(c) * kPaletteSize + k]);
    return;
  }
  for (int row = 0; row < rowCount(); ++row) scaled(cells_[size_t(slot_[size_t(row)]) * width_ + size_t(p)]);
}

// Reuses a slot freed by reread, or adds one. A freed slot has no entry in stored_ to clear,
// because reread runs with nothing pending.
qint32 RowTable::newSlot(qint64 id) {
  if (!freeSlots_.empty()) {
    const qint32 slot = freeSlots_.back();
    freeSlots_.pop_back();
    slotIds_[size_t(slot)] = id;
    everWritten_[size_t(slot)] = 0;
    return slot;
  }
  // Room for a sixty-fourth more rows at a time: the cells of a whole unit are moved seldom, and
  // never to twice their size.
  const size_t more = std::max<size_t>(64, slot_.size() / 64);
  if (cells_.size() + width_ > cells_.capacity()) cells_.reserve(cells_.size() + width_ * more);
  if (codes_.size() + narrowWidth_ > codes_.capacity()) codes_.reserve(codes_.size() + narrowWidth_ * more);
  return addSlot(id);
}

// The arrays by slot grow together and must keep the same length. The new cells are null and the
// new bytes 0, which names each narrow column's first palette cell, so the caller still has to put
// every column.
qint32 RowTable::addSlot(qint64 id) {
  const qint32 slot = qint32(stored_.size());
  slotIds_.push_back(id);
  stored_.push_back(-1);
  everWritten_.push_back(0);
  cells_.resize(cells_.size() + width_);
  codes_.resize(codes_.size() + narrowWidth_, 0);
  return slot;
}

// Stores the cell, changing the column's form when needed: the first cell that differs from the
// shared one makes the column narrow, and the seventeenth distinct one makes it wide. A column
// doesn't go back to a smaller form. The cell passed must not be a reference into cells_, which
// widen may move before it is stored.
void RowTable::put(qint32 slot, int column, const Cell& c) {
  const size_t col = size_t(column);
  if (place_[col] < 0) {
    if (narrow_[col] < 0) {
      Cell& shared = palette_[col * kPaletteSize];
      if (shared == c) return;
      if (stored_.size() == 1) {  // the only slot: its cell is every slot's
        shared = c;
        return;
      }
      narrowDown(column);
    }
    const size_t code = codeOf(column, c);
    if (code < kPaletteSize) {
      codes_[size_t(slot) * narrowWidth_ + size_t(narrow_[col])] = quint8(code);
      return;
    }
    widen(column);
  }
  cells_[size_t(slot) * width_ + size_t(place_[col])] = c;
}

// Gives the code of the cell, adding it to the palette while there is room. With 3 cells in use a
// new one gets code 3 and the size becomes 4; with all 16 in use a new one gives 16, which put
// takes as the sign to widen. Cells compare by their bits, so a NaN finds itself.
size_t RowTable::codeOf(int column, const Cell& c) {
  Cell* palette = palette_.data() + size_t(column) * kPaletteSize;
  quint8& size = paletteSize_[size_t(column)];
  const size_t found = size_t(std::find(palette, palette + size, c) - palette);
  if (found == size && size < kPaletteSize) palette[size++] = c;
  return found;
}

void RowTable::narrowDown(int column) {
  const size_t slotCount = stored_.size();
  const size_t from = narrowWidth_;
  const size_t to = narrowWidth_ + 1;
  codes_.resize(slotCount * to);
  // From the last slot down, as widen moves cells; each slot names the shared cell, the first.
  for (size_t s = slotCount; s-- > 0;) {
    // With two bytes a slot growing to three, slot 5's bytes move from 10 and 11 to 15 and 16, and
    // byte 17 becomes its code for this column.
    quint8* codes = codes_.data() + s * to;
    if (s > 0 && from > 0) std::memmove(codes, codes_.data() + s * from, from);
    codes[from] = 0;
  }
  narrow_[size_t(column)] = qint32(from);
  narrowWidth_ = to;
}

// Gives the column a full cell in every slot, free ones included. The column's place is set only
// after the loop, because at() has to go on reading the shared or narrow form until each slot's
// cell is copied.
void RowTable::widen(int column) {
  const size_t slotCount = stored_.size();
  const size_t from = width_;
  const size_t to = width_ + 1;
  cells_.resize(slotCount * to);
  // From the last slot down, each slot's cells move up to their new place, which only the slots
  // already moved held; the column's cell is read before, from its byte.
  for (size_t s = slotCount; s-- > 0;) {
    const Cell cell = at(qint32(s), column);
    Cell* cells = cells_.data() + s * to;
    // Low slots overlap their own new place, hence memmove: with three cells a slot, slot 1 goes
    // from 3 to 5 up to 4 to 6.
    if (s > 0) std::memmove(static_cast<void*>(cells), cells_.data() + s * from, from * sizeof(Cell));
    cells[from] = cell;
  }
  place_[size_t(column)] = qint32(from);
  width_ = to;
  // A narrow column's bytes go: each slot's others move down to close the gap.
  const qint32 gone = narrow_[size_t(column)];
  if (gone < 0) return;
  const size_t before = narrowWidth_;
  const size_t after = before - 1;
  // Here slots shrink, so the first goes first and no target reaches bytes still to be read.
  // Dropping byte 1 of three, slot 2 copies byte 6 to 4 and byte 8 to 5.
  for (size_t s = 0; s < slotCount; ++s) {
    const quint8* source = codes_.data() + s * before;
    quint8* target = codes_.data() + s * after;
    std::memmove(target, source, size_t(gone));
    std::memmove(target + gone, source + gone + 1, after - size_t(gone));
  }
  codes_.resize(slotCount * after);
  // Columns whose byte lay behind the removed one now find it one place earlier.
  for (qint32& n : narrow_) {
    if (n > gone) --n;
  }
  narrow_[size_t(column)] = -1;
  narrowWidth_ = after;
}

// Puts the row last; callers bringing in rows must call sortRows before the row numbers mean sheet
// order.
void RowTable::appendRow(qint64 id, qint32 slot) {
  slot_.push_back(slot);
  rowById_.insert(id, int(slot_.size()) - 1);
}

// Reads all the rows again in place, which works only while the same rows stand in the same order
// with the same structure columns. On false the rows read before the difference already hold their
// new values, so the table is then partly updated.
bool RowTable::rereadAll(const store::Database& db, const QString& condition, const QVariantList& params,
                         std::vector<int> structure) {
  Q_ASSERT(dirty_.empty());
  structure.push_back(syidColumn_);
  store::Statement st = db.prepare(QStringLiteral("select ") + columnList() + QStringLiteral(" from tjb where ") + condition);
  st.bindAll(params);
  const size_t width = columns_.size();
  std::vector<Cell> read(width);
  int seen = 0;
  double number = 0;
  while (st.next()) {
    if (st.numberAt(idColumn_, &number) != store::Statement::Kind::Number) continue;
    const int row = rowOf(qint64(number));
    if (row < 0) return false;  // new in the unit
    for (size_t c = 0; c < width; ++c) read[c] = cellAt(st, int(c));
    const qint32 slot = slot_[size_t(row)];
    for (const int c : structure) {
      if (c >= 0 && !same(at(slot, c), read[size_t(c)], texts_)) return false;  // moved
    }
    for (size_t c = 0; c < width; ++c) put(slot, int(c), read[c]);
    ++rowsRead_;
    ++seen;
  }
  return seen == rowCount();  // else a row held was deleted or left the unit
}

// Notes which columns give a number back as a number and starts following the connection's own
// writes. SQLite tests for INT first, then for CHAR, CLOB and TEXT: a VARCHAR(20) column turns a
// bound number into text, so it is not numeric here. A column without a declaration found stays
// not numeric.
void RowTable::followOwnWrites(const store::Database& db, std::shared_ptr<store::TableWatch> watch) {
  // Column affinity by the declared type, as the file applies it.
  QHash<QString, QString> declared;
  for (const store::Row& info : db.query(QStringLiteral("PRAGMA table_info(tjb)"))) {
    declared.insert(info[1].toString().toLower(), info[2].toString().toUpper());  // cid, name, type, …
  }
  numeric_.assign(columns_.size(), 0);
  for (size_t c = 0; c < columns_.size(); ++c) {
    const auto type = declared.constFind(columns_[c].toLower());
    if (type == declared.constEnd()) continue;
    const bool text = !type->contains(QLatin1String("INT")) &&
                      (type->contains(QLatin1String("CHAR")) || type->contains(QLatin1String("CLOB")) || type->contains(QLatin1String("TEXT")));
    numeric_[c] = text ? 0 : 1;
  }
  ownWrites_ = std::move(watch);
}

// The value the database holds for the cell: the one kept at the first change since the last
// write, or the current cell when nothing is kept. The bit is tested first so that the list is
// walked only for a column in it; column 70 is bit 6 of the entry's second word.
Cell RowTable::stored(int row, int column) const {
  if (column < 0) return Cell();
  const qint32 slot = slot_[size_t(row)];
  const qint32 entry = stored_[size_t(slot)];
  if (entry >= 0 && (kept_[size_t(entry) * keptWords_ + size_t(column) / 64] & (quint64(1) << (column % 64)))) {
    for (qint32 k = lastKept_[size_t(entry)]; k >= 0; k = storedCells_[size_t(k)].next) {
      if (storedCells_[size_t(k)].column == column) return storedCells_[size_t(k)].stored;
    }
  }
  return at(slot, column);
}

// True when the database will return exactly these cells. Texts are refused because a numeric
// column may convert them, and NaN because SQLite stores it as null.
bool RowTable::readsBackAsWritten(const std::vector<int>& columns, qint32 slot) const {
  for (const int c : columns) {
    const Cell& cell = at(slot, c);
    switch (cell.kind()) {
      case Cell::Null: break;
      case Cell::Number:
        if (!numeric_[size_t(c)] || std::isnan(cell.number())) return false;
        break;
      case Cell::Text: return false;
    }
  }
  return true;
}

// The flags go with the count: a row still flagged would not be counted when written again.
void RowTable::resetCounts() {
  std::fill(everWritten_.begin(), everWritten_.end(), 0);
  rowsWritten_ = 0;
  rowsRead_ = 0;
}

QString RowTable::columnList() const {
  QStringList quoted;
  for (const QString& c : columns_) quoted << store::quoteIdentifier(c);
  return quoted.join(QLatin1Char(','));
}

Cell RowTable::cellAt(const store::Statement& st, int i) {
  double number = 0;
  switch (st.numberAt(i, &number)) {
    case store::Statement::Kind::Number: return Cell::ofNumber(number);
    case store::Statement::Kind::Text: return Cell::ofText(textIndex(st.textAt(i)));
    case store::Statement::Kind::Null: break;
  }
  return Cell();
}

// Texts are pooled by their bytes, so equal texts get one index and thus equal cells, which lets
// them share a palette code.
qint32 RowTable::textIndex(QByteArrayView utf8) {
  const std::string_view bytes(utf8.data(), size_t(utf8.size()));
  const auto found = textIndex_.find(bytes);
  if (found != textIndex_.end()) return found->second;
  const qint32 index = qint32(texts_.size());
  texts_.push_back(QString::fromUtf8(utf8));
  textIndex_.emplace(std::string(bytes), index);
  return index;
}

// Rows in sheet order: by syid (null first), then by id. Only the row order moves; the cells stay
// in their storage slots.
bool RowTable::sortRows() {
  const size_t n = slot_.size();
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  // A syid that is null or a text gives false as the first part and sorts before any number, even
  // a negative one; the id settles ties, so the order is fully determined.
  const auto key = [&](int r) {
    const Cell c = syidColumn_ < 0 ? Cell() : at(slot_[size_t(r)], syidColumn_);
    const bool numeric = c.kind() == Cell::Number;
    return std::make_tuple(numeric, numeric ? c.number() : 0.0, id(r));
  };
  // In order already: row numbers and index are left as they are, and false tells the caller so.
  if (std::is_sorted(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); })) return false;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
  std::vector<qint32> slotOf(n);
  for (size_t i = 0; i < n; ++i) slotOf[i] = slot_[size_t(order[i])];
  slot_ = std::move(slotOf);
  rowById_.assign(rowIds());
  return true;
}

std::vector<qint64> RowTable::rowIds() const {
  std::vector<qint64> ids(slot_.size());
  for (size_t r = 0; r < slot_.size(); ++r) ids[r] = slotIds_[size_t(slot_[r])];
  return ids;
}

const Cell& RowTable::nullCell() { return kNullCell; }

double RowTable::textNumber(const Cell& c) const { return val(texts_[size_t(c.text())]); }

QString RowTable::text(int row, int column) const {
  const Cell& c = cell(row, column);
  switch (c.kind()) {
    case Cell::Number: return numberText(c.number());
    case Cell::Text: return texts_[size_t(c.text())];
    default: return QString();
  }
}

bool RowTable::hasText(int row, int column) const {
  const Cell& c = cell(row, column);
  switch (c.kind()) {
    case Cell::Number: return true;
    case Cell::Text: return !texts_[size_t(c.text())].isEmpty();
    default: return false;
  }
}

// Keeps the cell's present value as the stored one; it must run before the cell is overwritten.
// Only the first change to a column since the last write is kept, since later ones replace values
// that were never stored. An entry has one bit per column and the head of a list threaded through
// storedCells_.
void RowTable::keepStored(int row, int column) {
  const qint32 slot = slot_[size_t(row)];
  qint32& entry = stored_[size_t(slot)];
  if (entry < 0) {
    // A slot written singly and changed again is listed twice; the second visit finds its entry
    // gone and writes nothing.
    dirty_.push_back(slot);
    if (!freeEntries_.empty()) {
      entry = freeEntries_.back();
      freeEntries_.pop_back();
      // A reused entry still has its former row's list head and bits, which would hide this row's
      // first changes.
      lastKept_[size_t(entry)] = -1;
      std::fill_n(kept_.begin() + qsizetype(size_t(entry) * keptWords_), keptWords_, 0);
    } else {
      entry = qint32(lastKept_.size());
      lastKept_.push_back(-1);
      kept_.resize(kept_.size() + keptWords_, 0);
    }
  }
  quint64& word = kept_[size_t(entry) * keptWords_ + size_t(column) / 64];
  const quint64 bit = quint64(1) << (column % 64);
  if (word & bit) return;
  word |= bit;
  qint32& last = lastKept_[size_t(entry)];
  // Copies the old list head as its link, so the head can be overwritten below.
  const StoredCell kept{at(slot, column), qint32(column), last};
  if (freeCells_ >= 0) {
    last = freeCells_;
    freeCells_ = storedCells_[size_t(freeCells_)].next;
    storedCells_[size_t(last)] = kept;
  } else {
    storedCells_.push_back(kept);
    last = qint32(storedCells_.size()) - 1;
  }
}

// Negative zero becomes plain zero, because the comparison is by bits and would otherwise see a
// change between the two. A column of -1 is ignored.
void RowTable::setNumber(int row, int column, double value) {
  if (column < 0) return;
  const Cell next = Cell::ofNumber(value == 0.0 ? 0.0 : value);
  const qint32 slot = slot_[size_t(row)];
  if (at(slot, column) == next) return;
  keepStored(row, column);
  put(slot, column, next);
}

void RowTable::setNull(int row, int column) {
  if (column < 0) return;
  const qint32 slot = slot_[size_t(row)];
  if (at(slot, column).isNull()) return;
  keepStored(row, column);
  put(slot, column, Cell());
}

// Compares by value rather than by bits: 0.0 equals -0.0, and texts with different indexes are
// equal when their contents are. Both cells must belong to the pool given.
bool RowTable::same(const Cell& a, const Cell& b, const std::vector<QString>& texts) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Cell::Number: return a.number() == b.number();
    case Cell::Text: return a.text() == b.text() || texts[size_t(a.text())] == texts[size_t(b.text())];
    default: return true;
  }
}

bool RowTable::writeSlot(const store::Database& db, qint32 slot) {
  if (!takeSlot(slot, taken_)) return false;
  writeChanges(db, taken_);
  return true;
}

// The row counts as stored once this returns true, so the caller has to write the update it was
// given.
bool RowTable::takeChanges(int row, Update& update) { return takeSlot(slot_[size_t(row)], update); }

// Fills the update with the columns whose value differs from the stored one and forgets the kept
// values. A cell changed from 5 to 7 and back to 5 is left out, and with no column left the result
// is false and nothing needs writing.
bool RowTable::takeSlot(qint32 slot, Update& update) {
  qint32& entry = stored_[size_t(slot)];
  if (entry < 0) return false;
  const qint32 last = lastKept_[size_t(entry)];
  std::vector<int>& changed = update.columns;
  changed.clear();
  // The loop ends with the oldest kept cell here, the tail of the list, so the whole list joins
  // the free cells by one link. An entry has at least one kept cell, so the index is valid.
  qint32 first = last;
  for (qint32 k = last; k >= 0; k = storedCells_[size_t(k)].next) {
    const StoredCell& kept = storedCells_[size_t(k)];
    if (!same(at(slot, kept.column), kept.stored, texts_)) changed.push_back(kept.column);
    if (kept.next < 0) first = k;
  }
  // What the row holds now is what is stored: its kept cells become free for other rows.
  storedCells_[size_t(first)].next = freeCells_;
  freeCells_ = last;
  freeEntries_.push_back(entry);
  entry = -1;
  if (changed.empty()) return false;
  // The order of the changes must not matter: writeChanges uses the column list as the key of its
  // prepared statements.
  std::sort(changed.begin(), changed.end());
  update.id = slotIds_[size_t(slot)];
  update.values.clear();
  update.texts.clear();
  for (const int c : changed) {
    const Cell& cell = at(slot, c);
    // Texts are copied and the cell's index is made to point into the update's own list, so the
    // update can be written without the table's pool.
    if (cell.kind() == Cell::Text) {
      update.values.push_back(Cell::ofText(qint32(update.texts.size())));
      update.texts.push_back(texts_[size_t(cell.text())]);
    } else {
      update.values.push_back(cell);
    }
  }
  update.readsBack = ownWrites_ && readsBackAsWritten(changed, slot);
  // Counts rows, not writes: a row written twice before resetCounts counts once.
  if (!everWritten_[size_t(slot)]) {
    everWritten_[size_t(slot)] = 1;
    ++rowsWritten_;
  }
  return true;
}

// Runs the update with one prepared statement for each distinct set of columns, found by the raw
// bytes of the sorted column numbers. Values are bound in that same order, and the id takes the
// last parameter.
void RowTable::writeChanges(const store::Database& db, const Update& update) {
  std::string& key = updateKey_;  // its room kept from row to row
  key.assign(reinterpret_cast<const char*>(update.columns.data()), update.columns.size() * sizeof(int));
  auto found = updates_.find(key);
  if (found == updates_.end()) {
    QStringList names, sets;
    for (const int c : update.columns) {
      names << columns_[size_t(c)];
      sets << store::quoteIdentifier(names.back()) + QStringLiteral("=?");
    }
    store::Statement prepared = db.prepare(QStringLiteral("update tjb set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where id=?"));
    found = updates_.emplace(key, ColumnUpdate{std::move(prepared), store::SetColumns(QStringLiteral("tjb"), names)}).first;
  }
  store::Statement& st = found->second.statement;
  int parameter = 0;
  for (const Cell& c : update.values) {
    switch (c.kind()) {
      case Cell::Number:
        st.bindNumber(++parameter, c.number());
        break;
      case Cell::Text:
        st.bind(++parameter, update.texts[size_t(c.text())]);
        break;
      default:
        st.bind(++parameter, QVariant());
    }
  }
  st.bindInteger(++parameter, update.id);
  // This count has to be taken before the statement runs, as forgetOwnWrite is given the state
  // from before the write.
  const size_t noted = ownWrites_ ? store::notedChanges(*ownWrites_) : 0;
  store::executeSetting(st, found->second.columns);
  if (update.readsBack) store::forgetOwnWrite(*ownWrites_, noted, update.id);
}

// The slot stays in dirty_; writeBack drops it there by its missing entry.
void RowTable::writeRow(const store::Database& db, int row) { writeSlot(db, slot_[size_t(row)]); }

// Writes the pending rows for which keep is false. The others stay pending with their kept values,
// to be written later.
void RowTable::writeRowsExcept(const store::Database& db, const std::function<bool(int row)>& keep) {
  // Rows written since they changed have nothing left to write; writing adds no row to dirty_.
  for (size_t i = 0; i < dirty_.size(); ++i) {
    const qint32 slot = dirty_[i];
    if (stored_[size_t(slot)] < 0) continue;
    const int row = rowOf(slotIds_[size_t(slot)]);
    if (row >= 0 && !keep(row)) writeSlot(db, slot);
  }
}

// Writes all that is pending and gives the number of rows updated; a row whose changes cancelled
// out is not counted.
int RowTable::writeBack(const store::Database& db) {
  // Rows written one by one since they changed (writeRow) have nothing left to write: only the
  // others are sorted, in the order of the ids, which is mostly the order of the file's pages.
  dirty_.erase(std::remove_if(dirty_.begin(), dirty_.end(), [this](qint32 slot) { return stored_[size_t(slot)] < 0; }), dirty_.end());
  std::sort(dirty_.begin(), dirty_.end(), [this](qint32 a, qint32 b) { return slotIds_[size_t(a)] < slotIds_[size_t(b)]; });
  int written = 0;
  for (const qint32 slot : dirty_) {
    if (writeSlot(db, slot)) ++written;
  }
  // Every listed slot has been taken by now and has no entry, so the kept cells, their bits and
  // both free lists can go. They index one another and must be emptied together.
  dirty_.clear();
  // No row holds a kept cell now: the room of the rows that changed at once goes back.
  storedCells_ = {};
  freeCells_ = -1;
  lastKept_ = {};
  kept_ = {};
  freeEntries_ = {};
  return written;
}

}  // namespace ostrel::calc
