#pragma once
// Composite resources (mixes, category 4, and machine shifts, category 3) in a project: bringing a
// composite's breakdown from the document's library into the project (cjphb, with its components
// in cjb), expanding the mixes of a row into component lines, and saving a composition the user
// edited.

#include "document/docslot.h"

#include <QString>

#include <vector>

namespace ostrel::content {

// Copies the library breakdown of a composite into the project's cjphb when the project has none,
// and gives each component found in the document's material table a project cjb row (a code the
// project has keeps its row). Answers true when the project has a breakdown of the code afterwards.
bool copyBreakdown(DocSlot& doc, const QString& code);

// A component as the component grid shows it.
struct ComponentRow {
  QString cjid, mc, xhgg, dw;
  double dedj = 0, scdj = 0;
  double shl = 0;  // quantity per unit of the composite
};

struct SavedComposite {
  double price = 0;  // market price of the composite, rounded to 2 decimals
  QString code;      // the code the content line carries now
};

// Brings a composite's breakdown into the project (when it is a composite of the library) and
// expands the mixes of the estimate row rowId (the document's current row for interactive callers).
// A code that is no composite anywhere changes nothing.
void addphb(ostrel::DocSlot& doc, const QString& code, qint64 rowId);

// Flag 0 zeroes the mixes' share of the row's component lines, any other flag expands them: every
// component of every mix line (by the project's breakdown of the mix, the library's cjphb when the
// project has none; components that the library's base cjb holds) gets a line, whose consumption is what the row's quota consumes of it in its own right plus
// Σ mix consumption × component quantity, each term rounded to 3 decimals.
void zkphb(ostrel::DocSlot& doc, qint64 rowId, int flag);

// Saves the composition of the content line lineStid (code, name) of row rowId: its market price is
// the sum of quantity × market price of the components; without direct editing of the component
// grid the composite first gets a code of its own for that composition (newcjid), the line takes
// it, and the row's override (cjhlb) is rewritten; then every content line of the code gets the
// price and the project's breakdown of the code is rewritten.
ostrel::content::SavedComposite savephb(ostrel::DocSlot& doc, qint64 rowId, qint64 lineStid, const QString& code,
                                        const QString& name, const std::vector<ostrel::content::ComponentRow>& components,
                                        bool directEditing);

}  // namespace ostrel::content
