#pragma once
// Storing a report's design in the project's report table: the template's compact JSON text in
// column bb of the first row of the report's name, the row the report loader reads first. Only
// that column changes.

#include "report/template/template.h"
#include "store/database.h"

#include <QString>

namespace ostrel::report {

// False when no row carries the name. Raises store::StoreError when the write fails.
bool storeDesign(const store::Database& db, const QString& name, const Template& tpl);

}  // namespace ostrel::report
