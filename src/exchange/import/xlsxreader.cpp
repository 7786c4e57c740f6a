/*
 * Unpacks a workbook's XML parts with libzip and streams them through QXmlStreamReader into an
 * XlsxBook. readXlsx drives it: it maps the sheet relationships, then loads cell formats and
 * shared strings, because the cells parsed afterwards refer to both by index. Sheets are appended
 * in workbook order, and the active sheet and the print titles, which are sheet indices too, are
 * checked against that list once it is complete. Numbers stay doubles in the cells;
 * XlsxSheet::text decides only on request whether one reads as a date.
 */
#include "exchange/import/xlsxreader.h"

#include "library/workbooks/cfbfile.h"
#include "library/workbooks/workbook.h"
#include "library/workbooks/xlsbook.h"
#include "store/numbers/values.h"

#include <zip.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace ostrel::exchange {

namespace {

constexpr int kMaxColumns = 16384;                     // columns of a worksheet (A to XFD)
constexpr int kMaxRows = 1048576;                      // rows of a worksheet
constexpr zip_uint64_t kMaxPartSize = 512ull << 20;    // bytes of one part of the workbook, unpacked
constexpr qint64 kMaxCompoundRead = qint64(256) << 20;  // bytes of a file that is no zip looked at for a password

// Owns the libzip handle for its lifetime. read() passes the handle on unchecked, so isOpen() must
// have answered true first.
class Archive {
 public:
  explicit Archive(const QString& path) {
    int code = 0;
    zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  }
  ~Archive() {
    if (zip_) zip_close(zip_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;
  bool isOpen() const { return zip_ != nullptr; }

  // The entry's bytes; nothing when there is no such entry.
  std::optional<QByteArray> read(const QString& name) const {
    zip_stat_t st;
    zip_stat_init(&st);
    const QByteArray entry = name.toUtf8();
    if (zip_stat(zip_, entry.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return std::nullopt;
    // A part that would unpack to more than a workbook can hold is no workbook part.
    if (st.size > kMaxPartSize) return std::nullopt;
    zip_file_t* file = zip_fopen(zip_, entry.constData(), 0);
    if (!file) return std::nullopt;
    // The buffer may start uninitialized because a failed or short read is rejected below, so no
    // unwritten byte gets out.
    QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
    const zip_int64_t n = zip_fread(file, data.data(), st.size);
    zip_fclose(file);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) return std::nullopt;
    return data;
  }

 private:
  zip_t* zip_ = nullptr;
};

// Text of the <t> elements inside the current element (plain and rich runs), up to its end; the
// phonetic guides (<rPh>) are no part of it.
QString textOf(QXmlStreamReader& xml) {
  QString text;
  // The reader stands on the enclosing <si> or <is>; its name is copied because name() changes
  // with each readNext.
  const QString end = xml.name().toString();
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("rPh")) {
      xml.skipCurrentElement();
    } else if (xml.isStartElement() && xml.name() == QLatin1String("t")) {
      text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    } else if (xml.isEndElement() && xml.name() == end) {
      break;
    }
  }
  return text;
}

// Cells name a shared string by its position, so an <si> without text still adds an empty entry to
// keep the later ones in place.
QStringList sharedStrings(const QByteArray& data) {
  QStringList strings;
  QXmlStreamReader xml(data);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("si")) strings << textOf(xml);
  }
  return strings;
}

// The part a relationship target names, relative to xl/.
QString partPath(QString target) {
  // "/xl/worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and so does
  // "worksheets/sheet1.xml" through the last line.
  if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
  while (target.startsWith(QLatin1String("./"))) target = target.mid(2);
  return QStringLiteral("xl/") + target;
}

// "B2:D5" gives rows 1 to 4 and columns 1 to 3, and "B2" alone a range of one cell. On false the
// range may be half written, so the caller must drop it.
bool rangeOf(const QString& ref, CellRange* range) {
  const QStringList parts = ref.split(QLatin1Char(':'));
  if (parts.isEmpty() || parts.size() > 2) return false;
  if (!cellReference(parts[0], &range->firstRow, &range->firstCol)) return false;
  if (parts.size() == 1) {
    range->lastRow = range->firstRow;
    range->lastCol = range->firstCol;
    return true;
  }
  return cellReference(parts[1], &range->lastRow, &range->lastCol);
}

