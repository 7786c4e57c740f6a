#pragma once
// Entries of a cell's drop-down list: an entry of two columns ("1<tab>人工") offers both and puts its
// first column into the cell; an entry without a tab is its own value and caption.

#include <QString>

namespace ostrel {

inline QString comboEntryValue(const QString& entry) { return entry.section(QLatin1Char('\t'), 0, 0); }
inline QString comboEntryCaption(const QString& entry) { return QString(entry).replace(QLatin1Char('\t'), QStringLiteral("  ")); }

}  // namespace ostrel
