/*
 * Reads a legacy Excel workbook from the bytes of its file into texts by cell. readXlsBook takes
 * the workbook stream out of the compound file, checks its version and refuses one with a
 * password, then hands it to BookReader. That reads the global records first (code page, formats,
 * shared strings, list of sheets), since the cells depend on them, and then each worksheet from
 * its offset. Records cuts the stream into records, Cursor reads strings that may run over several
 * of them, and numbers become date texts through serialDateText when their format shows a date or
 * time.
 */
#include "library/workbooks/xlsbook.h"

#include "library/workbooks/cfbfile.h"
#include "store/numbers/values.h"

#include <QDateTime>
#include <QHash>
#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <vector>

namespace ostrel::library {

namespace {

// Record types.
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kWindow1 = 0x003D;
constexpr quint16 kCodePage = 0x0042;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kBoolErr = 0x0205;
constexpr quint16 kString = 0x0207;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kBof = 0x0809;

constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kWorksheet = 0x0010;

struct Record {
  quint16 type = 0;
  QByteArray data;
};

// The records of the workbook stream from an offset on, CONTINUE records kept apart.
class Records {
 public:
  Records(const QByteArray& stream, qsizetype at) : stream_(stream), at_(at) {}
  bool next(Record& r) {
    if (at_ < 0 || at_ + 4 > stream_.size()) return false;
    r.type = qFromLittleEndian<quint16>(stream_.constData() + at_);
    const quint16 length = qFromLittleEndian<quint16>(stream_.constData() + at_ + 2);
    if (at_ + 4 + length > stream_.size()) return false;
    r.data = stream_.mid(at_ + 4, length);
    at_ += 4 + length;
    return true;
  }
  quint16 peekType() const { return at_ + 4 <= stream_.size() ? qFromLittleEndian<quint16>(stream_.constData() + at_) : 0; }

 private:
  const QByteArray& stream_;
  qsizetype at_;
};

// Reads a record's data (with its CONTINUE records as further segments); a string's characters
// that go on in the next segment start there with a new option byte.
class Cursor {
 public:
  explicit Cursor(std::vector<QByteArray> segments) : segs_(std::move(segments)) {}
  // Once a read runs past the last segment this stays false, and later reads give 0 or empty
  // texts; loops over counts from the file must test it to stop early.
  bool ok() const { return ok_; }
  quint8 u8() {
    const QByteArray b = take(1);
    return b.isEmpty() ? 0 : quint8(b[0]);
  }
  quint16 u16() {
    const QByteArray b = take(2);
    return b.size() == 2 ? qFromLittleEndian<quint16>(b.constData()) : 0;
  }
  quint32 u32() {
    const QByteArray b = take(4);
    return b.size() == 4 ? qFromLittleEndian<quint32>(b.constData()) : 0;
  }
  void skip(qint64 n) {
    while (n > 0 && ok_) {
      if (!fit()) return;
      const qint64 step = std::min<qint64>(n, segs_[seg_].size() - off_);
      off_ += qsizetype(step);
      n -= step;
    }
  }
  // A BIFF8 string of count characters after its option byte has been read.
  // (Compressed characters are the low bytes of UTF-16: Latin-1.)
  QString chars(quint32 count, bool high) {
    QString out;
    while (count > 0 && ok_) {
      if (off_ >= segs_[seg_].size()) {
        if (seg_ + 1 >= segs_.size()) {
          ok_ = false;
          break;
        }
        ++seg_;
        off_ = 0;
        // The width can change here: of 10 characters, 4 may stand in one byte each before the
        // break and, if the new option byte has bit 0 set, the other 6 in two bytes each.
        high = u8() & 0x01;
      }
      const qsizetype width = high ? 2 : 1;
      // Only whole characters are taken, so a segment that ends in half of a two-byte character
      // gives n = 0 and stops the reading; the part read so far is still returned.
      const qsizetype n = std::min<qsizetype>(count, (segs_[seg_].size() - off_) / width);
      if (n <= 0) {
        ok_ = false;
        break;
      }
      const char* p = segs_[seg_].constData() + off_;
      if (high) out += QString::fromUtf16(reinterpret_cast<const char16_t*>(p), n);
      else out += QString::fromLatin1(p, n);
      off_ += n * width;
      count -= quint32(n);
    }
    return out;
  }

