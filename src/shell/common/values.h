#pragma once
// Value semantics shared by every subsystem: numbers read from text as the original runtime read
// them, the two roundings, and number formatting with the patterns the documents use.

#include <QString>
#include <QVariant>

namespace ostrel {

// Leading number of a text, as Val reads it: blanks skipped, sign, digits, one ".", exponent;
// "12.5m3" gives 12.5, "abc" and "" give 0.
double val(const QString& text);
// Numbers pass through, texts are read with val(text), null gives 0, booleans give -1/0.
double val(const QVariant& value);

// True when the whole text (blanks around it allowed) is a number: "1.5", "-2", "1e3", " 3 ".
bool isNumeric(const QString& text);
bool isNumeric(const QVariant& value);

// Rounds to the given number of decimals, halves away from zero. A half is judged on the value's
// 15-significant-digit decimal form, so 18.525 rounds to 18.53.
double roundHalfAway(double value, int decimals);
// Rounds to the given number of decimals, halves to even (Round), judged on the same decimal form.
double roundHalfEven(double value, int decimals);

// Formats a number with a pattern of the documents: "0.00", "0.000", "0.0000", "#,###.##",
// "#,##0.00", "0.00%", sectioned "positive;negative;zero" forms such as "0.000;;#". Amounts round
// halves away from zero.
QString formatNumber(double value, const QString& pattern);
// A value that is not numeric comes back as its text; null gives "".
QString formatValue(const QVariant& value, const QString& pattern);

// Number of decimals the positive section of a pattern shows ("0.00" gives 2, "#,###.##" gives 2).
int decimalsOf(const QString& pattern);

// The canonical text of a number kept in a text column: up to 15 significant digits, no grouping,
// no trailing zeros, "." as decimal point ("1500", "0.3", "-2.25").
QString numberText(double value);

}  // namespace ostrel
