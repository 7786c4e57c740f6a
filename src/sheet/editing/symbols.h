#pragma once
// The special symbols offered by the symbol picker (工程特殊符号): eighteen subsets of symbols a
// cost engineer types into names and formulas, every one drawn by the program's own font (no
// private-use character, which only a special symbol font would draw): the letter numbering
// (字母编号) offers the circled and bracketed small letters ⓐ … ⓩ and ⒜ … ⒵, 拉丁语扩充B the
// pinyin letters with their tones (ā … ǜ, ü).

#include <QString>
#include <QStringList>

namespace ostrel::sheet {

// The subsets' captions in order ("0 轴线编号" … "17 数字繁体").
const QStringList& symbolSubsets();
// The symbols of a subset (0 to 17), in order; empty for another number.
const QStringList& subsetSymbols(int subset);

}  // namespace ostrel::sheet
