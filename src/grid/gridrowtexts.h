#pragma once
// The cell texts of one grid row, packed into one block of memory: a mark of which cells hold
// UTF-16, the cells' end offsets, then their characters: one byte a character for a cell whose
// characters all fit in Latin-1 (numbers, codes and most units of a sheet), two for any other. A
// row of empty cells holds no block at all, and cells past the last one stored read as empty, so a
// grid of tens of thousands of rows costs a few bytes a cell instead of a string object each, and
// moving a row is moving one pointer.

#include <QAnyStringView>
#include <QString>
#include <QStringView>

#include <memory>

namespace ostrel {

class GridRowTexts {
 public:
  GridRowTexts() = default;
  GridRowTexts(const GridRowTexts& other);
  GridRowTexts& operator=(const GridRowTexts& other);
  GridRowTexts(GridRowTexts&&) noexcept = default;
  GridRowTexts& operator=(GridRowTexts&&) noexcept = default;

  // A row holds at most this many cells.
  static constexpr int kMaxCells = 0xFFFF;

  // The cells texts[0..count) of a row; trailing empty cells are not stored.
  static GridRowTexts fromTexts(const QString* texts, int count);
  static GridRowTexts fromViews(const QStringView* texts, int count);
  // The cells [0, from) of this row followed by the cells [from, count) of other.
  GridRowTexts spliced(const GridRowTexts& other, int from, int count) const;

  // The text of a cell, Latin-1 or UTF-16 as stored; empty for a cell not stored. The view lives
  // until the row changes.
  QAnyStringView at(int col) const;
  QString text(int col) const { return at(col).toString(); }
  // The number of cells stored (the cells after them are empty).
  int size() const;
  bool isEmpty() const { return !block_; }

  // Writes one cell, leaving the others as they are.
  void set(int col, QStringView text);
  // Keeps the first cols cells and drops the rest.
  void truncate(int cols);
  void clear() { block_.reset(); }

 private:
  // block_: the number of cells n (two bytes), the width of an offset (1, 2 or 4 bytes), a spare
  // byte, one bit a cell set where the cell holds UTF-16, n end offsets in bytes from the first
  // character, a byte to keep the characters at an even address, then the characters. A UTF-16
  // cell starts at an even offset (a byte of padding before it where needed).
  std::unique_ptr<unsigned char[]> block_;

  template <typename CellAt>
  static std::unique_ptr<unsigned char[]> pack(int count, CellAt cellAt);
  size_t blockSize() const;
  int offsetWidth() const { return block_[2]; }
  bool wide(int col) const { return (block_[4 + col / 8] >> (col % 8)) & 1; }
  const unsigned char* chars() const;
  qsizetype end(int col) const;
};

// Whether a cell contains text (or equals it, with whole), in the given case sensitivity.
bool cellMatches(QAnyStringView cell, QStringView text, Qt::CaseSensitivity cs, bool whole);
// Appends a cell's text to out.
void appendCell(QString& out, QAnyStringView cell);

}  // namespace ostrel
