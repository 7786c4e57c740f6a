#include "report/forms/estimatebook.h"

#include "base/compute.h"
#include "base/keys.h"
#include "document/projectoption.h"
#include "report/reportstate.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <vector>

namespace ostrel::report {

namespace {

const QString kDigits = QStringLiteral("一二三四五六七八九十");

QString digit(int d) { return d >= 1 && d <= 10 ? kDigits.mid(d - 1, 1) : QString(); }

// A title other than the estimate book itself, where "编码" shows the numbers of the levels.
bool plainTitle(const QString& title) {
  return !title.contains(QStringLiteral("总预算书")) && title != QStringLiteral("原始数据表");
}

void billItem(FeedState& s, int row) {
  const QString code = s.get(row, QStringLiteral("编码"));
  const auto bill = s.doc.gcdb.queryOne(
      QStringLiteral("SELECT id, mc, xmtz, nr FROM tjb WHERE deh = ? AND sy = ? AND bg = 1 ORDER BY syid"),
      {code, s.doc.dqsy});
  if (!bill) return;
  const QString name = s.get(row, QStringLiteral("名称"));
  if (name.contains(QStringLiteral("【项目特征】")) && name.contains(QStringLiteral("【工作内容】"))) {
    s.put(row, QStringLiteral("名称"),
          bill->value(QStringLiteral("mc")).toString() + QStringLiteral("\n【项目特征】\n") +
              bill->value(QStringLiteral("xmtz")).toString() + QStringLiteral("【工作内容】\n") +
              bill->value(QStringLiteral("nr")).toString());
  }
  QString features;
  QString quotas;
  int k = 0;
  for (const store::Row& q : s.doc.gcdb.query(
           QStringLiteral("SELECT deh, mc FROM tjb WHERE sybh = ? AND lb IN ('子目', '估价') ORDER BY syid"),
           {bill->value(QStringLiteral("id"))})) {
    const QString mc = q[1].toString();
    if (mc.isEmpty()) continue;
    ++k;
    features += QStringLiteral("\n%1、").arg(k) + mc;
    quotas += QStringLiteral("\n[") + q[0].toString() + QStringLiteral("] ") + mc;
  }
  const QString work = s.get(row, QStringLiteral("清单定额"));
  const QString numbers = s.get(row, QStringLiteral("清单定额号"));
  if (!s.doc.xtcs[kFeaturesAsQuotaNames]) {
    s.put(row, QStringLiteral("清单定额"), work + features);
    s.put(row, QStringLiteral("清单定额号"), numbers + quotas);
    return;
  }
  const int lf = work.indexOf(QLatin1Char('\n'));
  if (work.contains(QStringLiteral("内容")) && lf >= 0) {
    s.put(row, QStringLiteral("清单定额"),
          work.left(lf) + QStringLiteral("\n【项目特征】") + features + QLatin1Char('\n') + work.mid(lf + 1));
  } else {
    s.put(row, QStringLiteral("清单定额"), work + QStringLiteral("\n【项目特征】") + features);
  }
  s.put(row, QStringLiteral("清单定额号"), numbers + QStringLiteral("\n【项目特征】") + quotas);
}

void levelNumbers(FeedState& s, int row, bool plain) {
  const QString level = s.get(row, QStringLiteral("类别"));
  const QString xiang = QStringLiteral("项"), mu = QStringLiteral("目"), jie = QStringLiteral("节");
  const QString code = QStringLiteral("编码");
  if (level == QLatin1String("2")) {
    double n = val(s.get(row, xiang));
    if (n >= 100) n /= 100;
    const int whole = static_cast<int>(n);
    const QString numeral = whole == n ? chapterNumeral(whole) : QString();
    s.put(row, xiang, numeral);
    s.put(row, mu, QString());
    s.put(row, jie, QString());
    if (plain) s.put(row, code, numeral);
  } else if (level == QLatin1String("3")) {
    if (!(val(s.get(row, mu)) > 0)) s.put(row, mu, QString());
    s.put(row, xiang, QString());
    const QString kind = s.get(row, QStringLiteral("类别名称"));
    const QString section = s.get(row, jie);
    if (kind == QStringLiteral("清单") && section.contains(QLatin1Char('-'))) {
      if (section.mid(section.indexOf(QLatin1Char('-')) + 1).contains(QLatin1Char('-'))) {
        s.put(row, mu, QString());
      } else {
        s.put(row, jie, QString());
      }
    } else {
      s.put(row, jie, QString());
    }
    if (plain && !kind.isEmpty() && !QStringLiteral("人工材料机械子目").contains(kind)) s.put(row, code, s.get(row, mu));
  } else if (level == QLatin1String("4")) {
    const QString section = s.get(row, jie);
    if (isNumeric(section) && !(val(section) > 0)) s.put(row, jie, QString());
    s.put(row, xiang, QString());
    s.put(row, mu, QString());
    if (plain) s.put(row, code, s.get(row, jie));
  } else {
    s.put(row, xiang, QString());
    s.put(row, mu, QString());
    s.put(row, jie, QString());
    if (plain && level == QLatin1String("1")) s.put(row, code, QString());
  }
}

// The subtotal lines of a form of chapters: the unit's item table offers items at the chapters'
// level that add up a range of chapters ("1-3" 第一、二、三部分费用合计, "100-700" 第100章至第700章
// 清单合计). A unit never holds them as rows (the total row would count the chapters twice), so the
// form prints each after the last chapter of its range and its rows, as the sum of those chapters'
// printed amounts (every amount column: 合价 and the units' 金额1 …). Its share is of the total row
// (level 0) where the form has one, else of zzj.
void chapterRangeLines(FeedState& s, double zzj) {
  const int name = s.pos(QStringLiteral("名称"));
  const int amount = s.pos(QStringLiteral("合价"));
  const store::Database& st = s.doc.shared().xtdb;
  if (name <= 0 || amount <= 0 || !st.isOpen()) return;
  QList<int> amounts{amount};
  for (int k = 1; s.has(QStringLiteral("金额%1").arg(k)); ++k) amounts << s.pos(QStringLiteral("金额%1").arg(k));
  // The unit's chapters by name, with their codes, and the item table they come from.
  QHash<QString, double> codeOf;
  std::optional<store::Row> table;
  for (const store::Row& c : s.doc.gcdb.query(
           QStringLiteral("SELECT mc, strMe, WBS FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 2 AND lb = '分部' ORDER BY syid"),
           {s.doc.dqsy})) {
    if (!isNumeric(c[1].toString())) continue;
    codeOf.insert(c[0].toString().trimmed(), val(c[1]));
    if (!table) table = st.queryOne(QStringLiteral("SELECT PType, FType FROM 项目表 WHERE Class = 2 AND WBS = ? AND Name = ? ORDER BY rowid"), {c[2], c[0]});
  }
  if (!table) return;
  const int level = s.pos(QStringLiteral("类别"));
  double total = zzj;
  for (int row = 1; level > 0 && row <= s.table.lastRow(); ++row) {
    if (s.table.cell(row, level) == QLatin1String("0")) total = s.table.number(row, amount);
  }
  for (const store::Row& item : st.query(QStringLiteral("SELECT strMe, Name FROM 项目表 WHERE PType = ? AND FType = ? AND Class = 2 "
                                                        "AND strMe LIKE '%-%' ORDER BY WBS, id"),
                                         {(*table)[0], (*table)[1]})) {
    const QString range = item[0].toString();
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    const QString from = range.left(dash), to = range.mid(dash + 1);
    const QString label = item[1].toString().trimmed();
    if (!isNumeric(from) || !isNumeric(to) || label.isEmpty() || s.table.find(name, label) > 0) continue;
    std::vector<double> sums(size_t(amounts.size()), 0.0);
    int last = -1;
    for (int row = 1; row <= s.table.lastRow(); ++row) {
      const auto code = codeOf.constFind(s.table.cell(row, name).trimmed());
      if (code == codeOf.constEnd() || *code < val(from) || *code > val(to)) continue;
      for (qsizetype k = 0; k < amounts.size(); ++k) sums[size_t(k)] += roundHalfAway(s.table.number(row, amounts[k]), 2);
      last = row;
    }
    if (last < 0) continue;
    int at = last + 1;
    while (at <= s.table.lastRow() && !codeOf.contains(s.table.cell(at, name).trimmed())) ++at;
    if (at > s.table.lastRow()) s.table.setRowCount(at + 1);
    else s.table.insertRow(at);
    s.table.setCell(at, name, label);
    if (level > 0) s.table.setCell(at, level, QStringLiteral("1"));
    s.put(at, QStringLiteral("单位"), QStringLiteral("元"));
    for (qsizetype k = 0; k < amounts.size(); ++k) {
      if (k == 0 || sums[size_t(k)] != 0) s.table.setCell(at, amounts[k], numberText(roundHalfAway(sums[size_t(k)], 2)));
    }
    if (s.has(QStringLiteral("比例")) && total != 0) s.put(at, QStringLiteral("比例"), numberText(100 * sums[0] / total));
  }
}

// The levels of the estimate book are 1 the total, 2 项, 3 目, 4 节 by depth (lbid). A unit made from
// the item table opens with its parts (第一部分 建筑安装工程费 …, two-place item codes under the
// total's) at depth 2, and its 项 lie a level deeper: there every row's level is its depth less one,
// the parts standing with the total at level 1 and 0.
void partsOneLevelUp(FeedState& s) {
  const int level = s.pos(QStringLiteral("类别"));
  if (level <= 0) return;
  const QVariant parts = s.doc.gcdb.scalar(
      QStringLiteral("SELECT count(*) FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 2 AND length(WBS) = 4 AND WBS GLOB '[0-9][0-9][0-9][0-9]'"),
      {s.doc.dqsy});
  if (parts.toInt() == 0) return;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    const QString text = s.table.cell(row, level);
    if (isNumeric(text) && val(text) >= 1) s.table.setCell(row, level, numberText(val(text) - 1));
  }
}

}  // namespace

