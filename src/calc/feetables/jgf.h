#pragma once
// The construction-management fee of a unit project: the progressive scale of the unit's chosen
// management-fee standard (建管费用 of the standards database) applied to the base amount, the
// document variable A.

#include "document/docslot.h"

#include <QString>

#include <vector>

namespace ostrel::calc {

// One band of a progressive scale: its lower bound and its rate in percent.
struct FeeTier {
  double bound = 0;
  double rate = 0;
};

// A tier text "bound,rate" (bound in units of 10,000 yuan, rate in percent); a text without ","
// gives bound and rate 0.
FeeTier feeTierOf(const QString& text);

// The fee of base a on a progressive scale whose bounds ascend from 0: every band contributes the
// part of a that lies inside it times its rate / 100; the part above the last bound takes the last
// rate. With bounds 0, 500, 1000 and rates 3.48, 2.73, 2.18, a = 800 gives 25.59.
double progressiveFee(const std::vector<FeeTier>& tiers, double a);

// The fee in yuan of unit `unit`: the standard is the number before ")" of the unit's
// information row ljbf; the base is the value of the document variable A (0 when undefined).
// 0 when the unit has no standard or the standard no tiers.
double jgf(DocSlot& doc, int unit);

}  // namespace ostrel::calc
