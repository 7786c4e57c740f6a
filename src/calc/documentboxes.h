#pragma once
// The choice boxes of the document window that are kept in the project (xtxx): the amount format
// 单价小数位, the auxiliary-material coefficient 辅材系数 with its list, and the last choice of the four
// file boxes (下拉名称0..3: fee-program file, price file, project fee file, vehicle-tax standard).

#include "document/docslot.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel::calc {

// Combo1(3): one of "0", "0.0" … "0.0000" becomes the document's amount format and the row 小数位.
// Any other text is refused (false, nothing stored).
bool setAmountFormat(DocSlot& doc, const QString& format);

// The coefficient of a 辅材系数 text: the number before its first "-" (the whole text without one);
// empty when that is no number.
std::optional<double> coefficientOf(const QString& text);

// Combo1(5): the coefficient text and the box's list stored (row 辅材系数: text + "|" + each item +
// "|"), and the rate of the unit's fee-summary rows marked "tz" (hzb.st) set to the coefficient, in
// one transaction. A text whose coefficient is no number is refused (false, nothing stored). The
// caller computes the fee summary again.
bool setAuxiliaryCoefficient(DocSlot& doc, int unit, const QString& text, const QStringList& items);

// ImageCombo1(i): the choice of file box i (0..3) remembered in the row 下拉名称i; a vehicle-tax
// standard (box 3) leaves every unit's figures stale.
void rememberChoice(DocSlot& doc, int box, const QString& text);

}  // namespace ostrel::calc
