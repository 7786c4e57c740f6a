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
  std::future<std::optional<KeptUnit::Held>> reading;
  try {
    reading = std::async(std::launch::async, [table = std::move(table), rows = *rows, lines = std::move(lines), rowWatch, lineWatch,
                                              unit, sheet, c]() mutable -> std::optional<KeptUnit::Held> {
      std::optional<KeptUnit::Held> held;
      try {
        // The cells are kept, not the pages.
        store::setCacheKiB(rows, store::SmallCachePass::kKiB);
        ResourceLines read;
        readUnit(rows, std::move(lines), unitRows(rows, unit), unit, sheet, c.bg, table, read);
        // With the rows' shape as the computation finds it, which take tells it still holds.
        held = KeptUnit::Held{std::move(table), std::move(read), rowWatch, lineWatch, {}, 0, {}, {}, false, {}, {}, {}, false};
        findChildren(held->table, c, held->children, held->levelOne, held->formulas);
      } catch (const store::StoreError&) {
        // The computation reads the unit itself.
      }
      rows.close();
      return held;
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
