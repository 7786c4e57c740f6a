#pragma once
// Applying the choices of the conversion dialog to a sub-item: its content lines (hlb) changed in
// one transaction, the choices kept in hsb, the quota number marked "换", the description written
// into tjb.nr, the name's measured value replaced. Recalculates nothing (the caller does).

#include "content/conversion/conversionrules.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace ostrel::content {

// Asks the value of a "para" item (the prompt is the option's caption); nothing = factor 1.
using ParaQuestion = std::function<std::optional<QString>(const QString& prompt)>;

struct ConversionOutcome {
  bool applied = false;     // the conversion ran (false: refused, nothing changed)
  QString error;            // why it was refused
  bool changed = false;     // choices were stored or the mix was swapped
  QStringList keptLines;    // manual line edits carried over a rebuild from the library ("code name")
};

// The multiple of an auxiliary quota for a quotient (actual − base) / step: rounded to one decimal,
// then to the next whole number away from zero when a fraction remains (2.04 → 2, 2.06 → 3,
// −2.3 → −3).
int auxiliaryMultiple(double quotient);

// Applies the setup's choices to its row. In edit mode the content is first rebuilt from the
// library, keeping the user's manual line edits (added, replaced and re-measured lines) and a
// uniform mix swap. A picked replacement mix that the library lacks is refused before anything
// changes. When the row's mix changed, its name follows: the old mix's grade (or whole name) in it
// becomes the new mix's ("C25混凝土基础" with C30 → "C30混凝土基础"). The row is marked to be
// costed (content/lineprices.h).
ConversionOutcome applyConversion(DocSlot& doc, const ConversionSetup& setup, const ParaQuestion& askPara = {});

}  // namespace ostrel::content