// The look of each cell format of the workbook (cellXfs), by index.
QList<CellStyle> cellStyles(const QByteArray& data) {
  QHash<int, QString> formats{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")}, {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}};
  QList<std::pair<double, bool>> fonts;
  QList<bool> borders;
  QList<CellStyle> styles;
  QXmlStreamReader xml(data);
  // The list being read. Elements named font, border and xf also occur elsewhere in a stylesheet
  // (dxfs, cellStyleXfs), and counting those would shift the indices that fontId, borderId and a
  // cell's s attribute use.
  QString section;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement() && (xml.name() == QLatin1String("fonts") || xml.name() == QLatin1String("borders") || xml.name() == QLatin1String("cellXfs"))) {
      section.clear();
    }
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    const auto a = xml.attributes();
    if (name == QLatin1String("fonts") || name == QLatin1String("borders") || name == QLatin1String("cellXfs")) {
      section = name.toString();
    } else if (name == QLatin1String("numFmt")) {
      formats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
    } else if (section == QLatin1String("fonts") && name == QLatin1String("font")) {
      fonts.append({0, false});
    } else if (section == QLatin1String("fonts") && !fonts.isEmpty() && name == QLatin1String("sz")) {
      fonts.last().first = a.value(QLatin1String("val")).toDouble();
    } else if (section == QLatin1String("fonts") && !fonts.isEmpty() && name == QLatin1String("b")) {
      // A bare <b/> has no val, and an empty value differs from "0", so it counts as bold.
      fonts.last().second = a.value(QLatin1String("val")) != QLatin1String("0");
    } else if (section == QLatin1String("borders") && name == QLatin1String("border")) {
      borders.append(false);
    } else if (section == QLatin1String("borders") && !borders.isEmpty() && !a.value(QLatin1String("style")).isEmpty()) {
      borders.last() = true;
    } else if (section == QLatin1String("cellXfs") && name == QLatin1String("xf")) {
      CellStyle style;
      // value() answers size 0 and not bold for an index outside the list, so a wrong fontId
      // leaves the defaults.
      const auto font = fonts.value(a.value(QLatin1String("fontId")).toInt());
      style.fontSize = font.first;
      style.bold = font.second;
      style.border = borders.value(a.value(QLatin1String("borderId")).toInt());
      style.numberFormatId = a.value(QLatin1String("numFmtId")).toInt();
      style.numberFormat = formats.value(style.numberFormatId);
      styles.append(style);
    } else if (section == QLatin1String("cellXfs") && !styles.isEmpty() && name == QLatin1String("alignment")) {
      const auto h = a.value(QLatin1String("horizontal"));
      styles.last().centered = h == QLatin1String("center") || h == QLatin1String("centerContinuous");
    }
  }
  return styles;
}

