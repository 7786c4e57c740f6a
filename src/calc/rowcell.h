#pragma once
// One value of an estimate row held in memory by the calculation engine: null, a number or a text
// (the text itself lives in the row table's text pool).

#include <QString>
#include <QtGlobal>

#include <vector>

namespace ostrel::calc {

struct Cell {
  enum Kind : quint8 { Null, Number, Text };
  double number = 0;
  qint32 text = -1;  // index into the text pool when kind is Text
  Kind kind = Null;

  static Cell ofNumber(double value) {
    Cell c;
    c.kind = Number;
    c.number = value;
    return c;
  }
  bool isNull() const { return kind == Null; }
};

// The cells of one row together with the pool their texts live in.
struct RowCells {
  const Cell* cells = nullptr;
  const std::vector<QString>* texts = nullptr;

  const QString& text(const Cell& c) const { return (*texts)[static_cast<size_t>(c.text)]; }
};

}  // namespace ostrel::calc