void clearCostCells(FeedState& s, int row) {
  const int price = s.pos(s.rcjbz ? QStringLiteral("市场单价") : QStringLiteral("单价"));
  if (price <= 0) return;
  const int labour = s.pos(QStringLiteral("人工合计"));
  if (labour > 0) {
    for (int c = price + 2; c <= labour - 1; ++c) s.table.setCell(row, c, QString());
  }
  s.table.setCell(row, price - 1, QString());
  s.table.setCell(row, price, QString());
}

void trimChapterRow(FeedState& s, int row) {
  for (const char* name : {"名称", "清单定额", "清单定额号"}) {
    const QString field = QString::fromUtf8(name);
    if (s.has(field)) s.put(row, field, firstLine(s.get(row, field)));
  }
  clearCostCells(s, row);
}

QString chapterNumeral(int n) {
  if (n < 1 || n > 99) return {};
  if (n <= 10) return digit(n);
  if (n == 11) return digit(10) + digit(1);
  const int units = n % 10;
  return digit(n / 10) + digit(10) + (units ? digit(units) : QString());
}

void estimateBookRows(FeedState& s) {
  const bool plain = plainTitle(s.title);
  const bool hasLevels = s.has(QStringLiteral("项"));
  if (hasLevels) partsOneLevelUp(s);
  const bool share = hasLevels && s.title.contains(QStringLiteral("总预算书")) && s.has(QStringLiteral("比例"));
  const Parameter* total = s.report.parameter(QStringLiteral("zzj"));
  const double zzj = total ? total->asFloat() : 0;
  const bool bills = s.has(QStringLiteral("清单定额"));
  const QString kindField = QStringLiteral("类别");
  for (int row = s.table.lastRow(); row >= 1; --row) {
    if (hasLevels) levelNumbers(s, row, plain);
    if (share && zzj != 0) {
      s.put(row, QStringLiteral("比例"), numberText(100 * val(s.get(row, QStringLiteral("比例"))) / zzj));
    }
    const QString kind = s.get(row, kindField);
    if (kind == QStringLiteral("分部")) {
      trimChapterRow(s, row);
      continue;
    }
    if (kind == QStringLiteral("工程")) clearCostCells(s, row);
    if (!bills) continue;
    if (kind == QStringLiteral("清单")) {
      billItem(s, row);
    } else {
      s.table.setCell(row, 1, QString());
      s.put(row, QStringLiteral("名称"), firstLine(s.get(row, QStringLiteral("名称"))));
    }
  }
  if (s.title == QStringLiteral("总预算书") || s.title == QStringLiteral("总预算汇总表") || s.title == QStringLiteral("投标报价汇总表")) {
    chapterRangeLines(s, zzj);
  }
}

