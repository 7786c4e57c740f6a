// The reading of a unit's rows and lines ahead of its first whole computation (calc/engine.h).

#include "calc/engine.h"
#include "calc/estimate/unitcalc.h"
#include "calc/kept/keptunit.h"
#include "calc/rows/unitrows.h"
#include "document/gridnumber.h"
#include "store/pagecache.h"
#include "store/writeaheadlog.h"

#include <future>
#include <system_error>

namespace ostrel::calc {

bool UnitCalc::readAhead(DocSlot& doc, int unit, int sheet) {
  const store::Database& db = doc.gcdb;
  if (!db.isOpen()) return false;
  // Laid out as the computation lays out its table, or the reading is passed over.
  RowTable table(db.columns(QStringLiteral("tjb")));
  const Columns c = requireColumns(table);
  (void)readFeeProgram(db, feeFile(unit, sheet), [&table](const QString& name) { return table.require(name); });
  // Watched from the document's connection before the other ones read anything, so that what it
  // writes meanwhile is read again by the computation.
  std::shared_ptr<store::TableWatch> rowWatch = db.watchTable(QStringLiteral("tjb"));
  std::shared_ptr<store::TableWatch> lineWatch = db.watchTable(QStringLiteral("hlb"));
  std::optional<store::Database> rows = store::openLoggedReader(db);
  if (!rows) return false;
  std::optional<store::Database> lines = store::openLoggedReader(db);
  // With the rows' shape as the computation finds it, which take tells it still holds.
  auto held = std::make_shared<KeptUnit::Held>(
      KeptUnit::Held{std::move(table), {}, rowWatch, lineWatch, {}, 0, {}, {}, false, {}, {}, {}, false});
  std::promise<bool> rowsPromise;
  KeptUnit::Reading reading{held, rowsPromise.get_future().share(), {}};
  try {
    reading.done = std::async(std::launch::async, [held, rows = *rows, lines = std::move(lines), unit, sheet, c,
                                                   rowsPromise = std::move(rowsPromise)]() mutable {
      bool rowsTold = false, read = false;
      try {
        // The cells are kept, not the pages.
        store::setCacheKiB(rows, store::SmallCachePass::kKiB);
        // The rows with their children are told as soon as they are read: an edit may take a
        // parent's children from them while the lines are still being read.
        readUnit(rows, std::move(lines), unitRows(rows, unit), unit, sheet, c.bg, held->table, held->lines, [&] {
          findChildren(held->table, c, held->children, held->levelOne, held->formulas);
          rowsPromise.set_value(true);
          rowsTold = true;
        });
        read = true;
      } catch (const store::StoreError&) {
        // The computation reads the unit itself.
      }
      if (!rowsTold) rowsPromise.set_value(false);
      rows.close();
      return read;
    });
  } catch (const std::system_error&) {
    // No thread to be had.
    rows->close();
    return false;
  }
  KeptUnit::keepAhead(doc, unit, sheet, std::move(reading));
  return true;
}

void readUnitAhead(DocSlot& doc, int unit) {
  try {
    UnitCalc::readAhead(doc, unit, kEstimateGrid);
  } catch (const store::StoreError&) {
    // The computation reads the unit itself, and tells its failure.
  }
}

}  // namespace ostrel::calc
