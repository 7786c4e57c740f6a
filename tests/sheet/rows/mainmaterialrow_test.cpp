// A main-material row inserted beside a sub-item (编辑 → 插入主材设备): its price typed in 单价 or
// 预算单价 is kept, the row is costed at it, and the summary lists its quantity.

#include "calc/staleness.h"
#include "calc/summary/rcj.h"
#include "sheet/rows/insrow.h"
#include "store/numbers/values.h"
#include "sheet/typingfixture.h"

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class MainMaterialRowTest : public test::TypingFixture {
 protected:
  // 沥青抗剥落剂, 12.5 t, beside the sub-item of the section; answers its id.
  qint64 insertBesideTheSubItem() {
    sheet1_.grid().setRow(row(4));
    const InsertResult inserted = insertMainMaterial(doc_, sheet1_);
    EXPECT_GT(inserted.row, 0);
    edit(inserted.id, kNameCol, QStringLiteral("沥青抗剥落剂"));
    edit(inserted.id, kUnitCol, QStringLiteral("t"));
    edit(inserted.id, kQuantityCol, QStringLiteral("12.5"));
    return inserted.id;
  }
  double summaryQuantity(qint64 id) {
    calc::rcj(doc_, 2, 0);
    return val(doc_.gcdb.scalar(QStringLiteral("SELECT shl FROM rcj WHERE lb = 2 AND cjid = (SELECT cjid FROM hlb WHERE id = ?)"), {id}));
  }
};

TEST_F(MainMaterialRowTest, ItsPriceIsKeptAndCostsTheRow) {
  ASSERT_TRUE(type(4, QStringLiteral("1-1-9-5")));
  for (const int col : {kUnitPriceCol, kPriceCol}) {
    SCOPED_TRACE(col);
    const qint64 id = insertBesideTheSubItem();
    const double others = field(3, "hj").toDouble() - field(id, "hj").toDouble();
    edit(id, col, QStringLiteral("3850"));
    EXPECT_DOUBLE_EQ(field(id, "dj").toDouble(), 3850);
    EXPECT_DOUBLE_EQ(field(id, "zc").toDouble(), 3850);
    EXPECT_DOUBLE_EQ(field(id, "hj").toDouble(), 48125);
    EXPECT_DOUBLE_EQ(val(text(id, kUnitPriceCol)), 3850) << "the sheet shows it";
    EXPECT_DOUBLE_EQ(val(doc_.gcdb.scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = ?"), {field(id, "deh")})), 3850)
        << "the price list holds its code before the summary is listed";
    EXPECT_NEAR(field(3, "hj").toDouble(), others + 48125, 0.005) << "the section sums it";
    // A full recalculation and the summary keep it.
    command([&] { calc::markSheetRecalculation(doc_, doc_.dqsy, 1); });
    EXPECT_DOUBLE_EQ(field(id, "hj").toDouble(), 48125);
    EXPECT_DOUBLE_EQ(summaryQuantity(id), 12.5);
    doc_.gcdb.execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {id});
    doc_.gcdb.execute(QStringLiteral("DELETE FROM hlb WHERE id = ?"), {id});
    rebuild();
  }
}

}  // namespace
