#pragma once
// Texts with references, as memo boxes and expression columns hold them: "[#name#]" shows a
// parameter, a field or a page number, "[#name:0.00#]" in that display format, and
// "[#Sum(field)#]" the sum of a field (over the page in page headers and footers, over the
// whole report elsewhere). The page numbers are "[#PageNumber#]" and "[#PageCount#]", the date
// of printing "[#Date#]" (as 2026年3月5日).

#include <QList>
#include <QString>

namespace ostrel::report {

inline const QString kPageNumber = QStringLiteral("PageNumber");
inline const QString kPageCount = QStringLiteral("PageCount");
inline const QString kPrintDate = QStringLiteral("Date");

struct MemoPart {
  enum Kind { Literal, Reference, Sum };
  Kind kind = Literal;
  QString text;    // the literal text, or the name referred to
  QString format;  // display format given after ":" (references and sums)
};

// The text split into literal parts and references. An unclosed "[#" is literal text.
QList<MemoPart> parseMemo(const QString& text);

}  // namespace ostrel::report
