// Graphic quantity formulas: values put into a formula by whole symbol, the computation on an
// evaluator of its own, the calculation record written and read back, and the shipped library with
// its category tree.

#include "calc/expression/graphicformula.h"

#include "calc/expression/expressionparser.h"
#include "calc/variables/variables.h"
#include "library/handbooks/formulalibrary.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::calc;

namespace {

// Builds variables in list order, so a case can put a short symbol before or after a longer one
// that contains it. Captions stay empty here.
std::vector<GraphicVariable> vars(std::initializer_list<std::pair<const char*, const char*>> list) {
  std::vector<GraphicVariable> out;
  for (const auto& [symbol, value] : list) out.push_back({QString(), QString::fromUtf8(symbol), QString::fromUtf8(value)});
  return out;
}

// Substitution has to compare complete names rather than run one text replacement per symbol. With
// j=9 listed first, plain replacement would turn wj into w9 and nj into n9 before their own values
// were looked up.
TEST(GraphicFormula, SymbolsAreSubstitutedAsWholeNames) {
  struct Case {
    const char* formula;
    std::vector<GraphicVariable> variables;
    const char* expected;
  };
  const Case cases[] = {
      // A symbol that begins another symbol spoils neither, in either column order.
      {"(a+ab)/2*h", vars({{"a", "1.5"}, {"ab", "2.5"}, {"h", "3"}}), "(1.5+2.5)/2*3"},
      {"(a+ab)/2*h", vars({{"ab", "2.5"}, {"a", "1.5"}, {"h", "3"}}), "(1.5+2.5)/2*3"},
      {"3.1416*(wj*wj-nj*nj)/4*l", vars({{"j", "9"}, {"wj", "1.2"}, {"nj", "1"}, {"l", "8"}}),
       "3.1416*(1.2*1.2-1*1)/4*8"},
      // Repeated symbols, any letter case.
      {"d*d*D/4", vars({{"d", "0.5"}}), "0.5*0.5*0.5/4"},
      // A symbol followed by a digit is part of a longer name; digits inside numbers stay.
      {"b1+b+2b", vars({{"b", "4"}}), "b1+4+2b"},
      {"h1*h", vars({{"h", "2"}, {"h1", "0.3"}}), "0.3*2"},
      // Names that are not symbols (functions, unknown names) stay; an empty value becomes 0.
      {"SQR(a)+x+c", vars({{"a", "9"}, {"c", ""}}), "SQR(9)+x+0"},
      {"a*b", vars({}), "a*b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    // The check is on text, nothing is evaluated here. A digit directly before the symbol also
    // keeps it from being replaced: in b1+b+2b the last term stays 2b, since writing 4 there would
    // read as the number 24.
    EXPECT_EQ(substituteSymbols(QString::fromUtf8(c.formula), c.variables), QString::fromUtf8(c.expected));
  }
}

// The count multiplies the whole formula, so the process text wraps the substituted formula in
// brackets before adding the factor. (3+1.2)/2*1.5*120 is 2.1*180 = 378, and a count of 2 gives
// 756.
TEST(GraphicFormula, ComputesWithTheCountAndRounding) {
  const auto ditch = vars({{"a", "3"}, {"b", "1.2"}, {"h", "1.5"}, {"l", "120"}});
  GraphicResult r = computeGraphicFormula(QStringLiteral("(a+b)/2*h*l"), ditch, QStringLiteral("1"), 3);
  EXPECT_EQ(r.process, QStringLiteral("(3+1.2)/2*1.5*120"));
  EXPECT_EQ(r.result, QStringLiteral("378"));
  r = computeGraphicFormula(QStringLiteral("(a+b)/2*h*l"), ditch, QStringLiteral("2"), 3);
  EXPECT_EQ(r.process, QStringLiteral("((3+1.2)/2*1.5*120)*2"));
  EXPECT_EQ(r.result, QStringLiteral("756"));
  // A count of one, zero, a fraction below one, a non-number or an empty text leaves the result at
  // 378. The process then shows neither brackets nor a factor, so 0.5 does not halve the quantity.
  for (const char* count : {"1", "0", "0.5", "x", ""}) {
    SCOPED_TRACE(count);
    r = computeGraphicFormula(QStringLiteral("(a+b)/2*h*l"), ditch, QString::fromUtf8(count), 3);
    EXPECT_EQ(r.result, QStringLiteral("378"));
    EXPECT_EQ(r.process, QStringLiteral("(3+1.2)/2*1.5*120"));
  }
  // 3.1416*0.3*0.3/4*1 is 0.070686, which the last argument rounds to two decimals.
  r = computeGraphicFormula(QStringLiteral("3.1416*d*d/4*h"), vars({{"d", "0.3"}, {"h", "1"}}), QStringLiteral("1"), 2);
  EXPECT_EQ(r.result, QStringLiteral("0.07"));
}

TEST(GraphicFormula, WhatCannotBeEvaluatedCountsZeroAsInEveryProjectFormula) {
  // An unknown symbol or a value that is not a number leaves its part 0; the process still shows.
  EXPECT_EQ(computeGraphicFormula(QStringLiteral("a*q"), vars({{"a", "2"}}), QStringLiteral("1"), 3).result, QStringLiteral("0"));
  // The value x goes into the formula as it stands and evaluates as 0, so 0*2+1 leaves 1.
  EXPECT_EQ(computeGraphicFormula(QStringLiteral("a*2+1"), vars({{"a", "x"}}), QStringLiteral("1"), 3).result, QStringLiteral("1"));
  // An unclosed bracket must still give some result text, and the process keeps the substituted
  // formula with its bracket missing.
  const GraphicResult r = computeGraphicFormula(QStringLiteral("(a*2"), vars({{"a", "2"}}), QStringLiteral("1"), 3);
  EXPECT_FALSE(r.result.isEmpty());
  EXPECT_EQ(r.process, QStringLiteral("(2*2"));
}

// Symbols match in any letter case, so the graphic symbol a could collide with the document
// variable A if both lived in one evaluator. The computation must neither read 1000 for a nor
// leave its own a and b behind in the document.
TEST(GraphicFormula, TheDocumentsVariablesAreLeftAlone) {
  DocSlot doc;
  jrbl(doc, QStringLiteral("A"), 1000);
  jrbl(doc, QStringLiteral("zzj"), 52000);
  const GraphicResult r =
      computeGraphicFormula(QStringLiteral("a*b"), vars({{"a", "2"}, {"b", "3"}}), QStringLiteral("1"), 3);
  EXPECT_EQ(r.result, QStringLiteral("6"));
  EXPECT_EQ(evaluatorOf(doc).constantValue(QStringLiteral("A")), 1000.0);
  EXPECT_EQ(evaluatorOf(doc).constantValue(QStringLiteral("zzj")), 52000.0);
  // b was a symbol of the graphic formula only; finding it here would mean the computation had
  // written into the document's evaluator.
  EXPECT_FALSE(evaluatorOf(doc).constantValue(QStringLiteral("b")).has_value());
  EXPECT_DOUBLE_EQ(jsbl(doc, 2, QStringLiteral("A+zzj"), 9), 53000);
}

// A record joins name, formula, symbol=value pairs and the count after sl with colons. The pairs
// keep the order of the variables, and an empty value is written as 0, so l comes out as l=0.
TEST(GraphicFormula, TheRecordIsWrittenAndReadBack) {
  const auto v = vars({{"nj", "1"}, {"j", "7"}, {"wj", "1.2"}, {"l", ""}});
  const QString record = graphicRecord(QStringLiteral("圆管涵管身"), QStringLiteral("3.1416*(wj*wj-nj*nj)/4*l"), v, QStringLiteral("3"));
  EXPECT_EQ(record, QStringLiteral("圆管涵管身:3.1416*(wj*wj-nj*nj)/4*l:nj=1:j=7:wj=1.2:l=0:sl:3"));
  // "j=" inside "nj=" is not j's value.
  const ParsedRecord p = parseGraphicRecord(record, {QStringLiteral("wj"), QStringLiteral("j"), QStringLiteral("x"), QStringLiteral("nj")});
  EXPECT_EQ(p.name, QStringLiteral("圆管涵管身"));
  // Values come back in the order of the symbols asked for, not in record order. The symbol x has
  // no pair in the record and gives an empty text, which keeps the list aligned with the request.
  EXPECT_EQ(p.values, (QStringList{QStringLiteral("1.2"), QStringLiteral("7"), QString(), QStringLiteral("1")}));
  EXPECT_EQ(p.count, QStringLiteral("3"));
  // A count that is not a number is read as empty rather than passed on as text.
  EXPECT_TRUE(parseGraphicRecord(QStringLiteral("x:a:a=1:sl:many"), {QStringLiteral("a")}).count.isEmpty());
}

// Rows of the copied grid end in a carriage return and cells are split by tabs, with row headings
// in column 0. Column 2 has neither caption nor symbol and is skipped, yet the next variable keeps
// its grid column 3. An empty value does not drop a variable.
TEST(GraphicFormula, TheVariablesGridIsReadByColumn) {
  const QString clip = QStringLiteral("变量名称\t上口宽\t\t深度\r符号\ta\t\th\r数值\t3\t\t");
  const std::vector<GridVariable> v = readVariablesGrid(clip);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].column, 1);
  EXPECT_EQ(v[0].variable.symbol, QStringLiteral("a"));
  EXPECT_EQ(v[0].variable.value, QStringLiteral("3"));
  EXPECT_EQ(v[1].column, 3);
  EXPECT_EQ(v[1].variable.caption, QStringLiteral("深度"));
  EXPECT_TRUE(v[1].variable.value.isEmpty());
}

