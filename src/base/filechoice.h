#pragma once
// The parts of the program's file dialog that need no screen: its filter text and the check of the
// chosen file's extension.

#include <QString>

namespace ostrel {

// Turns a filter written as "description|patterns|description|patterns|" ("造价文件|*.qzgl|",
// patterns separated by ";") into the dialog's form "造价文件 (*.qzgl)", entries joined by ";;".
QString qtFileFilter(const QString& filter);

// True when the chosen file has one of the two accepted extensions (lower case, without "."): the
// text after the first "." of the file name, lower-cased, cut after its next "." at most twice
// ("a.b.QZGL" gives "qzgl"). A name without "." and an empty extension are never accepted.
bool xzwjAccepts(const QString& path, const QString& ext1, const QString& ext2);

}  // namespace ostrel
