#pragma once
// Converting a quantity from one unit text to another: "m2" to "1000m2", "t" to "kg", "km" to "m".
//
// A unit text is a count (its leading digits, as ostrel::dwxs reads them, 1 when there are none)
// times a base unit (the rest). Base units of the same measure convert by their sizes (length m,
// km, 米, 公里; area m2, 平方米; volume m3, 立方米, dm3; mass t, 吨, kg, 千克, 公斤, g); any other base
// unit converts only to itself ("台班" to "10台班", "m3压实方" to "1000m3压实方"). Spaces and letter
// case do not matter, "m²", "m³" are the same as "m2", "m3", and an item unit such as "m/座" or
// "m3/m" measures in its unit before the "/".

#include <QString>

#include <optional>

namespace ostrel {

// How many of unit `to` one of unit `from` makes: 0.001 from "m2" to "1000m2", 1000 from "t" to
// "kg", 1 from a unit to itself; nothing when the units measure different things ("m2" and
// "1000m3", "个" and "台"), either is empty, or a leading count is 0.
std::optional<double> unitRatio(const QString& from, const QString& to);

// The same for the base units alone, the leading counts left aside: 1000 from "t" to "100kg", 1
// from "m2" to "1000m2". A quantity q in `from` is q × count(from) × baseRatio / count(to) in `to`.
std::optional<double> baseUnitRatio(const QString& from, const QString& to);

}  // namespace ostrel
