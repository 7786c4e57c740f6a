#include "exchange/import/dbftable.h"

#include "store/numbers/values.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>

namespace ostrel::exchange {

namespace {

constexpr qsizetype kHeaderSize = 32;
constexpr qsizetype kFieldSize = 32;
constexpr unsigned char kFieldsEnd = 0x0D;
constexpr unsigned char kNullable = 0x02;  // field flag of Visual FoxPro

struct Field {
  QByteArray name;  // decoded with the texts
  char type = 'C';
  qsizetype offset = 0;  // in the record, after its deletion mark
  int width = 0;
  int nullBit = -1;  // bit in _NULLFLAGS; -1: the field cannot be null
  bool hidden = false;
};

// Code pages of the language-driver byte (header offset 29); 0 for "not said" (0x00, and 0x57,
// which means the ANSI code page of whatever system wrote the file).
int driverCodePage(unsigned char id) {
  switch (id) {
    case 0x4D:
    case 0x7A: return 936;
    case 0x4F:
    case 0x78: return 950;
    case 0x4E:
    case 0x79: return 949;
    case 0x13:
    case 0x7B: return 932;
    case 0x50:
    case 0x7C: return 874;
    case 0x01: return 437;
    case 0x02: return 850;
    case 0x03:
    case 0x58:
    case 0x59: return 1252;
    case 0x26:
    case 0x65: return 866;
    case 0x64: return 852;
    case 0x7D: return 1255;
    case 0x7E: return 1256;
    case 0xC8: return 1250;
    case 0xC9: return 1251;
    case 0xCA: return 1254;
    case 0xCB: return 1253;
    case 0xCC: return 1257;
    default: return 0;
  }
}

QByteArray codecName(int codePage) {
  switch (codePage) {
    case 936: return "GB18030";
    case 950: return "Big5";
    case 949: return "windows-949";
    case 932: return "Shift_JIS";
    case 65001: return "UTF-8";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 866: return "IBM866";
    case 852: return "IBM852";
    case 874: return "windows-874";
    default: return "windows-" + QByteArray::number(codePage);
  }
}

// The code page a .cpg file beside the table names ("UTF-8", "936", "GBK", "CP936" …); 0 when there
// is none or it names nothing known.
int cpgCodePage(const QString& path) {
  const QFileInfo info(path);
  for (const QString& suffix : {QStringLiteral(".cpg"), QStringLiteral(".CPG")}) {
    QFile file(info.path() + QLatin1Char('/') + info.completeBaseName() + suffix);
    if (!file.open(QIODevice::ReadOnly)) continue;
    QString name = QString::fromLatin1(file.read(64)).trimmed().toUpper();
    if (name == QLatin1String("UTF-8") || name == QLatin1String("UTF8")) return 65001;
    if (name == QLatin1String("GBK") || name == QLatin1String("GB2312") || name == QLatin1String("GB18030")) return 936;
    if (name.startsWith(QLatin1String("CP"))) name = name.mid(2);
    const int number = name.toInt();
    if (number > 0 && QStringDecoder(codecName(number).constData()).isValid()) return number;
  }
  return 0;
}

QString dateText(const QByteArray& bytes) {
  const QDate date = QDate::fromString(QString::fromLatin1(bytes.trimmed()), QStringLiteral("yyyyMMdd"));
  return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// A memo file: FoxPro's .fpt (big-endian block header, block size in the file header) or dBASE's
// .dbt (512-byte blocks; dBASE III ends a text with 0x1A, dBASE IV gives its length).
class MemoFile {
 public:
  explicit MemoFile(const QString& path) {
    const QFileInfo info(path);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (const QString& suffix : {QStringLiteral(".fpt"), QStringLiteral(".FPT"), QStringLiteral(".dbt"), QStringLiteral(".DBT")}) {
      QFile file(base + suffix);
      if (!file.open(QIODevice::ReadOnly)) continue;
      data_ = file.readAll();
      fox_ = suffix.compare(QLatin1String(".fpt"), Qt::CaseInsensitive) == 0;
      name_ = QFileInfo(file).fileName();
      found_ = true;
      break;
    }
    if (found_ && data_.size() >= 512) {
      blockSize_ = fox_ ? qFromBigEndian<quint16>(data_.constData() + 6) : qFromLittleEndian<quint16>(data_.constData() + 20);
      if (blockSize_ == 0 || (!fox_ && blockSize_ < 512)) blockSize_ = 512;
    }
  }

  bool found() const { return found_; }

  // The bytes of the memo at the block; nothing when the block lies outside the file.
  std::optional<QByteArray> read(qint64 block) const {
    const qint64 start = block * blockSize_;
    if (block <= 0 || start >= data_.size()) return std::nullopt;
    const char* p = data_.constData() + start;
    const bool headed = start + 8 <= data_.size();  // a dBASE III memo in the last block may be shorter
    if (fox_) {
      if (!headed) return std::nullopt;
      const quint32 length = qFromBigEndian<quint32>(p + 4);
      if (length > data_.size() - start - 8) return std::nullopt;
      return data_.mid(start + 8, length);
    }
    if (headed && quint8(p[0]) == 0xFF && quint8(p[1]) == 0xFF) {  // dBASE IV: the length counts the 8-byte head
      const quint32 length = qFromLittleEndian<quint32>(p + 4);
      if (length < 8 || length - 8 > data_.size() - start - 8) return std::nullopt;
      return data_.mid(start + 8, length - 8);
    }
    const qsizetype end = data_.indexOf('\x1A', start);
    return data_.mid(start, (end < 0 ? data_.size() : end) - start);
  }

 private:
  QByteArray data_;
  QString name_;
  qint64 blockSize_ = 512;
  bool fox_ = false;
  bool found_ = false;
};

// The texts of a field in a record: raw bytes for texts (decoded later, all in one code page), and
// the number, date or logical value as its text.
struct Cell {
  QByteArray bytes;
  QString text;
  bool isBytes = false;
  bool unreadable = false;
};

Cell readCell(const Field& f, const char* p, bool foxPro, const MemoFile& memo) {
  const QByteArray raw(p, f.width);
  Cell cell;
  switch (f.type) {
    case 'C':
    case 'V':
      cell.bytes = raw;
      cell.isBytes = true;
      break;
    case 'N':
    case 'F': {
      bool ok = false;
      const double v = raw.trimmed().toDouble(&ok);
      cell.text = ok ? numberText(v) : QString();
      break;
    }
    case 'D': cell.text = dateText(raw); break;
    case 'L': {
      const char c = raw.isEmpty() ? ' ' : raw[0];
      cell.text = QString::fromLatin1("TtYy").contains(QLatin1Char(c))   ? QStringLiteral("1")
                  : QString::fromLatin1("FfNn").contains(QLatin1Char(c)) ? QStringLiteral("0")
                                                                          : QString();
      break;
    }
    case 'I':
      if (f.width == 4) cell.text = QString::number(qFromLittleEndian<qint32>(p));
      break;
    case 'Y':
      if (f.width == 8) cell.text = numberText(double(qFromLittleEndian<qint64>(p)) / 10000.0);
      break;
    case 'B':
      // Visual FoxPro's double; dBASE IV's B is a binary memo of ten digits, not text.
      if (foxPro && f.width == 8) {
        double v = 0;
        std::memcpy(&v, p, 8);
        cell.text = std::isfinite(v) ? numberText(qFromLittleEndian(v)) : QString();
      }
      break;
    case 'T':
      if (f.width == 8) {
        const qint32 day = qFromLittleEndian<qint32>(p);
        const qint32 ms = qFromLittleEndian<qint32>(p + 4);
        if (day > 0) {
          const QDateTime at(QDate::fromJulianDay(day), QTime(0, 0).addMSecs(ms));
          cell.text = at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
      }
      break;
    case 'M': {
      qint64 block = 0;
      if (f.width == 4) block = qFromLittleEndian<quint32>(p);
      else block = raw.trimmed().toLongLong();
      if (block <= 0) break;  // no memo
      const auto text = memo.found() ? memo.read(block) : std::nullopt;
      if (text) {
        cell.bytes = *text;
        cell.isBytes = true;
      } else {
        cell.unreadable = true;
      }
      break;
    }
    default: break;  // pictures and other binary fields hold no text
  }
  return cell;
}

// Visual FoxPro numbers the bits of _NULLFLAGS over the nullable and variable-length fields only;
// some writers (python's dbf among them) number them by the field's place among all fields. A table
// whose records set a bit that Visual FoxPro's numbering has no field for, while every bit set
// belongs to a nullable field by place, was written the other way, and its fields take those bits.
void numberNullBits(std::vector<Field>& fields, int foxBits, const Field& nullFlags, const char* records, qint64 count,
                    qsizetype recordLength) {
  std::vector<bool> set(size_t(nullFlags.width) * 8);
  for (qint64 r = 0; r < count; ++r) {
    const char* flags = records + r * recordLength + nullFlags.offset;
    for (size_t bit = 0; bit < set.size(); ++bit) {
      if ((uchar(flags[bit / 8]) >> (bit % 8)) & 1) set[bit] = true;
    }
  }
  bool foxFits = true, placeFits = true;
  for (size_t bit = 0; bit < set.size(); ++bit) {
    if (!set[bit]) continue;
    if (int(bit) >= foxBits) foxFits = false;
    if (bit >= fields.size() || fields[bit].hidden || fields[bit].nullBit < 0) placeFits = false;
  }
  if (foxFits || !placeFits) return;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].nullBit >= 0) fields[i].nullBit = int(i);
  }
}

}  // namespace

