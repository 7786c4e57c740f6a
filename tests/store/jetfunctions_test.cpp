/*
 * Runs scalar SQL expressions through a freshly created database and compares the results with a
 * table of expected values. Each row becomes one SELECT, and the type of its expected QVariant
 * picks the comparison: NULL, text or number. The rows share one Database, and a mismatch names
 * its expression.
 */
#include "store/database.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace ostrel::store;

namespace {

TEST(JetFunctions, StoredQueryTextsEvaluateAsTheyDidInTheirEngine) {
  // Declared before db, so it is destroyed after it and the folder outlives the open database.
  QTemporaryDir dir;
  Database db = Database::open(dir.filePath("f.db"), QString(), OpenMode::Create);
  const struct {
    const char* expr;
    QVariant expected;
  } cases[] = {
      {"format(1234.5, '0.00')", QStringLiteral("1234.50")},
      {"format(18.525, '0.00')", QStringLiteral("18.53")},
      {"format(0, '0.000;;#')", QStringLiteral("")},
      {"format('abc', '0.00')", QStringLiteral("abc")},
      {"format(NULL, '0.00')", QVariant()},
      {"iif(1 > 0, 'yes', 'no')", QStringLiteral("yes")},
      {"iif(0, 'yes', 'no')", QStringLiteral("no")},
      {"iif(NULL, 'yes', 'no')", QStringLiteral("no")},
      {"iif('-1', 'yes', 'no')", QStringLiteral("yes")},
      {"val('12.5m3')", 12.5},
      {"val('abc')", 0},
      {"val(NULL)", 0},
      {"nz(NULL, 5)", 5},
      {"nz(7, 5)", 7},
      {"nz(NULL) || 'x'", QStringLiteral("x")},
      {"int(-2.5)", -3},
      {"int(2.7)", 2},
      {"fix(-2.5)", -2},
      {"round(2.5)", 2},
      {"round(3.5)", 4},
      {"round(2.345, 2)", 2.34},
      {"round(-2.5)", -2},
      {"\"left\"('公路工程', 2)", QStringLiteral("公路")},
      {"\"right\"('公路工程', 2)", QStringLiteral("工程")},
      {"mid('2-1-5', 3, 1)", QStringLiteral("1")},
      {"mid('2-1-5', 3)", QStringLiteral("1-5")},
      {"len('人工费')", 3},
      {"chr(65) || chr(20154)", QStringLiteral("A人")},
  };
  for (const auto& c : cases) {
    const QVariant got = db.scalar(QStringLiteral("SELECT ") + QString::fromUtf8(c.expr));
    // An invalid QVariant in the table stands for SQL NULL, which must not arrive as an empty text
    // or 0.
    if (!c.expected.isValid()) {
      EXPECT_FALSE(got.isValid()) << c.expr;
    } else if (c.expected.typeId() == QMetaType::QString) {
      EXPECT_EQ(got.toString(), c.expected.toString()) << c.expr;
    } else {
      // Only the value counts here: an integer 5 and a real 5.0 both pass.
      EXPECT_DOUBLE_EQ(got.toDouble(), c.expected.toDouble()) << c.expr << " gave " << got.toString().toStdString();
    }
  }
}

}  // namespace
