#pragma once
// Macros of the Excel estimate templates: "[#" + key + "#]" in a cell stands for a value of the
// project. The keys, tried in this order:
//
//   key                      value
//   a project-information   nr of that row of gcxx (the unit project in use first, then any)
//   a project variable       je of that row of xtbl
//   主材设备合计             variables zcf + sbf
//   材料主材合计             variables clf + zcf + sbf
//   直接费                   variables zjf + zcf + sbf
//   市场主材设备             Σ scdj·shl·xs of the unit's main materials and equipment in the summary rcj
//   定额主材设备             Σ dedj·shl of the same rows
//   anything else            no value (the macro disappears)
//
// A variable without a row counts as 0 in the sums. Numbers appear in their plain text form.

#include "store/database.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace ostrel::exchange {

// The values of the macro keys of one project and unit project, read as they stand when asked.
class MacroValues {
 public:
  MacroValues(const store::Database& db, int dqsy) : db_(db), dqsy_(dqsy) {}
  std::optional<QString> value(const QString& key);

 private:
  double variable(const QString& name);

  store::Database db_;
  int dqsy_;
  QHash<QString, std::optional<QString>> cache_;
};

// The cell text with its first macro expanded (mcht): prefix + value + suffix; a macro without its
// closing "#]" leaves the prefix alone; a second macro of the cell stays as written. A text
// without "[#" comes back unchanged.
QString mcht(const QString& text, const std::function<std::optional<QString>(const QString&)>& lookup);

}  // namespace ostrel::exchange