SourceTable readDbf(const QString& path) {
  const QString fileName = QFileInfo(path).fileName();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw SourceError(QStringLiteral("无法打开dBASE文件[%1]！").arg(fileName));
  const QByteArray data = file.readAll();
  const auto damaged = [&] { return SourceError(QStringLiteral("dBASE文件[%1]已损坏，无法读取！").arg(fileName)); };
  if (data.size() < kHeaderSize + 1) throw damaged();
  const auto* head = reinterpret_cast<const uchar*>(data.constData());
  const quint32 claimed = qFromLittleEndian<quint32>(head + 4);
  const qsizetype headerLength = qFromLittleEndian<quint16>(head + 8);
  const qsizetype recordLength = qFromLittleEndian<quint16>(head + 10);
  const bool foxPro = head[0] == 0x30 || head[0] == 0x31 || head[0] == 0x32;
  if (headerLength > data.size() || recordLength < 1) throw damaged();

  std::vector<Field> fields;
  qsizetype offset = 1;
  int nextBit = 0;
  for (qsizetype at = kHeaderSize; at + kFieldSize <= headerLength && uchar(data[at]) != kFieldsEnd; at += kFieldSize) {
    const char* d = data.constData() + at;
    Field f;
    f.name = QByteArray(d, qsizetype(qstrnlen(d, 11))).trimmed();
    f.type = char(QChar::fromLatin1(d[11]).toUpper().toLatin1());
    f.width = uchar(d[16]);
    f.offset = offset;
    offset += f.width;
    // FoxPro keeps a bit per variable-length field, then per nullable field, in _NULLFLAGS.
    if (foxPro && (f.type == 'V' || f.type == 'Q')) ++nextBit;
    if (foxPro && (uchar(d[18]) & kNullable)) f.nullBit = nextBit++;
    f.hidden = f.type == '0' || f.name.toUpper() == "_NULLFLAGS";
    fields.push_back(f);
  }
  if (fields.empty() || offset > recordLength) throw damaged();
  const Field* nullFlags = nullptr;
  for (const Field& f : fields) {
    if (f.hidden && f.type == '0') nullFlags = &f;
  }
  const qint64 present = (data.size() - headerLength) / recordLength;
  const qint64 count = std::min<qint64>(claimed, present);
  if (nullFlags) numberNullBits(fields, nextBit, *nullFlags, data.constData() + headerLength, count, recordLength);

  int codePage = driverCodePage(head[29]);
  if (codePage == 0) codePage = cpgCodePage(path);
  const MemoFile memo(path);

  SourceTable table;
  // The cells read, texts still as bytes: decoded when the code page of the whole table is known.
  std::vector<std::vector<Cell>> records;
  std::vector<std::pair<const Field*, qint64>> unreadable;  // memo cells: field and record from 1
  for (qint64 r = 0; r < count; ++r) {
    const char* rec = data.constData() + headerLength + r * recordLength;
    if (rec[0] == '*') continue;
    std::vector<Cell> cells;
    bool any = false;
    for (const Field& f : fields) {
      if (f.hidden) continue;
      const bool isNull = nullFlags && f.nullBit >= 0 && f.nullBit / 8 < nullFlags->width &&
                          (uchar(rec[nullFlags->offset + f.nullBit / 8]) >> (f.nullBit % 8)) & 1;
      Cell cell = isNull ? Cell() : readCell(f, rec + f.offset, foxPro, memo);
      if (cell.unreadable) {
        unreadable.push_back({&f, r + 1});
      }
      any = any || !cell.text.isEmpty() || !cell.bytes.trimmed().isEmpty();
      cells.push_back(std::move(cell));
    }
    if (any) records.push_back(std::move(cells));
  }

  if (codePage == 0) {
    QByteArray all;
    for (const Field& f : fields) all += f.name + '\n';
    for (const auto& cells : records) {
      for (const Cell& c : cells) {
        if (c.isBytes) all += c.bytes + '\n';
      }
    }
    codePage = likelyUtf8(all) ? 65001 : 936;
  }
  QStringDecoder probe(codecName(codePage).constData());
  const QByteArray codec = probe.isValid() ? codecName(codePage) : QByteArray("GB18030");
  const auto decode = [&codec](const QByteArray& bytes) {
    QStringDecoder decoder(codec.constData());
    QString text = decoder.decode(bytes);
    // A text ends at a NUL that a writer left in the field's padding.
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) text.truncate(nul);
    return text.trimmed();
  };
  for (const Field& f : fields) {
    if (!f.hidden) table.fields << decode(f.name);
  }
  for (const auto& [f, record] : unreadable) table.unreadable << QStringLiteral("%1(第%2条记录)").arg(decode(f->name)).arg(record);
  for (const auto& cells : records) {
    QStringList row;
    for (const Cell& c : cells) {
      if (!c.isBytes) {
        row << c.text;
        continue;
      }
      row << decode(c.bytes);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

}  // namespace ostrel::exchange
