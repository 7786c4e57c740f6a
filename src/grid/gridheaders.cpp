// Headers of a grid: format strings and merged captions.

#include "grid/gridmodel.h"

#include <utility>

namespace ostrel {

namespace {
constexpr int kPixelsPerUnit = 6;  // a Latin character's share of a caption's width

// Characters from U+2E80 up, where the East Asian scripts begin, count as two units and the rest
// as one. "Name" gives 4 * 6 + 8 = 32 pixels.
int captionWidth(const QString& caption) {
  int units = 0;
  for (const QChar ch : caption) units += ch.unicode() >= 0x2e80 ? 2 : 1;
  return units * kPixelsPerUnit + 8;
}
}  // namespace

// The part before the first ';' holds the column captions, the part after it the row captions.
// "<Name|>Qty;A|B" makes two columns, left and right aligned, and puts A and B in column 0 below
// the fixed rows. An empty format still splits into one empty caption, so it leaves one column.
void GridModel::setFormatString(const QString& format) {
  Batch batch(*this);
  const int split = format.indexOf(QLatin1Char(';'));
  const QStringList captions = format.left(split).split(QLatin1Char('|'));
  setCols(int(captions.size()));
  if (fixedRows_ == 0 && rows_ == 0) setRows(1);
  for (int c = 0; c < cols_; ++c) {
    QString caption = captions[c];
    const QChar mark = caption.isEmpty() ? QChar() : caption.front();
    if (mark == QLatin1Char('<')) setColAlign(c, GridAlign::Left);
    else if (mark == QLatin1Char('^')) setColAlign(c, GridAlign::Center);
    else if (mark == QLatin1Char('>')) setColAlign(c, GridAlign::Right);
    if (mark == QLatin1Char('<') || mark == QLatin1Char('^') || mark == QLatin1Char('>')) caption.remove(0, 1);
    // Measured after the mark is removed but before trimming, so spaces around a caption widen its
    // column.
    setColWidth(c, captionWidth(caption));
    setText(0, c, caption.trimmed());
  }
  if (split < 0) return;
  const QStringList rowCaptions = format.mid(split + 1).split(QLatin1Char('|'));
  // Rows are only added here: with one fixed row and three row captions the grid needs at least 4
  // rows.
  if (rows_ < fixedRows_ + rowCaptions.size()) setRows(fixedRows_ + int(rowCaptions.size()));
  for (int i = 0; i < rowCaptions.size(); ++i) setText(fixedRows_ + i, 0, rowCaptions[i].trimmed());
}

bool GridModel::mergeRow(int row) const {
  return row >= 0 && size_t(row) < mergeRows_.size() && mergeRows_[size_t(row)];
}

void GridModel::setMergeRow(int row, bool merge) {
  if (row < 0 || mergeRow(row) == merge) return;
  // Rows past the end of the list read as not merged, so the list grows only when a flag is
  // switched on.
  if (size_t(row) >= mergeRows_.size()) mergeRows_.resize(size_t(row) + 1, false);
  mergeRows_[size_t(row)] = merge;
  cellsChanged(row, 0, row, cols_ - 1);
}

GridRange GridModel::mergedRange(int row, int col) const {
  if (!valid(row, col) || row >= fixedRows_) return {row, col, row, col};
  // Columns [first, last] of the run of equal text around a cell of a fixed row.
  auto across = [this](int r, int c) -> std::pair<int, int> {
    const QAnyStringView t = cell(r, c);
    if (!mergeRow(r) || t.isEmpty() || columns_[size_t(c)].hidden) return {c, c};
    int first = c, last = c;
    for (int k = c - 1; k >= 0; --k) {
      if (columns_[size_t(k)].hidden) continue;
      if (cell(r, k) != t) break;
      first = k;
    }
    for (int k = c + 1; k < cols_; ++k) {
      if (columns_[size_t(k)].hidden) continue;
      if (cell(r, k) != t) break;
      last = k;
    }
    return {first, last};
  };
  const auto span = across(row, col);
  const QAnyStringView t = cell(row, col);
  bool down = !t.isEmpty();
  for (int k = span.first; down && k <= span.second; ++k)
    if (!columns_[size_t(k)].hidden && !columns_[size_t(k)].merge) down = false;
  GridRange range{row, span.first, row, span.second};
  if (!down) return range;
  // A row joins only when its own run covers the same columns, which keeps the merged range a
  // rectangle.
  auto joins = [&](int r) { return cell(r, col) == t && across(r, col) == span; };
  while (range.row1 > 0 && joins(range.row1 - 1)) --range.row1;
  while (range.row2 + 1 < fixedRows_ && joins(range.row2 + 1)) ++range.row2;
  return range;
}

}  // namespace ostrel
