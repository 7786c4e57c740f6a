#pragma once
// The content of a quota sub-item: its resource lines (hlb) built from the document's quota library.

#include "document/docslot.h"

#include <QString>

namespace ostrel::content {

// Builds the content lines of sub-item row id from quota deh of the document's library: one line per
// consumption record whose resource the document's material table holds, ordered by category,
// priced at the library's quota price and at the project's market price where the project has the
// code (owner-supplied codes marked "甲供材"); machine and mix breakdowns are brought into the
// project. With option 29 set it adds the balancing lines "rgtz", "cltz", "jxtz" for the
// differences between the quota's published costs and the costed lines (labour, material and
// machinery; at least 0.01) and the management-fee line "glf" unless a line of category 8 is there.
// A row that has content already is left unchanged. Recalculates nothing.
void taode(ostrel::DocSlot& doc, qint64 id, const QString& deh);

}  // namespace ostrel::content
