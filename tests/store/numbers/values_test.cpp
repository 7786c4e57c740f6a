/*
 * Checks how numbers are read from text, rounded, formatted by pattern and written back as text.
 * Tables of literal cases pin the edge rules, while seeded random sweeps compare the rounding and
 * formatting functions with Decimal, and numberText with printf. The common thread is that a
 * double counts as its 15-digit decimal form, so 0.1 + 0.2 behaves as 0.3 throughout. The tests
 * share no mutable state and can run in any order.
 */
#include "store/numbers/excelformat.h"
#include "store/numbers/values.h"

#include "store/numbers/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <vector>

namespace {

using ostrel::decimalsOf;
using ostrel::excelNumberFormat;
using ostrel::formatNumber;
using ostrel::formatValue;
using ostrel::isNumeric;
using ostrel::numberText;
using ostrel::roundHalfAway;
using ostrel::roundHalfEven;
using ostrel::val;

// Reading stops at the first character that cannot continue the number, so "1.2.3" gives 1.2 and
// "1,000" gives 1. Blanks are skipped even inside a number ("1 000" is 1000), "d" works as an
// exponent letter like "e" ("2d2" is 200), and an exponent without digits is dropped ("1e+" is 1).
// Overflow yields 0 rather than infinity, and full-width digits do not count as digits.
TEST(Val, ReadsTheLeadingNumberAsValDoes) {
  const struct {
    const char16_t* text;
    double expected;
  } cases[] = {
      {u"", 0},           {u"abc", 0},        {u"12.5m3", 12.5},  {u"  -3.25", -3.25},
      {u"+7", 7},         {u"1 000", 1000},   {u"- 5", -5},       {u"1.2.3", 1.2},
      {u".5", 0.5},       {u"-.5", -0.5},     {u"1e3", 1000},     {u"1E-2", 0.01},
      {u"2d2", 200},      {u"1 e 3", 1000},   {u"1e", 1},         {u"1e+", 1},
      {u"3ex", 3},        {u"1,000", 1},      {u"--1", 0},        {u"+-1", 0},
      {u"\t\n42", 42},    {u"12%", 12},       {u".", 0},          {u"-", 0},
      {u"0x1A", 0},       {u"１２", 0},        {u"1e400", 0},      {u"1e-400", 0},
      {u"007", 7},        {u"5元", 5},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(val(text), c.expected) << text.toStdString();
  }
  // -0.0 == 0.0 holds for doubles, so EXPECT_EQ would miss a negative zero; only the sign bit
  // shows it.
  EXPECT_FALSE(std::signbit(val(QStringLiteral("-0"))));
}

// A true boolean reads as -1, not 1, and both an invalid variant and a null string read as 0. The
// value 2^40 does not fit 32 bits, so it would expose a conversion that goes through int.
TEST(Val, ReadsVariants) {
  EXPECT_EQ(val(QVariant()), 0);
  EXPECT_EQ(val(QVariant(true)), -1);
  EXPECT_EQ(val(QVariant(false)), 0);
  EXPECT_EQ(val(QVariant(3)), 3);
  EXPECT_EQ(val(QVariant(2.5)), 2.5);
  EXPECT_EQ(val(QVariant(qint64(1) << 40)), 1099511627776.0);
  EXPECT_EQ(val(QVariant(QStringLiteral("7.5kg"))), 7.5);
  EXPECT_EQ(val(QVariant(QString())), 0);
}

// Stricter than val: the text as a whole must be a number. Blanks may surround it but not split
// it, so "1 2" fails, and "1e", which val reads as 1, fails too. A bare point or sign is not a
// number, yet "1." and ".5" are.
TEST(IsNumeric, AcceptsOnlyAWholeNumber) {
  const struct {
    const char* text;
    bool expected;
  } cases[] = {
      {"1.5", true},  {"-2", true},   {"1e3", true},  {" 3 ", true},   {".5", true},
      {"1.", true},   {"+4", true},   {"1e-3", true}, {"1d2", true},   {"\t8\n", true},
      {"", false},    {" ", false},   {".", false},   {"-", false},    {"1e", false},
      {"12a", false}, {"1,000", false}, {"1 2", false}, {"abc", false}, {"&H10", false},
      {"1.2.3", false}, {"--1", false}, {"e5", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isNumeric(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// An invalid variant and a null string are not numeric although val turns both into 0, so a 0 from
// val does not tell whether a number was there.
TEST(IsNumeric, JudgesVariants) {
  EXPECT_FALSE(isNumeric(QVariant()));
  EXPECT_TRUE(isNumeric(QVariant(true)));
  EXPECT_TRUE(isNumeric(QVariant(5)));
  EXPECT_TRUE(isNumeric(QVariant(0.25)));
  EXPECT_TRUE(isNumeric(QVariant(QStringLiteral("2"))));
  EXPECT_FALSE(isNumeric(QVariant(QStringLiteral("x"))));
  EXPECT_FALSE(isNumeric(QVariant(QString())));
}

struct RoundCase {
  double value;
  int decimals;
  double expected;
};

// The double nearest 2.675 lies slightly below it, so rounding the binary value would give 2.67;
// deciding on the decimal form gives 2.68. The 15-digit form applies even when there is nothing
// left to cut: 0.1 + 0.2 at 20 decimals must come back as exactly 0.3. A value just short of the
// half, such as 18.524999, still goes down.
TEST(Rounding, HalvesAwayFromZeroOnTheDecimalForm) {
  const RoundCase cases[] = {
      {18.525, 2, 18.53},   {2.675, 2, 2.68},     {1.005, 2, 1.01},     {0.285, 2, 0.29},
      {-18.525, 2, -18.53}, {-2.675, 2, -2.68},   {2.5, 0, 3},          {-2.5, 0, -3},
      {0.5, 0, 1},          {-0.5, 0, -1},        {0.05, 1, 0.1},       {0.1 + 0.2, 2, 0.3},
      {0.1 + 0.2, 20, 0.3}, {999.995, 2, 1000},   {0.0049, 2, 0},       {1e-20, 2, 0},
      {123456789.125, 2, 123456789.13},          {1234.5678, -2, 1200}, {1250, -2, 1300},
      {18.524999, 2, 18.52}, {7, 2, 7},          {0, 3, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundHalfAway(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
  }
}

// Only an exact decimal half looks at the digit before it: 18.525 goes down to 18.52 because 2 is
// even, 18.535 goes up to 18.54 because 3 is odd. Anything beyond the half, such as 2.5000001,
// rounds up as usual.
TEST(Rounding, HalvesToEvenOnTheDecimalForm) {
  const RoundCase cases[] = {
      {2.5, 0, 2},        {3.5, 0, 4},        {-2.5, 0, -2},       {-3.5, 0, -4},
      {0.5, 0, 0},        {1.5, 0, 2},        {2.675, 2, 2.68},    {2.665, 2, 2.66},
      {18.525, 2, 18.52}, {18.535, 2, 18.54}, {1.005, 2, 1},       {0.125, 2, 0.12},
      {0.135, 2, 0.14},   {-0.125, 2, -0.12}, {2.5000001, 0, 3},   {0.1 + 0.2, 1, 0.3},
      {9.99995, 4, 10},   {0.00005, 4, 0},    {0.00015, 4, 0.0002},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundHalfEven(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
  }
}

// A small negative that rounds to zero must lose its sign, as must an input that is already -0.0.
TEST(Rounding, NeverGivesNegativeZero) {
  EXPECT_FALSE(std::signbit(roundHalfAway(-0.004, 2)));
  EXPECT_FALSE(std::signbit(roundHalfEven(-0.5, 0)));
  EXPECT_FALSE(std::signbit(roundHalfAway(-0.0, 2)));
}

// Scaling by pow(10, 1000000) would multiply and divide by infinity and end in NaN, so extreme
// counts need their own answer: the value itself on the positive side, 0 on the negative. 1e300 at
// -299 is ten whole steps of 1e299 and stays as it is.
TEST(Rounding, AcceptsAnyCountOfDecimals) {
  EXPECT_EQ(roundHalfAway(2.675, 1000000), 2.675);
  EXPECT_EQ(roundHalfAway(2.675, -1000000), 0);
  EXPECT_EQ(roundHalfEven(1e300, -299), 1e300);
}

// Both roundings decide every value as its 15-digit decimal form does, also values that lie a few
// units in the last place around a half, amounts made of quantities and prices, and values of every
// magnitude.
TEST(Rounding, AgreesWithTheDecimalFormEverywhere) {
  // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
  std::mt19937_64 random(20261214);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> digits(0, 6), magnitude(-4, 13);
  for (int i = 0; i < 200000; ++i) {
    const int decimals = digits(random);
    double value = unit(random) * std::pow(10.0, magnitude(random));
    // The index splits the cases: even ones are moved near a half below, those with i % 4 == 1
    // become amounts, and the remaining quarter keeps its plain random value. An amount has an odd
    // index, so the next branch cannot overwrite it.
    if (i % 4 == 1) {  // an amount as the forms make it: a quantity of 3 decimals at a price of 2
      value = std::round(unit(random) * 1e6) / 1000 * (std::round(std::fabs(unit(random)) * 1e5) / 100);
    }
    if (i % 2 == 0) {  // near a half of the last kept place
      const double step = std::pow(10.0, -decimals);
      // Truncating and then adding the half with the value's own sign moves away from zero on both
      // sides. With 2 decimals, 3.14159 becomes (314 + 0.5) * 0.01, about 3.145.
      value = (std::trunc(value / step) + (value < 0 ? -0.5 : 0.5)) * step;
      // k starts between -3 and 3 and counts towards 0, moving one representable double per pass:
      // down when negative, up when positive. k = 0 leaves the computed half alone.
      for (int k = i % 7 - 3; k != 0; k += k < 0 ? 1 : -1) value = std::nextafter(value, k < 0 ? -INFINITY : INFINITY);
    }
    for (const auto rounding : {ostrel::Rounding::HalfAwayFromZero, ostrel::Rounding::HalfToEven}) {
      const double expected = ostrel::Decimal::fromDouble(value).rounded(decimals, rounding).toDouble();
      const double got = rounding == ostrel::Rounding::HalfAwayFromZero ? roundHalfAway(value, decimals)
                                                                          : roundHalfEven(value, decimals);
      // ASSERT ends the test at the first mismatch; EXPECT could print up to 400,000 failures.
      ASSERT_EQ(got, expected == 0 ? 0.0 : expected) << value << " to " << decimals;
    }
  }
}

// NaN compares unequal even to itself, so it needs isnan, while infinity can be compared directly.
TEST(Rounding, PassesNonFiniteValuesThrough) {
  EXPECT_TRUE(std::isnan(roundHalfAway(std::numeric_limits<double>::quiet_NaN(), 2)));
  EXPECT_EQ(roundHalfEven(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
}

struct FormatCase {
  const char16_t* pattern;
  double value;
  const char16_t* expected;
};

TEST(FormatNumber, FormatsEveryPatternOfTheDocuments) {
  const FormatCase cases[] = {
      {u"0", 1234.5, u"1235"},
      {u"0", 2.5, u"3"},
      {u"0", -2.5, u"-3"},
      {u"0", -0.4, u"0"},
      {u"0", 0, u"0"},
      {u"0", 1e15, u"1000000000000000"},
      {u"0.0", 18.25, u"18.3"},
      {u"0.0", -0.04, u"0.0"},
      {u"0.00", 18.525, u"18.53"},
      {u"0.00", 2.675, u"2.68"},
      {u"0.00", 1.005, u"1.01"},
      {u"0.00", 0.1 + 0.2, u"0.30"},
      {u"0.00", -18.525, u"-18.53"},
      {u"0.00", -0.004, u"0.00"},
      {u"0.00", -0.005, u"-0.01"},
      {u"0.00", 1234567.891, u"1234567.89"},
      {u"0.00", 0, u"0.00"},
      {u"0.00", 0.5, u"0.50"},
      {u"0.000", 1.0005, u"1.001"},
      {u"0.000", 0.0005, u"0.001"},
      {u"0.000", -0.0004, u"0.000"},
      {u"0.0000", 3.14159265, u"3.1416"},
      {u"0.0000", 1.0 / 3, u"0.3333"},
      {u"0.0000", 12, u"12.0000"},
      // The runtime keeps the point when no decimal follows it, and shows no "0" for "#".
      {u"#,###.##", 1234.5, u"1,234.5"},
      {u"#,###.##", 0.5, u".5"},
      {u"#,###.##", 0, u"."},
      {u"#,###.##", 1234, u"1,234."},
      {u"#,###.##", 123, u"123."},
      {u"#,###.##", 1234567.891, u"1,234,567.89"},
      {u"#,###.##", -1234.5, u"-1,234.5"},
      {u"#,###.##", 999.999, u"1,000."},
      {u"#,##0.00", 1234.5, u"1,234.50"},
      {u"#,##0.00", 0.5, u"0.50"},
      {u"#,##0.00", 0, u"0.00"},
      {u"#,##0.00", 100, u"100.00"},
      {u"#,##0.00", 1000, u"1,000.00"},
      {u"#,##0.00", -1234567.891, u"-1,234,567.89"},
      {u"#,##0.00", -0.001, u"0.00"},
      {u"#.##", 0.5, u".5"},
      {u"#.##", 5, u"5."},
      {u"#.##", 0, u"."},
      {u"#.##", 3.14159, u"3.14"},
      {u"#.##", 1234.5, u"1234.5"},
      {u"0.00%", 0.1234, u"12.34%"},
      {u"0.00%", 0.18525, u"18.53%"},
      {u"0.00%", 1, u"100.00%"},
      {u"0.00%", -0.05, u"-5.00%"},
      {u"0.00%", 0, u"0.00%"},
      // Sections: an empty negative section borrows the positive one with "-"; "#" shows zero as "".
      {u"0.000;;#", 1.5, u"1.500"},
      {u"0.000;;#", -1.5, u"-1.500"},
      {u"0.000;;#", 12.3456, u"12.346"},
      {u"0.000;;#", 0, u""},
      {u"0.000;;#", 0.0001, u""},
      {u"0.000;;#", -0.0004, u""},
      {u"0.00;;#", 3, u"3.00"},
      {u"0.00;;#", 0, u""},
      {u"0.00;;#", -0.001, u""},
      {u"0.00;(0.00);\"零\"", 2, u"2.00"},
      {u"0.00;(0.00);\"零\"", -2, u"(2.00)"},
      {u"0.00;(0.00);\"零\"", 0, u"零"},
      {u"0.00;(0.00);\"零\"", -0.001, u"零"},
      {u"0.00;(0.00)", 0, u"0.00"},
      {u"0.00;(0.00)", -0.001, u"0.00"},
      // Less common forms the same rules cover.
      {u".00", 12.5, u"12.50"},
      {u"000", 5, u"005"},
      {u"#,##0", 1234567, u"1,234,567"},
      {u"\"约\"0.0\"吨\"", 3.14, u"约3.1吨"},
      {u"0.0\\m", 2, u"2.0m"},
      {u"0.0#", 1.5, u"1.5"},
      {u"0.0#", 1.256, u"1.26"},
      {u"0.0#", 1, u"1.0"},
      {u"", 0.1 + 0.2, u"0.3"},
  };
  for (const auto& c : cases) {
    const QString pattern = QString::fromUtf16(c.pattern);
    EXPECT_EQ(formatNumber(c.value, pattern), QString::fromUtf16(c.expected))
        << pattern.toStdString() << " of " << c.value;
  }
}

// Every figure a pattern of decimals shows is its 15-digit decimal form rounded, also for values a
// few units in the last place around a half, of every magnitude, and through "%".
TEST(FormatNumber, AgreesWithTheDecimalFormEverywhere) {
  std::mt19937_64 random(20261217);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> digits(0, 6), magnitude(-4, 13);
  for (int i = 0; i < 200000; ++i) {
    const int decimals = digits(random);
    const bool percent = i % 5 == 0;
    // "%" moves the point two places, so "0.00%" cuts the value itself at its fourth decimal. The
    // half has to be built at that place to be a half of the last shown digit.
    const int shown = decimals + (percent ? 2 : 0);  // decimals of the value itself
    // Two powers of ten less for percent keeps the displayed figures in the same range as without
    // it.
    double value = unit(random) * std::pow(10.0, magnitude(random) - (percent ? 2 : 0));
    if (i % 2 == 0) {  // near a half of the last place shown
      const double step = std::pow(10.0, -shown);
      value = (std::trunc(value / step) + (value < 0 ? -0.5 : 0.5)) * step;
      for (int k = i % 7 - 3; k != 0; k += k < 0 ? 1 : -1) value = std::nextafter(value, k < 0 ? -INFINITY : INFINITY);
    }
    // The expected figure is built from the absolute value, shifted before it is rounded; the sign
    // is put back afterwards.
    const ostrel::Decimal d = ostrel::Decimal::fromDouble(std::fabs(value)).shifted(percent ? 2 : 0).rounded(decimals, ostrel::Rounding::HalfAwayFromZero);
    const std::string whole = d.integerDigits();
    // The minus depends on the rounded figure, so -0.004 at two decimals gives "0.00". An empty
    // integer part is written as "0" because the patterns built below start with "0".
    std::string expected = (value < 0 && !d.isZero() ? "-" : "") + (whole.empty() ? std::string("0") : whole);
    if (decimals > 0) expected += "." + d.fractionDigits(decimals);
    if (percent) expected += "%";
    // Three decimals with percent give "0.000%"; no decimals give "0" without a point.
    const QString pattern = (decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0")) +
                            (percent ? QStringLiteral("%") : QString());
    ASSERT_EQ(formatNumber(value, pattern).toStdString(), expected) << value << " as " << pattern.toStdString();
  }
}

// Qt treats a null and an empty QString as equal, so these checks ask for no text, not
// specifically for a null string.
TEST(FormatNumber, NonFiniteValuesShowNothing) {
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("0.00")), QString());
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity(), QStringLiteral("0.00")), QString());
}

// Text is formatted only when all of it is a number, the rule isNumeric follows: "12.5m3" stays
// untouched although val would read 12.5 from it. Blanks around a numeric text disappear, and true
// formats as -1.
TEST(FormatValue, FormatsNumbersAndNumericTextsAndKeepsOtherText) {
  const QString p = QStringLiteral("0.00");
  EXPECT_EQ(formatValue(QVariant(), p), QString());
  EXPECT_EQ(formatValue(QVariant(QString()), p), QString());
  EXPECT_EQ(formatValue(QVariant(QStringLiteral("abc")), p), QStringLiteral("abc"));
  EXPECT_EQ(formatValue(QVariant(QStringLiteral("12.5")), p), QStringLiteral("12.50"));
  EXPECT_EQ(formatValue(QVariant(QStringLiteral(" 2.675 ")), p), QStringLiteral("2.68"));
  EXPECT_EQ(formatValue(QVariant(QStringLiteral("12.5m3")), p), QStringLiteral("12.5m3"));
  EXPECT_EQ(formatValue(QVariant(2.675), p), QStringLiteral("2.68"));
  EXPECT_EQ(formatValue(QVariant(7), p), QStringLiteral("7.00"));
  EXPECT_EQ(formatValue(QVariant(true), p), QStringLiteral("-1.00"));
}

// Both "0" and "#" after the point count, so "0.0#" has 2. "%" adds nothing: "0.00%" gives 2
// although it shows the value to four of its own decimals.
TEST(DecimalsOf, CountsThePositiveSectionsDecimalPlaces) {
  const struct {
    const char* pattern;
    int expected;
  } cases[] = {
      {"0", 0},        {"0.0", 1},      {"0.00", 2},     {"0.000", 3},        {"0.0000", 4},
      {"#,###.##", 2}, {"#,##0.00", 2}, {"#.##", 2},     {"0.00%", 2},        {"0.000;;#", 3},
      {"0.00;;#", 2},  {"", 0},         {"0.0#", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(decimalsOf(QString::fromLatin1(c.pattern)), c.expected) << c.pattern;
}

// An empty negative section is filled with "-" and the positive section, and an empty zero section
// at the end is dropped, so "0.00;;" becomes "0.00;-0.00". Sections that have content pass
// unchanged. Splitting at a quoted or escaped ";" would cut the positive section short and copy
// the wrong piece.
TEST(ExcelNumberFormat, ShowsWhatTheProgramShows) {
  const struct {
    const char16_t* pattern;
    const char16_t* excel;
  } cases[] = {
      // An empty negative section: a spreadsheet would show nothing, the program "-" and the number.
      {u"0.00;;#", u"0.00;-0.00;#"},
      {u"0.000;;#", u"0.000;-0.000;#"},
      {u"0.0000;;#", u"0.0000;-0.0000;#"},
      // An empty zero section: the program shows the positive section.
      {u"0.00;;", u"0.00;-0.00"},
      {u"0.00;(0.00);", u"0.00;(0.00)"},
      // A spreadsheet reads these as the program does.
      {u"0.00", u"0.00"},
      {u"#,##0.00", u"#,##0.00"},
      {u"0.00%", u"0.00%"},
      {u"0.00;(0.00)", u"0.00;(0.00)"},
      {u"0.00;(0.00);\"-\"", u"0.00;(0.00);\"-\""},
      {u"", u""},
      // A ";" inside quotes or after "\\" belongs to its section.
      {u"0\";\"0;;#", u"0\";\"0;-0\";\"0;#"},
      {u"0\\;0;;#", u"0\\;0;-0\\;0;#"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(excelNumberFormat(QString::fromUtf16(c.pattern)), QString::fromUtf16(c.excel)) << QString::fromUtf16(c.pattern).toStdString();
  }
}

// The text holds at most 15 significant digits and no exponent: 123456789012345678 keeps
// 123456789012346 and is filled with zeros, and 1.5e-7 is written out in full. Negative zero loses
// its sign and NaN gives no text.
TEST(NumberText, WritesTheCanonicalText) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {1500, "1500"},
      {0.3, "0.3"},
      {0.1 + 0.2, "0.3"},
      {-2.25, "-2.25"},
      {0, "0"},
      {-0.0, "0"},
      {1e20, "100000000000000000000"},
      {1.5e-7, "0.00000015"},
      {123456789012345678.0, "123456789012346000"},
      {1.0 / 3, "0.333333333333333"},
      {18.525, "18.525"},
      {-1234567.891, "-1234567.891"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), QString::fromLatin1(c.expected)) << c.expected;
  EXPECT_EQ(numberText(std::numeric_limits<double>::quiet_NaN()), QString());
}

// Between 1e-4 and 1e15 the text is printf's "%.15g", whichever way it is made: numbers of few
// and of many digits in every decade, halves at the fifteenth digit and their neighbours, nines
// that carry and neighbours of powers of ten.
TEST(NumberText, IsTheFifteenDigitFormInThePlainRange) {
  std::vector<double> values;
  std::mt19937_64 random(57);
  for (int decade = -4; decade < 15; ++decade) {
    const double scale = std::pow(10.0, decade);
    // Counts of 16 and 17 go past what the text can hold, so these values have to be rounded as
    // well.
    for (int digits = 1; digits <= 17; ++digits) {
      const double steps = std::pow(10.0, digits - 1);
      for (int k = 0; k < 40; ++k) {
        // Flooring at steps leaves a mantissa of the wanted length: with digits = 3, steps is 100
        // and 7.2583 becomes 7.25.
        const double mantissa = std::floor(std::uniform_real_distribution<double>(1, 10)(random) * steps) / steps;
        values.push_back(mantissa * scale);
        values.push_back(-mantissa * scale);
      }
    }
    // Halfway between two 15-digit decimals, their neighbours, and runs of nines that carry.
    for (int k = 0; k < 200; ++k) {
      const double fifteen = std::floor(std::uniform_real_distribution<double>(1, 10)(random) * 1e14) / 1e14;
      // A unit of the fifteenth digit is 1e-14 here, so 5e-15 is half of it. The first two forms
      // are equal in exact arithmetic but round differently, so they may land on different
      // doubles. The third starts at ten times scale for k = 0 and moves slightly below it as k
      // grows.
      for (const double v : {(fifteen + 5e-15) * scale, fifteen * scale + 5e-15 * scale, (10 - fifteen * 1e-14 * k) * scale}) {
        values.push_back(v);
        values.push_back(std::nextafter(v, 0.0));
        values.push_back(std::nextafter(v, 1e300));
        values.push_back(v * 3);
        values.push_back(v / 7);
      }
    }
    values.push_back(scale);
    values.push_back(std::nextafter(scale, 0.0));
    values.push_back(std::nextafter(scale, 1e300));
    values.push_back((1 + 5e-15) * scale);  // a half at the fifteenth digit
  }
  values.push_back(0.1 + 0.2);
  values.push_back(std::nextafter(1e15, 0.0));
  int checked = 0;
  for (const double v : values) {
    // Outside this range "%.15g" switches to an exponent while numberText writes plain digits, so
    // the two can be compared only in between. Multiplying by 3 and dividing by 7 push some values
    // out of it.
    if (std::fabs(v) < 1e-4 || std::fabs(v) >= 1e15) continue;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.15g", v);
    ASSERT_EQ(numberText(v), QString::fromLatin1(expected)) << expected;
    // The leading "x" shows that appendNumberText adds to the text it is given instead of
    // replacing it.
    QString appended = QStringLiteral("x");
    ostrel::appendNumberText(appended, v);
    ASSERT_EQ(appended, QStringLiteral("x") + QString::fromLatin1(expected));
    ++checked;
  }
  // The loops collect 82,918 values and the range check drops a small part; this bound fails if a
  // change to either leaves the test with too little to compare.
  EXPECT_GT(checked, 80000);
}

// Each value here needs no more than 15 significant digits, which is why the round trip is exact.
// It would not be for 1.0 / 3, whose text stops at 0.333333333333333.
TEST(NumberText, ReadsBackToTheSameValue) {
  for (const double v : {0.1, 2.675, 1234567.891, -0.000123, 99999999.99}) {
    EXPECT_EQ(val(numberText(v)), v) << v;
  }
}

}  // namespace
