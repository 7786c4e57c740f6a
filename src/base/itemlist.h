#pragma once
// The value forms of settings rows: item lists ending each item with "\", tab-strip values
// "captions|flags", and choice lists "a|b|"; and the truth values of tab-strip flags.

#include <QString>
#include <QStringList>

#include <optional>

namespace ostrel::itemlist {

// "a\b\c\" gives {a, b, c}; empty items keep their place ("a\\b\" gives {a, "", b}); a last item
// without its "\" is kept; "" gives {}.
QStringList parseItems(const QString& text);
// Each item followed by "\".
QString writeItems(const QStringList& items);

// "a|b|" gives {a, b}; a last item without "|" is kept; "" gives {}. The first item is the current
// choice, the others the offered ones.
QStringList parseChoices(const QString& text);
QString writeChoices(const QStringList& items);

// "captions|flags": the two groups of a tab-strip value, each an item list. A value without "|"
// has only the first group.
struct Groups {
  QStringList first;
  QStringList second;
};
Groups parseGroups(const QString& text);
QString writeGroups(const Groups& groups);

// A flag text as a truth value: "True" and "False" (any case), or a number, true when it is not 0
// ("-1" true, "0" false). Blanks around are allowed. Any other text is no truth value.
std::optional<bool> parseTruth(const QString& text);
// "True" or "False", the form flags are written in.
QString truthText(bool value);

}  // namespace ostrel::itemlist
