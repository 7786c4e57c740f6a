// 统一配合比换算 in core: a two-unit project swapped from crushed stone to pebbles costs what a project
// built with the pebble mixes costs, in every unit; the swap record survives a later conversion;
// what the swap leaves alone; undo.

#include "calc/enginestate.h"
#include "content/uniform/aggregateswap.h"

#include "calc/figurechange.h"
#include "content/addresource.h"
#include "content/conversion/conversion.h"
#include "content/rowfill.h"
#include "calc/engine.h"
#include "calc/rates/feerates.h"
#include "document/projectfile.h"
#include "document/projectoption.h"
#include "document/unitcopy.h"
#include "library/materials/materialtables.h"
#include "library/quotalibrary.h"

#include "content/contentfixture.h"

using namespace ostrel;
using namespace ostrel::content;

namespace {

// Row 4 holds quota 4-6-1-2 with mix 1812, and an added row holds 4-6-1-6 with mix 1813, both
// crushed stone. Swapping to pebbles turns them into 1822 and 1823; swapping row 4 to fine sand
// gives 1832. Unit 2 is computed once here, so a test can take its figures before a swap as the
// starting state.
class AggregateSwapTest : public test::ContentTest {
 protected:
  AggregateSwapTest() {
    EXPECT_TRUE(content::setxm(doc_, content::FillKind::Quota, 1, 4, QStringLiteral("4-6-1-2"), false).filled);
    wall_ = addSubItem(3);
    EXPECT_TRUE(content::setxm(doc_, content::FillKind::Quota, 1, wall_, QStringLiteral("4-6-1-6"), false).filled);
    recalculate(2);
  }

  // The unit reaches the calculation only through doc_.dqsy, so it is switched for the length of
  // the call and then put back. Tests can therefore compute another unit without changing which
  // one is current.
  void recalculate(int unit) {
    const int saved = doc_.dqsy;
    doc_.dqsy = unit;
    calc::recalculateUnit(doc_, 1);
    doc_.dqsy = saved;
  }
  // The source is unit 2 each time, so what a copy contains depends on the moment it is taken:
  // before a swap it still has crushed stone. A failed copy is reported here and gives unit 0.
  int copy(const char* name) {
    const std::optional<qint64> unit = document::copyUnit(doc_.gcdb, 2, QString::fromUtf8(name));
    EXPECT_TRUE(unit);
    return int(unit.value_or(0));
  }
  // The sub-item of a unit that carries a quota.
  qint64 rowOf(int unit, const char* quota) const {
    // A copied unit has rows with ids of their own, so counterparts are found by quota number.
    // This works because each unit here carries each of the two quotas once.
    return doc_.gcdb.scalar(QStringLiteral("SELECT id FROM tjb WHERE sy = ? AND debh = ?"), {unit, QString::fromUtf8(quota)}).toLongLong();
  }
  double number(qint64 id, const char* column) const { return field(id, column).toDouble(); }
  double unitTotal(int unit) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND bg = 1 AND bl = 'zzj'"), {unit}).toDouble();
  }
  library::PickedMaterial libraryMaterial(const char* code) const {
    const auto m = library::MaterialTable(library::QuotaLibrary(doc_.dedb), doc_.cjtable).find(QString::fromUtf8(code));
    EXPECT_TRUE(m);
    return {m->cjid, m->mc, m->xhgg, m->dw, m->dedj, m->scdj, m->cjlb};
  }
  // There is no filter on the unit, so 0 means that the code is gone from the whole project and
  // not just from the current unit.
  int linesOf(const char* code) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE cjid = ?"), {QString::fromUtf8(code)}).toInt();
  }

  qint64 wall_ = 0;
};

