#pragma once
// The open documents of the program: the four document slots, the current-document values and the
// program-wide values they share. The application state builds on it; document code takes it.

#include "document/docslot.h"
#include "document/files/workcopies.h"

#include <functional>

namespace ostrel {

struct Documents : ProgramValues {
  Documents() {
    for (DocSlot& s : docslots) s.program = this;
  }
  Documents(const Documents&) = delete;
  Documents& operator=(const Documents&) = delete;

  std::array<DocSlot, kSlotCount> docslots;  // ("slots" is a Qt keyword)
  store::Database importdb;   // another project file opened as an import source
  WorkCopies workcopies;      // working copies made by this process

  // Current-document state.
  std::optional<int> dqgc;    // slot of the current document; empty when none
  std::optional<int> gcs;     // open-document counter
  int dqbg = 1;               // current sheet: 1 estimate, 10 self-procured materials
  int dqgrid = 0;             // active grid of the current document window
  qint64 dqid = 0;            // tjb.id of the current estimate row
  int dqk = 0;                // active window kind: 0 document, 1 quota lib, 2 bill-rule lib, 3 price lib

  // Quantity lines copied in a lower pane: the working copy of the document they were copied from
  // (empty: nothing copied; a file, so that a slot reused by another document pastes nothing) and
  // the tjb.id of their row.
  QString fzgc;
  qint64 fzid = 0;

  quint64 activations = 0;    // activation counter behind DocSlot::activated

  QString sgdw, bzr;          // default contractor and compiler for new projects
  int backupsKept = 10;       // backups of "close without saving" kept per project

  // Binds a document to the quota library its project names (dekmc) while the document is set up;
  // answers the refusal message, empty when bound or when there is no such library. The application
  // provides it; without it documents are set up without their library.
  std::function<QString(DocSlot&)> bindLibrary;

  DocSlot* current() { return dqgc ? &docslots[static_cast<size_t>(*dqgc)] : nullptr; }
  DocSlot& slot(int s) { return docslots.at(static_cast<size_t>(s)); }
};

}  // namespace ostrel
