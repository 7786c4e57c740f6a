#include "grid/gridrowtexts.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ostrel {

namespace {

constexpr qsizetype kHeader = 2;
constexpr qsizetype kNarrowLimit = 0xFFFF;  // the largest end offset held in one unit

// Packs cells [0, count) given by cellAt(col) -> QStringView; trailing empty cells are dropped
// and a row with no text gives no block.
template <typename CellAt>
std::unique_ptr<char16_t[]> pack(int count, CellAt cellAt) {
  count = std::min(count, GridRowTexts::kMaxCells);
  while (count > 0 && cellAt(count - 1).isEmpty()) --count;
  if (count <= 0) return {};
  qsizetype total = 0;
  for (int c = 0; c < count; ++c) total += cellAt(c).size();
  const bool wide = total > kNarrowLimit;
  const qsizetype unit = wide ? 2 : 1;
  auto block = std::make_unique_for_overwrite<char16_t[]>(size_t(kHeader + count * unit + total));
  block[0] = char16_t(count);
  block[1] = wide ? 1 : 0;
  char16_t* offsets = block.get() + kHeader;
  char16_t* out = offsets + count * unit;
  qsizetype end = 0;
  for (int c = 0; c < count; ++c) {
    const QStringView cell = cellAt(c);
    if (!cell.isEmpty()) std::memcpy(out + end, cell.utf16(), size_t(cell.size()) * sizeof(char16_t));
    end += cell.size();
    if (wide) {
      offsets[2 * c] = char16_t(end & 0xFFFF);
      offsets[2 * c + 1] = char16_t(end >> 16);
    } else {
      offsets[c] = char16_t(end);
    }
  }
  return block;
}

}  // namespace

GridRowTexts::GridRowTexts(const GridRowTexts& other) { *this = other; }

GridRowTexts& GridRowTexts::operator=(const GridRowTexts& other) {
  if (this == &other) return *this;
  if (!other.block_) {
    block_.reset();
    return *this;
  }
  const int n = other.size();
  const size_t length = size_t(kHeader + n * (other.wide() ? 2 : 1) + other.end(n - 1));
  auto block = std::make_unique_for_overwrite<char16_t[]>(length);
  std::memcpy(block.get(), other.block_.get(), length * sizeof(char16_t));
  block_ = std::move(block);
  return *this;
}

GridRowTexts GridRowTexts::fromTexts(const QString* texts, int count) {
  GridRowTexts row;
  row.block_ = pack(count, [texts](int c) { return QStringView(texts[c]); });
  return row;
}

GridRowTexts GridRowTexts::fromViews(const QStringView* texts, int count) {
  GridRowTexts row;
  row.block_ = pack(count, [texts](int c) { return texts[c]; });
  return row;
}

GridRowTexts GridRowTexts::spliced(const GridRowTexts& other, int from, int count) const {
  GridRowTexts row;
  row.block_ = pack(count, [&](int c) { return c < from ? at(c) : other.at(c); });
  return row;
}

int GridRowTexts::size() const { return block_ ? int(block_[0]) : 0; }

const char16_t* GridRowTexts::chars() const { return block_.get() + kHeader + size() * (wide() ? 2 : 1); }

qsizetype GridRowTexts::end(int col) const {
  const char16_t* offsets = block_.get() + kHeader;
  if (!wide()) return offsets[col];
  return qsizetype(offsets[2 * col]) | (qsizetype(offsets[2 * col + 1]) << 16);
}

QStringView GridRowTexts::at(int col) const {
  if (col < 0 || col >= size()) return {};
  const qsizetype first = col == 0 ? 0 : end(col - 1);
  return QStringView(chars() + first, end(col) - first);
}

void GridRowTexts::set(int col, QStringView text) {
  if (col < 0) return;
  const int n = size();
  if (col >= n && text.isEmpty()) return;
  const int count = std::max(n, col + 1);
  block_ = pack(count, [&](int c) { return c == col ? text : at(c); });
}

void GridRowTexts::truncate(int cols) {
  if (cols >= size()) return;
  block_ = pack(std::max(cols, 0), [this](int c) { return at(c); });
}

}  // namespace ostrel
