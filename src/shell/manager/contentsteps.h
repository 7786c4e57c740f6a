#pragma once
// The steps of a new unit project's content (used by newfile, projectcontent.cpp). Each step writes
// into db inside the caller's transaction and raises store::StoreError on failure.

#include "shell/manager/projectcontent.h"

#include <QHash>
#include <QString>

namespace ostrel::manager::steps {

// Fee sheets (feesheets.cpp). A missing file skips its step; a file that is not a grid file, or a
// numeric cell that holds no number, fails.
// The fee program of fee file fy from a .qzzj grid (data from grid row 2, row = grid row - 1).
void writeFeeProgram(const store::Database& db, const QString& sheet, int fy);
// The measure fees of a unit from a .qzcs grid (data from grid row 1, id = grid row).
void writeMeasureFees(const store::Database& db, const QString& sheet, int unit);

// Fee tables (templatefees.cpp): the unit's rows of the fee summary and the four other-fee tables
// replaced by the rows the template file (a project file) holds for its first unit project, by
// column name. A missing template file skips the step; one that is no project file fails.
void copyTemplateFeeTables(const store::Database& db, const QString& templateFile, int unit);

// Rates (unitrates.cpp).
// Region class of a library: dqmc.lb of the settings database; 99 when it has no row.
int regionClass(const store::Database& setdb, const QString& library);
// One fl row per fee class of the region class, one flset row per rate parameter.
void writeFeeClasses(const store::Database& db, const store::Database& xtdb, int region, int unit);
void writeRateParameters(const store::Database& db, const store::Database& xtdb, int region, int unit);
// The rates of the project's first unit project other than unit, copied onto unit's classes (by
// Code, every column from the fifth on) and parameters (by Row, every column from the third on).
// Answers whether such a unit with parameters exists.
bool copyFirstUnitRates(const store::Database& db, int unit);
// The rows of unit 2 of a fee-rate file replace the unit's parameters and classes, copied by column
// name without their row keys. Answers false, changing nothing, when the file is missing or has no
// parameters of unit 2.
bool copyRateFile(const store::Database& db, const QString& rateFile, int unit);
// The "0104" information rows of the fee parameters of the pricing mode and category, with the
// values the project declares, then profit 7.42 and tax 11 for a template whose name holds "16";
// jszb, lr and sj also go into the unit's fee classes.
void writeFeeParameters(const store::Database& db, const store::Database& xtdb, const UnitRequest& request, int region,
                        int unit);

}  // namespace ostrel::manager::steps
