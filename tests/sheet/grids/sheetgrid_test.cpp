// The id a sheet row carries in its last column, read as any number is read from a text.

#include "sheet/grids/sheetgrid.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

namespace {

using namespace ostrel;
using namespace ostrel::sheet;

// The expected id is computed with val instead of being written out, so rowId has to agree with it
// on trailing letters, exponents, full-width digits and empty text alike. 9007199254740993 is 2^53
// + 1, which a double cannot hold exactly, so the longest texts also compare how both treat large
// numbers.
TEST(SheetGrid, ReadsARowsIdAsTheNumberItsTextSpells) {
  const QString texts[] = {
      QStringLiteral("123"),         QStringLiteral("007"),  QString(),  QStringLiteral("0"),
      QStringLiteral("12.0"),        QStringLiteral(" 12"),  QStringLiteral("1e3"), QStringLiteral("-5"),
      QStringLiteral("１２"),        QStringLiteral("12a"),  QStringLiteral("999999999999999"), QStringLiteral("9007199254740993"),
      QStringLiteral("999999999999999999"),
      QStringLiteral("1234567890123456789"),
  };
  SheetGrid sheet(1);
  GridModel& grid = sheet.grid();
  grid.setCols(3);
  grid.setRows(kFirstDataRow + int(std::size(texts)));
  for (size_t i = 0; i < std::size(texts); ++i) {
    const int row = kFirstDataRow + int(i);
    grid.setText(row, 2, texts[i]);
    EXPECT_EQ(sheet.rowId(row), qint64(val(texts[i]))) << texts[i].toStdString();
  }
  // The row just above the first data row carries no id and reads as 0.
  EXPECT_EQ(sheet.rowId(kFirstDataRow - 1), 0);
}

}  // namespace
