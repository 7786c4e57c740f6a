#pragma once
// How a report shows a value: numbers in their display format, dates, booleans and texts.

#include "report/template/template.h"

#include <QString>
#include <QVariant>

namespace ostrel::report {

// A value of a field of that type. A null or empty value shows nothing; a number field shows
// its value in the format ("0.00", "0.000;;#"), or in its shortest form when there is none; a
// date shows in the Qt date format given (default yyyy-MM-dd); a boolean shows 是 or 否, or the
// two sections of a "true;false" format.
QString displayValue(const QVariant& value, FieldType type, const QString& format);

}  // namespace ostrel::report
