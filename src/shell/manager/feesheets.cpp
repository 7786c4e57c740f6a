// Fee programs and measure fees of a new unit project from the template's fee sheets.

#include "base/compute.h"
#include "calc/feeprogram/feeprogramgrid.h"
#include "calc/feetables/feetables.h"
#include "grid/gridfile.h"
#include "grid/gridmodel.h"
#include "shell/manager/contentsteps.h"
#include "store/fileerrors.h"

#include <QFileInfo>

namespace ostrel::manager::steps {

namespace {

// Loads a fee sheet; false when the file is missing.
bool loadSheet(GridModel& grid, const QString& path) {
  if (!fileexist(path)) return false;
  QString error;
  if (!gridfile::load(grid, path, &error)) {
    throw store::StoreError(QStringLiteral("费用文件[%1]格式不对: %2").arg(QFileInfo(path).fileName(), error));
  }
  return true;
}

}  // namespace

void writeFeeProgram(const store::Database& db, const QString& sheet, int fy) {
  GridModel grid(0, 0, 0, 0);
  if (!loadSheet(grid, sheet)) return;
  try {
    calc::writeFeeProgramGrid(db, QString::number(fy), grid);
  } catch (const store::StoreError& e) {
    throw store::StoreError(QStringLiteral("费用文件[%1]: %2").arg(QFileInfo(sheet).fileName(), store::userMessage(e)), e.code());
  }
}

void writeMeasureFees(const store::Database& db, const QString& sheet, int unit) {
  GridModel grid(0, 0, 0, 0);
  if (!loadSheet(grid, sheet)) return;
  try {
    calc::writeFeeTable(db, 1, unit, grid);
  } catch (const store::StoreError& e) {
    throw store::StoreError(QStringLiteral("费用文件[%1]: %2").arg(QFileInfo(sheet).fileName(), store::userMessage(e)), e.code());
  }
}

}  // namespace ostrel::manager::steps
