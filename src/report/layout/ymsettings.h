#pragma once
// Storing settings rows of the project (xtxx), among them the ten header and footer settings (设置0 … 设置9) in the project's settings table xtxx.
// Every setting is written, an empty one too, so that a header text can be cleared; a missing row
// is added. One transaction: either all ten are stored or none.

#include "store/database.h"

#include <QString>

#include <array>

namespace ostrel::report {

// Writes one settings row, adding it when missing.
void storeSetting(const store::Database& db, const QString& key, const QString& value);

void storeYmset(const store::Database& db, const std::array<QString, 10>& ymset);

}  // namespace ostrel::report
