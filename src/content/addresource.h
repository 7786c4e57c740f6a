#pragma once
// Adding a resource to a sub-item's content or putting it in place of a content line (增加/替换), as
// the material picker and the user supplementary materials window do it.

#include "document/docslot.h"
#include "library/materials/materialpick.h"

#include <QString>

namespace ostrel::content {

struct AddedResource {
  bool changed = false;  // the content was changed and its row marked to be costed
  QString message;       // the refusal to show when it was not
};

// The refusal for a code the sub-item already has.
QString duplicateResourceMessage(const QString& code);

// content::addrcj: mode 1 adds the picked resource to the content of sub-item rowId as a new line
// (consumption 1, note "增加"); any other mode overwrites the content line whose code is currentCode
// (a code the project prices already (cjb) takes the project's market price, not the picked one)
// (the content grid's current line) and keeps its consumption and coefficient (note "替换:" + that
// code). A note already filled stays. A code the sub-item has already is refused with
// duplicateResourceMessage unless it replaces its own line. A mix first zeroes the components of
// the present mixes; then the resource's breakdown is brought in and the row's mixes expanded
// (addphb). Finally the row of sheet `sheet` is marked to be costed with the rows above it
// (content/lineprices.h). A material marked intoPriceList is also stored in the project's cjb with
// the picked values (storeInProject). All of it is one transaction.
ostrel::content::AddedResource addrcj(ostrel::DocSlot& doc, int mode, qint64 rowId, const QString& currentCode,
                                      const ostrel::library::PickedMaterial& picked, int sheet = 1);

}  // namespace ostrel::content