// The order of the steps matters. The reference is copied and given its pebble mixes by hand
// first, then the second unit is copied from unit 2 while that still has crushed stone. The swap
// thus finds two units to change, and the reference stays as an independent result to compare them
// with.
TEST_F(AggregateSwapTest, EveryUnitCostsWhatTheProjectBuiltWithPebblesCosts) {
  // The reference unit gets the pebble mixes directly, line by line.
  const int reference = copy("参照");
  doc_.dqsy = reference;
  EXPECT_TRUE(content::addrcj(doc_, 2, rowOf(reference, "4-6-1-2"), QStringLiteral("1812"), libraryMaterial("1822")).changed);
  EXPECT_TRUE(content::addrcj(doc_, 2, rowOf(reference, "4-6-1-6"), QStringLiteral("1813"), libraryMaterial("1823")).changed);
  // The comparisons below read stored amounts, so the reference has to be computed after its mixes
  // were replaced by hand.
  recalculate(reference);
  // The swap is started with unit 2 current; that the second unit changes as well shows that it
  // does not stop at the current one.
  doc_.dqsy = 2;
  const int second = copy("第二合同段");
  const double before = number(4, "clf");

  int announced = 0;
  // The lambda writes to a local variable and the signal object is reached without a document, so
  // the connection is cut by its handle right after the swap. Left connected, a later emission
  // would write to a variable that no longer exists.
  const QMetaObject::Connection told =
      QObject::connect(&calc::figureSignals(), &calc::FigureSignals::figuresChanged, [&announced] { ++announced; });
  const AggregateSwap swap = swapAggregates(doc_, QStringLiteral("碎石"), QStringLiteral("卵石"));
  QObject::disconnect(told);
  EXPECT_EQ(swap.lines, 4) << "two rows in each of the two crushed-stone units";
  EXPECT_EQ(announced, 1) << "one command: every unit computed, the views told once";
  EXPECT_EQ(linesOf("1812") + linesOf("1813"), 0);
  // The setting holds the name of the aggregate swapped to, not the one replaced.
  EXPECT_EQ(document::readSetting(doc_.gcdb, kAggregateSetting), QStringLiteral("卵石"));

  for (const int unit : {2, second}) {
    SCOPED_TRACE(unit);
    const qint64 footing = rowOf(unit, "4-6-1-2");
    EXPECT_DOUBLE_EQ(line(footing, QStringLiteral("1822"))->shl, 10.2) << "the mix keeps its consumption";
    EXPECT_DOUBLE_EQ(line(footing, QStringLiteral("942"))->shl, 8.772) << "10.2 × 0.86 m3 pebbles";
    // The line of the old component is still found and read here: the swap brings its consumption
    // to 0 and does not delete the line.
    EXPECT_DOUBLE_EQ(line(footing, QStringLiteral("952"))->shl, 0) << "the crushed stone of the old mix is gone";
    EXPECT_DOUBLE_EQ(line(footing, QStringLiteral("832"))->shl, 3.57) << "cement 10.2 × 0.35";
    // In hlb the column lb holds the unit of a line. A component line added to the copied unit but
    // written with the number of unit 2 would be counted here.
    EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hlb WHERE id = ? AND lb <> ?"), {footing, unit}).toInt(), 0)
        << "component lines belong to their unit";
    // The swap part of a kind-1 record is code, name, unit and price of the new mix, separated by
    // backslashes, here without options before it.
    EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT nr FROM hsb WHERE id = ? AND lb = 1"), {footing}).toString(),
              QStringLiteral("1822\\C25水泥混凝土\\m3\\179.77"));
    // Both quotas are compared in three columns each, to within half of the second decimal, so a
    // difference in one row cannot be hidden by the other in the unit total.
    for (const char* quota : {"4-6-1-2", "4-6-1-6"}) {
      for (const char* column : {"clf", "scclf", "hj"}) {
        EXPECT_NEAR(number(rowOf(unit, quota), column), number(rowOf(reference, quota), column), 0.005) << quota << " " << column;
      }
    }
    EXPECT_NEAR(unitTotal(unit), unitTotal(reference), 0.005);
  }
  // These last two checks keep the comparisons meaningful: they would also pass if no figure had
  // moved or if all totals were 0.
  EXPECT_NE(number(4, "clf"), before) << "the swap repriced the rows";
  EXPECT_GT(unitTotal(reference), 0);
}

// Applying a conversion rebuilds the lines of row 4 from the library, where the mix is 1812.
// Finding 1822 afterwards means that the stored swap was applied again on top, components
// included: 10.2 × 0.86 = 8.772 of 942 and nothing of 952.
TEST_F(AggregateSwapTest, ALaterConversionInEditModeKeepsTheSwap) {
  swapAggregates(doc_, QStringLiteral("碎石"), QStringLiteral("卵石"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hsb (id, lb, nr) VALUES (4, 4, '2|1.2\\')"));
  ConversionSetup s = loadConversion(doc_, 4);
  // The claim is about edit mode, so the test ends here if the records of the row do not lead to
  // it.
  ASSERT_TRUE(s.editMode);
  ASSERT_TRUE(applyConversion(doc_, s).applied);
  EXPECT_FALSE(line(4, QStringLiteral("1812"))) << "rebuilt from the library, the row keeps the pebble mix";
  ASSERT_TRUE(line(4, QStringLiteral("1822")));
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("1822"))->shl, 10.2);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("942"))->shl, 8.772);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("952"))->shl, 0);
}

