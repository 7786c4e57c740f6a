#pragma once
// Reads RTF, as word processors save it, into a text document: paragraphs with their alignment,
// space before and after, page breaks (\page, \pagebb), and runs of text with font name, size,
// bold, italic, underline and colour, East Asian characters with their own font, size, bold and
// italic where the associated words after \dbch give them. Characters come as
// \uN (with their fallback skipped) or as bytes in the code page of the run's font charset, else
// of the document (\ansicpg; 936 is read as GB18030). Tables read as one paragraph per cell;
// pictures, objects, headers, footers, footnotes, document information, style sheets, list
// tables and every "{\* ...}" destination are skipped.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace ostrel::report {

// RTF spacing is in twips; a text document's margins are in pixels of 96 dpi.
inline constexpr double kTwipsPerPixel = 15.0;

// Whether the data begin as an RTF file does ("{\rtf").
bool isRtf(const QByteArray& data);

// Replaces the document's content by the RTF's; false with the reason when the data are no RTF.
bool readRtf(const QByteArray& rtf, QTextDocument& doc, QString* error = nullptr);

// The RTF as Qt rich text (HTML); empty when the data are no RTF.
QString rtfToHtml(const QByteArray& rtf);

}  // namespace ostrel::report
