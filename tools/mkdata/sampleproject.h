#pragma once
// The sample projects of 我的工程文件 (a budget and a bid): each made by the new-project wizard's own
// steps from a description in data/sample/ (template, library, price file, unit projects with their
// standard or bill items and quota sub-items), priced with the price file, recalculated with its fee tables and its
// labour-material-machine summary, and left in the program folder for a new user to open.

#include <QString>

namespace ostrel::mkdata {

// Builds the project described by the JSON file descriptionPath into the program folder distDir, whose
// databases are built already. Raises std::runtime_error naming what failed.
void buildSampleProject(const QString& descriptionPath, const QString& distDir);

}  // namespace ostrel::mkdata
