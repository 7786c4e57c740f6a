#pragma once
// One value of an estimate row held in memory by the calculation engine: null, a number or a text
// (the text itself lives in the row table's text pool). Eight bytes a cell: null and texts are
// signalling-NaN patterns, which no arithmetic produces; a NaN number is kept as a quiet NaN.

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

namespace ostrel::calc {

class Cell {
 public:
  enum Kind : quint8 { Null, Number, Text };

  Cell() = default;
  static Cell ofNumber(double value) {
    Cell c;
    if (std::isnan(value)) value = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(&c.bits_, &value, sizeof value);
    return c;
  }
  static Cell ofText(qint32 index) {
    Cell c;
    c.bits_ = kTextTag | quint32(index);
    return c;
  }

  Kind kind() const {
    if ((bits_ & kTagMask) == kTextTag) return Text;
    return bits_ == kNullBits ? Null : Number;
  }
  bool isNull() const { return bits_ == kNullBits; }
  double number() const {
    double v;
    std::memcpy(&v, &bits_, sizeof v);
    return v;
  }
  qint32 text() const { return qint32(quint32(bits_)); }  // index into the text pool, when a text
  bool operator==(const Cell& other) const { return bits_ == other.bits_; }

 private:
  static constexpr quint64 kTagMask = 0xFFFFFFFF00000000ULL;
  static constexpr quint64 kNullBits = 0x7FF4000000000000ULL;
  static constexpr quint64 kTextTag = 0x7FF5000000000000ULL;
  quint64 bits_ = kNullBits;
};

// The cells a column of few distinct cells names by a byte in each row (calc/rows/rowtable.h).
inline constexpr size_t kPaletteSize = 16;

// The cells of one row together with the pool their texts live in. Without places, the row holds
// every column itself, in column order; with them, a column of place -1 is one every row shares, or
// one whose rows each name one of a few cells by a byte (narrow).
struct RowCells {
  const Cell* cells = nullptr;
  const std::vector<QString>* texts = nullptr;
  const qint32* place = nullptr;  // by column: its place among the row's own cells, -1 when not there
  const Cell* palette = nullptr;  // kPaletteSize by column: the cells named; the first, a shared column's
  const quint8* codes = nullptr;  // the row's bytes naming its cells of the narrow columns
  const qint32* narrow = nullptr; // by column: its place among the row's bytes, -1 when shared

  const Cell& at(int column) const {
    if (!place) return cells[column];
    const qint32 p = place[column];
    if (p >= 0) return cells[p];
    const qint32 n = narrow[column];
    return palette[size_t(column) * kPaletteSize + (n >= 0 ? codes[n] : 0)];
  }
  const QString& text(const Cell& c) const { return (*texts)[static_cast<size_t>(c.text())]; }
};

}  // namespace ostrel::calc
