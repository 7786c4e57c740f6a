// The document's formula evaluator over any text, with a few variables defined.
#include "calc/expression/expressionparser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ostrel::calc::clsExpressionParser parser = [] {
    ostrel::calc::clsExpressionParser p;
    p.AddConstant(QStringLiteral("gcl"), 12.5);
    p.AddConstant(QStringLiteral("zzj"), 1052.382);
    return p;
  }();
  parser.ParseExpression(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  return 0;
}
