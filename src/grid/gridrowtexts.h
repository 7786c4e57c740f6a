#pragma once
// The cell texts of one grid row, packed into one block of memory: the cells' end offsets followed
// by their characters. A row of empty cells holds no block at all, and cells past the last one
// stored read as empty, so a grid of tens of thousands of rows costs a few bytes a cell instead of
// a string object each, and moving a row is moving one pointer.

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

  // The text of a cell; empty for a cell not stored. The view lives until the row changes.
  QStringView at(int col) const;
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
  // block_[0] is the number of cells n; block_[1] is 1 when the offsets take two units each;
  // then n end offsets (counted in characters from the first character); then the characters.
  std::unique_ptr<char16_t[]> block_;

  bool wide() const { return block_[1] != 0; }
  const char16_t* chars() const;
  qsizetype end(int col) const;
};

}  // namespace ostrel
