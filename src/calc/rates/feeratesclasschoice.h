#pragma once
// Class-rate lists of fee rows: the rates that apply to each project class, written as options
// separated by "|", each a rate followed by a class name and an optional remark after "["
// (35一类|30二类[山区]|25三类).

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel::calc {

// The options of a list, in order; empty options (a trailing "|") are left out.
QStringList classRateOptions(const QString& list);

// The rate an option stands for, as text: the option before its first "[", trimmed; when that is
// not a number, its leading run of digits and "." ("35一类" gives "35"). Empty when the option does
// not begin with a number.
std::optional<QString> classRateOf(const QString& option);

}  // namespace ostrel::calc
