// The fee-formula compiler and evaluator over any text, on a row of numbers, texts and a null.
#include "calc/feeprogram/feeformula.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

using ostrel::calc::Cell;
using ostrel::calc::FeeFormula;
using ostrel::calc::RowCells;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QStringList columns{QStringLiteral("rgf"), QStringLiteral("clf"), QStringLiteral("gcl"),
                                   QStringLiteral("lb"), QStringLiteral("dw"), QStringLiteral("kong")};
  static const std::vector<QString> texts{QStringLiteral("子目"), QStringLiteral("100m3")};
  // Cells pair with columns by position, and a text cell holds an index into texts: lb is cell 3,
  // ofText(0), so it reads 子目. The last, kong, stays null.
  static const std::vector<Cell> cells{Cell::ofNumber(12.5), Cell::ofNumber(3), Cell::ofNumber(0),
                                       Cell::ofText(0), Cell::ofText(1), Cell()};
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  // Names resolve to a position in columns whatever their case, so RGF gives 0; -1 marks a name
  // the row lacks. That position must also be valid in cells, so both lists keep the same length
  // and order.
  const FeeFormula f = FeeFormula::compile(text, [](const QString& name) {
    for (int i = 0; i < columns.size(); ++i) {
      if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
  });
  // Runs whatever compile made of the text, so refused formulas reach the evaluator too.
  f.evaluate(RowCells{cells.data(), &texts}, 7.5);
  return 0;
}
