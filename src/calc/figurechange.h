#pragma once
// What the views are told once computed figures are committed: one signal for every command and
// every reading that computed something (calc/operation.h, calc/uptodate.h). The sheets redraw the
// rows named (or every row); the fee pages, the summary page, the lower pane and the status bar
// show what is stored again. No view recomputes or refreshes on its own after a command.

#include "document/docslot.h"
#include "document/gridnumber.h"

#include <QObject>
#include <QStringList>

#include <vector>

namespace ostrel::calc {

struct FigureChange {
  // Rows of the unit in use whose figures were written, by sheet (1 the estimate, 10 the
  // self-procured material sheet); whole: the sheet was computed whole, every row may differ.
  struct Sheet {
    std::vector<qint64> rows;
    bool whole = false;
  };
  Sheet estimate;
  Sheet materials;
  QString statusText;        // the unit in use's total as the status bar shows it, with the notes of
                             // the computation; empty when no total was written

  const Sheet& sheet(int bg) const { return bg == kMaterialSheetGrid ? materials : estimate; }
  // Adds a later change of the same command.
  void add(const FigureChange& later);
};

class FigureSignals : public QObject {
  Q_OBJECT

 signals:
  // The figures of the document changed and are committed.
  void figuresChanged(const ostrel::DocSlot* doc, const ostrel::calc::FigureChange& change);
};

// The signals of the program.
FigureSignals& figureSignals();

// Tells the views of the document; while an operation is open on the document (a reading within a
// command), its commit tells them instead.
void announce(DocSlot& doc, const FigureChange& change);

}  // namespace ostrel::calc
