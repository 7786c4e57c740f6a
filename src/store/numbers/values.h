#pragma once
// Value semantics shared by every subsystem: numbers read from text as the original runtime read
// them, the two roundings, and number formatting with the patterns the documents use.

#include <QString>
#include <QVariant>

namespace ostrel {

// Leading number of a text, as Val reads it: blanks (space, tab, line feed) are skipped wherever
// they stand, then an optional sign, digits with at most one ".", and an exponent ("e" or "d");
// reading stops at the first other character. "12.5m3" gives 12.5, "1 000" gives 1000, "abc" and
// "" give 0. A number beyond the range of a double gives 0.
double val(const QString& text);
// Numbers pass through, texts are read with val(text), null gives 0, booleans give -1/0.
double val(const QVariant& value);

// True when the whole text (blanks around it allowed) is a number: "1.5", "-2", "1e3", " 3 ", ".5",
// "1.". Grouping commas are not accepted ("1,000" is not a number here), nor "&H" forms.
bool isNumeric(const QString& text);
// Numbers and booleans are numeric, null is not, texts as isNumeric(text).
bool isNumeric(const QVariant& value);

// Rounds to the given number of decimals, halves away from zero. A half is judged on the value's
// 15-significant-digit decimal form, so 18.525 rounds to 18.53. A result of zero is never -0.
double roundHalfAway(double value, int decimals);
// Rounds to the given number of decimals, halves to even (Round), judged on the same decimal form.
double roundHalfEven(double value, int decimals);

// Formats a number with a pattern of the documents: "0", "0.0", "0.00", "0.000", "0.0000",
// "#,###.##", "#,##0.00", "#.##", "0.00%", and sectioned "positive;negative;zero" forms such as
// "0.000;;#". Amounts round halves away from zero. An empty pattern gives numberText(value).
// Details in numberformat.cpp.
QString formatNumber(double value, const QString& pattern);
// A number, a boolean (-1/0) or a numeric text is formatted; any other text comes back as it is;
// null gives "".
QString formatValue(const QVariant& value, const QString& pattern);

// Number of decimals the positive section of a pattern shows ("0.00" gives 2, "#,###.##" gives 2).
int decimalsOf(const QString& pattern);

// The canonical text of a number kept in a text column: up to 15 significant digits, no grouping,
// no exponent, no trailing zeros, "." as decimal point ("1500", "0.3", "-2.25"). A value that is
// not finite gives "".
QString numberText(double value);
// numberText(value) appended to text, without making a string of its own for it.
void appendNumberText(QString& text, double value);

}  // namespace ostrel
