#pragma once
// 补充为定额或材料: a sub-item composed in a project kept in the document's quota library as a
// supplementary quota with its consumption, or a content line kept as a supplementary material,
// so that other projects can take them. An entry of the same number is replaced only under a
// maintenance login whose mode may delete it. Each save is one transaction on the library.

#include "document/docslot.h"
#include "library/maintenance.h"

#include <QString>

#include <optional>

namespace ostrel::sheet {

// The material of a content line (grid columns 0 to 5).
struct ContentLine {
  QString cjid, mc, xhgg, dw;
  double dedj = 0, scdj = 0;
};

// Whether the document's quota table (detable) or material table (cjtable) has an entry of that code.
bool libraryHasQuota(const DocSlot& doc, const QString& deh);
bool libraryHasMaterial(const DocSlot& doc, const QString& cjid);

// Why an existing entry may not be replaced in that mode; empty when it may. Browse (no login)
// never may; system maintenance always; user maintenance only quotas whose number begins with
// "B", and only materials no quota or composite uses.
QString quotaReplaceRefusal(const QString& deh, library::MaintenanceMode mode);
QString materialReplaceRefusal(const DocSlot& doc, const QString& cjid, library::MaintenanceMode mode);

// Saves the sheet row `id` (number deh) as a quota of the supplementary quota chapter: name, unit,
// quota-price labour, material and machinery costs and the management fee (in the column of the
// project class) from the row, and one consumption line per resource line of the row, consumption
// = shl × xs, so that the saved quota gives the row's figures again. Lines the engine makes
// (management fee, adjustments, placeholders) and the mix lines (their components are saved with
// the mix shares included) are not saved. An existing quota of that number is replaced.
void saveSupplementaryQuota(const DocSlot& doc, qint64 id, const QString& deh);

// Saves a content line as a material of the supplementary material chapter in the document's
// material table (cjtable, where the check looked); the category is that of the project's line of
// that code (2 when none). An existing material of that code is replaced.
void saveSupplementaryMaterial(const DocSlot& doc, const ContentLine& line);

}  // namespace ostrel::sheet
