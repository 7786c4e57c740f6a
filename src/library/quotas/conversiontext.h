#pragma once
// The content (hsnr) of a quota's conversion information rows (hsxx), read and written as text:
// - a project condition (kinds 1 and 17): its caption on the first line followed directly by the
//   coefficient settings "djxs=", "rgxs=", "clxs=", "jxxs=" (unit price, labour, material,
//   machinery) with a value each, then one resource line per further line, code + "||" + value (a
//   value with "*" a coefficient on that resource's consumption, any other a quantity);
// - a mix ratio (kind 2): "|" + the mix-ratio number;
// - a step distance (kind 4): base quantity, "S>" + base quantity, step and the DEB.id of the quota
//   added per step, one per line.
// Keys are read without regard to case and written in lower case. A coefficient's value is the
// number that follows its "=", up to the next key or the line end; an absent key or a value of 0
// means 1. Values are written with two decimals ("0.00").

#include <QString>
#include <QStringList>

#include <array>

namespace ostrel::library {

// Conversion information kinds (hsxx.hslb).
constexpr int kConditionKind = 1, kConditionKind2 = 17, kMixKind = 2, kStepKind = 4;

struct ConditionContent {
  QString caption;
  std::array<double, 4> coefficients{1, 1, 1, 1};  // djxs, rgxs, clxs, jxxs
  QStringList lines;                               // resource lines "code||value"
};

// The four coefficient keys in the order they are written.
const std::array<QString, 4>& coefficientKeys();

// A condition's content as the tab shows it: the caption is the first line's text before the first
// key; resource lines are the lines holding "||" with a code before it (lower-cased, as they are
// read for conversion).
ConditionContent readCondition(const QString& hsnr);
// Caption, the coefficients that differ from 1, then each resource line on a line of its own (CR LF).
QString writeCondition(const ConditionContent& content);

// The mix-ratio number: the text after the first "|" (the whole text when it holds none), up to a
// further "|".
QString readMixNumber(const QString& hsnr);
QString writeMixNumber(const QString& number);

struct StepContent {
  QString base;        // base quantity (基本量); empty when none is given
  QString step;        // step (步距)
  qint64 mergeId = 0;  // DEB.id of the quota added per step; 0 when none
};
// The base quantity is line 1 when it is a number, else the number between "<=" and the next "|".
StepContent readStep(const QString& hsnr);
QString writeStep(const StepContent& content);

}  // namespace ostrel::library
