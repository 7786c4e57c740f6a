#include "calc/hidecols.h"

#include "grid/gridmodel.h"
#include "store/database.h"
#include "store/numbers/values.h"

namespace ostrel::calc {

void hidecols(GridModel& grid, const store::Database& db, int gridIndex, int kind) {
  const auto rows = db.query(QStringLiteral("SELECT yc FROM bg WHERE bgid = ? ORDER BY col, rowid"),
                             {gridIndex + kind - 1});
  for (size_t k = 0; k < rows.size(); ++k) {
    const int col = int(k) + 1;
    if (col >= grid.cols()) break;
    if (val(rows[k][0]) != 0) grid.setColHidden(col, true);
  }
}

}  // namespace ostrel::calc
