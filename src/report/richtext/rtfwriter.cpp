/*
 * Turns a text document into RTF bytes in one pass over its blocks. The body is built first,
 * because writing the character controls is what fills the font and colour lists; the header and
 * both tables are put in front of it afterwards. A list position is the number the body refers to,
 * so entries may be appended but not reordered or removed. Runs are groups with their own full set
 * of controls, so no formatting carries over from one to the next.
 */
#include "report/richtext/rtfwriter.h"

#include "report/richtext/rtfreader.h"

#include <QColor>
#include <QList>
#include <QStringEncoder>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <cmath>
#include <cstdint>

namespace ostrel::report {

namespace {

constexpr double kFallbackPoints = 12.0;

// Text escaped for RTF: the three special characters, tabs and line breaks as control words,
// everything outside printable ASCII as \uN (a signed 16-bit number) with "?" for readers that
// do not know it.
void appendText(QByteArray& out, const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += static_cast<char>(u);
    } else if (u == '\t') {
      // The space ends the control word and is not shown; without it a following letter would be
      // read as part of the word.
      out += "\\tab ";
    } else if (c == QChar::LineSeparator) {
      out += "\\line ";
    } else if (u == 0x00A0) {
      out += "\\~";
    } else if (c == QChar::ObjectReplacementCharacter) {
      // pictures are not written
    } else if (u >= 0x20 && u < 0x7F) {
      out += static_cast<char>(u);
    } else if (u >= 0x20) {
      out += "\\u" + QByteArray::number(static_cast<int>(static_cast<int16_t>(u))) + '?';
    }
  }
}

// A font name in the GB18030 code page, non-ASCII bytes as \'hh.
QByteArray fontName(const QString& name) {
  QStringEncoder encoder("GB18030");
  const QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(name)) : name.toLatin1();
  QByteArray out;
  for (const char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    // A semicolon ends a font table entry, so one inside a name is escaped too. The test goes byte
    // by byte because the second byte of a GB18030 character can itself be a backslash or a brace.
    if (u < 0x20 || u >= 0x7F || b == '\\' || b == '{' || b == '}' || b == ';') {
      out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
    } else {
      out += b;
    }
  }
  return out;
}

class Writer {
 public:
  explicit Writer(const QTextDocument& doc) : doc_(doc) {
    const QFont base = doc.defaultFont();
    defaultFamily_ = base.family();
    // pointSizeF() is -1 for a font whose size was set in pixels.
    defaultPoints_ = base.pointSizeF() > 0 ? base.pointSizeF() : kFallbackPoints;
  }

  QByteArray write() {
    QByteArray body;
    bool first = true;
    for (QTextBlock block = doc_.begin(); block.isValid(); block = block.next()) {
      const QTextBlockFormat bf = block.blockFormat();
      // \par separates paragraphs, so no empty one trails the last. A page break asked for by the
      // first block is not written.
      if (!first) {
        body += "\\par\n";
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) body += "\\page\n";
      }
      first = false;
      body += "\\pard\\plain" + alignment(bf.alignment());
      // A margin of 10 pixels gives 150 twips. Zero needs no word, as \pard has reset the spacing.
      if (bf.topMargin() > 0) body += "\\sb" + QByteArray::number(qRound(bf.topMargin() * kTwipsPerPixel));
      if (bf.bottomMargin() > 0) body += "\\sa" + QByteArray::number(qRound(bf.bottomMargin() * kTwipsPerPixel));
      body += charControls(block.charFormat());
      body += ' ';
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        body += "{\\plain";  // the run's own format, not the paragraph mark's
        body += charControls(fragment.charFormat());
        body += ' ';
        appendText(body, fragment.text());
        body += '}';
      }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
      out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 " + fontName(fonts_[i]) + ";}";
    }
    // \deff0 refers to entry 0, so the table must have one even if no font was registered.
    if (fonts_.isEmpty()) out += "{\\f0\\fnil\\fcharset134 " + fontName(defaultFamily_) + ";}";
    out += "}\n{\\colortbl;";
    for (const QColor& c : colours_) {
      out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
             QByteArray::number(c.blue()) + ';';
    }
    out += "}\n";
    out += body;
    out += "\n}\n";
    return out;
  }

 private:
  static QByteArray alignment(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return "\\qc";
    if (a & Qt::AlignRight) return "\\qr";
    if (a & Qt::AlignJustify) return "\\qj";
    return "\\ql";
  }

  int fontIndex(const QString& family) {
    qsizetype i = fonts_.indexOf(family);
    if (i < 0) {
      fonts_.append(family);
      i = fonts_.size() - 1;
    }
    return static_cast<int>(i);
  }

  int colourIndex(const QColor& colour) {
    qsizetype i = colours_.indexOf(colour);
    if (i < 0) {
      colours_.append(colour);
      i = colours_.size() - 1;
    }
    return static_cast<int>(i) + 1;  // entry 0 is the automatic colour
  }

  QByteArray charControls(const QTextCharFormat& f) {
    const QStringList families = f.fontFamilies().toStringList();
    const QString family = families.isEmpty() || families.first().isEmpty() ? defaultFamily_ : families.first();
    const double points = f.fontPointSize() > 0 ? f.fontPointSize() : defaultPoints_;
    // \fs counts half points: 10.5 points are written as \fs21.
    QByteArray out = "\\f" + QByteArray::number(fontIndex(family)) + "\\fs" +
                     QByteArray::number(static_cast<int>(std::lround(points * 2)));
    if (f.fontWeight() >= QFont::Bold) out += "\\b";
    if (f.fontItalic()) out += "\\i";
    if (f.fontUnderline()) out += "\\ul";
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
      // QColor's equality also compares the colour model, so without toRgb() one colour could take
      // several entries.
      out += "\\cf" + QByteArray::number(colourIndex(f.foreground().color().toRgb()));
    }
    return out;
  }

  const QTextDocument& doc_;
  QString defaultFamily_;
  double defaultPoints_;
  QStringList fonts_;
  QList<QColor> colours_;
};

}  // namespace

QByteArray writeRtf(const QTextDocument& doc) { return Writer(doc).write(); }

}  // namespace ostrel::report
