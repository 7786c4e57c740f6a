#pragma once
// Small shared procedures of the calculation module: files, names, capital-numeral amounts, units.

#include <QString>

namespace Compute {

// True when the file can be opened for reading (a folder, a missing file or an empty path: false).
bool fileexist(const QString& path);

// Base name of a path: after the last "\" or "/", cut before the first ".".
QString getfname(const QString& path);

// Copies a file; the caller deletes an existing target first. Answers false on failure.
bool copyfile(const QString& source, const QString& target);

// One capital numeral for 0..9, empty text otherwise.
QString dxsz(int digit);

// A money amount in Chinese capital numerals (元, 角, 分).
QString dxje(double amount);

// Numeric factor at the start of a unit text ("100m3" gives 100, "m3" gives 1); rest receives
// the remaining unit text when given.
double dwxs(const QString& unit, QString* rest = nullptr);

}  // namespace Compute
