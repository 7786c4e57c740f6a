#pragma once
// The base formula (计算基数) of an estimate row: a variable name, optionally followed by "*" and a
// factor (zdj*0.02), whose value becomes the row's total at the end of a recalculation.

#include "document/docslot.h"
#include "store/database.h"

#include <QString>

#include <vector>

namespace ostrel::calc {

// The variable of a base formula: the text before its first "*" (the whole text without one).
QString baseFormulaVariable(const QString& formula);
// The formula with its variable replaced: name followed by the old text from its first "*" on.
QString replaceBaseFormulaVariable(const QString& formula, const QString& name);

// The base formula of row `rowId`, empty when it has none.
QString baseFormulaOf(const store::Database& db, qint64 rowId);
// Stores the base formula of row `rowId`.
void storeBaseFormula(const store::Database& db, qint64 rowId, const QString& formula);
// The same as a command's input: the row of the document is marked to be computed with its new
// formula and the rows above it (calc/staleness.h).
void setBaseFormula(DocSlot& doc, qint64 rowId, const QString& formula);

// The named rows of a unit in row order, listed as "name:caption".
QStringList namedRowItems(const store::Database& db, int unit);
// The name of a list item (its text before the first ":").
QString namedRowItemName(const QString& item);

}  // namespace ostrel::calc
