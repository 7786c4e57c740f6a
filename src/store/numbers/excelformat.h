#pragma once
// Number patterns of the documents (values.h) as spreadsheet number formats.

#include <QString>

namespace ostrel {

// The same pattern as a spreadsheet's number format that shows what formatNumber shows: a
// spreadsheet shows nothing for a negative number whose section is empty ("0.00;;#"), where
// formatNumber shows the positive section with a minus sign; an empty zero section likewise
// shows nothing there but the positive section here. Stored values are to be rounded to the
// pattern's decimals, as a spreadsheet picks the section by the value and not by its rounding.
QString excelNumberFormat(const QString& pattern);

}  // namespace ostrel
