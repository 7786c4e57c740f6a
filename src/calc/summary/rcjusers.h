#pragma once
// What the summary's lower panel shows for one resource: the estimate rows that use it (反查相关子目),
// directly or inside composites, with their used quantity against the library's; and a machine's
// composition (机械单价计算).

#include "document/docslot.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace ostrel::calc {

// An estimate row using the resource.
struct ResourceUser {
  qint64 id = 0;  // the estimate row
  QString deh, mc, dw;
  QVariant gcl, dj, hj;
  std::optional<double> used;      // quantity of the resource the row consumes (gcl × shl × xs)
  std::optional<double> standard;  // quantity × the library's consumption of its quota, when known
  bool throughComposite = false;
};

// The rows of the unit on both sheets (the estimate, then the self-procured material sheet) using
// the code: direct users first, then the users of composites containing it directly (one level, as
// the summary counts: a composite inside a composite is not followed), each in sheet and row order.
// A direct user whose quota the library lacks has no standard quantity; a row with neither quantity
// is left out.
std::vector<ResourceUser> resourceUsers(const DocSlot& doc, int unit, const QString& code);

// A component of a composite with its project price.
struct CompositionLine {
  QString cjid, mc, dw;
  double sl = 0, scdj = 0;
  double amount = 0;  // sl × scdj
};
std::vector<CompositionLine> composition(const DocSlot& doc, const QString& code);

// A component quantity typed into a machine's composition: stored, then the composites containing
// the component (the machine among them) are repriced from their components. False when the
// quantity is no number.
bool setComponentQuantity(DocSlot& doc, const QString& phid, const QString& cjid, const QString& quantity);

}  // namespace ostrel::calc