// Row 4 starts with four records, two of them of kind 1: one with an option and one with an
// earlier swap to 1811. After the swap three are left, because the option text and the new 1832
// part are joined into one record while kinds 0 and 4 are untouched.
TEST_F(AggregateSwapTest, OtherRecordsOfTheRowStayAndTheSwapRecordIsReplaced) {
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hsb (id, lb, nr) VALUES (4, 0, 'a|17\\'), (4, 1, 'k1|选项\\'), (4, 4, '2|1.2\\'), "
                                   "(4, 1, '1811\\C20\\m3\\182.89')"));
  swapAggregates(doc_, QStringLiteral("碎石"), QStringLiteral("细砂"));
  QStringList records;
  for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT lb, nr FROM hsb WHERE id = 4 ORDER BY lb, nr"))) {
    records << r[0].toString() + QLatin1Char(':') + r[1].toString();
  }
  EXPECT_EQ(records, (QStringList{QStringLiteral("0:a|17\\"), QStringLiteral("1:k1|选项\\1832\\C25水泥混凝土\\m3\\194.84"),
                                  QStringLiteral("4:2|1.2\\")}))
      << "one kind-1 record: the options kept, the swap replaced";
}

// Swap and conversion both write the kind-1 record, and each has to keep the part of the other.
// The test goes round in turns: swap, tick and convert, convert again, swap again.
TEST_F(AggregateSwapTest, ATickedOptionAndTheSwapShareTheRowsOneKindOneRecord) {
  swapAggregates(doc_, QStringLiteral("碎石"), QStringLiteral("卵石"));
  ConversionSetup s = loadConversion(doc_, 4);
  auto ticked = std::find_if(s.options.begin(), s.options.end(), [](const OptionRule& o) { return o.name == QStringLiteral("在水中施工时"); });
  ASSERT_NE(ticked, s.options.end());
  ticked->ticked = true;
  ASSERT_TRUE(applyConversion(doc_, s).applied);
  // The record is read anew at each call, since later steps rewrite it.
  const auto kindOne = [this] {
    QStringList nr;
    for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT nr FROM hsb WHERE id = 4 AND lb = 1"))) nr << r[0].toString();
    return nr;
  };
  ASSERT_EQ(kindOne().size(), 1);
  // Only the end is compared: the option name follows a bar, and the swap part comes after the
  // backslash that closes the option.
  EXPECT_TRUE(kindOne()[0].endsWith(QStringLiteral("|在水中施工时\\1822\\C25水泥混凝土\\m3\\179.77"))) << kindOne()[0].toStdString();
  // The next conversion finds the option ticked and keeps the pebble mix; the next swap keeps the option.
  ConversionSetup again = loadConversion(doc_, 4);
  EXPECT_TRUE(std::any_of(again.options.begin(), again.options.end(), [](const OptionRule& o) { return o.ticked; }));
  ASSERT_TRUE(applyConversion(doc_, again).applied);
  EXPECT_TRUE(line(4, QStringLiteral("1822")));
  swapAggregates(doc_, QStringLiteral("卵石"), QStringLiteral("细砂"));
  ASSERT_EQ(kindOne().size(), 1);
  EXPECT_TRUE(kindOne()[0].contains(QStringLiteral("|在水中施工时\\1832\\"))) << kindOne()[0].toStdString();
}

// The project has crushed stone only, so asking to replace pebbles finds no line. Neither the
// marks for recalculation nor the stored aggregate may then change.
TEST_F(AggregateSwapTest, NothingToSwapChangesNothing) {
  const QString setting = document::readSetting(doc_.gcdb, kAggregateSetting);
  // A copy is taken, not a reference, so the comparison after the swap is with the former state.
  const auto staleBefore = calc::engine(doc_).stale;
  EXPECT_EQ(swapAggregates(doc_, QStringLiteral("卵石"), QStringLiteral("碎石")).lines, 0);
  EXPECT_EQ(calc::engine(doc_).stale, staleBefore) << "nothing marked";
  EXPECT_EQ(document::readSetting(doc_.gcdb, kAggregateSetting), setting) << "the last aggregate is not stored";
  // Another text than the three names reads the fine-sand column.
  EXPECT_EQ(aggregateColumn(QStringLiteral("中砂")), QStringLiteral("cjid2"));
  EXPECT_EQ(aggregateRefusal(QString(), QStringLiteral("卵石")), QStringLiteral("请选择要替换的集料类型！"));
  // A name of blanks is refused like an empty one. The last check shows that an unknown name such
  // as 中砂 is not refused.
  EXPECT_EQ(aggregateRefusal(QStringLiteral("碎石"), QStringLiteral(" ")), QStringLiteral("请选择要采用的集料类型！"));
  EXPECT_EQ(aggregateRefusal(QStringLiteral("碎石"), QStringLiteral("碎石")), QStringLiteral("选择的集料类型不能相同！"));
  EXPECT_FALSE(aggregateRefusal(QStringLiteral("碎石"), QStringLiteral("中砂")));
}

