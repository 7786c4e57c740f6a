// Evaluating the formulas of a document's fee tables and variable rows, read once and evaluated
// again after the variables changed, against reading them on a fresh evaluator.

#include <benchmark/benchmark.h>

#include <QStringList>

#include "calc/expression/expressionparser.h"

namespace {

using ostrel::calc::clsExpressionParser;

// 300 variables and 200 formulas of the shapes fee tables use: a base times a rate, sums of
// named totals, rounding through INT, the occasional undefined name and pow form.
QStringList formulas() {
  QStringList list;
  for (int i = 0; i < 200; ++i) {
    switch (i % 5) {
      case 0: list << QStringLiteral("v%1*0.0%2").arg(i).arg(i % 9 + 1); break;
      case 1: list << QStringLiteral("(v%1+v%2+v%3)*LRL").arg(i).arg(i + 1).arg(i + 2); break;
      case 2: list << QStringLiteral("int(v%1*100+0.5)/100 - v%2/3").arg(i).arg(i + 7); break;
      case 3: list << QStringLiteral("v%1 + missing%2 * 2").arg(i).arg(i); break;
      default: list << QStringLiteral("v%1*pow{105,2}").arg(i); break;
    }
  }
  return list;
}

void define(clsExpressionParser& parser) {
  for (int i = 0; i < 300; ++i) parser.AddConstant(QStringLiteral("v%1").arg(i), 1000.5 + i);
  parser.AddConstant(QStringLiteral("lrl"), 0.07);
}

void BM_EvaluateReadFormulas(benchmark::State& state) {
  const QStringList list = formulas();
  clsExpressionParser parser;
  define(parser);
  for (const QString& f : list) parser.ParseExpression(f);
  double rate = 0.07;
  for (auto _ : state) {
    rate += 0.0001;
    parser.ReplaceConstant(QStringLiteral("LRL"), rate);
    double total = 0;
    for (const QString& f : list) total += parser.ParseExpression(f);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(BM_EvaluateReadFormulas);

void BM_EvaluateOnFreshEvaluator(benchmark::State& state) {
  const QStringList list = formulas();
  for (auto _ : state) {
    clsExpressionParser parser;
    define(parser);
    double total = 0;
    for (const QString& f : list) total += parser.ParseExpression(f);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * list.size());
}
BENCHMARK(BM_EvaluateOnFreshEvaluator);

}  // namespace
