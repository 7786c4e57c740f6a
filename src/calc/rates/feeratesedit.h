#pragma once
// Editing the fee-rate page of a document: the choices offered for a rate parameter's value, a
// value chosen or typed for a parameter (stored, then the rates it sets recomputed), and a rate
// typed into the rate table.

#include "document/docslot.h"

#include <QString>

namespace ostrel::calc {

// The cell list that stands for the combined-mileage dialog instead of choices.
inline const QString kMileageButton = QStringLiteral("...");

// The choices offered for the value of rate parameter `id` of unit `unit`, as a drop-down list
// "|code)text|code)text..." (typing other values stays allowed):
// - the options of its parameter table and row (费率选项; the unit's first parameter, its region,
//   reads table 0);
// - for the rate-standard parameter (Type 19), the standards of its table (费率标准) that apply to
//   the unit's region (their note holds the region's name, or "*");
// - otherwise the rows of the parameter's rate item (费率值) under the unit's rate standard.
// A combined mileage (综合里程) whose rate rows have no "不计" row gets kMileageButton instead.
// Empty when nothing is offered (the value is typed).
QString parameterChoices(const DocSlot& doc, int unit, qint64 id);

struct ParameterEdit {
  bool found = false;   // the parameter exists (nothing was stored otherwise)
  QString blz;          // the option code stored: the text before ")"; for a number typed into a
                        // number parameter 999, the code of a number; otherwise empty
  QString seasonTip;    // the unit's first parameter (its region): the season notes of the chosen
                        // region, empty when the standards do not know it or for other parameters
  QString refused;      // a number parameter given text that is no number: the message (nothing stored)
};

// Stores a value chosen or typed for rate parameter `id` of unit `unit` (its PValue, and its option
// code as blz) and recomputes the rates it sets (newfl), in one transaction; a number parameter
// (Type 2) refuses text that is neither a number nor an option. When anything fails
// nothing is stored and store::StoreError is raised. The rate cache is marked for reload and a
// change of the rates marks the fee data changed.
ParameterEdit storeParameter(DocSlot& doc, int unit, qint64 id, const QString& text);

// Stores a rate typed into the rate table: field `field` (a name of the rate table's select list)
// of fl row `id` of unit `unit`. The class name (mc) takes any text; a rate takes a number, or
// nothing when the text is empty. A field that is not a rate column of fl (a computed column, the
// class number) or a rate that is not a number is refused (false, nothing stored). A stored rate
// marks the fee data changed and the rate cache for reload. Raises store::StoreError when the
// project file cannot be written.
bool storeRate(DocSlot& doc, int unit, qint64 id, const QString& field, const QString& text);

}  // namespace ostrel::calc
