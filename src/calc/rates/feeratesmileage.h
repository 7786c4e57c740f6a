#pragma once
// The combined mileage (综合里程) of the supply transports, a numeric rate parameter: the weighted
// sum of the grain, fuel, vegetable and water transport distances. The nine texts of the
// calculation are kept in the settings row 里程计算.

#include "document/docslot.h"

#include <QString>

#include <array>
#include <optional>

namespace ostrel::calc {

// Four distances (grain, fuel, vegetables, water), their four weights, then the result.
using MileageTexts = std::array<QString, 9>;
inline constexpr int kMileageResult = 8;

// Distances "0", weights "0.06", "0.09", "0.15", "0.7", result empty.
MileageTexts defaultMileage();

// The sum of distance × weight over the four transports. A term whose distance or weight is empty
// counts 0, except the fuel term, which then counts 3. Other texts are read as numbers. It is shown
// as numberText shows a number (up to 15 significant digits).
double combinedMileage(const MileageTexts& texts);

// The texts stored in the settings row 里程计算 ("\"-terminated), the defaults when it is missing.
MileageTexts loadMileage(const store::Database& db);

// Stores the texts in the settings row 里程计算; when rate parameter `parameterId` of the unit
// exists, it takes the result as its value (option code "999") and its rates are recomputed
// (newfl). Answers whether the parameter was found. Raises store::StoreError when the project file
// cannot be written (nothing is changed then).
bool applyMileage(DocSlot& doc, int unit, qint64 parameterId, const MileageTexts& texts,
                  std::optional<int> standard = std::nullopt);

}  // namespace ostrel::calc
