#pragma once
// Writes a text document as RTF that word processors open: one RTF paragraph per paragraph of the
// document with its alignment (a paragraph that starts a page after a page break), and runs of
// text with font name, size, bold, italic, underline and colour. Characters outside ASCII are
// written as \uN; font names in the GB18030 code page (\ansicpg936, charset 134). Table cells
// and list items are written as plain paragraphs; pictures are left out.

#include <QByteArray>

class QTextDocument;

namespace ostrel::report {

QByteArray writeRtf(const QTextDocument& doc);

}  // namespace ostrel::report
