// The comprehensive unit-price analysis of the bid sample, in both layouts, part by part: every
// amount of a line is per unit of its bill item, the bill item stands in its own unit and quantity,
// a line's amounts add up to its unit price and the lines of a bill item add up to the bill's
// comprehensive unit price, column by column, to the cent as printed.

#include "report/builtsample.h"
#include "report/reportstate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ostrel;
using namespace ostrel::test;

namespace {

const QString kBid = QStringLiteral("我的工程文件/示例公路工程投标文件.qzgl");
const QStringList kAmounts = {"人工费", "材料费", "机械费", "其他", "管理费", "利润", "税金"};

qint64 cents(double amount) { return std::llround(amount * 100); }

struct Bill {
  QString code, unit;
  double quantity = 0, price = 0, total = 0;
  qint64 id = 0;
};

Bill billOfPart(BuiltSample& sample, report::Report& r) {
  Bill b;
  b.code = r.parameter(QStringLiteral("清单编码"))->asText();
  const auto row = sample.db().queryOne(QStringLiteral("SELECT id, dw, gcl, dj, hj FROM tjb WHERE sy = ? AND lb = '清单' AND deh = ?"),
                                        {sample.doc().dqsy, b.code});
  EXPECT_TRUE(row.has_value()) << b.code.toStdString();
  if (!row) return b;
  b.id = (*row)[0].toLongLong();
  b.unit = (*row)[1].toString();
  b.quantity = (*row)[2].toDouble();
  b.price = (*row)[3].toDouble();
  b.total = (*row)[4].toDouble();
  return b;
}

qint64 lineSum(ShownSample& s, int row) {
  qint64 sum = 0;
  for (const QString& a : kAmounts) sum += cents(s.number(row, a.toUtf8().constData()));
  return sum;
}

}  // namespace

TEST(BillUnitPrices, TheLinesOfEachBillItemAddUpToItsComprehensiveUnitPrice) {
  BuiltSample sample(kBid);
  sample.useUnit(sample.units().first());
  ShownSample s = showSample(sample, {}, QStringLiteral("公路清单/综合单价分析表.glbb"));
  const int parts = report::reportState(sample.doc()).bbys;
  ASSERT_GE(parts, 15) << "one part per bill item with sub-items";
  int analysed = 0;
  for (int part = 1; part <= parts; ++part) {
    if (part > 1) {
      report::reportState(sample.doc()).bbpart = part;
      s.out = s.session->generate();
    }
    const Bill bill = billOfPart(sample, s.session->report());
    SCOPED_TRACE(bill.code.toStdString());
    int billRow = -1;
    for (int r = 0; r < s.records().count() && billRow < 0; ++r) {
      if (s.text(r, "类别") == QStringLiteral("清单") && s.text(r, "编码") == bill.code) billRow = r;
    }
    ASSERT_GE(billRow, 0);
    // The bill item in its own unit and quantity, at its own price and total.
    EXPECT_EQ(s.text(billRow, "单位"), bill.unit);
    EXPECT_DOUBLE_EQ(s.number(billRow, "工程量"), bill.quantity);
    EXPECT_EQ(cents(s.number(billRow, "单价")), cents(bill.price));
    EXPECT_EQ(cents(s.number(billRow, "合价")), cents(bill.total));
    EXPECT_EQ(lineSum(s, billRow), cents(bill.price)) << "the bill's amounts add up to its unit price";
    // Its sub-items: per unit of the bill, adding up to the bill line column by column.
    QHash<QString, qint64> columns;
    qint64 prices = 0;
    int lines = 0;
    for (int r = 0; r < s.records().count(); ++r) {
      if (r == billRow) continue;
      ++lines;
      EXPECT_EQ(lineSum(s, r), cents(s.number(r, "单价"))) << "line " << r;
      prices += cents(s.number(r, "单价"));
      for (const QString& a : kAmounts) columns[a] += cents(s.number(r, a.toUtf8().constData()));
    }
    ASSERT_GE(lines, 1);
    ++analysed;
    EXPECT_EQ(prices, cents(bill.price));
    for (const QString& a : kAmounts) EXPECT_EQ(columns[a], cents(s.number(billRow, a.toUtf8().constData()))) << a.toStdString();
    // Management fee and profit per unit of the bill, not the bill's totals.
    const double glf = sample.db().scalar(QStringLiteral("SELECT glf FROM tjb WHERE id = ?"), {bill.id}).toDouble();
    EXPECT_NEAR(s.number(billRow, "管理费"), glf / bill.quantity, 0.011);
  }
  EXPECT_EQ(analysed, parts);
}

TEST(BillUnitPrices, FormatOneListsEachBillItemInItsOwnUnitWithLinesAddingUpToItsPrice) {
  BuiltSample sample(kBid);
  sample.useUnit(sample.units().first());
  ShownSample s = showSample(sample, {}, QStringLiteral("公路清单/综合单价分析表格式一.glbb"));
  const int parts = report::reportState(sample.doc()).bbys;
  ASSERT_GE(parts, 15);
  for (int part = 1; part <= parts; ++part) {
    if (part > 1) {
      report::reportState(sample.doc()).bbpart = part;
      s.out = s.session->generate();
    }
    const Bill bill = billOfPart(sample, s.session->report());
    SCOPED_TRACE(bill.code.toStdString());
    ASSERT_GE(s.records().count(), 1);
    qint64 shares = 0;
    for (int r = 0; r < s.records().count(); ++r) {
      EXPECT_EQ(s.text(r, "编码"), bill.code);
      EXPECT_EQ(s.text(r, "单位"), bill.unit);
      EXPECT_DOUBLE_EQ(s.number(r, "工程量"), bill.quantity);
      EXPECT_EQ(cents(s.number(r, "单价")), cents(bill.price));
      EXPECT_EQ(lineSum(s, r), cents(s.number(r, "小计"))) << "line " << r;
      shares += cents(s.number(r, "小计"));
    }
    EXPECT_EQ(shares, cents(bill.price));
  }
}
