/*
 * Computes a figure's formula from the values typed for its symbols, and writes and reads the
 * one-line record of that calculation. A formula takes two paths: the evaluator gets it unchanged,
 * with the symbols defined as constants, while a copy with the values written in becomes the
 * process text. An empty value is read as 0 on both paths and in the record, so the three agree.
 * Cells and fields that are absent when a grid or a record is read come out empty.
 */
#include "calc/expression/graphicformula.h"

#include "calc/expression/expressionparser.h"
#include "store/numbers/values.h"

#include <QRegularExpression>

namespace ostrel::calc {

namespace {

constexpr int kVariableColumns = 14;

// Names and numbers as the evaluator reads them.
bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isNameChar(QChar c) { return isLetter(c) || isDigit(c) || c == u'_'; }

QString valueOrZero(const QString& value) {
  const QString v = value.trimmed();
  return v.isEmpty() ? QStringLiteral("0") : v;
}

}  // namespace

std::vector<GridVariable> readVariablesGrid(const QString& clip) {
  // The two-character line break stands first in the pattern; otherwise it would split twice and
  // put an empty row between caption and symbol.
  const QStringList rows = clip.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  auto cell = [&rows](int row, int col) {
    if (row >= rows.size()) return QString();
    const QStringList cells = rows.at(row).split(QLatin1Char('\t'));
    return col < cells.size() ? cells.at(col).trimmed() : QString();
  };
  std::vector<GridVariable> out;
  for (int col = 1; col <= kVariableColumns; ++col) {
    GraphicVariable v{cell(0, col), cell(1, col), cell(2, col)};
    // A column holding only a value is dropped; the column number kept with each entry still tells
    // where it stood in the grid.
    if (v.caption.isEmpty() && v.symbol.isEmpty()) continue;
    out.push_back({col, v});
  }
  return out;
}

// Goes through the formula once and never looks again at text it has put out, so a value that
// spells another symbol stays as it is. With a = 5, "2a+a1+a" becomes "2a+a1+5".
QString substituteSymbols(const QString& formula, const std::vector<GraphicVariable>& variables) {
  QString out;
  out.reserve(formula.size() * 2);
  const qsizetype n = formula.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = formula.at(i);
    if (isDigit(c) || c == u'.') {
      // A number, with any letters glued to it (an exponent or a unit), is never a symbol.
      const qsizetype start = i;
      while (i < n && (isNameChar(formula.at(i)) || formula.at(i) == u'.')) ++i;
      out += formula.mid(start, i - start);
      continue;
    }
    if (!isLetter(c) && c != u'_') {
      out += c;
      ++i;
      continue;
    }
    const qsizetype start = i;
    while (i < n && isNameChar(formula.at(i))) ++i;
    const QString name = formula.mid(start, i - start);
    const GraphicVariable* match = nullptr;
    for (const GraphicVariable& v : variables) {
      if (!v.symbol.trimmed().isEmpty() && v.symbol.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
        match = &v;
        break;
      }
    }
    out += match ? valueOrZero(match->value) : name;
  }
  return out;
}

GraphicResult computeGraphicFormula(const QString& formula, const std::vector<GraphicVariable>& variables,
                                    const QString& count, int decimals) {
  GraphicResult r;
  if (formula.trimmed().isEmpty()) return r;
  clsExpressionParser evaluator;
  for (const GraphicVariable& v : variables) {
    const QString symbol = v.symbol.trimmed();
    const QString value = valueOrZero(v.value);
    if (symbol.isEmpty() || !isNumeric(value)) continue;
    // AddConstant keeps the value of a constant already defined, so a second numeric value for the
    // same symbol does not overwrite the first.
    evaluator.AddConstant(symbol, val(value));
  }
  r.process = substituteSymbols(formula, variables);
  // As every project formula: what cannot be evaluated counts 0.
  r.value = roundHalfEven(evaluator.ParseExpression(formula), decimals);
  const QString c = count.trimmed();
  if (isNumeric(c) && val(c) > 1) {
    r.process = QStringLiteral("(") + r.process + QStringLiteral(")*") + c;
    // The value is already rounded when it is multiplied: at 2 decimals, 1.234 with a count of 3
    // gives 1.23 * 3 = 3.69, not 3.70.
    r.value = roundHalfEven(r.value * val(c), decimals);
  }
  r.result = numberText(r.value);
  return r;
}

QString graphicRecord(const QString& name, const QString& formula, const std::vector<GraphicVariable>& variables,
                      const QString& count) {
  QString record = name + QLatin1Char(':') + formula + QLatin1Char(':');
  for (const GraphicVariable& v : variables) {
    if (v.symbol.trimmed().isEmpty()) continue;
    record += v.symbol.trimmed() + QLatin1Char('=') + valueOrZero(v.value) + QLatin1Char(':');
  }
  return record + QStringLiteral("sl:") + count.trimmed();
}

// Fields 0 and 1 are the name and the formula, so the variables start at field 2.
// "w:a*b:a=1:b=2:sl:3" read for the symbols b and c gives the values "2" and "" and the count "3".
ParsedRecord parseGraphicRecord(const QString& record, const QStringList& symbols) {
  ParsedRecord p;
  const QStringList fields = record.split(QLatin1Char(':'));
  p.name = fields.value(0);
  p.values.resize(symbols.size());
  for (qsizetype f = 2; f < fields.size(); ++f) {
    const QString& field = fields.at(f);
    // Only a bare "sl" ends the variables; a variable of that name reads "sl=4" and is not
    // mistaken for it.
    if (field == QLatin1String("sl")) {
      const QString count = fields.value(f + 1).trimmed();
      if (isNumeric(count)) p.count = count;
      break;
    }
    const qsizetype eq = field.indexOf(QLatin1Char('='));
    if (eq <= 0) continue;
    const QString symbol = field.left(eq).trimmed();
    for (qsizetype s = 0; s < symbols.size(); ++s) {
      if (symbols.at(s).trimmed().compare(symbol, Qt::CaseInsensitive) == 0) p.values[s] = field.mid(eq + 1);
    }
  }
  return p;
}

}  // namespace ostrel::calc
