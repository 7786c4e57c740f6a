// The xlsx reader on workbooks as other programs write them: rows and cells that leave out their
// references, references out of a worksheet's range, and cells of every kind.

#include "exchange/import/xlsxreader.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QFile>
#include <QList>
#include <QTemporaryDir>

using namespace ostrel::exchange;

namespace {

// Writes a workbook of one sheet "表1" with that sheet part and shared strings "甲", "乙" (this one
// with a phonetic guide).
QString writeBook(const QTemporaryDir& dir, const QByteArray& sheetData) {
  const QString path = dir.filePath(QStringLiteral("book.xlsx"));
  const QList<std::pair<const char*, QByteArray>> parts = {
      {"xl/workbook.xml",
       R"(<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
       R"(<sheet name="表1" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
      {"xl/sharedStrings.xml", "<sst><si><t>甲</t></si><si><r><t>乙</t></r><rPh sb=\"0\" eb=\"1\"><t>yi</t></rPh></si></sst>"},
      {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
  };
  int error = 0;
  // ZIP_TRUNCATE discards an archive already at this path, so a second call with the same
  // directory starts from an empty book.
  zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(zip, nullptr);
  for (const auto& [name, data] : parts) {
    // The last argument 0 leaves the bytes owned by `parts`: libzip neither copies nor frees them
    // and reads them only in zip_close, so `parts` must outlive that call.
    zip_source_t* source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
    EXPECT_GE(zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8), 0);
  }
  EXPECT_EQ(zip_close(zip), 0);
  return path;
}

}  // namespace

TEST(XlsxReader, CellsWithoutReferencesFollowTheCellBefore) {
  QTemporaryDir dir;
  // The first row has no number and becomes index 0, its cells columns 0 and 1. Row 4 is index 3,
  // C4 is column 2 and the cell after it column 3; the last row, again without a number, follows
  // as index 4.
  const auto book = readXlsx(writeBook(dir, R"(<row><c t="s"><v>0</v></c><c><v>2.5</v></c></row>)"
                                            R"(<row r="4"><c r="C4" t="b"><v>1</v></c><c t="s"><v>1</v></c></row>)"
                                            R"(<row><c t="inlineStr"><is><t>丙</t></is></c></row>)"));
  ASSERT_TRUE(book);
  ASSERT_EQ(book->sheets.size(), 1);
  const XlsxSheet& s = book->sheets[0];
  EXPECT_EQ(s.name, QStringLiteral("表1"));
  EXPECT_EQ(s.cell(0, 0).toString(), QStringLiteral("甲"));
  EXPECT_DOUBLE_EQ(s.cell(0, 1).toDouble(), 2.5);
  EXPECT_EQ(s.cell(3, 2).toBool(), true);
  // Only the text of the run counts; the phonetic "yi" stored in the same shared string must not
  // be joined to it.
  EXPECT_EQ(s.cell(3, 3).toString(), QStringLiteral("乙"));
  EXPECT_EQ(s.cell(4, 0).toString(), QStringLiteral("丙"));
  // The counts are the highest index plus one, gaps included: three rows are written, but the last
  // lies at index 4.
  EXPECT_EQ(s.rowCount, 5);
  EXPECT_EQ(s.columnCount, 4);
}

TEST(XlsxReader, ReferencesOutsideAWorksheetArePassedOver) {
  int row = -1, col = -1;
  EXPECT_TRUE(cellReference(QStringLiteral("XFD3"), &row, &col));
  EXPECT_EQ(row, 2);
  // Letters are base-26 digits from A = 1: XFD = 24*676 + 6*26 + 4 = 16384, so index 16383.
  EXPECT_EQ(col, 16383);
  // In turn: one column too far, letters whose value overflows an int, row 0, no letters, no
  // digits, and a letter after the digits.
  for (const char* ref : {"XFE1", "AAAAAAAAAAAAAAAAAAAAAAAA1", "A0", "12", "A", "A1B"}) {
    EXPECT_FALSE(cellReference(QString::fromLatin1(ref), &row, &col)) << ref;
  }
  QTemporaryDir dir;
  const auto book = readXlsx(writeBook(dir, R"(<row r="1"><c r="ZZZZZZZZZZZZZZ1"><v>1</v></c><c r="B1"><v>2</v></c></row>)"));
  ASSERT_TRUE(book);
  EXPECT_EQ(book->sheets[0].cells.size(), 1);
  EXPECT_DOUBLE_EQ(book->sheets[0].cell(0, 1).toDouble(), 2);
}

// A row at the largest int followed by rows without references once overflowed the row count; rows
// and cells beyond a worksheet's 1,048,576 rows and 16,384 columns are passed over.
TEST(XlsxReader, ReferencesBeyondTheWorksheetLimitsArePassedOver) {
  int row = -1, col = -1;
  EXPECT_TRUE(cellReference(QStringLiteral("A1048576"), &row, &col));
  EXPECT_EQ(row, 1048575);
  for (const char* ref : {"A1048577", "A2147483647", "A2147483648", "XFD99999999999"}) {
    EXPECT_FALSE(cellReference(QString::fromLatin1(ref), &row, &col)) << ref;
  }
  QTemporaryDir dir;
  QByteArray cells;
  // Two cells more than a row can hold, so the last two must be dropped.
  for (int c = 0; c < 16386; ++c) cells += "<c><v>1</v></c>";
  // Values 5 and 8 stay. 6 and 10 name rows out of range, and 7 and 9 would follow a row at or
  // past the limit. Row 3 comes last, so a lower number after the rejected ones must still be
  // accepted.
  const auto book = readXlsx(writeBook(dir, R"(<row r="2"><c><v>5</v></c></row>)"
                                            R"(<row r="2147483647"><c><v>6</v></c></row><row><c><v>7</v></c></row><row/>)"
                                            R"(<row r="1048576"><c><v>8</v></c></row><row><c><v>9</v></c></row>)"
                                            R"(<row r="99999999999"><c><v>10</v></c></row>)"
                                            "<row r=\"3\">" + cells + "</row>"));
  ASSERT_TRUE(book);
  const XlsxSheet& s = book->sheets[0];
  EXPECT_DOUBLE_EQ(s.cell(1, 0).toDouble(), 5);
  EXPECT_DOUBLE_EQ(s.cell(1048575, 0).toDouble(), 8);
  EXPECT_EQ(s.rowCount, 1048576);
  EXPECT_EQ(s.columnCount, 16384);
  // The 2 are the cells holding 5 and 8, the rest is row 3 filled to its limit; a stray 6, 7, 9 or
  // 10 would raise the sum.
  EXPECT_EQ(s.cells.size(), 2 + 16384);
}
