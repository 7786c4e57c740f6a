#pragma once
// Weighted and merged price files (加权 / 合并): a formula such as "jgk1*1.2+jgk2" names listed price
// files by their position and gives each a weight; the result's price of a code is the weighted
// sum over the files that hold the code, divided by the number of those files. Weighted keeps the
// codes of the first file; merged adds the codes of the later files. The result starts as a copy of
// the first file (its xt row and its auxiliary-material coefficients in jgsy, but none of its
// alternative prices, so that the weighted price is the one applied) and is written beside its
// place before it replaces it.

#include <QString>
#include <QStringList>

#include <vector>

namespace ostrel::library {

struct WeightTerm {
  int item = 0;       // listed file, from 1
  double weight = 1;
  QString weightText; // as typed ("1" when none)
};

struct WeightFormula {
  std::vector<WeightTerm> terms;
  QString refusal;  // a term naming no listed file; empty when the formula can be used
};

// The listed files of a folder: names containing "价" and neither "加权" nor "合并", without
// ".qzjg", in the folder's order.
QStringList weightingFiles(const QString& folder);

// A click on list item k: "jgk" + k appended, unless the formula contains that text already.
QString appendFileToken(const QString& formula, int k);

// Splits the formula at "+"; in a term the weight follows the first "*" (1 when missing or no
// number) and the number after the first "k" names the listed file. Terms without "k" are skipped;
// a term whose number names no listed file (of listed files) refuses the formula.
WeightFormula parseWeightFormula(const QString& formula, int listed);

// The kind word: "合并指导价" (merged) or "加权指导价".
QString weightingKindWord(bool merged);

// The result's path: folder + first term's file name + kind word + ".qzjg".
QString weightingResultPath(const QString& folder, const QString& firstName, bool merged);

// Computes the result into target from the files (paths by listed item, from 1: files[item - 1]).
// Raises store::StoreError when a file cannot be read or the result cannot be written (target
// untouched then).
void weightPriceFiles(const QStringList& files, const WeightFormula& formula, bool merged, const QString& target);

// The question after a result made without an open project: kind word + "价格文件成功！是否打开？".
QString weightingDoneQuestion(bool merged);

}  // namespace ostrel::library
