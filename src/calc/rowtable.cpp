/*
 * Keeps rows of tjb in memory as a flat array of cells, row after row, each row as wide as the
 * list of required columns. Columns are required first, since load() lays the cells out by their
 * number; load() then reads rows and sorts them into sheet order. Getters and setters work on
 * cells_, while written_ holds the values last read or written, and writeBack() updates just the
 * columns where the two differ. Texts lie in texts_, and a text cell holds an index into it.
 */
#include "calc/rowtable.h"

#include "store/values.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace ostrel::calc {

namespace {
// Answered by reference for a column the table lacks, so it has to outlive the call.
const Cell kNullCell;
}

RowTable::RowTable(const QStringList& realColumns) {
  for (const QString& c : realColumns) real_.insert(c.toLower(), c);
  idColumn_ = require(QStringLiteral("id"));
  syidColumn_ = require(QStringLiteral("syid"));
}

// Names match without case or outer blanks; a name already laid out gives its index again, and one
// the table lacks gives -1, which getters read as null and setters pass over.
int RowTable::require(const QString& name) {
  const QString key = name.trimmed().toLower();
  const auto found = layout_.constFind(key);
  if (found != layout_.constEnd()) return *found;
  const auto realName = real_.constFind(key);
  if (realName == real_.constEnd()) return -1;
  // A new column would change the row width, and cells already loaded would be found at wrong
  // offsets.
  Q_ASSERT(ids_.empty());
  columns_.push_back(*realName);
  layout_.insert(key, int(columns_.size()) - 1);
  return int(columns_.size()) - 1;
}

void RowTable::load(const store::Database& db, const QString& condition, const QVariantList& params) {
  const qint64 expected = db.scalar(QStringLiteral("select count(*) from tjb where ") + condition, params).toLongLong();
  cells_.reserve(cells_.size() + size_t(expected) * columns_.size());
  // Selected in layout order, so a column's index is also its place in the result.
  QStringList select;
  for (const QString& c : columns_) select << store::quoteIdentifier(c);
  store::Statement st = db.prepare(QStringLiteral("select ") + select.join(QLatin1Char(',')) +
                                   QStringLiteral(" from tjb where ") + condition);
  st.bindAll(params);
  const size_t width = columns_.size();
  double number = 0;
  while (st.next()) {
    if (st.numberAt(idColumn_, &number) != store::Statement::Kind::Number) continue;
    const qint64 rowId = qint64(number);
    // A second load may meet rows already held: they keep their cells, unsaved changes included.
    if (rowById_.contains(rowId)) continue;
    rowById_.insert(rowId, int(ids_.size()));
    ids_.push_back(rowId);
    for (size_t c = 0; c < width; ++c) {
      Cell cell;
      switch (st.numberAt(int(c), &number)) {
        case store::Statement::Kind::Number:
          cell = Cell::ofNumber(number);
          break;
        case store::Statement::Kind::Text:
          cell.kind = Cell::Text;
          cell.text = qint32(texts_.size());
          texts_.push_back(st.value(int(c)).toString());
          break;
        case store::Statement::Kind::Null:
          break;
      }
      cells_.push_back(cell);
    }
  }
  sortRows();
}

