#pragma once
// Formulas of the fee programs. The text of a fee line means what it means as a select expression
// of the database over one estimate row: column names (any letter case, optionally "tjb." or in
// brackets), numbers and quoted texts, + - * / \ Mod ^ &, comparisons, Not/And/Or, Is [Not] Null,
// True/False/Null, and the functions iif, nz, val, format, int, fix, round, abs, sgn, sqr, cint,
// clng, cdbl, left, right, mid, len and isnull. Arithmetic on a null gives null; a division by zero,
// a text where a number is needed or an overflow fails the whole formula.
//
// A formula is read once into a small tree whose column names already point at the row's cells and
// is then evaluated for every row. The text is never handed to the database.

#include "calc/rows/rowcell.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace ostrel::calc {

// A value of a formula: null, a number (booleans are -1/0) or a text; Error marks a failure.
struct SqlValue {
  enum Kind : quint8 { Null, Number, Text, Error };
  Kind kind = Null;
  double number = 0;
  QString text;

  static SqlValue ofNumber(double v) {
    SqlValue r;
    r.kind = Number;
    r.number = v;
    return r;
  }
  static SqlValue ofText(const QString& t) {
    SqlValue r;
    r.kind = Text;
    r.text = t;
    return r;
  }
  static SqlValue error() {
    SqlValue r;
    r.kind = Error;
    return r;
  }
};

// The number a value stands for where the database turns a field into a number: numbers as they
// are, numeric texts read; empty for null, other texts and failures.
std::optional<double> numberOf(const SqlValue& value);

class FeeFormula {
 public:
  // Index of the row cell that holds a column (names compared without regard to case); -1 when the
  // row has no such column.
  using ColumnIndex = std::function<int(const QString& name)>;

  FeeFormula() = default;

  // Reads a formula. The name jgc (exactly so) stands for the row's owner-supplied amount.
  static FeeFormula compile(const QString& text, const ColumnIndex& columnIndex);

  // False when the text is no valid formula over the row (syntax, unknown name or function).
  bool isValid() const { return root_ >= 0; }
  const QString& error() const { return error_; }

  // The formula's value over one row; Error when it cannot be evaluated or is not valid.
  SqlValue evaluate(const RowCells& row, double jgc) const;

  // The row cells the formula reads, each once; none when it is not valid.
  std::vector<int> columns() const {
    std::vector<int> cells;
    if (!isValid()) return cells;
    for (const Node& n : nodes_) {
      if (n.op == Op::Column && n.column >= 0 && std::find(cells.begin(), cells.end(), n.column) == cells.end()) {
        cells.push_back(n.column);
      }
    }
    return cells;
  }

 private:
  enum class Op : quint8 {
    Literal, Column, Jgc, Neg, Not, Add, Sub, Mul, Div, IntDiv, Mod, Pow, Concat,
    Eq, Ne, Lt, Gt, Le, Ge, And, Or, IsNull, IsNotNull, Call,
  };
  struct Node {
    Op op = Op::Literal;
    quint8 function = 0;  // Call: index into the function table
    quint8 argc = 0;
    int arg[3] = {-1, -1, -1};
    int column = -1;
    SqlValue literal;
  };
  class Parser;

  static bool isOperator(Op op);
  SqlValue eval(int node, const RowCells& row, double jgc) const;
  SqlValue operand(const Node& n, const RowCells& row, double jgc) const;
  // Applies an operator to its first operand's value (never an Error); evaluates the second.
  SqlValue apply(const Node& n, const SqlValue& a, const RowCells& row, double jgc) const;
  SqlValue call(const Node& n, const RowCells& row, double jgc) const;

  std::vector<Node> nodes_;
  std::vector<int> outer_;  // for each node, the operator whose first operand it is; -1 for none
  int root_ = -1;
  QString error_;
};

}  // namespace ostrel::calc
