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
//
// What the last whole computation of the sheet was computed from is kept with its rows, so that the
// next one computes again only the rows changed since (with the rows above them) when nothing else
// it reads has changed (calc/estimate/unitcalc.h).

#include "calc/kept/keptchildren.h"
#include "calc/kept/spreadranges.h"
#include "calc/rows/resourcelines.h"
#include "calc/rows/rowtable.h"
#include "document/docslot.h"

#include <QByteArray>
#include <QHash>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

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
    // What every row of the table had its figures computed from by the last whole computation of
    // the sheet (the engine's own account of it; empty when the rows are not all so computed), and
    // the spread denominator it divided by.
    QByteArray computedFrom;
    double computedRcjhj = 0;
    // The denominators with which each row's spread lines stay as computed (found as they are asked for).
    SpreadRanges spreadRanges;
    // Told by take: the rows read again since (still in the unit), the rows they were children of
    // before and the rows whose lines were read again, by id; everyRow when every row was read again.
    std::vector<qint64> changed;
    bool everyRow = false;
    // The shape of the rows by table row as the last computation found it: each parent's children
    // in sheet order, the rows of level 1 and the rows with a formula (js), in sheet order. Told by
    // take: whether the children still hold (no row came, went, moved or changed its parent); the
    // rows changed may have changed their level or formula.
    QHash<qint64, std::vector<int>> children;
    std::vector<int> levelOne, formulas;
    bool sameChildren = false;
  };

  // The unit as the document keeps it, brought up to date, when it can be. layout: the caller's
  // table before loading (its columns); bg: the sheet column of that layout; rereadAll: reads
  // every row of the unit again into the table held (RowTable::rereadAll).
  static std::optional<Held> take(DocSlot& doc, int unit, int sheet, const RowTable& layout, int bg,
                                  const std::function<bool(RowTable&)>& rereadAll);
  // What is held of the unit, left for take as it stands (not brought up to date): a reading ahead
  // that has ended, never waited for, or what the last whole computation kept; nothing while the
  // reading is under way or when nothing is held of the unit.
  static const Held* held(DocSlot& doc, int unit);
  // What is held of the unit's rows, as held, and also those of a reading ahead whose rows are read
  // while its lines are still being read (the table, its children and the row watch, never the
  // lines). Shared, so that the rows stay as they are while the caller looks at them.
  static std::shared_ptr<const Held> rowsHeld(DocSlot& doc, int unit);
  // Keeps what a recalculation held, once its changes are committed.
  static void keep(DocSlot& doc, int unit, int sheet, Held held);
  // A reading of a unit's rows and lines under way on a thread of its own into `held` (with its
  // watches made before it began): rowsRead tells once the rows and their children are in held
  // (true), or that they never will be (false), the thread leaving them as they are from then on;
  // done tells whether the whole reading succeeded.
  struct Reading {
    std::shared_ptr<Held> held;
    std::shared_future<bool> rowsRead;
    std::future<bool> done;
  };
  // Keeps a reading ahead instead of what is held: the next take waits for it and brings it up to
  // date as it would what a recalculation held (none when it failed).
  static void keepAhead(DocSlot& doc, int unit, int sheet, Reading reading);
  // The children the document keeps for the parents with many of them (calc/kept/keptchildren.h), dropped
  // with the rest of what the engine kept.
  static KeptChildren& children(DocSlot& doc);
  // The lines the unit's last summary added up (calc/summary/summarylines.h), dropped likewise.
  static std::shared_ptr<SummaryLines>& summaryLines(DocSlot& doc);

 private:
  // Holds what the reading ahead read, once it has ended (waited for here); what its connections
  // held goes back to the system at the next take (not in the way of an edit).
  void endReading();

  int unit_ = -1;
  int sheet_ = -1;
  std::shared_ptr<Held> held_;
  bool trimDue_ = false;  // a reading ended: what its connections held is to go back
  KeptChildren children_;
  std::shared_ptr<SummaryLines> summaryLines_;
  // A reading ahead (keepAhead), which alone touches what it reads until it has ended, but for
  // the rows once they are read. Declared last: it is destroyed first, its destructor waiting for
  // the reading to end.
  Reading ahead_;
};

}  // namespace ostrel::calc