TEST_F(AggregateSwapTest, AFamilyWhoseVariantTheLibraryLacksIsLeftAndShownIncomplete) {
  // Without 1823 in the library, mix 1813 has nothing to turn into, while 1812 still has 1822.
  doc_.dedb.execute(QStringLiteral("DELETE FROM CJB WHERE cjid = '1823'"));
  const std::vector<AggregateFamily> families = aggregateFamilies(doc_, QStringLiteral("碎石"), QStringLiteral("卵石"));
  ASSERT_EQ(families.size(), 2u);
  EXPECT_EQ(families[0].fromCode, QStringLiteral("1812"));
  EXPECT_TRUE(families[0].complete());
  EXPECT_EQ(families[1].fromCode, QStringLiteral("1813"));
  EXPECT_EQ(families[1].lines, 1);
  EXPECT_FALSE(families[1].complete());
  // Only row 4 is swapped. An incomplete family is passed over without stopping the others, so the
  // wall row keeps 1813.
  EXPECT_EQ(swapAggregates(doc_, QStringLiteral("碎石"), QStringLiteral("卵石")).lines, 1);
  EXPECT_TRUE(line(wall_, QStringLiteral("1813")));
}

// A row whose mix was swapped is a converted quota: its number takes 换 once; undo takes it off
// again; with option 24 (换算子目时不加换字) numbers stay unmarked.
TEST_F(AggregateSwapTest, SwappedRowsAreMarkedConvertedOnce) {
  // One number starts without the mark and one with it, which covers both adding 换 and not
  // doubling it. Undo must restore the former text: cutting off a final 换 would spoil the number
  // of the wall row.
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET deh = '4-6-1-2' WHERE id = 4"));
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET deh = '4-6-1-6换' WHERE id = ?"), {wall_});
  const AggregateSwap swap = swapAggregates(doc_, QStringLiteral("碎石"), QStringLiteral("卵石"));
  EXPECT_EQ(field(4, "deh").toString(), QStringLiteral("4-6-1-2换"));
  EXPECT_EQ(field(wall_, "deh").toString(), QStringLiteral("4-6-1-6换"));
  undoAggregateSwap(doc_, swap);
  EXPECT_EQ(field(4, "deh").toString(), QStringLiteral("4-6-1-2"));
  EXPECT_EQ(field(wall_, "deh").toString(), QStringLiteral("4-6-1-6换"));

  // The swap can be repeated here because the undo above has put the crushed stone back.
  doc_.xtcs[kNoConversionMark] = true;
  swapAggregates(doc_, QStringLiteral("碎石"), QStringLiteral("卵石"));
  EXPECT_EQ(field(4, "deh").toString(), QStringLiteral("4-6-1-2"));
}

TEST_F(AggregateSwapTest, UndoPutsTheContentAndTheSettingBack) {
  const QStringList before = codes(4);
  const double shl952 = line(4, QStringLiteral("952"))->shl;
  const double total = unitTotal(2);
  // With the setting row deleted first, undo has to remove the row that the swap wrote; writing
  // back an empty value would not be enough.
  doc_.gcdb.execute(QStringLiteral("DELETE FROM xtxx WHERE mc = ?"), {kAggregateSetting});
  const AggregateSwap swap = swapAggregates(doc_, QStringLiteral("碎石"), QStringLiteral("卵石"));
  undoAggregateSwap(doc_, swap);
  EXPECT_EQ(codes(4), before);
  EXPECT_DOUBLE_EQ(line(4, QStringLiteral("952"))->shl, shl952);
  // Row 4 had no record before the swap, so the kind-1 record written by it must be gone too.
  EXPECT_EQ(doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM hsb WHERE id = 4")).toInt(), 0);
  EXPECT_FALSE(document::hasSetting(doc_.gcdb, kAggregateSetting)) << "a project without the row has none again";
  EXPECT_NEAR(unitTotal(2), total, 0.005);
}

}  // namespace