 private:
  bool fit() {
    while (seg_ < segs_.size() && off_ >= segs_[seg_].size()) {
      ++seg_;
      off_ = 0;
    }
    if (seg_ >= segs_.size()) {
      // The position is parked at the end of the last segment, because chars may still index segs_
      // once after u8 has failed.
      ok_ = false;
      seg_ = segs_.size() - 1;
      off_ = segs_.empty() ? 0 : segs_.back().size();
      return false;
    }
    return true;
  }
  QByteArray take(qsizetype n) {
    QByteArray out;
    while (out.size() < n && ok_) {
      if (!fit()) break;
      const qsizetype step = std::min<qsizetype>(n - out.size(), segs_[seg_].size() - off_);
      out.append(segs_[seg_].constData() + off_, step);
      off_ += step;
    }
    return out;
  }
  std::vector<QByteArray> segs_;
  size_t seg_ = 0;
  qsizetype off_ = 0;
  bool ok_ = true;
};

// An RK number packs a value into 32 bits: bit 1 marks a signed integer in the upper 30 bits, bit
// 0 a division by 100. 0x134B has both set, so 0x134B >> 2 = 1234 and the result is 12.34.
double rkValue(quint32 rk) {
  double v = 0;
  if (rk & 0x02) {
    v = double(qint32(rk) >> 2);
  } else {
    // Without bit 1 the upper 30 bits are the top of a double whose other bits are 0: 0x3FF00000
    // gives 1.0.
    const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&v, &bits, 8);
  }
  return rk & 0x01 ? v / 100 : v;
}

double doubleAt(const char* p) {
  const quint64 bits = qFromLittleEndian<quint64>(p);
  double v = 0;
  std::memcpy(&v, &bits, 8);
  return v;
}

// An empty name makes byteString read the bytes as Latin-1. Unlisted pages outside 1250 to 1258
// fall back to windows-1252.
QByteArray codecOf(int codePage) {
  switch (codePage) {
    case 936: return "GB18030";
    case 950: return "Big5";
    case 932: return "Shift_JIS";
    case 949: return "windows-949";
    case 1200: return {};
    case 367: return {};  // ASCII
    default: return codePage >= 1250 && codePage <= 1258 ? "windows-" + QByteArray::number(codePage) : QByteArray("windows-1252");
  }
}

// Good for one read: the globals, the formula count and the empty results pile up in the members.
class BookReader {
 public:
  BookReader(const QByteArray& stream, bool biff8) : stream_(stream), biff8_(biff8) {}

  std::optional<XlsBook> read() {
    readGlobals();
    XlsBook book;
    int active = 0;
    for (qsizetype i = 0; i < sheets_.size(); ++i) {
      const SheetEntry& s = sheets_[i];
      if (s.type != 0) continue;  // charts and macro sheets hold no cells to import
      // activeTab_ counts all tabs, active only the worksheets kept: with sheet, chart, sheet and
      // tab 2 active it becomes 1. When a chart was active it stays 0.
      if (i == activeTab_) active = int(book.sheets.size());
      XlsSheet sheet;
      sheet.name = s.name;
      sheet.hidden = s.hidden;
      readSheet(s.offset, int(book.sheets.size()), sheet);
      book.sheets.append(std::move(sheet));
    }
    // Formula results of no kind (the empty text) everywhere: the writer kept no results.
    const bool noResults = formulas_ > 0 && size_t(formulas_) == emptyResults_.size();
    // A single formula with another result shows that the writer did store results: with 5
    // formulas and 5 empty results the 5 cells are named, with 4 empty ones none is.
    for (const auto& [index, cell] : emptyResults_) {
      if (noResults) book.sheets[index].unreadable << cellName(cell.first, cell.second);
    }
    book.activeSheet = active;
    return book;
  }

 private:
  struct SheetEntry {
    QString name;
    qsizetype offset = 0;
    bool hidden = false;
    int type = 0;
  };

  QString byteString(const char* p, qsizetype n) const {
    return codec_.isEmpty() ? QString::fromLatin1(p, n) : QString(QStringDecoder(codec_.constData()).decode(QByteArrayView(p, n)));
  }

