#pragma once
// Import sources written by the tests: a client's bill of quantities as an .xlsx workbook (with a
// merged title row above its header), a CSV text in UTF-8 or GB18030 and a dBASE table.

#include <QFile>
#include <QStringEncoder>
#include <QStringList>

#include <shapefil.h>
#include <xlsxwriter.h>

#include <vector>

namespace ostrel::test {

using Rows = std::vector<QStringList>;

// The header every fixture bill carries.
inline QStringList billHeader() {
  return {QStringLiteral("编号"), QStringLiteral("项目名称"), QStringLiteral("单位"), QStringLiteral("工程数量")};
}

// A bill with a chapter, nested items, quota sub-items (one with a conversion mark) and a blank line.
inline Rows sampleBill() {
  return {
      {"200", "路基", "", ""},
      {"203-1", "路基挖方", "", ""},
      {"203-1-a", "挖土方", "m3", "12500"},
      {"1-1-9-5", "1.0m3以内挖掘机挖装普通土", "1000m3", "12.5"},
      {"1-1-11-9换", "8t以内自卸汽车运土", "1000m3", "12.5"},
      {"", "", "", ""},
      {"203-1-b", "挖石方", "m3", "800"},
      {"1-1-15-24", "机械打眼开炸次坚石", "1000m3", "0.8"},
      {"300", "路面", "", ""},
      {"304-1", "水泥稳定碎石基层", "m2", "5000"},
  };
}

inline QStringList utf8(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromUtf8(t);
  return out;
}

// A workbook whose first sheet "工程量清单" has a merged title row, the header and the rows; numbers
// that read as numbers are written as numbers.
inline void writeBillXlsx(const QString& path, const Rows& rows, bool titleRow = true) {
  lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "工程量清单");
  int r = 0;
  if (titleRow) {
    worksheet_merge_range(sheet, 0, 0, 0, 3, "某某高速公路第一合同段工程量清单", nullptr);
    r = 1;
  }
  const QStringList header = billHeader();
  for (int c = 0; c < header.size(); ++c) worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), header[c].toUtf8().constData(), nullptr);
  ++r;
  for (const QStringList& row : rows) {
    for (int c = 0; c < row.size(); ++c) {
      bool number = false;
      const double value = row[c].toDouble(&number);
      if (row[c].isEmpty()) continue;
      if (number && c == 3) worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), value, nullptr);
      else worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), row[c].toUtf8().constData(), nullptr);
    }
    ++r;
  }
  workbook_add_worksheet(book, "说明");
  workbook_close(book);
}

inline QString csvText(const Rows& rows) {
  QString text = billHeader().join(QLatin1Char(',')) + QStringLiteral("\r\n");
  for (const QStringList& row : rows) {
    QStringList quoted;
    for (const QString& cell : row) quoted << (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"'))
                                                   ? QLatin1Char('"') + QString(cell).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"')
                                                   : cell);
    text += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  }
  return text;
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

inline QByteArray gb18030(const QString& text) {
  QStringEncoder encoder("GB18030");
  return encoder.encode(text);
}

// A dBASE table with the bill's four columns, texts in GBK (code page LDID/77).
inline void writeBillDbf(const QString& path, const Rows& rows) {
  DBFHandle dbf = DBFCreateEx(QFile::encodeName(path).constData(), "LDID/77");
  if (!dbf) return;
  const QStringList header = billHeader();
  for (const QString& h : header) DBFAddField(dbf, gb18030(h).constData(), FTString, 40, 0);
  int record = 0;
  for (const QStringList& row : rows) {
    for (int c = 0; c < row.size(); ++c) DBFWriteStringAttribute(dbf, record, c, gb18030(row[c]).constData());
    ++record;
  }
  DBFClose(dbf);
}

}  // namespace ostrel::test
