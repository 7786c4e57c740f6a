/*
 * Checks calc::evalgs as a function from text to text: an arithmetic expression goes in, and the
 * value rounded to 4 decimals, or an empty string for an expression that is not valid, comes out.
 * One table-driven test compares the exact result string of each case. Two separate tests cover
 * inputs built at run time: extreme nesting and a product too large for a double.
 */
#include <gtest/gtest.h>

#include "calc/expression/evalgs.h"

namespace {

struct Case {
  const char* expression;
  const char* result;  // "" = not valid
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing case is shown as raw bytes instead of its expression.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.expression << '"'; }

class EvalgsCases : public ::testing::TestWithParam<Case> {};

TEST_P(EvalgsCases, Evaluates) {
  // QString's == treats null and empty as equal, so "" in the table matches either. fromUtf8 is
  // needed for the cases with "１" and "×".
  EXPECT_EQ(ostrel::calc::evalgs(QString::fromUtf8(GetParam().expression)),
            QString::fromUtf8(GetParam().result));
}

// Grouping changes the result: "1/3*3" gives 1, but "(10/3)*3" takes the group as 3.3333 and gives
// 9.9999, and in "1/(0.00001)" the group rounds to 0, so the division fails. Halves round away
// from zero: 0.00005 becomes 0.0001 and -2.00005 becomes -2.0001.
INSTANTIATE_TEST_SUITE_P(
    Values, EvalgsCases,
    ::testing::Values(
        // single numbers, rounded to 4 decimals and written short
        Case{"", "0"}, Case{"   ", "0"}, Case{"5", "5"}, Case{"3.14159", "3.1416"},
        Case{"0.00004", "0"}, Case{"-0.00004", "0"}, Case{"0.00005", "0.0001"},
        Case{"-2.00005", "-2.0001"}, Case{".5", "0.5"}, Case{"5.", "5"}, Case{"1e3", "1000"},
        Case{" 7 ", "7"}, Case{"\t2*3\n", "6"},
        // operators
        Case{"2*3", "6"}, Case{"10/3", "3.3333"}, Case{"1+2*3", "7"}, Case{"1-2-3", "-4"},
        Case{"-5", "-5"}, Case{"2*-3", "-6"}, Case{"2-3*4", "-10"}, Case{"2--3", "5"},
        Case{"2---3", "-1"}, Case{" 1 + 2 ", "3"},
        // * and / at the same level, left to right
        Case{"12/3*2", "8"}, Case{"8/2*2", "8"}, Case{"2*3/4*5", "7.5"}, Case{"100/4/5", "5"},
        Case{"1/3*3", "1"},
        // parentheses
        Case{"(-2)*3", "-6"}, Case{"(1+2)*(3+4)", "21"}, Case{"((1+2)*3)", "9"},
        Case{"-(2+3)", "-5"}, Case{"(2.5)", "2.5"},
        // subtractions next to a parenthesised minus
        Case{"(-2)*3-1", "-7"}, Case{"2-(1-3)", "4"}, Case{"-(-2)", "2"},
        Case{"(120-20)/100", "1"},
        // each group counts with its value rounded to 4 decimals
        Case{"(10/3)*3", "9.9999"}, Case{"(58/74565+94)*94", "8836.0752"}, Case{"((2/3)*3)*3", "6.0003"},
        Case{"-(1/3)*3", "-0.9999"}, Case{"1/(0.00001)", ""},
        // a prepared text ends with "@": not prepared again, so its "-" is only a sign
        Case{"2*3@", "6"}, Case{"-5@", "-5"}, Case{"2*-3@", "-6"}, Case{"(2+-3)*2@", "-2"},
        Case{"(-2)*3@", "-6"}, Case{"2-3@", ""}, Case{"2--3@", ""}, Case{"--3@", ""}, Case{"(-2)*3-1@", ""},
        Case{"(2-3)@", ""}, Case{"(2-3)*2@", ""}, Case{"(-45)+(7*54-14.312)+72@", ""}, Case{"((1-2))@", ""},
        // not valid
        Case{"a", ""}, Case{"2*a", ""}, Case{"2m3", ""}, Case{"2+", ""}, Case{"*2", ""},
        Case{"2**3", ""}, Case{"2*/3", ""}, Case{"+3", ""}, Case{"2*+3", ""}, Case{"()", ""},
        Case{"2*()", ""}, Case{"(1)(2)", ""}, Case{"2(3)", ""}, Case{"(2)3", ""}, Case{"1 2", ""},
        Case{"(1+2", ""}, Case{"1+2)", ""}, Case{")1+2(", ""}, Case{"1.2.3", ""}, Case{".", ""},
        Case{"5/0", ""}, Case{"5/(2-2)", ""}, Case{"2^3", ""}, Case{"1e", ""}, Case{"1,000", ""},
        Case{"１+2", ""}, Case{"2×3", ""}, Case{"2@3", ""}));

TEST(Evalgs, DeepNestingIsRefusedNotCrashing) {
  // Parentheses are balanced, so depth alone is the reason for the refusal.
  const QString deep = QString(100000, u'(') + "1" + QString(100000, u')');
  EXPECT_EQ(ostrel::calc::evalgs(deep), QString());
  // Keeps the depth limit from being set too low: 100 levels must still evaluate.
  const QString fine = QString(100, u'(') + "1+1" + QString(100, u')');
  EXPECT_EQ(ostrel::calc::evalgs(fine), "2");
}

TEST(Evalgs, ResultBeyondTheDoubleRangeIsNotValid) {
  // 1e300 fits a double by itself; only the product, 1e600, passes the limit of about 1.8e308.
  const QString big = "1" + QString(300, u'0');
  EXPECT_EQ(ostrel::calc::evalgs(big + "*" + big), QString());
}

}  // namespace
