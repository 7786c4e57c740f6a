#pragma once
// Derived material codes: a material whose price or name changes inside one project gets a code of
// its own (base + "." + n), so that the other lines that carry the old code keep their price.

#include "document/docslot.h"

#include <QString>

namespace ostrel::content {

// The code for a material of that name and market price, given its present code:
// 1. the code of the first content line of the project with the same name and price, when the
//    names match exactly and that code is a derived one (contains ".");
// 2. the code itself, when it is no derived code and exactly one content line carries it;
// 3. otherwise a new code base + "." + n, base being the code up to its first "." and n one more
//    than the largest n in use. A new code is never one the project (content lines, price list,
//    breakdowns, overrides, summary) or the document's library material table already has.
// Changes nothing; the caller writes the code.
QString newcjid(ostrel::DocSlot& doc, const QString& code, const QString& name, double price);

}  // namespace ostrel::content
