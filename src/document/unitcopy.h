#pragma once
// 复制合同段: a unit project copied whole into a new unit of the same construction project.

#include "store/database.h"

#include <QString>

#include <optional>

namespace ostrel::document {

// Copies unit project `id` with every row it owns: its estimate rows of both sheets (new row ids,
// the tree kept) with their resource lines, conversions, composite overrides, quantity lines,
// characteristics and adjustment items, its resource summary, the fee programs of both sheets, its
// fee classes and rate parameters, its project information (the unit name of the copy in YSMC),
// and its fee summary and other-fee tables. The copy, named `name`, is placed after the other
// nodes. One transaction: on failure nothing is written and store::StoreError is raised. Answers
// the new unit's id; nothing for a node that is not a unit project (no row or no category).
std::optional<qint64> copyUnit(const store::Database& db, qint64 id, const QString& name);

// The name a copy of a unit is given: its name followed by "(复制)".
QString copiedUnitName(const QString& name);

}  // namespace ostrel::document
