#pragma once
// The status-bar library box: which window a library chosen there goes to.

#include <QString>

#include <array>

namespace ostrel {

// What the box acts on when a library is chosen.
enum class LibraryTarget { Nothing, Document, QuotaWindow, BillWindow, PriceWindow };

struct LibraryBoxContext {
  int dqk = 0;                     // active-window kind (0 and 4: document window)
  bool documentCurrent = false;
  QString documentLibrary;         // path of the current document's library connection
  std::array<QString, 4> windowTag;  // library shown by the library window of kind 1..3
};

// The target for library name (path: its .gde file; empty or missing = nothing happens): the
// current document unless it already has exactly that file open, or the active library window
// unless it already shows it.
LibraryTarget libraryBoxTarget(const LibraryBoxContext& context, const QString& name, const QString& path);

}  // namespace ostrel