void readSheet(const QByteArray& data, const QStringList& strings, const QList<CellStyle>& styles, XlsxSheet& sheet) {
  QXmlStreamReader xml(data);
  // Rows and cells may leave out their reference: they follow the one before. A row or cell beyond
  // the worksheet (kMaxRows, kMaxColumns) is passed over, and so is what follows it unreferenced.
  int currentRow = -1;
  int nextCol = 0;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    if (name == QLatin1String("col")) {
      const auto a = xml.attributes();
      const int min = a.value(QLatin1String("min")).toInt();
      const int max = a.value(QLatin1String("max")).toInt();
      const double width = a.value(QLatin1String("width")).toDouble();
      for (int c = std::max(min, 1); c <= max && c <= kMaxColumns; ++c) sheet.widths.insert(c - 1, width);
    } else if (name == QLatin1String("row")) {
      const auto ref = xml.attributes().value(QLatin1String("r"));
      bool ok = false;
      const int r = ref.toInt(&ok);
      // kMaxRows stands for "outside the worksheet": after r="5" (index 4) a row without a
      // reference gets 5, but after an invalid one the min keeps it at kMaxRows, and its
      // unreferenced cells are dropped below.
      if (ref.isEmpty()) currentRow = std::min(currentRow + 1, kMaxRows);
      else currentRow = ok && r >= 1 && r <= kMaxRows ? r - 1 : kMaxRows;
      nextCol = 0;
    } else if (name == QLatin1String("c")) {
      const auto a = xml.attributes();
      const QString ref = a.value(QLatin1String("r")).toString();
      int row = std::max(currentRow, 0), col = nextCol;
      // A cell's own reference overrides the row element it stands in. When it is malformed the
      // cell is skipped and nextCol stays as it was.
      if (!ref.isEmpty() && !cellReference(ref, &row, &col)) continue;
      nextCol = std::min(col + 1, kMaxColumns);
      if (row >= kMaxRows || col >= kMaxColumns) continue;
      // Stored before the value is known, so an empty cell keeps its frame or font. Format 0 is
      // left out, and text() then works with a default CellStyle.
      if (const int xf = a.value(QLatin1String("s")).toInt(); xf > 0 && xf < styles.size()) sheet.styles.insert({row, col}, styles[xf]);
      const QString type = a.value(QLatin1String("t")).toString();
      QVariant value;
      QString v;
      bool hasV = false;
      bool formula = false;
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("v")) {
          v = xml.readElementText();
          hasV = true;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("f")) {
          formula = true;
        } else if (xml.isStartElement() && xml.name() == QLatin1String("is")) {
          value = textOf(xml);
        } else if (xml.isEndElement() && xml.name() == QLatin1String("c")) {
          break;
        }
      }
      const bool text = type == QLatin1String("str") || type == QLatin1String("inlineStr");
      // A formula typed as text may truly result in "", so an empty result is accepted there. Any
      // other formula without a value has no stored result, and the cell is listed rather than
      // passed over silently.
      if (type == QLatin1String("e") || (formula && !text && v.trimmed().isEmpty())) {
        sheet.unreadable << library::cellName(row, col);
        continue;
      }
      if (hasV) {
        if (type == QLatin1String("s")) {
          // The value is an index here: "3" is the fourth shared string. An index outside the list
          // gives an empty text.
          value = strings.value(v.toInt());
        } else if (type == QLatin1String("str")) {
          value = v;
        } else if (type == QLatin1String("b")) {
          value = v == QLatin1String("1");
        } else if (type != QLatin1String("inlineStr") && !v.trimmed().isEmpty()) {
          value = v.toDouble();
        }
      }
      // Still null means that no case above assigned a value, as in a cell that carries only a
      // style. Such a cell must not extend rowCount or columnCount.
      if (value.isNull()) continue;
      sheet.cells.insert({row, col}, value);
      sheet.rowCount = std::max(sheet.rowCount, row + 1);
      sheet.columnCount = std::max(sheet.columnCount, col + 1);
    } else if (name == QLatin1String("mergeCell")) {
      CellRange range;
      if (rangeOf(xml.attributes().value(QLatin1String("ref")).toString(), &range)) sheet.merges.append(range);
    }
  }
}

}  // namespace

QString XlsxSheet::text(int row, int col) const {
  const QVariant v = cell(row, col);
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  if (v.typeId() != QMetaType::Double) return v.toString();
  const CellStyle style = styles.value({row, col});
  // Codes are stored for the built-in formats 1 to 4 and the workbook's own; for other ids
  // builtinDateFormat is asked.
  const QString code = style.numberFormat.isEmpty() ? library::builtinDateFormat(style.numberFormatId) : style.numberFormat;
  // The date1904 flag goes along because the same serial number means dates about four years apart
  // in the two systems. An empty answer falls back to numberText.
  const QString date = code.isEmpty() ? QString() : library::serialDateText(v.toDouble(), code, date1904);
  return date.isEmpty() ? numberText(v.toDouble()) : date;
}

// The pointer leads into sheets, so it holds only while the book lives and the list is unchanged;
// it is null for a workbook without sheets.
const XlsxSheet* XlsxBook::shownSheet() const {
  if (sheets.isEmpty()) return nullptr;
  return &sheets[library::shownSheet(activeSheet, [this](int i) { return sheets[i].hidden; }, int(sheets.size()))];
}

const XlsxSheet* XlsxBook::sheet(const QString& name) const {
  for (const XlsxSheet& s : sheets) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

// Letters count in base 26 with A as 1: "AB12" gives 1*26+2 = 28, so column 27, and row 11. A
// reference with "$" is not accepted.
bool cellReference(const QString& ref, int* row, int* col) {
  int c = 0, i = 0;
  while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
    c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
    // Tested inside the loop so that a long run of letters cannot overflow c; XFD, exactly 16384,
    // still passes.
    if (c > kMaxColumns) return false;
    ++i;
  }
  if (i == 0 || i == ref.size()) return false;
  bool ok = false;
  const int r = ref.mid(i).toInt(&ok);
  if (!ok || r < 1 || r > kMaxRows) return false;
  *row = r - 1;
  *col = c - 1;
  return true;
}

