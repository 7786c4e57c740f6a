// A graphic formula's result written into a quantity line becomes the row's quantity.

#include "calc/expression/graphicformula.h"
#include "sheet/quantities/quantity.h"
#include "sheet/quantities/quantitylines.h"
#include "store/numbers/values.h"
#include "sheet/typingfixture.h"

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class GraphicLineTest : public test::TypingFixture {};

TEST_F(GraphicLineTest, TheDitchVolumeBecomesTheSubItemsQuantity) {
  // The unit 1000m3 matters here: line values are in m3, so the row's quantity is their sum
  // divided by 1000.
  const qint64 sub = addRow(3, 4, QStringLiteral("子目"), QStringLiteral("人工挖截水沟"), QStringLiteral("1000m3"));
  doc_.gcdb.execute(QStringLiteral("INSERT INTO gcl (id, \"row\", gs, gcl) VALUES (?, 1, '10', 10)"), {sub});
  doc_.gcdb.execute(QStringLiteral("INSERT INTO gcl (id, \"row\") VALUES (?, 2)"), {sub});
  // The inserts give no stid, so it is read back; storeGraphicLine addresses the line by it.
  const qint64 stid = doc_.gcdb.scalar(QStringLiteral("SELECT stid FROM gcl WHERE id = ? AND \"row\" = 2"), {sub}).toLongLong();
  const std::vector<calc::GraphicVariable> v{{QStringLiteral("上口宽"), QStringLiteral("a"), QStringLiteral("3")},
                                             {QStringLiteral("下口宽"), QStringLiteral("b"), QStringLiteral("1.2")},
                                             {QStringLiteral("深度"), QStringLiteral("h"), QStringLiteral("1.5")},
                                             {QStringLiteral("长度"), QStringLiteral("l"), QStringLiteral("120")}};
  // (3+1.2)/2 = 2.1, times 1.5 = 3.15, times 120 = 378.
  const calc::GraphicResult r = calc::computeGraphicFormula(QStringLiteral("(a+b)/2*h*l"), v, QStringLiteral("1"), 2);
  storeGraphicLine(doc_.gcdb, stid, r.process, val(r.result), QStringLiteral("梯形断面土方"),
                   calc::graphicRecord(QStringLiteral("梯形断面土方"), QStringLiteral("(a+b)/2*h*l"), v, QStringLiteral("1")));
  // Must follow storeGraphicLine, since the sum is read from the stored lines.
  command([&] { jsgcl(doc_, sheet1_, row(sub), quantityLineSum(doc_.gcdb, sub)); });
  // (10 + 378) / 1000.
  EXPECT_DOUBLE_EQ(field(sub, "gcl").toDouble(), 0.388);
  const auto line = doc_.gcdb.queryOne(QStringLiteral("SELECT gs, gcl, note, sy FROM gcl WHERE stid = ?"), {stid});
  // Stops the test before an empty optional is dereferenced.
  ASSERT_TRUE(line.has_value());
  // gs holds the formula with the numbers put in, while sy below keeps the letters and their
  // values.
  EXPECT_EQ((*line)[0].toString(), QStringLiteral("(3+1.2)/2*1.5*120"));
  EXPECT_DOUBLE_EQ((*line)[1].toDouble(), 378);
  EXPECT_EQ((*line)[2].toString(), QStringLiteral("梯形断面土方"));
  EXPECT_EQ((*line)[3].toString(), QStringLiteral("梯形断面土方:(a+b)/2*h*l:a=3:b=1.2:h=1.5:l=120:sl:1"));
}

}  // namespace