  // A string inside one record at the cursor: the count (8 or 16 bits), then in BIFF8 the option
  // byte with its rich-text and phonetic extras.
  QString string(Cursor& c, bool shortCount) const {
    const quint32 count = shortCount ? c.u8() : c.u16();
    if (!biff8_) {
      QString out;
      // The count is in bytes here. They are gathered as Latin-1, which keeps every byte value,
      // and decoded together, because a character of a code page such as 936 may take two of them.
      for (quint32 i = 0; i < count && c.ok(); ++i) out += QChar::fromLatin1(char(c.u8()));
      return byteString(out.toLatin1().constData(), out.size());
    }
    const quint8 flags = c.u8();
    quint16 runs = 0;
    quint32 ext = 0;
    if (flags & 0x08) runs = c.u16();
    if (flags & 0x04) ext = c.u32();
    const QString text = c.chars(count, flags & 0x01);
    // The formatting runs, four bytes each, and the phonetic data follow the text; they must be
    // passed over so that the next shared string starts at the right byte.
    c.skip(qint64(runs) * 4);
    c.skip(ext);
    return text;
  }

  QString string(const QByteArray& data, qsizetype at, bool shortCount) const {
    Cursor c({data.mid(at)});
    return string(c, shortCount);
  }

  void readGlobals() {
    Records records(stream_, 0);
    Record r;
    while (records.next(r)) {
      const char* d = r.data.constData();
      const qsizetype n = r.data.size();
      if (r.type == kEof) break;
      if (r.type == kCodePage && n >= 2) {
        codec_ = codecOf(qFromLittleEndian<quint16>(d));
      } else if (r.type == kDateMode && n >= 2) {
        from1904_ = qFromLittleEndian<quint16>(d) == 1;
      } else if (r.type == kWindow1 && n >= 12) {
        activeTab_ = qFromLittleEndian<quint16>(d + 10);
      } else if (r.type == kBoundSheet && n >= 7) {
        SheetEntry s;
        s.offset = qFromLittleEndian<quint32>(d);
        s.hidden = (quint8(d[4]) & 0x03) != 0;
        s.type = quint8(d[5]);
        s.name = string(r.data, 6, true);
        sheets_.append(s);
      } else if (r.type == kFormat && n >= 3) {
        formats_.insert(qFromLittleEndian<quint16>(d), string(r.data, 2, !biff8_));
      } else if (r.type == kXf && n >= 4) {
        // Cells name an XF record by its place in the file, so the order here must be kept.
        xfFormats_.push_back(qFromLittleEndian<quint16>(d + 2));
      } else if (r.type == kSst && biff8_) {
        std::vector<QByteArray> segments{r.data};
        while (records.peekType() == kContinue && records.next(r)) segments.push_back(r.data);
        readSst(std::move(segments));
      }
    }
  }

  void readSst(std::vector<QByteArray> segments) {
    Cursor c(std::move(segments));
    c.skip(4);
    const quint32 unique = c.u32();
    // unique comes from the file; the test of ok ends the loop when the data run out. A text cut
    // short is not kept, and since nothing follows it, the indexes of the others still hold.
    for (quint32 i = 0; i < unique && c.ok(); ++i) {
      const QString s = string(c, false);
      if (c.ok()) sst_ << s;
    }
  }

  // The text of a number in the cell's format.
  QString numberCell(double v, quint16 xf) const {
    if (!std::isfinite(v)) return {};
    const int format = xf < xfFormats_.size() ? xfFormats_[xf] : 0;
    // A format in the workbook wins over the built-in one of the same number. Format 14 with no
    // text of its own becomes yyyy-mm-dd, so 45000 counted from 1899 is written 2023-03-15.
    QString code = formats_.value(format);
    if (code.isEmpty()) code = builtinDateFormat(format);
    const QString date = code.isEmpty() ? QString() : serialDateText(v, code, from1904_);
    return date.isEmpty() ? numberText(v) : date;
  }

  void put(XlsSheet& sheet, int row, int col, const QString& text) {
    // Empty texts leave the size alone, so it reaches to the last filled row and column; a text in
    // D7 makes it at least 7 rows by 4 columns.
    if (text.isEmpty()) return;
    sheet.cells.insert({row, col}, text);
    sheet.rowCount = std::max(sheet.rowCount, row + 1);
    sheet.columnCount = std::max(sheet.columnCount, col + 1);
  }