std::optional<XlsxBook> readXlsx(const QString& path, QString* error) {
  const auto fail = [&](const QString& why) -> std::optional<XlsxBook> {
    if (error) *error = why;
    return std::nullopt;
  };
  const QString damaged = QStringLiteral("文件已损坏，或不是Excel(.xlsx)文件");
  if (const QString why = library::unopenedFileReason(path); !why.isEmpty()) return fail(why);
  Archive zip(path);
  if (!zip.isOpen()) {
    // A workbook saved with a password to open it is a compound file holding the enciphered package.
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(kMaxCompoundRead) : QByteArray();
    return fail(library::compoundStream(bytes, QStringLiteral("EncryptionInfo"))
                    ? library::kEncryptedWorkbook
                    : damaged);
  }
  const auto workbook = zip.read(QStringLiteral("xl/workbook.xml"));
  const auto rels = zip.read(QStringLiteral("xl/_rels/workbook.xml.rels"));
  if (!workbook || !rels) return fail(damaged);

  QHash<QString, QString> targets;
  QXmlStreamReader relXml(*rels);
  while (!relXml.atEnd()) {
    relXml.readNext();
    if (relXml.isStartElement() && relXml.name() == QLatin1String("Relationship")) {
      const auto a = relXml.attributes();
      targets.insert(a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Target")).toString());
    }
  }
  QList<CellStyle> styles;
  // Unlike the two parts above, styles and shared strings may be absent; their lists then stay
  // empty.
  if (const auto part = zip.read(QStringLiteral("xl/styles.xml"))) styles = cellStyles(*part);
  QStringList strings;
  if (const auto shared = zip.read(QStringLiteral("xl/sharedStrings.xml"))) strings = sharedStrings(*shared);

  XlsxBook book;
  QList<std::pair<int, QString>> printTitles;  // (sheet index, "Sheet!$3:$4")
  bool date1904 = false;
  QXmlStreamReader xml(*workbook);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("workbookPr")) {
      const auto flag = xml.attributes().value(QLatin1String("date1904"));
      // workbookPr comes before the sheets in a workbook, so the flag is set by the time each
      // sheet copies it below.
      date1904 = flag == QLatin1String("1") || flag == QLatin1String("true");
      continue;
    }
    if (xml.isStartElement() && xml.name() == QLatin1String("workbookView")) {
      book.activeSheet = xml.attributes().value(QLatin1String("activeTab")).toInt();
      continue;
    }
    if (xml.isStartElement() && xml.name() == QLatin1String("definedName") &&
        xml.attributes().value(QLatin1String("name")) == QLatin1String("_xlnm.Print_Titles")) {
      const int sheet = xml.attributes().value(QLatin1String("localSheetId")).toInt();
      printTitles.append({sheet, xml.readElementText()});
      continue;
    }
    if (!xml.isStartElement() || xml.name() != QLatin1String("sheet")) continue;
    const auto a = xml.attributes();
    XlsxSheet sheet;
    sheet.name = a.value(QLatin1String("name")).toString();
    sheet.hidden = !a.value(QLatin1String("state")).isEmpty() && a.value(QLatin1String("state")) != QLatin1String("visible");
    sheet.date1904 = date1904;
    QString id;
    // The relationship id is matched by its local name, whatever its prefix; sheetId is another
    // name and is not taken for it.
    for (const QXmlStreamAttribute& attr : a) {
      if (attr.name() == QLatin1String("id")) id = attr.value().toString();
    }
    const auto data = zip.read(partPath(targets.value(id)));
    // A missing sheet part fails the whole workbook: leaving the sheet out would shift the indices
    // in activeTab and localSheetId.
    if (!data) return fail(damaged);
    readSheet(*data, strings, styles, sheet);
    book.sheets.append(std::move(sheet));
  }
  // A truncated workbook.xml also ends the loop; without this test the sheets read so far would
  // pass for the whole book.
  if (xml.hasError()) return fail(damaged);
  if (book.activeSheet < 0 || book.activeSheet >= book.sheets.size()) book.activeSheet = 0;
  // Only a row range at the end of the text matches: "Sheet1!$A:$B,Sheet1!$3:$4" gives 3 and 4,
  // stored as 2 and 3. Titles made of columns alone match nothing, and the sheet keeps -1.
  static const QRegularExpression rows(QStringLiteral("\\$?(\\d+):\\$?(\\d+)$"));
  for (const auto& [index, ref] : printTitles) {
    const QRegularExpressionMatch m = rows.match(ref);
    if (index < 0 || index >= book.sheets.size() || !m.hasMatch()) continue;
    book.sheets[index].printTitleFirst = m.captured(1).toInt() - 1;
    book.sheets[index].printTitleLast = m.captured(2).toInt() - 1;
  }
  return book;
}

}  // namespace ostrel::exchange
