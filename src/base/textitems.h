#pragma once
// Small text files of the program folder (settings lists, branding, colours): read as UTF-8, or as
// GBK when they are not valid UTF-8, and split into the comma-delimited items the program writes.

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel {

// The whole text of a file; empty when it cannot be read.
std::optional<QString> readTextFile(const QString& path);

// Splits text into items as comma-delimited text output is read back: items end at a comma or a
// line end; blanks around an item are dropped; an item that starts with a double quote runs to the
// closing quote (commas and line ends inside belong to it) and the rest up to the next delimiter is
// dropped; an empty line is one empty item. At most maxItems items are read (all when negative).
QStringList readTextItems(const QString& text, int maxItems = -1);

}  // namespace ostrel
