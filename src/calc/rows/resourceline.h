#pragma once
// One resource line (hlb) as the engine reads it, packed in 24 bytes.

#include <QtGlobal>

#include <cmath>
#include <optional>

namespace ostrel::calc {

class ResourceLine {
 public:
  enum Field { Category, Quota, Market, Shl };  // cjlb, dedj*shl*xs, scdj*shl*xs, shl
  // The engine adds up the quota amounts of categories 1 to 8 only and reads the consumption of
  // category 0 only, so a line keeps one of them: the consumption for category 0, the quota
  // amount for any other whole category, neither for a category that is not a whole number of
  // the 16-bit range (which takes their place). The category is set first; a value the line does
  // not keep reads as none.
  std::optional<double> get(Field f) const {
    switch (f) {
      case Category:
        if (!(present_ & kCategory)) return std::nullopt;
        return present_ & kWideCategory ? first_ : double(category_);
      case Quota: return keeps(Quota) && (present_ & kFirst) ? std::optional<double>(first_) : std::nullopt;
      case Shl: return keeps(Shl) && (present_ & kFirst) ? std::optional<double>(first_) : std::nullopt;
      case Market: return present_ & kMarket ? std::optional<double>(market_) : std::nullopt;
    }
    return std::nullopt;
  }
  void set(Field f, const std::optional<double>& v) {
    switch (f) {
      case Category:
        present_ = quint8(present_ & kMarket);
        if (!v) return;
        present_ |= kCategory;
        if (*v >= -32768 && *v <= 32767 && *v == std::trunc(*v) && !(*v == 0 && std::signbit(*v))) {
          category_ = qint16(*v);
        } else {
          present_ |= kWideCategory;
          first_ = *v;
        }
        return;
      case Quota:
      case Shl:
        if (!keeps(f)) return;
        first_ = v.value_or(0.0);
        present_ = quint8(v ? present_ | kFirst : present_ & ~kFirst);
        return;
      case Market:
        market_ = v.value_or(0.0);
        present_ = quint8(v ? present_ | kMarket : present_ & ~kMarket);
        return;
    }
  }

  // Whether the line keeps this one of the quota amount and the consumption.
  bool keeps(Field f) const {
    if (present_ & kWideCategory) return false;
    const bool zero = (present_ & kCategory) && category_ == 0;
    return f == Shl ? zero : !zero;
  }

 private:
  static constexpr quint8 kCategory = 1, kWideCategory = 2, kFirst = 4, kMarket = 8;
  double first_ = 0;  // the quota amount, the consumption or the category (see above)
  double market_ = 0;
  qint16 category_ = 0;
  quint8 present_ = 0;

 public:
  bool owner = false;  // note 甲供材
};
static_assert(sizeof(ResourceLine) == 24);

}  // namespace ostrel::calc