  void readSheet(qsizetype offset, int sheetIndex, XlsSheet& sheet) {
    Records records(stream_, offset);
    Record r;
    // The sheet's own BOF is consumed here, so depth 0 below means the sheet itself. An offset
    // that leads anywhere else leaves the sheet empty, without an error.
    if (!records.next(r) || r.type != kBof || r.data.size() < 4 || qFromLittleEndian<quint16>(r.data.constData() + 2) != kWorksheet) return;
    int depth = 0;  // BOF … EOF of an embedded chart
    std::pair<int, int> pendingString{-1, -1};  // a formula whose text result follows in a STRING record
    while (records.next(r)) {
      const char* d = r.data.constData();
      const qsizetype n = r.data.size();
      if (r.type == kBof) {
        ++depth;
        continue;
      }
      if (r.type == kEof) {
        if (depth-- == 0) break;
        continue;
      }
      if (depth > 0) continue;
      if (r.type == kString && pendingString.first >= 0) {
        put(sheet, pendingString.first, pendingString.second, string(r.data, 0, false));
        pendingString = {-1, -1};
        continue;
      }
      pendingString = {-1, -1};
      if (n < 6) continue;
      const int row = qFromLittleEndian<quint16>(d);
      const int col = qFromLittleEndian<quint16>(d + 2);
      const quint16 xf = qFromLittleEndian<quint16>(d + 4);
      switch (r.type) {
        case kLabelSst:
          if (n >= 10) put(sheet, row, col, sst_.value(qFromLittleEndian<quint32>(d + 6)));
          break;
        case kLabel:
        case kRString:
          put(sheet, row, col, string(r.data, 6, false));
          break;
        case kNumber:
          if (n >= 14) put(sheet, row, col, numberCell(doubleAt(d + 6), xf));
          break;
        case kRk:
          if (n >= 10) put(sheet, row, col, numberCell(rkValue(qFromLittleEndian<quint32>(d + 6)), xf));
          break;
        case kMulRk:
          // One record holds neighbouring cells as pairs of XF and RK, six bytes each, with two
          // further bytes at the end. For three cells n = 24, and at takes 4, 10 and 16.
          for (qsizetype at = 4, c = col; at + 6 <= n - 2; at += 6, ++c) {
            put(sheet, row, int(c), numberCell(rkValue(qFromLittleEndian<quint32>(d + at + 2)), qFromLittleEndian<quint16>(d + at)));
          }
          break;
        case kBoolErr:
          if (n >= 8 && d[7] == 0) put(sheet, row, col, d[6] ? QStringLiteral("1") : QStringLiteral("0"));
          else if (n >= 8) sheet.unreadable << cellName(row, col);
          break;
        case kFormula:
          if (n >= 14) formula(sheet, sheetIndex, row, col, xf, d + 6, pendingString);
          break;
        default: break;
      }
    }
  }

  void formula(XlsSheet& sheet, int sheetIndex, int row, int col, quint16 xf, const char* result, std::pair<int, int>& pendingString) {
    ++formulas_;
    // A result with both top bytes 0xFF would be a NaN as a double, so no finite number is
    // mistaken for one of the marked kinds below.
    if (quint8(result[6]) != 0xFF || quint8(result[7]) != 0xFF) {
      put(sheet, row, col, numberCell(doubleAt(result), xf));
      return;
    }
    switch (quint8(result[0])) {
      case 0: pendingString = {row, col}; break;  // the text is in the STRING record that follows
      case 1: put(sheet, row, col, result[2] ? QStringLiteral("1") : QStringLiteral("0")); break;
      case 3: emptyResults_.push_back({sheetIndex, {row, col}}); break;
      default: sheet.unreadable << cellName(row, col); break;  // an error value
    }
  }

  const QByteArray& stream_;
  bool biff8_;
  QByteArray codec_;  // of 8-bit texts; empty: Latin-1 (BIFF8 texts are UTF-16 or Latin-1)
  bool from1904_ = false;
  int activeTab_ = 0;
  QList<SheetEntry> sheets_;
  QHash<int, QString> formats_;
  std::vector<quint16> xfFormats_;
  QStringList sst_;
  qsizetype formulas_ = 0;
  std::vector<std::pair<int, std::pair<int, int>>> emptyResults_;  // (worksheet, cell)
};

// A date format code reduced to what shows: quoted texts, escaped characters and bracketed colours
// or conditions taken out (elapsed-time brackets such as [h] kept as their letter).
QString shownPart(const QString& code) {
  // For example, [$-804]yyyy"年"m"月";@ is reduced to yyyym.
  QString out;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == QLatin1Char('"')) {
      const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
      i = end < 0 ? code.size() : end;
    } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
      ++i;
    } else if (c == QLatin1Char('[')) {
      const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
      const QString inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1).toLower();
      if (!inside.isEmpty() && (inside[0] == QLatin1Char('h') || inside[0] == QLatin1Char('m') || inside[0] == QLatin1Char('s'))) out += inside[0];
      i = end < 0 ? code.size() : end;
    } else if (c == QLatin1Char(';')) {
      break;  // the positive section decides
    } else {
      out += c.toLower();
    }
  }
  return out;
}

}  // namespace

