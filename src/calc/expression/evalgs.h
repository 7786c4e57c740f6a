#pragma once
// The small evaluator of plain numeric expressions: quantity formulas, conversion and combination
// texts, imported quantities and the calculator.

#include <QString>

namespace ostrel::calc {

// Evaluates numbers with + - * / and parentheses (a "-" may also be a sign; * and / bind tighter
// than + and - and are taken left to right; each parenthesised group counts with its value rounded
// to 4 decimals). A text ending with "@" was prepared before: outside parentheses its "-" may only
// be the sign of an operand ("2-3@" is not valid). Answers the value rounded to 4 decimals as short text
// ("6", "3.3333", "0"), "0" for an empty expression, and an empty text when the expression is not
// valid (letters, a missing operand, a division by zero, unbalanced parentheses).
QString evalgs(const QString& expression);

}  // namespace ostrel::calc