void numberRows(FeedState& s) {
  if (s.title.contains(QStringLiteral("综合单价")) || s.title.contains(QStringLiteral("分部分项预算表"))) return;
  if (s.sql.contains(QStringLiteral("gcl."))) return;  // a report of quantity lines numbers none
  numberByKind(s);
}

void numberByKind(FeedState& s) {
  const int seq = s.pos(QStringLiteral("序号"));
  if (seq <= 0) return;
  const bool bills = s.sql.contains(QStringLiteral("lbid=2"));
  int n = 0;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    const QString kind = s.get(row, QStringLiteral("类别"));
    const bool numbered = bills ? kind == QStringLiteral("清单") : kind == QStringLiteral("子目") || kind == QStringLiteral("费用");
    s.table.setCell(row, seq, numbered ? QString::number(++n) : QString());
  }
}

void cutNames(FeedState& s) {
  if (!s.sql.contains(QStringLiteral("$(10)"))) return;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    if (s.table.cell(row, 2).size() < 12) s.put(row, QStringLiteral("名称"), firstLine(s.get(row, QStringLiteral("名称"))));
  }
}

namespace {

// The route kilometres that the units' stake ranges (起讫桩号, "K0+000~K5+000") cover together;
// none when a unit gives no range that reads as two stakes.
std::optional<double> coveredRouteLength(const store::Database& db, const QList<int>& units) {
  static const QRegularExpression stake(QStringLiteral("[Kk](\\d+)\\+(\\d+(?:\\.\\d+)?)"));
  std::vector<std::pair<double, double>> ranges;
  for (const int unit : units) {
    const QString text = db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'qzzh'"), {unit}).toString();
    QList<double> metres;
    for (auto it = stake.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      metres << m.captured(1).toDouble() * 1000 + m.captured(2).toDouble();
    }
    if (metres.size() != 2) return std::nullopt;
    ranges.emplace_back(std::min(metres[0], metres[1]), std::max(metres[0], metres[1]));
  }
  std::sort(ranges.begin(), ranges.end());
  double covered = 0;
  double start = ranges.front().first;
  double end = ranges.front().second;
  for (const auto& [from, to] : ranges) {
    if (from > end) {
      covered += end - start;
      start = from;
    }
    end = std::max(end, to);
  }
  covered += end - start;
  return covered / 1000;
}

// False for a unit whose length parameter of 文件属性 is 桥长米 (an independent bridge).
bool measuresRoute(const store::Database& db, int unit) {
  return db.scalar(QStringLiteral("SELECT mc FROM gcxx WHERE sy = ? AND syid = '0104' AND bl = 'sl' ORDER BY rowid LIMIT 1"), {unit})
             .toString()
             .trimmed() != QStringLiteral("桥长米");
}

}  // namespace

