#include "report/richtext/rtfreader.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace ostrel::report {

namespace {

constexpr int kDefaultHalfPoints = 24;  // 12 pt, the size of text without \fs
constexpr int kMaxWordLength = 32;

// Code pages of the font charsets (\fcharsetN); 0 stands for the document's own.
int charsetCodePage(int charset) {
  switch (charset) {
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    default:
      return 0;  // ANSI and default charsets: the document's code page; symbol fonts alike
  }
}

QByteArray codecName(int codePage) {
  switch (codePage) {
    case 936:
    case 54936:
      return "GB18030";
    case 950:
      return "Big5";
    case 932:
      return "Shift_JIS";
    case 949:
      return "windows-949";
    case 65001:
      return "UTF-8";
    case 10000:
      return "macintosh";
    case 437:
      return "IBM437";
    case 850:
      return "IBM850";
    case 874:
      return "windows-874";
    default:
      if (codePage >= 1250 && codePage <= 1258) return "windows-" + QByteArray::number(codePage);
      return "windows-1252";
  }
}

QString decode(const QByteArray& bytes, int codePage) {
  QStringDecoder decoder(codecName(codePage).constData());
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  return decoder.decode(bytes);
}

// Destinations whose text is not part of the document.
const QSet<QByteArray>& skippedDestinations() {
  static const QSet<QByteArray> words = {
      "info",      "stylesheet", "pict",       "object",    "header",     "headerl",   "headerr",
      "headerf",   "footer",     "footerl",    "footerr",   "footerf",    "footnote",  "annotation",
      "atnauthor", "atnid",      "xe",         "tc",        "txe",        "rxe",       "filetbl",
      "listtable", "listoverridetable",        "revtbl",    "rsidtbl",    "ftnsep",    "ftnsepc",
      "ftncn",     "aftnsep",    "aftnsepc",   "aftncn",    "template",   "nonshppict", "shp",
      "bkmkstart", "bkmkend",    "fldinst",    "datafield", "themedata",  "colorschememapping",
      "latentstyles", "datastore", "xmlnstbl", "generator", "userprops",  "docvar",    "pn",
      "mmathPr",   "pgdsctbl",   "private",    "objdata",   "blipuid",
  };
  return words;
}

enum class Destination { Text, FontTable, ColorTable, Skip };

// Word processors give East Asian characters a font, size, bold and italic of their own: after
// \dbch the associated words \af, \afs, \ab and \ai set them (LibreOffice writes
// "\dbch\afs52\ab\af7"); -1 stands for "as the other characters".
struct EastState {
  int font = -1;
  int halfPoints = -1;
  int bold = -1;
  int italic = -1;
};

struct CharState {
  int font = -1;  // index in the font table; -1: the document's default font
  int halfPoints = kDefaultHalfPoints;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int color = 0;  // index in the colour table; 0: automatic
  EastState east;
  bool eastWords = false;  // the associated words go to the East Asian characters (after \dbch)
};

// Characters that take the East Asian properties: CJK scripts, their punctuation and full-width
// forms.
bool isEastAsian(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
         (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF) || c.isSurrogate();
}

// Punctuation and symbols that belong to no script (quotes, dashes, ≥, ℃, ①): a word processor
// sets them in the format of the text around them, so inside a Chinese run they take its East Asian
// font and size.
bool isNeutral(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x2000 && u <= 0x2BFF) || u == 0x00A7 || u == 0x00B0 || u == 0x00B1 || u == 0x00B7 || u == 0x00D7 || u == 0x00F7;
}

struct GroupState {
  CharState chars;
  Qt::Alignment align = Qt::AlignLeft;
  int spaceBefore = 0;  // twips
  int spaceAfter = 0;   // twips
  bool pageBreakBefore = false;  // \pagebb
  int uc = 1;  // fallback characters after \uN
  Destination destination = Destination::Text;
};

struct FontEntry {
  QString name;
  int codePage = 0;  // 0: the document's
};

class Reader {
 public:
  Reader(const QByteArray& data, QTextDocument& doc) : data_(data), cursor_(&doc) {}

  void run() {
    while (pos_ < data_.size()) {
      const char c = data_[pos_];
      if (c == '{') {
        ++pos_;
        flushRun();
        skip_ = 0;
        stack_.append(state_);
      } else if (c == '}') {
        ++pos_;
        flushRun();
        skip_ = 0;
        if (state_.destination == Destination::FontTable) commitFont();
        if (stack_.isEmpty()) break;  // the end of the document
        state_ = stack_.takeLast();
      } else if (c == '\\') {
        ++pos_;
        control();
      } else {
        ++pos_;
        if (c != '\r' && c != '\n') byte(c, false);
      }
    }
    flushRun();
    finishBlock();
  }

