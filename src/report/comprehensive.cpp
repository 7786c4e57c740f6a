/*
 * Reshapes loaded rows in place for two layouts of the unit-price analysis, before they become
 * records. One pass copies each bill row's values onto the content rows after it and hides the
 * bill row; the other renumbers the rows and zeroes the figures foreign to a row's category. Both
 * rely on the row order of the query.
 */
#include "report/comprehensive.h"

namespace ostrel::report {

void formatOneRows(FeedState& s) {
  if (!s.has(QStringLiteral("编码")) || !s.has(QStringLiteral("工作内容"))) return;
  struct Bill {
    QString code, price, subtotal, name;
  };
  std::optional<Bill> bill;
  const bool names = s.doc.xtcs[14];  // 工作内容以定额名称显示
  const bool codes = s.doc.xtcs[15];  // 工作内容以定额号+名称显示
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    const QString code = s.get(row, QStringLiteral("编码"));
    if (s.get(row, QStringLiteral("类别")) == QStringLiteral("清单") && !code.contains(QLatin1Char('+'))) {
      s.table.hideRow(row);
      bill = Bill{code, s.get(row, QStringLiteral("单价")), s.get(row, QStringLiteral("小计")), s.get(row, QStringLiteral("名称"))};
      continue;
    }
    // A content row ahead of the first bill has nothing to inherit, so the pass ends there.
    if (!bill) break;
    const QString whole = s.get(row, QStringLiteral("名称"));
    const QString name = s.workbook ? whole : firstLine(whole);
    // With neither option set, a coded row keeps its 工作内容. This has to precede the puts below,
    // which overwrite the row's code and name.
    if (code.isEmpty() || names) {
      s.put(row, QStringLiteral("工作内容"), name);
    } else if (codes) {
      s.put(row, QStringLiteral("工作内容"), QStringLiteral("[") + code + QStringLiteral("] ") + name);
    }
    s.put(row, QStringLiteral("编码"), bill->code);
    s.put(row, QStringLiteral("单价"), bill->price);
    s.put(row, QStringLiteral("小计"), bill->subtotal);
    s.put(row, QStringLiteral("名称"), bill->name);
  }
}

void classifiedRows(FeedState& s) {
  const auto col = [&s](const char* caption) { return s.table.column(QString::fromUtf8(caption)); };
  const int seq = col("序号"), days = col("工日"), labourPrice = col("人工单价"), labourAmount = col("人工合价");
  const int qty = col("消耗量"), price = col("市场单价"), amount = col("市场合价"), machine = col("机械合价");
  const int unit = s.pos(QStringLiteral("单位"));
  const auto zero = [&s](int row, std::initializer_list<int> cols) {
    for (const int c : cols) s.table.setCell(row, c, QStringLiteral("0"));
  };
  int n = 0;
  QString previous;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    const QString own = s.table.cell(row, seq);
    // Compares the numbers as loaded, since the cell is overwritten: 3, 3, 7 becomes 1, 1, 2, and
    // a number coming back later starts a new one.
    if (row == 1 || own != previous) ++n;
    previous = own;
    s.table.setCell(row, seq, QString::number(n));
    const QString kind = s.get(row, QStringLiteral("类别"));
    if (kind == QLatin1String("1")) {
      zero(row, {qty, price, amount, machine});
      s.table.setCell(row, unit, QString());
    } else if (kind == QLatin1String("2")) {
      zero(row, {days, labourPrice, labourAmount, machine});
    } else if (kind == QLatin1String("3")) {
      zero(row, {days, labourPrice, labourAmount, qty, price, amount});
      s.table.setCell(row, unit, QString());
    }
  }
}

}  // namespace ostrel::report
