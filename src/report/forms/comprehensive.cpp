#include "report/forms/comprehensive.h"

#include "document/projectoption.h"
#include "report/forms/cents.h"
#include "store/numbers/values.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace ostrel::report {

void billUnitAmounts(FeedState& s) {
  const int id = s.table.column(QStringLiteral("行号"));
  const int parent = s.table.column(QStringLiteral("上级"));
  const int kind = s.pos(QStringLiteral("类别"));
  const int quantity = s.pos(QStringLiteral("工程量"));
  const int price = s.pos(QStringLiteral("单价"));
  if (id < 0 || parent < 0 || kind <= 0 || quantity <= 0 || price <= 0) return;
  std::vector<int> amounts;
  for (const char* name : {"人工费", "材料费", "机械费", "其他", "管理费", "利润", "税金"}) {
    if (const int c = s.pos(QString::fromUtf8(name)); c > 0) amounts.push_back(c);
  }
  const int share = s.pos(QStringLiteral("小计"));
  const int total = s.pos(QStringLiteral("合价"));
  const int unit = s.pos(QStringLiteral("单位"));
  const int last = s.table.lastRow();

  QHash<QString, int> bills;  // row id → row of a bill item
  for (int row = 1; row <= last; ++row) {
    if (s.table.cell(row, kind) == QStringLiteral("清单")) bills.insert(s.table.cell(row, id), row);
  }
  // Cents per unit of q of a row's amounts.
  const auto perUnit = [&](int row, double q) {
    std::vector<double> cents;
    for (const int c : amounts) cents.push_back(s.table.number(row, c) / q * 100);
    return cents;
  };
  const auto write = [&](int row, const std::vector<qint64>& cents) {
    qint64 sum = 0;
    for (size_t j = 0; j < amounts.size(); ++j) {
      s.table.setCell(row, amounts[j], centsText(cents[j]));
      sum += cents[j];
    }
    return sum;
  };

  QHash<int, std::vector<int>> members;  // bill row → the rows under it
  for (int row = 1; row <= last; ++row) {
    const auto bill = bills.constFind(s.table.cell(row, parent));
    if (s.table.cell(row, kind) != QStringLiteral("清单") && bill != bills.constEnd()) members[*bill].push_back(row);
  }

  // Lines of their own: bill items and rows under no bill item, each per unit of its own quantity.
  // A bill item with rows under it takes its amounts from them, so that they add up to its own.
  QHash<int, std::vector<qint64>> billCents;
  for (int row = 1; row <= last; ++row) {
    const QString rowKind = s.table.cell(row, kind);
    if (rowKind != QStringLiteral("清单") && bills.contains(s.table.cell(row, parent))) continue;
    if (rowKind == QStringLiteral("分部")) {
      // A chapter has totals only: its parts in whole cents adding up to its 合价.
      s.table.setCell(row, price, QString());
      if (total > 0) write(row, apportionCents(perUnit(row, 1), toCents(s.table.number(row, total))));
      continue;
    }
    double q = s.table.number(row, quantity);
    if (q == 0) q = 1;
    std::vector<double> values = perUnit(row, q);
    if (const auto under = members.constFind(row); under != members.constEnd()) {
      std::fill(values.begin(), values.end(), 0.0);
      for (const int member : *under) {
        const std::vector<double> own = perUnit(member, q);
        for (size_t j = 0; j < values.size(); ++j) values[j] += own[j];
      }
    }
    const qint64 target = toCents(s.table.number(row, price));
    const std::vector<qint64> cents = apportionCents(values, target);
    write(row, cents);
    s.table.setCell(row, price, centsText(target));
    if (share > 0) s.table.setCell(row, share, centsText(target));
    if (rowKind == QStringLiteral("清单")) billCents.insert(row, cents);
  }

  // The rows under a bill item: per unit of the bill's quantity, each column adding up to the
  // bill's amount of that column.
  for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
    double q = s.table.number(it.key(), quantity);
    if (q == 0) q = 1;
    const std::vector<int>& rows = it.value();
    std::vector<std::vector<qint64>> cents(rows.size(), std::vector<qint64>(amounts.size()));
    const std::vector<qint64>& totals = billCents.value(it.key());
    for (size_t j = 0; j < amounts.size(); ++j) {
      std::vector<double> column;
      for (const int row : rows) column.push_back(s.table.number(row, amounts[j]) / q * 100);
      const std::vector<qint64> shares = apportionCents(column, totals.at(j));
      for (size_t i = 0; i < rows.size(); ++i) cents[i][j] = shares[i];
    }
    std::vector<double> lineTotals;  // cents
    for (size_t i = 0; i < rows.size(); ++i) {
      const qint64 sum = write(rows[i], cents[i]);
      s.table.setCell(rows[i], price, centsText(sum));
      if (share > 0) s.table.setCell(rows[i], share, centsText(sum));
      lineTotals.push_back(q * double(sum));
    }
    // A line stands for the bill's quantity at its share of the bill's unit price: 数量 × 综合单价
    // gives its 合价, and the lines' 合价 add up to the bill's.
    if (total <= 0) continue;
    const std::vector<qint64> lineCents = apportionCents(lineTotals, toCents(s.table.number(it.key(), total)));
    for (size_t i = 0; i < rows.size(); ++i) {
      s.table.setCell(rows[i], quantity, s.table.cell(it.key(), quantity));
      if (unit > 0) s.table.setCell(rows[i], unit, s.table.cell(it.key(), unit));
      s.table.setCell(rows[i], total, centsText(lineCents[i]));
    }
  }
}

void formatOneRows(FeedState& s) {
  if (!s.has(QStringLiteral("编码")) || !s.has(QStringLiteral("工作内容"))) return;
  struct Bill {
    QString code, price, name;
  };
  std::optional<Bill> bill;
  const bool names = s.doc.xtcs[kWorkAsQuotaNames];
  const bool codes = s.doc.xtcs[kWorkAsQuotaCodesAndNames];
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    const QString code = s.get(row, QStringLiteral("编码"));
    if (s.get(row, QStringLiteral("类别")) == QStringLiteral("清单") && !code.contains(QLatin1Char('+'))) {
      s.table.hideRow(row);
      bill = Bill{code, s.get(row, QStringLiteral("单价")), s.get(row, QStringLiteral("名称"))};
      continue;
    }
    if (!bill) break;
    const QString whole = s.get(row, QStringLiteral("名称"));
    const QString name = s.workbook ? whole : firstLine(whole);
    // Without either option the line still says what work it is, by its own name: the row's nr
    // (a sub-item's conversions, "×6, 5.5:94.5") is no work content.
    if (codes && !names && !code.isEmpty()) {
      s.put(row, QStringLiteral("工作内容"), QStringLiteral("[") + code + QStringLiteral("] ") + name);
    } else {
      s.put(row, QStringLiteral("工作内容"), name);
    }
    s.put(row, QStringLiteral("编码"), bill->code);
    s.put(row, QStringLiteral("单价"), bill->price);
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
