#pragma once
// Values of conversion items as the quota library writes them (AdjVal of BaseQuotaAI): a number
// that sets ("0", "1.2"), an operator and a number applied to what is there ("*0.5", "+0.5",
// "-1", "/2"), or a consumption taken from another line ("x.832*1.05": 1.05 times the consumption
// of the line 832). They are read into numbers and operators here and never reach SQL as text.

#include <QString>

#include <optional>

namespace ostrel::content {

struct AdjValue {
  QChar op = QLatin1Char('=');  // '=' sets; '*', '/', '+', '-' apply to the present value; 'x' the source form
  double number = 0;
  QString source;               // the 'x' form: the code of the line whose consumption is taken
};

// Reads an item value; nothing when it is none of the forms above (the item is then skipped).
std::optional<AdjValue> parseAdjValue(const QString& text);

// The value after applying an item to a present value ('/' by 0 leaves it unchanged); for the 'x'
// form the present value is the source line's consumption.
double applyAdjValue(const AdjValue& v, double present);

}  // namespace ostrel::content
