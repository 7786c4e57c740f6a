#pragma once
// The special symbols offered by the symbol picker (工程特殊符号): eighteen subsets of symbols a
// cost engineer types into names and formulas. The symbol font of the original installation drew
// private-use characters (U+E029 to U+E12F) as engineering symbols; no font here draws them, so
// they are not offered.

#include <QString>
#include <QStringList>

namespace ostrel::sheet {

// The subsets' captions in order ("0 轴线编号" … "17 数字繁体").
const QStringList& symbolSubsets();
// The symbols of a subset (0 to 17), in order; empty for another number.
const QStringList& subsetSymbols(int subset);

}  // namespace ostrel::sheet
