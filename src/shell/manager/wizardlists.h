#pragma once
// What the new-project wizard offers for a project category, pricing mode and library: the
// templates of the settings database (filegl) and the standard item tables of the standards
// database (项目表类别), each with the entry chosen by default.

#include "store/database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel::manager {

struct Choices {
  QStringList items;
  int current = -1;  // index of the default entry; -1 when there is none
};

// Templates of category (an empty category counts as "0") and pricing mode, in table order. The
// default is the first whose name contains the last two characters of the library name, else the
// first. No template: OK stays disabled.
Choices templateChoices(const store::Database& setdb, const QString& category, int jjlb, const QString& library);

// Item tables of category and pricing mode, in table order; the default is the first that contains
// the last four characters of the library name, else the first. Empty when there is none (the box
// keeps what it shows).
std::optional<Choices> itemTableChoices(const store::Database& xtdb, const QString& category, int jjlb, const QString& library);

}  // namespace ostrel::manager