QString cellName(int row, int col) {
  QString letters;
  // Letters count from A = 1 without a zero, hence the c - 1: column 27 starts as c = 28 and gives
  // B, then c = 1 gives A, so row 6 there is AB7.
  for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
  return letters + QString::number(row + 1);
}

// Workbooks need not store the text of these formats. What is returned only steers serialDateText
// to a date, a time or both; other numbers, such as 9, give an empty text and the cell stays a
// plain number.
QString builtinDateFormat(int index) {
  if ((index >= 14 && index <= 17) || index == 22 || (index >= 27 && index <= 31) || index == 36 || (index >= 50 && index <= 54) || index == 57 ||
      index == 58) {
    return index == 22 ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd");
  }
  if ((index >= 18 && index <= 21) || (index >= 32 && index <= 35) || (index >= 45 && index <= 47) || index == 55 || index == 56) {
    return QStringLiteral("hh:mm:ss");
  }
  return {};
}

QString serialDateText(double serial, const QString& formatCode, bool from1904) {
  const QString shown = shownPart(formatCode);
  if (shown == QLatin1String("general")) return {};
  const bool day = shown.contains(QLatin1Char('y')) || shown.contains(QLatin1Char('d'));
  // The letter m is left out of both tests, because it may mean month or minute.
  const bool time = shown.contains(QLatin1Char('h')) || shown.contains(QLatin1Char('s'));
  if ((!day && !time) || !std::isfinite(serial) || serial < 0 || serial > 2958466) return {};
  // Rounding to whole seconds before the split lets the carry reach the date: 45000.999999 becomes
  // 2023-03-16 00:00:00, not 23:59:59 of the day before.
  qint64 seconds = std::llround(serial * 86400.0);
  // Counting from 1899-12-30 matches Excel from serial 61 (1900-03-01) on, because Excel also
  // counts a 29 February 1900.
  const QDate origin = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
  const QDateTime at(origin.addDays(seconds / 86400), QTime(0, 0).addSecs(int(seconds % 86400)));
  if (day && time) return at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  return at.toString(day ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("hh:mm:ss"));
}

std::optional<XlsBook> readXlsBook(const QByteArray& file, QString* error) {
  const auto fail = [error](const QString& why) -> std::optional<XlsBook> {
    if (error) *error = why;
    return std::nullopt;
  };
  const QString damaged = QStringLiteral("文件已损坏，或不是Excel(.xls)文件");
  std::optional<QByteArray> stream = compoundStream(file, QStringLiteral("Workbook"));
  if (!stream) stream = compoundStream(file, QStringLiteral("Book"));
  // A workbook in the newer format saved with a password is a compound file too, with this stream,
  // so it gets its own message.
  if (!stream) return fail(compoundStream(file, QStringLiteral("EncryptedPackage")) ? kEncryptedWorkbook : damaged);
  Records records(*stream, 0);
  Record bof;
  if (!records.next(bof) || bof.type != kBof || bof.data.size() < 4) return fail(damaged);
  const quint16 version = qFromLittleEndian<quint16>(bof.data.constData());
  if (version != kBiff8 && version != 0x0500) return fail(QStringLiteral("不支持此版本的Excel文件，请在Excel中另存为Excel 97-2003或.xlsx格式后再导入"));
  // A workbook saved with a password to open it says so among its first records; its cells are
  // enciphered.
  for (Record r; records.next(r) && r.type != kEof && r.type != kBof;) {
    // Without this stop BookReader would take enciphered bytes for texts and numbers.
    if (r.type == kFilePass) return fail(kEncryptedWorkbook);
  }
  return BookReader(*stream, version == kBiff8).read();
}

}  // namespace ostrel::library
