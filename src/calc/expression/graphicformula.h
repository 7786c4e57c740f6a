#pragma once
// Graphic quantity formulas: a figure's formula written in the symbols of its variables, computed
// from the values typed for them. The computation has an evaluator of its own, so a document's
// variables are neither cleared nor shadowed by a figure's symbols. The calculation record kept with
// a quantity line ("name:formula:a=1:b=2:sl:3") is built and read back here.

#include <QString>
#include <QStringList>

#include <vector>

namespace ostrel::calc {

// One variable of a figure: its caption, its symbol as written in the formula and its value.
struct GraphicVariable {
  QString caption;
  QString symbol;
  QString value;
};

// The variables grid stored with a formula (rows caption, symbol, value; columns 1 to 14 one
// variable each; tab between cells, carriage return or line feed between rows) read into the
// variables that have a caption or a symbol, in column order, with their column.
struct GridVariable {
  int column = 0;
  GraphicVariable variable;
};
std::vector<GridVariable> readVariablesGrid(const QString& clip);

// The formula with each symbol replaced by its value (an empty value counts "0"). A symbol is
// matched as a whole name, in any letter case: "a" is not replaced inside "ab" or "a1", and a
// symbol never spoils a longer symbol it begins.
QString substituteSymbols(const QString& formula, const std::vector<GraphicVariable>& variables);

struct GraphicResult {
  QString process;  // the formula with the values put in, times the count when there is one
  QString result;   // the value as text; empty only for an empty formula
  double value = 0;
};

// Computes a formula: each variable with a symbol is defined with its value ("0" when empty; a
// value that is not a number defines nothing), the formula evaluated and rounded half to even to
// `decimals`; as in every project formula, a part that cannot be evaluated (an undefined symbol, a
// missing bracket) counts 0. A count above 1 multiplies the result and wraps the process as
// "(process)*count"; any other count leaves both as they are.
GraphicResult computeGraphicFormula(const QString& formula, const std::vector<GraphicVariable>& variables,
                                    const QString& count, int decimals);

// The calculation record: name ":" formula ":" then symbol "=" value ":" for each variable with a
// symbol, then "sl:" count.
QString graphicRecord(const QString& name, const QString& formula, const std::vector<GraphicVariable>& variables,
                      const QString& count);

// A record read back: the formula's name, the value stored for each of the given symbols (empty
// when the record holds none) and the count (empty when it is not a number).
struct ParsedRecord {
  QString name;
  QStringList values;  // one per symbol asked for
  QString count;
};
ParsedRecord parseGraphicRecord(const QString& record, const QStringList& symbols);

}  // namespace ostrel::calc
