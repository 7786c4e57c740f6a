#pragma once
// The rows and resource lines the last whole-sheet recalculation of a unit held, kept by the
// document (DocSlot::kept) so that the next one reads again only what the connection changed since
// (store::TableWatch), whatever wrote it. The rows a recalculation wrote itself are not read again
// where the file gives back exactly what was written (RowTable::followOwnWrites). Everything is read
// afresh when the watch lost track (a rollback, another connection, a new schema), for another unit,
// sheet or column layout, and when more than an eighth of the lines changed. A row added to the unit
// is read with its lines, a row deleted or gone to another unit is dropped with its lines, a row
// moved in the sheet takes its new place with its lines, and a row moved to another sheet has its
// lines read again. When more than an eighth of the rows changed (as after a write of every row by
// another step), the rows are read again in one pass and the lines kept; then a row added, deleted
// or moved has everything read afresh.

#include "calc/kept/keptchildren.h"
#include "calc/rows/resourcelines.h"
#include "calc/rows/rowtable.h"
#include "document/docslot.h"

#include <functional>
#include <memory>
#include <optional>

namespace ostrel::calc {

class SummaryLines;

class KeptUnit {
 public:
  // What a recalculation holds of a unit, with the watches made before it was read.
  struct Held {
    RowTable table;
    ResourceLines lines;
    std::shared_ptr<store::TableWatch> rowWatch;   // tjb
    std::shared_ptr<store::TableWatch> lineWatch;  // hlb
  };

  // The unit as the document keeps it, brought up to date, when it can be. layout: the caller's
  // table before loading (its columns); bg: the sheet column of that layout; rereadAll: reads
  // every row of the unit again into the table held (RowTable::rereadAll).
  static std::optional<Held> take(DocSlot& doc, int unit, int sheet, const RowTable& layout, int bg,
                                  const std::function<bool(RowTable&)>& rereadAll);
  // Keeps what a recalculation held, once its changes are committed.
  static void keep(DocSlot& doc, int unit, int sheet, Held held);
  // The children the document keeps for the parents with many of them (calc/kept/keptchildren.h), dropped
  // with the rest of what the engine kept.
  static KeptChildren& children(DocSlot& doc);
  // The lines the unit's last summary added up (calc/summary/summarylines.h), dropped likewise.
  static std::shared_ptr<SummaryLines>& summaryLines(DocSlot& doc);

 private:
  int unit_ = -1;
  int sheet_ = -1;
  std::optional<Held> held_;
  KeptChildren children_;
  std::shared_ptr<SummaryLines> summaryLines_;
};

}  // namespace ostrel::calc
