#pragma once
// Numbering of supplementary entries of a library: quotas "BC-" + number, materials "BCL" + number.

#include <QString>

#include <functional>

namespace ostrel::library {

// The code after the last one of a series (prefix + zero-padded number): a last code of
// prefix + 3 characters continues with 3 digits, of prefix + 4 characters with 4 digits, and a
// number that outgrows its width is written in full (BC-999, BC-1000, BC-1001). No last code, a
// last code of another length or one whose number cannot be read starts at prefix + "001". A code
// the series already holds (taken) is never answered: numbering goes on past it.
QString nextSupplementaryCode(const QString& prefix, const QString& lastCode,
                              const std::function<bool(const QString&)>& taken);

}  // namespace ostrel::library