// Category and formula names share one set of keys, and an entry whose key is taken is dropped. 梯形
// under 混凝土 repeats a formula already placed under 土方, and the formula 土方 repeats a category, so
// neither appears in the second node.
TEST(FormulaTree, KeysAreUnique) {
  const auto tree = library::formulaTree({{QStringLiteral("土方"), QStringLiteral("梯形")},
                                          {QStringLiteral("混凝土"), QStringLiteral("圆柱")},
                                          {QStringLiteral("土方"), QStringLiteral("基坑")},
                                          {QStringLiteral("混凝土"), QStringLiteral("梯形")},
                                          {QStringLiteral("混凝土"), QStringLiteral("土方")}});
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree[0].name, QStringLiteral("土方"));
  EXPECT_EQ(tree[0].formulas, QStringList{QStringLiteral("梯形")});
  // 土方 met again adds no node: 基坑 goes under the category added last.
  EXPECT_EQ(tree[1].formulas, (QStringList{QStringLiteral("圆柱"), QStringLiteral("基坑")}));
}

// Runs each library entry through the same steps: read its grid, give each symbol a number,
// compute. A formula that uses a symbol its grid lacks would have that part count as 0.
TEST(FormulaLibrary, TheShippedFiguresComputeFromTheirOwnGrids) {
  test::TestHome home;
  library::FormulaLibrary lib = library::FormulaLibrary::open(library::FormulaLibrary::defaultPath());
  const auto tree = library::formulaTree(lib.entries());
  ASSERT_FALSE(tree.empty());
  for (const auto& [category, name] : lib.entries()) {
    SCOPED_TRACE(name.toStdString());
    const auto record = lib.find(name);
    ASSERT_TRUE(record.has_value());
    EXPECT_FALSE(record->picture.isEmpty());
    // The value is 20 minus the column, so columns 1, 2 and 3 get 19, 18 and 17. Distinct, falling
    // values keep a difference of an earlier and a later dimension above zero, which the check on
    // r.value needs.
    std::vector<GraphicVariable> v;
    for (const GridVariable& g : readVariablesGrid(record->variables))
      v.push_back({g.variable.caption, g.variable.symbol, QString::number(20 - g.column)});
    ASSERT_FALSE(v.empty());
    const GraphicResult r = computeGraphicFormula(record->formula, v, QStringLiteral("1"), 3);
    EXPECT_FALSE(r.result.isEmpty()) << r.process.toStdString();
    EXPECT_GT(r.value, 0);
  }
  // A name with a quote is a bound value.
  EXPECT_FALSE(lib.find(QStringLiteral("x' OR '1'='1")).has_value());
  EXPECT_TRUE(lib.add({QStringLiteral("测试"), QStringLiteral("a'b"), QStringLiteral("a*b"), QString(), {}}));
  // Names are unique in the library: a second add under the same name is refused, even with a
  // different formula.
  EXPECT_FALSE(lib.add({QStringLiteral("测试"), QStringLiteral("a'b"), QString(), QString(), {}}));
  EXPECT_TRUE(lib.hasCategory(QStringLiteral("测试")));
  // The category has no existence apart from its entries, so removing its one formula makes
  // hasCategory false again.
  lib.remove(QStringLiteral("a'b"));
  EXPECT_FALSE(lib.hasCategory(QStringLiteral("测试")));
}

}  // namespace
