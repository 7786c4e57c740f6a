#pragma once
// Column expressions of the sheet layouts (bg.gs): the text a layout row selects from tjb for its
// grid column. A project file is data, so its expressions never reach the database as they are
// written: each is parsed, checked and written again as SQL of our own.
//
// Accepted: numbers, quoted texts ('a' or "a"), Null, True (-1) and False (0); columns of tjb
// (plain, "tjb." before them, or in brackets), each checked against the real columns; the
// operators + - * / and & (text joining), comparisons = <> < > <= >=, And, Or, Not and
// parentheses; the functions Abs, Format, IIf, Val, Nz, Int, Fix, Round, Left, Mid, Right, Len and
// Chr with their argument counts; and one sub-query shape, the row's own resource line
// "(select c from hlb where hlb.id=tjb.id and hlb.cjid=tjb.deh)" with c a column of hlb (the
// consumption of a resource row). Anything else (other tables, other functions, several
// statements, comments) is refused.

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel::sheet {

struct ColumnExpression {
  QString sql;    // the expression written anew, columns quoted and qualified with tjb
  QString field;  // the tjb column's own name when the expression is that column alone, else ""
};

// tjbColumns and hlbColumns: the real columns of the two tables (names compared without regard to
// case). Empty when the text is not an accepted expression.
std::optional<ColumnExpression> parseColumnExpression(const QString& text, const QStringList& tjbColumns,
                                                      const QStringList& hlbColumns);

}  // namespace ostrel::sheet
