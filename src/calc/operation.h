#pragma once
// The one write path of a unit project's figures. A command that changes what figures are computed
// from opens an Operation on the stack, writes its input through core code (which marks what the
// input makes stale, calc/staleness.h) and commits the operation: in the one store transaction the
// operation holds, the stale figures of the unit in use and of every other unit the command reached
// are brought up to date (calc/uptodate.h) and what stays stale (an entry left to be finished) is
// stored with the project; after the commit the views are
// told once what changed (calc/figurechange.h). An operation left without its commit (an error
// raised, the user's cancel) rolls every write back and leaves the staleness as it was, so a
// command changes the project whole or not at all, and a crash at any moment leaves it as before
// or as after the command.
//
// Opened while another operation of the document is open, an operation is a part of that one: a
// savepoint whose commit computes nothing, the outer commit computing and telling for both.

#include "calc/figurechange.h"
#include "calc/uptodate.h"
#include "store/database.h"

#include <optional>

namespace ostrel::calc {

class Operation {
 public:
  // Begins the command's transaction on the document's project; raises store::StoreError when the
  // project is not open.
  explicit Operation(DocSlot& doc);
  ~Operation();
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  struct Commit {
    bool everyUnit = false;    // every unit's stale figures, summaries too with withSummary
    bool withSummary = false;  // the summary's rows too (a page or report about to read them)
    Progress progress;         // the engine's progress on the unit in use
    UnitsWatch keepRunning;    // false stops the computation: the whole command is rolled back
    // Only the input and what it made stale are stored, the figures computed by the next reading
    // (an entry typed key by key, whose figures follow once it is finished).
    bool leaveStale = false;
  };
  // Brings the figures up to date, stores what stays stale, commits and tells the views. A failure
  // raises store::StoreError with everything rolled back; a stop by the watch rolls everything back
  // too (then the result is cancelled). A part of an outer operation only releases its savepoint.
  UpToDateResult commit(const Commit& how);
  UpToDateResult commit() { return commit(Commit{}); }

  // A reading within the command computed figures: the views are told with the command's commit.
  void defer(const FigureChange& change);

 private:
  void rollBack();

  DocSlot& doc_;
  Operation* outer_;
  std::optional<store::Transaction> tx_;
  std::map<int, unsigned> staleBefore_;
  std::vector<StaleRow> rowsBefore_;
  FigureChange deferred_;
  bool anyDeferred_ = false;
  bool computed_ = false;  // figures were computed within the operation
};

}  // namespace ostrel::calc
