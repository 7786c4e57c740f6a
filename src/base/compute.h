#pragma once
// Small shared procedures of the calculation module: files, names, capital-numeral amounts, units.

#include <QString>

namespace ostrel {

// True when the file can be opened for reading (a folder, a missing file or an empty path: false).
bool fileexist(const QString& path);

// Base name of a path: after the last "\" or "/", cut before the first "." ("" for "" and for a
// path ending in a separator).
QString getfname(const QString& path);

// Copies a file. The target must not exist: callers that replace a file delete the target first.
// The copy is written beside the target and renamed into place. Answers false on failure.
bool copyfile(const QString& source, const QString& target);

// One capital numeral for 0..9 ("零", "壹", ... "玖"), empty text otherwise.
QString dxsz(int digit);

// A money amount in Chinese capital numerals (元, 角, 分) as bills are written: 100 gives
// "壹佰元整", 0 "零元整", 12.05 "壹拾贰元零伍分", 10.5 "壹拾元伍角整", 805803500
// "捌亿零伍佰捌拾万叁仟伍佰元整"; a negative amount "负" and its words. Digits after the fen are
// dropped, not rounded. An amount of kDxjeLimit or more (or not a number) gives dxjeRefusal(): a
// double holds 15 significant digits exactly, so beyond that the fen is no longer known.
inline constexpr double kDxjeLimit = 1e13;
QString dxje(double amount);
// The words given in place of an amount too large to write.
QString dxjeRefusal();

// Numeric factor of a unit text: the run of decimal digits at its start ("100m3" gives 100, "2.5t"
// gives 2, "0m3" gives 0); 1 when there is none or the run cannot be read. rest receives the unit
// text after those digits ("m3"; the whole text when there are none) when given.
double dwxs(const QString& unit, QString* rest = nullptr);

}  // namespace ostrel