 private:
  void control() {
    if (pos_ >= data_.size()) return;
    const char c = data_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c))) {
      QByteArray word;
      while (pos_ < data_.size() && std::isalpha(static_cast<unsigned char>(data_[pos_])) && word.size() < kMaxWordLength) {
        word += data_[pos_++];
      }
      bool hasParam = false;
      bool negative = false;
      long long param = 0;
      if (pos_ < data_.size() && data_[pos_] == '-') {
        negative = true;
        ++pos_;
      }
      while (pos_ < data_.size() && std::isdigit(static_cast<unsigned char>(data_[pos_]))) {
        hasParam = true;
        if (param < 1000000000) param = param * 10 + (data_[pos_] - '0');
        ++pos_;
      }
      if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
      controlWord(word, hasParam, static_cast<int>(negative ? -param : param));
      return;
    }
    ++pos_;
    switch (c) {
      case '\'': {
        const QByteArray hex = data_.mid(pos_, 2);
        pos_ += hex.size();
        bool ok = false;
        const int value = hex.toInt(&ok, 16);
        if (ok) byte(static_cast<char>(value), true);
        break;
      }
      case '\\':
      case '{':
      case '}':
        byte(c, false);
        break;
      case '\r':
      case '\n':
        controlWord("par", false, 0);
        break;
      case '*':
        flushRun();
        state_.destination = Destination::Skip;
        break;
      case '~':
        character(QChar(0x00A0));
        break;
      case '_':
        character(QChar(0x2011));
        break;
      default:  // \- optional hyphen, \| \: and the like
        break;
    }
  }

  void controlWord(const QByteArray& word, bool hasParam, int param) {
    if (word == "bin") {  // binary data: skipped in every destination
      flushRun();
      pos_ += std::max(0, param);
      return;
    }
    if (word == "u") {
      unicode(param);
      return;
    }
    if (skip_ > 0) {  // a control word standing as the fallback of \uN
      --skip_;
      return;
    }
    flushRun();
    if (word == "ansicpg") {
      codePage_ = param;
      return;
    }
    if (word == "mac" || word == "pc" || word == "pca") {
      codePage_ = word == "mac" ? 10000 : word == "pc" ? 437 : 850;
      return;
    }
    if (word == "deff") {
      defaultFont_ = param;
      return;
    }
    if (word == "uc") {
      state_.uc = std::max(0, param);
      return;
    }
    switch (state_.destination) {
      case Destination::Skip:
        return;
      case Destination::FontTable:
        fontTableWord(word, param);
        return;
      case Destination::ColorTable:
        if (word == "red") red_ = param;
        if (word == "green") green_ = param;
        if (word == "blue") blue_ = param;
        colourGiven_ = colourGiven_ || word == "red" || word == "green" || word == "blue";
        return;
      case Destination::Text:
        break;
    }
    if (word == "fonttbl") {
      state_.destination = Destination::FontTable;
    } else if (word == "colortbl") {
      state_.destination = Destination::ColorTable;
    } else if (skippedDestinations().contains(word)) {
      state_.destination = Destination::Skip;
    } else if (word == "par" || word == "sect" || word == "cell" || word == "nestcell") {
      endParagraph();
    } else if (word == "page") {
      // A break at the start of a paragraph moves it to a new page; elsewhere it ends the
      // paragraph and the next one starts the page.
      if (cursor_.block().length() > 1) {
        endParagraph();
      }
      breakBefore_ = true;
    } else if (word == "line") {
      character(QChar::LineSeparator);
    } else if (word == "tab") {
      character(QLatin1Char('\t'));
    } else if (word == "pard") {
      state_.align = Qt::AlignLeft;
      state_.spaceBefore = 0;
      state_.spaceAfter = 0;
      state_.pageBreakBefore = false;
    } else if (word == "pagebb") {
      state_.pageBreakBefore = !hasParam || param != 0;
    } else if (word == "dbch" || word == "loch" || word == "hich" || word == "rtlch" || word == "ltrch") {
      state_.chars.eastWords = word == "dbch";
    } else if (word == "af" || word == "afs" || word == "ab" || word == "ai") {
      if (!state_.chars.eastWords) return;  // the associated font of right-to-left or high-ANSI text
      EastState& east = state_.chars.east;
      if (word == "af") east.font = param;
      if (word == "afs" && param > 0) east.halfPoints = param;
      if (word == "ab") east.bold = !hasParam || param != 0;
      if (word == "ai") east.italic = !hasParam || param != 0;
    } else if (word == "sb") {
      state_.spaceBefore = qMax(0, param);
    } else if (word == "sa") {
      state_.spaceAfter = qMax(0, param);
    } else if (word == "ql") {
      state_.align = Qt::AlignLeft;
    } else if (word == "qc") {
      state_.align = Qt::AlignHCenter;
    } else if (word == "qr") {
      state_.align = Qt::AlignRight;
    } else if (word == "qj" || word == "qd") {
      state_.align = Qt::AlignJustify;
    } else if (word == "plain") {
      state_.chars = CharState();
    } else if (word == "f") {
      state_.chars.font = param;
    } else if (word == "fs") {
      if (param > 0) state_.chars.halfPoints = param;
    } else if (word == "b") {
      state_.chars.bold = !hasParam || param != 0;
    } else if (word == "i") {
      state_.chars.italic = !hasParam || param != 0;
    } else if (word == "ulnone") {
      state_.chars.underline = false;
    } else if (word.startsWith("ul") && word != "ulc") {
      state_.chars.underline = !hasParam || param != 0;
    } else if (word == "cf") {
      state_.chars.color = param;
    } else if (word == "emdash") {
      character(QChar(0x2014));
    } else if (word == "endash") {
      character(QChar(0x2013));
    } else if (word == "lquote") {
      character(QChar(0x2018));
    } else if (word == "rquote") {
      character(QChar(0x2019));
    } else if (word == "ldblquote") {
      character(QChar(0x201C));
    } else if (word == "rdblquote") {
      character(QChar(0x201D));
    } else if (word == "bullet") {
      character(QChar(0x2022));
    } else if (word == "emspace" || word == "enspace" || word == "qmspace") {
      character(QLatin1Char(' '));
    }
  }

  void fontTableWord(const QByteArray& word, int param) {
    if (word == "f") {
      commitFont();
      fontIndex_ = param;
    } else if (word == "fcharset") {
      font_.codePage = charsetCodePage(param);
    } else if (word == "cpg") {
      font_.codePage = param;
    }
  }

  // A byte of text: \'hh (hex) or as written.
  void byte(char c, bool hex) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    switch (state_.destination) {
      case Destination::Text:
        bytes_ += c;
        break;
      case Destination::FontTable:
        if (c == ';' && !hex) {
          commitFont();
        } else {
          fontBytes_ += c;
        }
        break;
      case Destination::ColorTable:
        if (c == ';' && !hex) {
          colours_.append(colourGiven_ ? QColor(red_, green_, blue_) : QColor());
          red_ = green_ = blue_ = 0;
          colourGiven_ = false;
        }
        break;
      case Destination::Skip:
        break;
    }
  }

  void unicode(int param) {
    const QChar c(static_cast<char16_t>(param < 0 ? param + 65536 : param));
    if (state_.destination == Destination::FontTable) {
      fontName_ += decode(fontBytes_, fontCodePage());
      fontBytes_.clear();
      fontName_ += c;
    } else if (state_.destination == Destination::Text) {
      character(c);
    }
    skip_ = state_.uc;
  }

  void character(QChar c) {
    if (state_.destination != Destination::Text) return;
    decodeBytes();
    text_ += c;
  }

  int fontCodePage() const { return font_.codePage != 0 ? font_.codePage : codePage_; }

  void commitFont() {
    fontName_ += decode(fontBytes_, fontCodePage());
    fontBytes_.clear();
    if (fontIndex_ >= 0) {
      font_.name = fontName_.trimmed();
      fonts_.insert(fontIndex_, font_);
    }
    fontIndex_ = -1;
    font_ = FontEntry();
    fontName_.clear();
  }

  const FontEntry* fontEntry(int index) const {
    const auto it = fonts_.constFind(index >= 0 ? index : defaultFont_);
    return it == fonts_.constEnd() ? nullptr : &it.value();
  }
  const FontEntry* currentFont() const { return fontEntry(state_.chars.font); }

  void decodeBytes() {
    if (bytes_.isEmpty()) return;
    const FontEntry* font = currentFont();
    text_ += decode(bytes_, font && font->codePage != 0 ? font->codePage : codePage_);
    bytes_.clear();
  }

  // The format of the run's characters; east: of its East Asian ones.
  QTextCharFormat charFormat(bool east = false) const {
    const CharState& c = state_.chars;
    const EastState none;
    const EastState& e = east ? c.east : none;
    QTextCharFormat f;
    if (const FontEntry* font = fontEntry(e.font >= 0 ? e.font : c.font); font && !font->name.isEmpty()) f.setFontFamilies({font->name});
    f.setFontPointSize((e.halfPoints > 0 ? e.halfPoints : c.halfPoints) / 2.0);
    f.setFontWeight((e.bold >= 0 ? e.bold != 0 : c.bold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(e.italic >= 0 ? e.italic != 0 : c.italic);
    f.setFontUnderline(state_.chars.underline);
    const int colour = state_.chars.color;
    if (colour > 0 && colour < colours_.size() && colours_[colour].isValid()) f.setForeground(colours_[colour]);
    return f;
  }

  // Puts the text read so far into the document, in the format it was read with.
  void flushRun() {
    if (state_.destination != Destination::Text) {
      bytes_.clear();
      return;
    }
    decodeBytes();
    if (text_.isEmpty()) return;
    // Pieces of East Asian and of other characters, each in its format; a neutral character goes
    // with the character before it (at the start, with the first one after it that has a script).
    std::vector<bool> east(size_t(text_.size()));
    std::optional<bool> previous;
    for (qsizetype i = 0; i < text_.size(); ++i) {
      if (!isNeutral(text_[i])) previous = isEastAsian(text_[i]);
      east[size_t(i)] = previous.value_or(false);
    }
    if (const auto first = std::find_if(text_.cbegin(), text_.cend(), [](QChar c) { return !isNeutral(c); }); first != text_.cend()) {
      for (qsizetype i = 0; i < text_.size() && isNeutral(text_[i]); ++i) east[size_t(i)] = isEastAsian(*first);
    }
    qsizetype start = 0;
    for (qsizetype i = 1; i <= text_.size(); ++i) {
      if (i < text_.size() && east[size_t(i)] == east[size_t(start)]) continue;
      cursor_.insertText(text_.mid(start, i - start), charFormat(east[size_t(start)]));
      start = i;
    }
    text_.clear();
  }

  void finishBlock() {
    QTextBlockFormat f = cursor_.blockFormat();
    f.setAlignment(state_.align);
    f.setTopMargin(state_.spaceBefore / kTwipsPerPixel);
    f.setBottomMargin(state_.spaceAfter / kTwipsPerPixel);
    f.setPageBreakPolicy(breakBefore_ || state_.pageBreakBefore ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
    cursor_.setBlockFormat(f);
    // An empty paragraph keeps the height of its font.
    if (cursor_.block().length() <= 1) cursor_.setBlockCharFormat(charFormat(true));
  }

  void endParagraph() {
    flushRun();
    finishBlock();
    cursor_.insertBlock();
    breakBefore_ = false;
  }

  const QByteArray& data_;
  qsizetype pos_ = 0;
  QTextCursor cursor_;
  GroupState state_;
  QList<GroupState> stack_;
  QByteArray bytes_;  // text bytes not yet decoded
  QString text_;      // text not yet put into the document
  int skip_ = 0;      // fallback characters of \uN still to skip
  int codePage_ = 1252;
  int defaultFont_ = 0;
  bool breakBefore_ = false;  // the paragraph being read starts a new page
  QHash<int, FontEntry> fonts_;
  QList<QColor> colours_;
  // The font table entry being read.
  int fontIndex_ = -1;
  FontEntry font_;
  QString fontName_;
  QByteArray fontBytes_;
  // The colour table entry being read.
  int red_ = 0;
  int green_ = 0;
  int blue_ = 0;
  bool colourGiven_ = false;
};

}  // namespace

bool isRtf(const QByteArray& data) {
  qsizetype i = 0;
  // A byte-order mark or blanks before the group are tolerated.
  if (data.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < data.size() && std::isspace(static_cast<unsigned char>(data[i]))) ++i;
  return data.mid(i, 5) == "{\\rtf";
}

bool readRtf(const QByteArray& rtf, QTextDocument& doc, QString* error) {
  if (!isRtf(rtf)) {
    if (error) *error = QStringLiteral("不是RTF文件");
    return false;
  }
  doc.clear();
  const qsizetype start = rtf.indexOf('{');
  const QByteArray body = rtf.mid(start + 1);  // the document's own group is the outermost state
  Reader reader(body, doc);
  reader.run();
  return true;
}

QString rtfToHtml(const QByteArray& rtf) {
  QTextDocument doc;
  if (!readRtf(rtf, doc)) return {};
  return doc.toHtml();
}

}  // namespace ostrel::report