// Rows in sheet order: by syid (null first), then by id.
void RowTable::sortRows() {
  const size_t n = ids_.size(), width = columns_.size();
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  const auto key = [&](int r) {
    const Cell c = syidColumn_ < 0 ? Cell() : cells_[size_t(r) * width + size_t(syidColumn_)];
    // false sorts before true, so rows without a numeric syid lead: (null, id 7), (1, id 9), (2,
    // id 3).
    return std::make_tuple(c.kind == Cell::Number, c.kind == Cell::Number ? c.number : 0.0, ids_[size_t(r)]);
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
  std::vector<Cell> cells(cells_.size()), written(cells_.size());
  std::vector<qint64> ids(n);
  std::vector<char> everWritten(n, 0);
  const size_t loadedBefore = written_.size() / std::max<size_t>(width, 1);
  for (size_t i = 0; i < n; ++i) {
    const size_t from = size_t(order[i]);
    std::copy_n(cells_.begin() + qsizetype(from * width), width, cells.begin() + qsizetype(i * width));
    // Rows from an earlier load keep their old snapshot, so changes not yet written still show as
    // differences; new rows start with what was just read.
    const auto& source = from < loadedBefore ? written_ : cells_;
    std::copy_n(source.begin() + qsizetype(from * width), width, written.begin() + qsizetype(i * width));
    ids[i] = ids_[from];
    everWritten[i] = from < everWritten_.size() ? everWritten_[from] : 0;
  }
  cells_ = std::move(cells);
  written_ = std::move(written);
  ids_ = std::move(ids);
  everWritten_ = std::move(everWritten);
  // Sorting moves rows, so the index is built anew, and row numbers taken before this load no
  // longer hold.
  rowById_.clear();
  for (size_t i = 0; i < n; ++i) rowById_.insert(ids_[i], int(i));
}

const Cell& RowTable::cell(int row, int column) const {
  if (column < 0) return kNullCell;
  return cells_[size_t(row) * columns_.size() + size_t(column)];
}

double RowTable::number(int row, int column) const {
  const Cell& c = cell(row, column);
  switch (c.kind) {
    case Cell::Number: return c.number;
    case Cell::Text: return val(texts_[size_t(c.text)]);
    default: return 0.0;
  }
}

QString RowTable::text(int row, int column) const {
  const Cell& c = cell(row, column);
  switch (c.kind) {
    case Cell::Number: return numberText(c.number);
    case Cell::Text: return texts_[size_t(c.text)];
    default: return QString();
  }
}

void RowTable::setNumber(int row, int column, double value) {
  if (column < 0) return;
  // Turns -0.0 into 0.0; the two compare equal, so the test catches both.
  cells_[size_t(row) * columns_.size() + size_t(column)] = Cell::ofNumber(value == 0.0 ? 0.0 : value);
}

void RowTable::setNull(int row, int column) {
  if (column < 0) return;
  cells_[size_t(row) * columns_.size() + size_t(column)] = Cell();
}

bool RowTable::same(const Cell& a, const Cell& b, const std::vector<QString>& texts) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Cell::Number: return a.number == b.number;
    case Cell::Text: return a.text == b.text || texts[size_t(a.text)] == texts[size_t(b.text)];
    default: return true;
  }
}

QVariant RowTable::variantOf(const Cell& c) const {
  switch (c.kind) {
    case Cell::Number: return c.number;
    case Cell::Text: return texts_[size_t(c.text)];
    default: return QVariant();
  }
}

int RowTable::writeBack(const store::Database& db) {
  const size_t width = columns_.size();
  int written = 0;
  std::vector<int> changed;
  for (size_t r = 0; r < ids_.size(); ++r) {
    const size_t base = r * width;
    changed.clear();
    for (size_t c = 0; c < width; ++c) {
      if (!same(cells_[base + c], written_[base + c], texts_)) changed.push_back(int(c));
    }
    if (changed.empty()) continue;
    // The bytes of the changed indexes are the key, so rows with the same set of changed columns
    // share one prepared update: for columns 3 and 5 it has two set parameters and the id as the
    // third.
    const std::string key(reinterpret_cast<const char*>(changed.data()), changed.size() * sizeof(int));
    auto found = updates_.find(key);
    if (found == updates_.end()) {
      QStringList sets;
      for (const int c : changed) sets << store::quoteIdentifier(columns_[size_t(c)]) + QStringLiteral("=?");
      found = updates_.emplace(key, db.prepare(QStringLiteral("update tjb set ") + sets.join(QLatin1Char(',')) +
                                               QStringLiteral(" where id=?"))).first;
    }
    store::Statement& update = found->second;
    int parameter = 0;
    for (const int c : changed) {
      update.bind(++parameter, variantOf(cells_[base + size_t(c)]));
      written_[base + size_t(c)] = cells_[base + size_t(c)];
    }
    update.bind(++parameter, ids_[r]);
    update.execute();
    ++written;
    // The answer counts the updates of this call, rowsWritten_ each row once however often it is
    // written.
    if (!everWritten_[r]) {
      everWritten_[r] = 1;
      ++rowsWritten_;
    }
  }
  return written;
}

}  // namespace ostrel::calc
