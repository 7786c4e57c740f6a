#pragma once
// An amount as messages quote it: the project's amount format (its decimals, as the status bar
// and the sheet show them) with thousands separators, so that every message that names figures
// writes them alike ("575,420.66").

#include <QString>

namespace ostrel::calc {

// `amountFormat` is the document's (DocSlot::xsfmt: "0", "0.0" … "0.0000"); an empty one counts as "0.00".
QString amountText(double value, const QString& amountFormat);

}  // namespace ostrel::calc
