#pragma once
// The variable procedures of a document: every project formula (fee tables, base formulas of
// rows, quantity formulas, conversion texts) is evaluated through jsbl against the variables kept
// in the document's evaluator, and every variable is defined, replaced or removed through these.

#include "document/docslot.h"

#include <QString>
#include <QVariant>

namespace ostrel::calc {

class clsExpressionParser;

// The document's evaluator, made on first use.
clsExpressionParser& evaluatorOf(DocSlot& doc);

// Decimals of a formula's value by the grid the formula belongs to: 3 on the estimate sheets
// (grids 1 and 10), 2 everywhere else (fee tables, summary, ...).
int formulaDecimals(int grid);

// The value of a project formula of unit `unit`, rounded half to even to formulaDecimals(grid).
// The text "jgf" (exactly so) stands for the unit's construction-management fee: it is replaced by
// the fee's decimal text, handed back through `rewritten` when given. Any other text is evaluated
// as it is; what cannot be evaluated counts 0.
double jsbl(DocSlot& doc, int unit, const QString& text, int grid, QString* rewritten = nullptr);

// Defines a variable unless it is defined already (the first definition wins). A blank name or a
// value that is not a number defines nothing. With option switch 29 on, a name ending in "jc"
// takes 0 when switch 12 is on and the name begins with "s" or "z", or when switch 25 is on and the
// name begins with "j".
void jrbl(DocSlot& doc, const QString& name, const QVariant& value);
// Replaces a variable's value (defines it when missing), with the checks and the rule of jrbl; a
// blank name or a value that is not a number leaves the variable as it was.
void rebl(DocSlot& doc, const QString& name, const QVariant& value);
// Removes one variable.
void scbl(DocSlot& doc, const QString& name);
// Removes the variables prefix1 ... prefix<count>, as scbl on each in turn.
void scblNumbered(DocSlot& doc, const QString& prefix, int count);
// Removes every variable, PI included.
void clsbl(DocSlot& doc);

}  // namespace ostrel::calc
