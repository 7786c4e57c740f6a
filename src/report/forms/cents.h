#pragma once
// Amounts in whole cents for the forms a reviewer re-adds: a figure the engine rounded once to the
// cent, shared out over the lines that print it so that the lines add up to it as printed.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace ostrel::report {

// An amount to the cent (halves away from zero), in cents.
qint64 toCents(double amount);
// Cents as the number text a form cell holds ("1234.5").
QString centsText(qint64 cents);

// Whole cents for amounts given in cents, adding up to target: each amount rounded, the cents still
// missing given to the amounts that rounding cut most, those too many taken from the ones it raised
// most. When that would move more than a cent an amount, the amounts are first scaled in proportion
// to reach the target. Amounts of 0 take no cent while another amount can.
std::vector<qint64> apportionCents(const std::vector<double>& cents, qint64 target);

}  // namespace ostrel::report
