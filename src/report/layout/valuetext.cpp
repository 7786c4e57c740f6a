/*
 * Turns a field's value into the text shown, choosing by the declared field type first. Only a
 * String field looks at the type the value really carries, so a number stored in one still gets
 * number formatting.
 */
#include "report/layout/valuetext.h"

#include "store/numbers/values.h"

#include <QDateTime>

namespace ostrel::report {

namespace {

// A zero is not empty: it goes on to its format.
bool isEmptyValue(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return true;
  return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

}  // namespace

QString displayValue(const QVariant& value, FieldType type, const QString& format) {
  if (isEmptyValue(value)) return {};
  switch (type) {
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Currency: {
      const double number = val(value);
      return format.isEmpty() ? numberText(number) : formatNumber(number, format);
    }
    case FieldType::Boolean: {
      const bool on = value.typeId() == QMetaType::Bool ? value.toBool() : val(value) != 0;
      // With "有;无" true shows 有 and false shows 无; a format without a semicolon is ignored.
      const int split = format.indexOf(QLatin1Char(';'));
      if (split >= 0) return on ? format.left(split) : format.mid(split + 1);
      return on ? QStringLiteral("是") : QStringLiteral("否");
    }
    case FieldType::DateTime: {
      QDateTime when = value.toDateTime();
      // A value that cannot be read as a date is shown as it was stored.
      if (!when.isValid()) return value.toString();
      return when.toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    }
    case FieldType::String:
      break;
  }
  const int id = value.typeId();
  if (id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::Int ||
      id == QMetaType::LongLong || id == QMetaType::UInt || id == QMetaType::ULongLong) {
    const double number = value.toDouble();
    return format.isEmpty() ? numberText(number) : formatNumber(number, format);
  }
  return value.toString();
}

}  // namespace ostrel::report
