#pragma once
// The value forms of settings rows: item lists ending each item with "\", tab-strip values
// "captions|flags", and choice lists "a|b|".

#include <QString>
#include <QStringList>

namespace ostrel::itemlist {

// "a\b\c\" gives {a, b, c}; a last item without its "\" is kept; "" gives {}.
QStringList parseItems(const QString& text);
QString writeItems(const QStringList& items);

// "a|b|" gives {a, b}; a last item without "|" is kept; "" gives {}.
QStringList parseChoices(const QString& text);
QString writeChoices(const QStringList& items);

// "captions|flags": the two groups of a tab-strip value, each an item list.
struct Groups {
  QStringList first;
  QStringList second;
};
Groups parseGroups(const QString& text);
QString writeGroups(const Groups& groups);

}  // namespace ostrel::itemlist
