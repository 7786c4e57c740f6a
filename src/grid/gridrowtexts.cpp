/*
 * Packs the texts of a row into one block and reads them back as views into it. The two factories,
 * spliced(), set() and truncate() go through pack(), which measures the cells, sizes the block and
 * then fills it; a change builds a new block and drops the old one. Readers find a cell from the
 * stored offset width, the marks and the end offsets, so pack(), end(), wide(), chars() and
 * blockSize() have to agree on the layout.
 */
#include "grid/gridrowtexts.h"

#include <QLatin1StringView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ostrel {

namespace {

constexpr qsizetype kFixedHeader = 4;  // cell count (2 bytes), offset width, spare

bool fitsLatin1(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// Rounded up to an even size so that UTF-16 characters can be read in place: 2 cells with 1-byte
// offsets take 4 + 1 + 2 = 7 bytes, and the characters start at byte 8.
qsizetype headerSize(int count, int width) {
  const qsizetype size = kFixedHeader + (count + 7) / 8 + qsizetype(count) * width;
  return size + (size & 1);
}

void writeOffset(unsigned char* at, int width, qsizetype value) {
  if (width == 1) {
    *at = static_cast<unsigned char>(value);
  } else if (width == 2) {
    const auto v = static_cast<std::uint16_t>(value);
    // The offsets follow the mark bytes and may lie at an odd address, so they are copied and not
    // written through a wider pointer.
    std::memcpy(at, &v, sizeof v);
  } else {
    const auto v = static_cast<std::uint32_t>(value);
    std::memcpy(at, &v, sizeof v);
  }
}

}  // namespace

// Packs cells [0, count) given by cellAt(col) -> QAnyStringView; trailing empty cells are dropped
// and a row with no text gives no block.
template <typename CellAt>
std::unique_ptr<unsigned char[]> GridRowTexts::pack(int count, CellAt cellAt) {
  // The stored count has two bytes, so cells past kMaxCells are dropped here. cellAt is called
  // several times for a cell and has to give the same text each time.
  count = std::min(count, kMaxCells);
  while (count > 0 && cellAt(count - 1).isEmpty()) --count;
  if (count <= 0) return {};
  // Which cells take two bytes a character, and where the characters end.
  const qsizetype markBytes = (count + 7) / 8;
  // 32 bytes mark 256 cells, so a row up to that width allocates nothing for its marks.
  unsigned char fewMarks[32] = {};
  std::unique_ptr<unsigned char[]> manyMarks;
  if (markBytes > qsizetype(sizeof fewMarks)) manyMarks = std::make_unique<unsigned char[]>(size_t(markBytes));
  unsigned char* marks = manyMarks ? manyMarks.get() : fewMarks;
  qsizetype total = 0;
  for (int c = 0; c < count; ++c) {
    const QAnyStringView cell = cellAt(c);
    // the cell's length in UTF-16 units, negative where it does not fit in Latin-1
    const qsizetype units = cell.visit([](auto v) -> qsizetype {
      if constexpr (std::is_same_v<decltype(v), QLatin1StringView>) return v.size();
      else if constexpr (std::is_same_v<decltype(v), QStringView>) return fitsLatin1(v) ? v.size() : -v.size();
      else return v.toString().size() * (fitsLatin1(v.toString()) ? 1 : -1);
    });
    if (units < 0) {
      marks[c / 8] |= static_cast<unsigned char>(1u << (c % 8));
      // units is negative here, so -2 * units is the length in bytes, and an odd total first gains
      // a padding byte. "5" followed by "人工" gives 1, then 1 + 1 + 4 = 6.
      total += (total & 1) - 2 * units;
    } else {
      total += units;
    }
  }
  // The last end offset equals total, so a width that holds total holds every offset: 255 bytes of
  // text take 1-byte offsets, 256 take 2-byte ones.
  const int width = total <= 0xFF ? 1 : total <= 0xFFFF ? 2 : 4;
  const qsizetype header = headerSize(count, width);
  auto block = std::make_unique_for_overwrite<unsigned char[]>(size_t(header + total));
  std::memset(block.get(), 0, size_t(header));
  const auto n = static_cast<std::uint16_t>(count);
  std::memcpy(block.get(), &n, sizeof n);
  block[2] = static_cast<unsigned char>(width);
  std::memcpy(block.get() + kFixedHeader, marks, size_t(markBytes));
  unsigned char* offsets = block.get() + kFixedHeader + markBytes;
  unsigned char* out = block.get() + header;
  qsizetype end = 0;
  // Has to move end just as the measuring loop moved total, padding included, or the characters
  // would not fit the block.
  auto write = [&](int c, QStringView text) {
    if ((marks[c / 8] >> (c % 8)) & 1) {
      if (end & 1) out[end++] = 0;
      std::memcpy(out + end, text.utf16(), size_t(text.size()) * sizeof(char16_t));
      end += 2 * text.size();
    } else {
      for (const QChar ch : text) out[end++] = static_cast<unsigned char>(ch.unicode());
    }
  };
  for (int c = 0; c < count; ++c) {
    cellAt(c).visit([&](auto v) {
      if constexpr (std::is_same_v<decltype(v), QLatin1StringView>) {
        if (!v.isEmpty()) std::memcpy(out + end, v.data(), size_t(v.size()));
        end += v.size();
      } else if constexpr (std::is_same_v<decltype(v), QStringView>) {
        write(c, v);
      } else {
        write(c, v.toString());
      }
    });
    // The end leaves out any padding the next cell needs; at() finds that again from the parity of
    // the offset.
    writeOffset(offsets + qsizetype(c) * width, width, end);
  }
  return block;
}

GridRowTexts::GridRowTexts(const GridRowTexts& other) { *this = other; }

GridRowTexts& GridRowTexts::operator=(const GridRowTexts& other) {
  if (this == &other) return *this;
  if (!other.block_) {
    block_.reset();
    return *this;
  }
  const size_t length = other.blockSize();
  // Offsets count from the first character and the block holds no pointers, so copying its bytes
  // copies the row.
  auto block = std::make_unique_for_overwrite<unsigned char[]>(length);
  std::memcpy(block.get(), other.block_.get(), length);
  block_ = std::move(block);
  return *this;
}

GridRowTexts GridRowTexts::fromTexts(const QString* texts, int count) {
  GridRowTexts row;
  row.block_ = pack(count, [texts](int c) { return QAnyStringView(texts[c]); });
  return row;
}

GridRowTexts GridRowTexts::fromViews(const QStringView* texts, int count) {
  GridRowTexts row;
  row.block_ = pack(count, [texts](int c) { return QAnyStringView(texts[c]); });
  return row;
}

GridRowTexts GridRowTexts::spliced(const GridRowTexts& other, int from, int count) const {
  GridRowTexts row;
  // The views from both rows stay valid while pack() copies them, as the result is a third row.
  row.block_ = pack(count, [&](int c) { return c < from ? at(c) : other.at(c); });
  return row;
}

int GridRowTexts::size() const {
  if (!block_) return 0;
  std::uint16_t n;
  std::memcpy(&n, block_.get(), sizeof n);
  return n;
}

size_t GridRowTexts::blockSize() const {
  const int n = size();
  // Needs a block. pack() makes none for a row without text, so where there is one, cell n - 1
  // exists.
  return size_t(headerSize(n, offsetWidth()) + end(n - 1));
}

const unsigned char* GridRowTexts::chars() const { return block_.get() + headerSize(size(), offsetWidth()); }

qsizetype GridRowTexts::end(int col) const {
  const int width = offsetWidth();
  // With 10 cells and 2-byte offsets, the offset of cell 3 is at 4 + 2 + 3 * 2 = byte 12.
  const unsigned char* at = block_.get() + kFixedHeader + (size() + 7) / 8 + qsizetype(col) * width;
  if (width == 1) return *at;
  if (width == 2) {
    std::uint16_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  std::uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return qsizetype(v);
}

QAnyStringView GridRowTexts::at(int col) const {
  if (col < 0 || col >= size()) return {};
  qsizetype first = col == 0 ? 0 : end(col - 1);
  const qsizetype last = end(col);
  if (wide(col)) {
    // An odd start means that pack() put a padding byte before this cell: between the ends 1 and 6
    // the text is bytes 2 to 5, two characters.
    first += first & 1;
    return QStringView(reinterpret_cast<const char16_t*>(chars() + first), (last - first) / 2);
  }
  return QLatin1StringView(reinterpret_cast<const char*>(chars() + first), last - first);
}

void GridRowTexts::set(int col, QStringView text) {
  if (col < 0) return;
  const int n = size();
  if (col >= n && text.isEmpty()) return;
  const int count = std::max(n, col + 1);
  // The old block goes only when the new one is assigned, so the views from at(), and a text that
  // points into this very row, hold while pack() reads them.
  block_ = pack(count, [&](int c) { return c == col ? QAnyStringView(text) : at(c); });
}

void GridRowTexts::truncate(int cols) {
  if (cols >= size()) return;
  // A negative cols counts as 0, which leaves the row without a block.
  block_ = pack(std::max(cols, 0), [this](int c) { return at(c); });
}

// A Latin-1 cell is matched as it is only where case counts: Qt folds the case of a Latin-1 text
// within Latin-1 (ÿ does not meet Ÿ), the cell's own UTF-16 text by Unicode.
bool cellMatches(QAnyStringView cell, QStringView text, Qt::CaseSensitivity cs, bool whole) {
  auto matches = [&](auto v) { return whole ? v.compare(text, cs) == 0 : v.contains(text, cs); };
  // A string made by toString() lives until the comparison is done, so the view on it is valid for
  // that long.
  return cell.visit([&](auto v) {
    if constexpr (std::is_same_v<decltype(v), QStringView>) return matches(v);
    else if constexpr (std::is_same_v<decltype(v), QLatin1StringView>)
      return cs == Qt::CaseSensitive ? matches(v) : matches(QStringView(v.toString()));
    else return matches(QStringView(v.toString()));
  });
}

void appendCell(QString& out, QAnyStringView cell) {
  cell.visit([&](auto v) {
    if constexpr (std::is_same_v<decltype(v), QLatin1StringView> || std::is_same_v<decltype(v), QStringView>)
      out += v;
    else
      out += v.toString();
  });
}

}  // namespace ostrel
