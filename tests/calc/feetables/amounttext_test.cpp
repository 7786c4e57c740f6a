// Amounts quoted in messages: the project's decimals, thousands separated.

#include "calc/feetables/amounttext.h"

#include <gtest/gtest.h>

namespace ostrel::calc {
namespace {

// Rounding happens before the separators are placed, so 999.5 without decimals becomes 1,000 and
// gains one. An empty format falls back to two decimals, and the minus sign stays in front of the
// grouped digits.
TEST(AmountText, TheProjectsDecimalsWithSeparators) {
  const struct {
    double value;
    const char* format;
    const char* text;
  } cases[] = {
      {1144237.3, "0.00", "1,144,237.30"}, {-575420.664, "0.00", "-575,420.66"}, {999.5, "0", "1,000"},
      {12.3456, "0.000", "12.346"},        {35550, "", "35,550.00"},             {0, "0.00", "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(amountText(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text)) << c.value;
}

}  // namespace
}  // namespace ostrel::calc