void nameEveryUnit(FeedState& s) {
  QStringList scope;
  for (const store::Row& unit : s.doc.gcdb.query(QStringLiteral("SELECT id, mc FROM xmb WHERE lb = 2 ORDER BY rowid"))) {
    const QString range = s.doc.gcdb.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'YSMC'"), {unit[0]}).toString().trimmed();
    const QString name = range.isEmpty() ? unit[1].toString() : range;
    if (!name.isEmpty() && !scope.contains(name)) scope << name;
  }
  if (!scope.isEmpty()) s.report.addParameter(QStringLiteral("YSMC")).setText(scope.join(QStringLiteral("、")));
}

void summaryOverUnits(FeedState& s) {
  const int first = s.pos(QStringLiteral("金额1"));
  const int group = s.pos(QStringLiteral("编号"));
  const int unitCol = s.pos(QStringLiteral("类别名称"));
  const int amount = s.pos(QStringLiteral("合价"));
  const int quantity = s.pos(QStringLiteral("工程量"));
  if (first <= 0 || group <= 0 || unitCol <= 0 || amount <= 0) return;

  // Every unit counts in the totals; the part on show lists five of them in its unit columns.
  const auto units = s.doc.gcdb.query(QStringLiteral("SELECT id, mc FROM xmb WHERE lb = 2 ORDER BY rowid"));
  const int count = static_cast<int>(units.size());
  const int offset = (std::max(1, reportState(s.doc).bbpart) - 1) * kUnitColumns;
  QHash<int, int> indexOfUnit;
  double grand = 0;
  for (int i = 0; i < count; ++i) {
    const int id = units[size_t(i)][0].toInt();
    indexOfUnit.insert(id, i);
    const QVariant zzj = s.doc.gcdb.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zzj'"), {id});
    if (!zzj.isNull() && !zzj.toString().isEmpty()) grand += val(zzj);
  }
  // A form over fewer units than it has unit columns leaves the others out and gives their room to
  // the names.
  Column* names = s.report.grid().column(QStringLiteral("名称"));
  for (int k = 0; k < kUnitColumns; ++k) {
    TitleCell* cell = s.report.grid().title.cell(QStringLiteral("金额%1").arg(k + 1));
    if (cell && offset + k < count) cell->text = units[size_t(offset + k)][1].toString();
    else if (cell && count > kUnitColumns) cell->text.clear();
    Column* column = s.report.grid().column(QStringLiteral("金额%1").arg(k + 1));
    if (column && column->visible && count <= kUnitColumns && k >= count) {
      column->visible = false;
      if (names) names->width += column->width;
    }
  }
  nameEveryUnit(s);

  // The amounts of each item (the first row of its number) by unit; the item's other rows go. The
  // quantities of the units add up, except for a sum in 元 (预备费 and the like), whose quantity 1
  // only stands for the sum.
  const int unitOfMeasure = s.pos(QStringLiteral("单位"));
  const auto inYuan = [&s, unitOfMeasure](int row) {
    return unitOfMeasure > 0 && s.table.cell(row, unitOfMeasure).trimmed() == QStringLiteral("元");
  };
  const int last = s.table.lastRow();
  QHash<int, QList<int>> unitsOf;
  QHash<int, QList<double>> quantitiesOf;  // the quantity each of unitsOf gives
  QHash<int, std::vector<double>> byUnit;
  int head = 0;
  for (int row = 1; row <= last; ++row) {
    if (row == 1 || s.table.cell(row, group) != s.table.cell(row - 1, group)) head = row;
    std::vector<double>& amounts = byUnit[head];
    amounts.resize(size_t(count));
    const int i = indexOfUnit.value(static_cast<int>(val(s.table.cell(row, unitCol))), -1);
    if (i >= 0) amounts[size_t(i)] += s.table.number(row, amount);
    if (i >= 0) unitsOf[head] << units[size_t(i)][0].toInt();
    if (i >= 0 && quantity > 0) quantitiesOf[head] << s.table.number(row, quantity);
    if (row != head && quantity > 0 && !inYuan(head)) {
      s.table.setCell(head, quantity, numberText(s.table.number(head, quantity) + s.table.number(row, quantity)));
    }
  }

  // A quantity in route kilometres is the project's length. Units whose stake ranges overlap (a
  // bridge unit within the road unit's section) share their route: the length they cover together.
  // Without stakes, the route units' lengths add up; a unit measured in 桥长米 (an independent
  // bridge) has no route of its own, and its top rows' 公路公里 add nothing.
  if (quantity > 0 && unitOfMeasure > 0) {
    QHash<int, bool> routeUnit;
    for (const store::Row& unit : units) routeUnit.insert(unit[0].toInt(), measuresRoute(s.doc.gcdb, unit[0].toInt()));
    for (auto it = unitsOf.constBegin(); it != unitsOf.constEnd(); ++it) {
      if (it.value().size() < 2 || s.table.cell(it.key(), unitOfMeasure).trimmed() != QStringLiteral("公路公里")) continue;
      if (const std::optional<double> km = coveredRouteLength(s.doc.gcdb, it.value())) {
        s.table.setCell(it.key(), quantity, numberText(*km));
        continue;
      }
      double km = 0;
      bool anyRoute = false;
      const QList<double>& lengths = quantitiesOf.value(it.key());
      for (qsizetype k = 0; k < it.value().size() && k < lengths.size(); ++k) {
        if (!routeUnit.value(it.value().at(k), true)) continue;
        anyRoute = true;
        km += lengths.at(k);
      }
      if (anyRoute) s.table.setCell(it.key(), quantity, numberText(km));
    }
  }

  const int price = s.pos(QStringLiteral("单价"));
  const int share = s.pos(QStringLiteral("比例"));
  for (int row = last; row >= 1; --row) {
    if (!byUnit.contains(row)) {
      s.table.removeRow(row);
      continue;
    }
    const std::vector<double>& amounts = byUnit.value(row);
    double sum = 0;
    for (const double a : amounts) sum += a;
    for (int k = 0; k < kUnitColumns && first + k < s.table.cols(); ++k) {
      s.table.setCell(row, first + k, offset + k < count ? numberText(amounts[size_t(offset + k)]) : QString());
    }
    double q = quantity > 0 ? s.table.number(row, quantity) : 0;
    if (q == 0) q = 1;
    s.table.setCell(row, amount, numberText(sum));
    if (price > 0) s.table.setCell(row, price, numberText(sum / q));
    if (share > 0) s.table.setCell(row, share, grand != 0 ? numberText(100 * sum / grand) : QString());
  }

  // The form's total is the project's, not the unit's in use.
  s.report.addParameter(QStringLiteral("xzzj")).setNumber(grand);
  s.report.addParameter(QStringLiteral("xzzjdx")).setText(dxje(roundHalfAway(grand, 2)));
}

