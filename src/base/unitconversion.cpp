/*
 * Works out conversion factors between unit texts. Each text is normalized, split by dwxs into
 * count and base unit, and the base is looked up in a fixed table. The ratio is the quotient of
 * two table sizes, which unitRatio then corrects by the counts. Failure at any step gives nullopt
 * rather than a factor of 1.
 */
#include "base/unitconversion.h"

#include "base/compute.h"

#include <array>

namespace ostrel {

namespace {

struct BaseUnit {
  const char16_t* text;
  const char* measure;
  double size;  // in m, m2, m3 or kg
};

// Latin entries must be lower case and use plain digits, because they are compared with normalized
// text. Sizes within one measure must share the same reference unit.
constexpr std::array<BaseUnit, 19> kBaseUnits{{
    {u"m", "length", 1},        {u"米", "length", 1},        {u"km", "length", 1000},   {u"公里", "length", 1000},
    {u"m2", "area", 1},         {u"平方米", "area", 1},      {u"km2", "area", 1e6},     {u"平方公里", "area", 1e6},
    {u"m3", "volume", 1},       {u"立方米", "volume", 1},    {u"t", "mass", 1000},      {u"吨", "mass", 1000},
    {u"kg", "mass", 1},         {u"千克", "mass", 1},        {u"公斤", "mass", 1},      {u"g", "mass", 0.001},
    {u"克", "mass", 0.001},     {u"方", "volume", 1},        {u"dm3", "volume", 0.001},
}};

// " 100 M³/座" becomes "100m3". A slash in first place is kept, as cutting there would leave
// nothing.
QString normalized(const QString& unit) {
  QString text = unit.simplified().remove(QLatin1Char(' ')).toLower();
  // An item counted as "m/座" or "m3/m" is measured in the unit before the "/".
  if (const qsizetype slash = text.indexOf(QLatin1Char('/')); slash > 0) text.truncate(slash);
  text.replace(QChar(0x00B2), QLatin1Char('2'));  // ²
  text.replace(QChar(0x00B3), QLatin1Char('3'));  // ³
  return text;
}

const BaseUnit* known(const QString& base) {
  for (const BaseUnit& b : kBaseUnits) {
    if (base == QString::fromUtf16(b.text)) return &b;
  }
  return nullptr;
}

// The leading count and base unit of a normalized unit text; nothing for an empty text or a count 0.
std::optional<std::pair<double, QString>> split(const QString& unit) {
  const QString text = normalized(unit);
  if (text.isEmpty()) return std::nullopt;
  QString base;
  // Only leading digits count, so "1000km2" gives 1000 and "km2", and the 2 stays with the unit.
  const double count = dwxs(text, &base);
  if (count == 0) return std::nullopt;
  return std::make_pair(count, base);
}

std::optional<double> baseRatio(const QString& from, const QString& to) {
  // Tested before the table so that units missing from it, such as "台班", still convert to
  // themselves.
  if (from == to) return 1.0;
  const BaseUnit* a = known(from);
  const BaseUnit* b = known(to);
  if (!a || !b || qstrcmp(a->measure, b->measure) != 0) return std::nullopt;
  return a->size / b->size;
}

}  // namespace

std::optional<double> unitRatio(const QString& from, const QString& to) {
  const auto a = split(from);
  const auto b = split(to);
  if (!a || !b) return std::nullopt;
  const auto r = baseRatio(a->second, b->second);
  if (!r) return std::nullopt;
  // From "t" to "100kg" this is 1 × 1000 / 100 = 10.
  return a->first * *r / b->first;
}

// The counts do not enter the result, yet a count of 0 on either side still gives nothing.
std::optional<double> baseUnitRatio(const QString& from, const QString& to) {
  const auto a = split(from);
  const auto b = split(to);
  if (!a || !b) return std::nullopt;
  return baseRatio(a->second, b->second);
}

}  // namespace ostrel