void auditComparison(FeedState& s, const QString& auditedFile) {
  const int group = s.pos(QStringLiteral("编号"));
  if (group <= 0) return;
  store::Database audited;
  try {
    audited = store::Database::open(auditedFile, Keys::current().project, store::OpenMode::ReadOnly);
  } catch (const store::StoreError&) {
    return;
  }
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    const QString wbs = s.table.cell(row, group);
    if (wbs.isEmpty()) continue;
    try {
      const QVariant hj = audited.scalar(QStringLiteral("SELECT hj FROM tjb WHERE wbs = ? ORDER BY rowid"), {wbs});
      if (hj.isValid()) {
        s.put(row, QStringLiteral("送审金额"), numberText(val(hj)));
        s.put(row, QStringLiteral("增减"), numberText(val(s.get(row, QStringLiteral("合价"))) - val(hj)));
      } else {
        s.put(row, QStringLiteral("送审金额"), QStringLiteral("0"));
      }
    } catch (const store::StoreError&) {
      break;
    }
  }
  audited.close();
}

void costPerArea(FeedState& s) {
  const QVariant area = s.doc.gcdb.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE bl = 'jzmj' ORDER BY rowid"));
  const double a = val(area);
  // Without a building area there is no cost per area: the column stays empty rather than
  // showing the amounts under its heading.
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    if (s.table.cell(row, 4).isEmpty()) continue;
    s.table.setCell(row, 4, a == 0 ? QString() : numberText(s.table.number(row, 4) / a));
  }
}

void quantityTable(FeedState& s) {
  const bool excel = s.workbook || s.title.contains(QStringLiteral("excel"));
  for (int row = s.table.lastRow(); row >= 1; --row) {
    const QString kind = s.get(row, QStringLiteral("类别"));
    if (s.workbook && (kind == QStringLiteral("工程") || kind == QStringLiteral("费用"))) {
      s.table.removeRow(row);
    } else if (kind == QStringLiteral("工程") || kind == QStringLiteral("费用")) {
      for (int c = 5; c < s.table.cols(); ++c) s.table.setCell(row, c, QString());
    } else if (excel && row > 1 && s.table.cell(row, 2) == s.table.cell(row - 1, 2)) {
      for (int c = 2; c <= 5; ++c) s.table.setCell(row, c, QString());
      s.put(row, QStringLiteral("工程量"), QString());
    }
  }
}

}  // namespace ostrel::report
