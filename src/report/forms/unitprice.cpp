#include "report/forms/unitprice.h"

#include "calc/rates/feerates.h"
#include "document/projectoption.h"
#include "report/data/resourcecolumns.h"
#include "report/forms/cents.h"
#include "report/forms/directcosts.h"
#include "report/forms/partreads.h"
#include "report/reportstate.h"
#include "sheet/settings/projectsettings.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace ostrel::report {

namespace {

using namespace resourcecolumns;

// The fee names by category as these reports title them; the analysis renames some for its call.
struct FeeNames {
  explicit FeeNames(const ProgramValues& app) : names(app.fymc) {}
  QString operator()(const QString& c) const { return names.value(static_cast<int>(val(c)) - 1); }
  void set(int c, const QString& name) {
    while (names.size() < c) names << QString();
    names[c - 1] = name;
  }
  QStringList names;
};

bool isFilterTitle(const QString& title) {
  return title == QStringLiteral("单价分析表") || title == QStringLiteral("合价分析表");
}

// The rows of a query that every part of a run reads alike (the unit's fee program): read once a
// run.
std::vector<store::Row> sharedRows(const FeedState& s, const QString& sql, const QVariantList& params) {
  return s.reads ? s.reads->rows(sql, params) : s.doc.gcdb.query(sql, params);
}

// The id of the item of the part shown.
qint64 partItem(const FeedState& s) { return reportState(s.doc).hzmc.value(reportState(s.doc).bbpart - 1).toLongLong(); }

void breakDownMixes(FeedState& s) {
  std::vector<store::Row> parts;
  try {
    parts = s.doc.gcdb.query(QStringLiteral(
        "SELECT cjb.cjlb, cjb.cjid, cjb.mc, cjb.dw, cjphb.sl * rcjsl1.shl, cjb.dedj, cjb.scdj FROM (rcjsl1 INNER JOIN cjphb "
        "ON cjphb.phid = rcjsl1.cjid) INNER JOIN cjb ON cjphb.cjid = cjb.cjid ORDER BY cjb.cjid"));
  } catch (const store::StoreError&) {
    return;
  }
  const int code = s.pos(kCode);
  const int seq = s.pos(kSeq);
  for (const store::Row& p : parts) {
    if (val(p[0]) != 2) continue;
    const double q = val(p[4]);
    const int at = s.table.find(code, p[1].toString());
    if (at > 0) {
      const double qty = val(s.get(at, kQty)) + q;
      s.put(at, kQty, numberText(qty));
      s.put(at, kQuota, numberText(qty * val(s.get(at, kQuotaPrice))));
      s.put(at, kMarket, numberText(qty * val(s.get(at, kMarketPrice))));
      continue;
    }
    int row = s.table.find(seq, QStringLiteral("3"));
    if (row < 0) row = s.table.lastRow();
    s.table.insertRow(row);
    s.put(row, kSeq, QStringLiteral("2"));
    s.put(row, kCode, p[1].toString());
    s.put(row, kName, p[2].toString());
    s.put(row, kUnit, p[3].toString());
    s.put(row, kQty, numberText(q));
    s.put(row, kQuotaPrice, numberText(val(p[5])));
    s.put(row, kMarketPrice, numberText(val(p[6])));
    s.put(row, kQuota, numberText(val(p[5]) * q));
    s.put(row, kMarket, numberText(val(p[6]) * q));
  }
  for (int row = s.table.lastRow(); row >= 1; --row) {
    if (s.table.cell(row, seq) == QLatin1String("4")) s.table.removeRow(row);
  }
}

// The rows under the part's item (readItemChildren), in sheet order: those the run read for the
// part, or read into own.
const std::vector<store::Row>& partChildren(const FeedState& s, std::vector<store::Row>& own) {
  if (s.reads) return s.reads->children(partItem(s), s.doc.dqsy);
  own = readItemChildren(s.doc.gcdb, partItem(s), s.doc.dqsy);
  return own;
}

bool isSubItem(const store::Row& child) { return child[childcolumn::Kind].toString() == QStringLiteral("子目"); }

// The sub-items of the part's item on top, with their total; answers the first resource row.
int subItemBlock(FeedState& s) {
  std::vector<store::Row> own;
  const std::vector<store::Row>* items = nullptr;
  try {
    items = &partChildren(s, own);
  } catch (const store::StoreError&) {
    return 1;
  }
  int row = 1;
  double total = 0;
  using namespace childcolumn;
  for (const store::Row& item : *items) {
    if (!isSubItem(item) || item[Code].toString().isEmpty()) continue;
    s.table.insertRow(row);
    // The quota number shows once, under 代号.
    s.put(row, kCode, item[Code].toString());
    s.put(row, kName, item[Name].toString());
    s.put(row, kUnit, item[Unit].toString());
    s.put(row, kQty, numberText(val(item[Quantity])));
    s.put(row, kMarketPrice, numberText(val(item[Price])));
    s.put(row, kMarket, numberText(val(item[Amount])));
    total += val(item[Amount]);
    ++row;
  }
  s.table.insertRow(row);
  s.put(row, kName, QStringLiteral("合计"));
  s.put(row, kMarket, numberText(total));
  return row + 1;
}

QString amount(double v) { return formatNumber(v, QStringLiteral("0.00")); }

// The statement summing the result columns of fees (f<n> of tjb) over rows, per unit of divisor (a
// row whose divisor is 0 counts 0) or as they are when divisor is empty. Every part of a run asks
// for the same one: the last text made is kept for the next part.
const QString& feeSumsQuery(const QList<int>& fees, const QString& divisor, const QString& rows) {
  thread_local struct {
    QList<int> fees;
    QString divisor, rows, sql;
  } last;
  if (!last.sql.isEmpty() && last.fees == fees && last.divisor == divisor && last.rows == rows) return last.sql;
  QStringList sums;
  for (const int fee : fees) {
    const QString f = QStringLiteral("f%1").arg(fee);
    sums << (divisor.isEmpty() ? QStringLiteral("sum(%1)").arg(f) : QStringLiteral("sum(CASE WHEN %2 <> 0 THEN %1 / %2 ELSE 0 END)").arg(f, divisor));
  }
  last = {fees, divisor, rows, QStringLiteral("SELECT %1 FROM tjb WHERE %2").arg(sums.join(QStringLiteral(", ")), rows)};
  return last.sql;
}

// The result columns of the fee lines summed over the rows (those of a line whose "row" names a
// column f<n> of tjb), by fee number (feeSumsQuery). Every column in one pass over the rows; none
// when it fails.
QHash<int, double> feeSums(const FeedState& s, const std::vector<store::Row>& lines, const QString& divisor, const QString& rows,
                           const QVariantList& params) {
  const store::Database& db = s.doc.gcdb;
  const QStringList tjbColumns = s.reads ? QStringList() : db.columns(QStringLiteral("tjb"));
  const auto inTjb = [&](const QString& column) {
    return s.reads ? s.reads->hasColumn(QStringLiteral("tjb"), column) : tjbColumns.contains(column, Qt::CaseInsensitive);
  };
  QList<int> fees;
  for (const store::Row& line : lines) {
    const double number = val(line[3]);
    const int fee = static_cast<int>(number);
    if (fee < 1 || fee != number || fees.contains(fee)) continue;
    if (!inTjb(QLatin1Char('f') + QString::number(fee))) continue;
    fees << fee;
  }
  QHash<int, double> byFee;
  if (fees.isEmpty()) return byFee;
  try {
    if (const auto row = db.queryOne(feeSumsQuery(fees, divisor, rows), params)) {
      for (int k = 0; k < fees.size(); ++k) byFee.insert(fees[k], val((*row)[k]));
    }
  } catch (const store::StoreError&) {
  }
  return byFee;
}

// The rows whose fee results the analysis sums and what gives their amounts per unit: the item's
// sub-items and the item's quantity they carry (xs); a supplementary sub-item and its own quantity.
struct AnalysedRows {
  QString rows = QStringLiteral("sybh = ? AND +sy = ? AND lb = '子目'");
  QString divisor = QStringLiteral("xs");
  QVariantList params;
};

AnalysedRows analysedRows(const FeedState& s) {
  AnalysedRows a;
  a.params = {partItem(s), s.doc.dqsy};
  if (reportState(s.doc).bbbz == -1) {
    a.rows = QStringLiteral("id = (SELECT id FROM tjb WHERE deh = ? AND sy = ? ORDER BY bg, syid LIMIT 1)");
    a.divisor = QStringLiteral("gcl");
    a.params = {reportState(s.doc).bcde, s.doc.dqsy};
  }
  return a;
}

// The amounts of every line of the unit's fee program over the analysed rows (per unit of the
// item, or for the whole item) in cents, adding up as the program adds them: a line that is the
// sum of other lines (a formula of f-columns only, at 100 %) has its own amount shared out to
// them, from the last such line down, so the lines a reviewer re-adds give the line above them.
// Answers the cents by fee number and the number of the line that gives the direct cost (scjf).
struct FeeCents {
  QHash<int, qint64> cents;
  int direct = 0;
};

FeeCents computeFeeCents(const FeedState& s, bool whole);

// feeCents per unit of the item computed once a part (the resource rows and the fee lines read them).
FeeCents feeCents(FeedState& s, bool whole) {
  if (whole) return computeFeeCents(s, true);
  if (!s.feeCentsPerUnit) {
    FeeCents c = computeFeeCents(s, false);
    s.feeCentsPerUnit.emplace(std::move(c.cents), c.direct);
  }
  return {s.feeCentsPerUnit->first, s.feeCentsPerUnit->second};
}

// The fee numbers a formula adds up when it is a sum of f-columns only ("f2+f3+f7"); none for any
// other formula. Parsed once a thread for each text: every part of a run asks for the same few.
const QList<int>& sumTerms(const QString& formula) {
  thread_local QHash<QString, QList<int>> parsed;
  if (const auto known = parsed.constFind(formula); known != parsed.constEnd()) return *known;
  static const QRegularExpression sum(QStringLiteral("^\\s*f\\d+(\\s*\\+\\s*f\\d+)*\\s*$"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression term(QStringLiteral("\\d+"));
  QList<int> terms;
  if (sum.match(formula).hasMatch()) {
    for (auto it = term.globalMatch(formula); it.hasNext();) terms << it.next().captured().toInt();
  }
  return *parsed.insert(formula, terms);
}

FeeCents computeFeeCents(const FeedState& s, bool whole) {
  FeeCents out;
  std::vector<store::Row> program;
  try {
    program = sharedRows(s, QStringLiteral("SELECT mc1, gs, fl, \"row\" FROM zjb WHERE fy = ? ORDER BY dh1"), {QString::number(s.doc.dqsy)});
  } catch (const store::StoreError&) {
    return out;
  }
  const AnalysedRows a = analysedRows(s);
  const QHash<int, double> values = feeSums(s, program, whole ? QString() : a.divisor, a.rows, a.params);
  QHash<int, QList<int>> children;
  QHash<int, int> parent;
  for (const store::Row& line : program) {
    const int fee = static_cast<int>(val(line[3]));
    const QString mc1 = line[0].toString().trimmed();
    if (mc1.compare(QLatin1String("scjf"), Qt::CaseInsensitive) == 0 && out.direct == 0) out.direct = fee;
    const QString rate = line[2].toString().trimmed();
    if (mc1.contains(QLatin1Char('%')) || !(rate.isEmpty() || val(rate) == 100)) continue;
    for (const int child : sumTerms(line[1].toString())) {
      if (child == fee || parent.contains(child) || !values.contains(child)) continue;
      parent.insert(child, fee);
      children[fee] << child;
    }
  }
  const std::function<void(int)> share = [&](int fee) {
    const QList<int> kids = children.value(fee);
    if (kids.isEmpty()) return;
    std::vector<double> weights;
    for (const int k : kids) weights.push_back(values.value(k) * 100);
    const std::vector<qint64> shares = apportionCents(weights, out.cents.value(fee));
    for (int i = 0; i < kids.size(); ++i) {
      out.cents.insert(kids[i], shares[size_t(i)]);
      share(kids[i]);
    }
  };
  for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
    if (parent.contains(it.key())) continue;
    out.cents.insert(it.key(), toCents(it.value()));
    share(it.key());
  }
  return out;
}

// The fee lines of the unit's program shown in these reports, with their amounts and rates.
void feeLines(FeedState& s, int first, double quotaOthers[2], double marketOthers[2]) {
  const bool variant1 = s.title == QStringLiteral("单价分析表1");
  const bool filter = isFilterTitle(s.title);
  const store::Database& db = s.doc.gcdb;
  const QString order = variant1 ? QStringLiteral("st1") : QStringLiteral("st");
  std::vector<store::Row> lines;
  try {
    lines = sharedRows(s,
                       QStringLiteral("SELECT mc1, note, mc, \"row\", st, fl, st1, gs1 FROM zjb WHERE fy = ? AND %1 IS NOT NULL AND %1 <> 0 "
                                      "ORDER BY %1")
                           .arg(order),
                       {QString::number(s.doc.dqsy)});
  } catch (const store::StoreError&) {
  }
  if (variant1) {
    const int row = s.table.rows();
    s.table.insertRow(row);
    s.put(row, kCode, QStringLiteral("三"));
    s.put(row, kName, QStringLiteral("费用"));
  }
  if (filter) {
    const bool chosen = s.doc.xtcs[kChosenMainMaterials] || s.doc.xtcs[kShareFilter];
    if (chosen && s.table.rows() <= 20) s.table.setRowCount(20);
    for (int k = 0; k < 2; ++k) {
      const int row = s.table.rows();
      s.table.insertRow(row);
      s.put(row, kName, k == 0 ? QStringLiteral("其他材料费") : QStringLiteral("其他机械费"));
      if (chosen) {
        s.put(row, kQuota, numberText(quotaOthers[k]));
        s.put(row, kMarket, numberText(marketOthers[k]));
      }
    }
  }
  if (lines.empty()) return;

  const AnalysedRows analysed = analysedRows(s);
  int feeClass = 1;
  try {
    std::optional<QString> fy;
    if (reportState(s.doc).bbbz == -1) {
      if (const auto row = db.queryOne(QStringLiteral("SELECT fy FROM tjb WHERE %1 ORDER BY syid").arg(analysed.rows), analysed.params)) fy = (*row)[0].toString();
    } else {
      std::vector<store::Row> own;
      const std::vector<store::Row>& children = partChildren(s, own);
      if (const auto first = std::find_if(children.begin(), children.end(), isSubItem); first != children.end()) {
        fy = (*first)[childcolumn::FeeClass].toString();
      }
    }
    if (fy) {
      const QString text = *fy;
      const QString number = text.left(text.indexOf(QLatin1Char(')')));
      if (isNumeric(number) && val(number) > 0) feeClass = static_cast<int>(val(number));
    }
  } catch (const store::StoreError&) {
  }
  calc::readfl(s.doc, s.doc.dqsy);  // the rate cache of the unit shown (kept in memory only)

  const FeeCents amounts = feeCents(s, s.title == QStringLiteral("合价分析表"));
  bool firstLine = true;
  for (const store::Row& line : lines) {
    const QString mc1 = line[0].toString();
    int row = s.table.rows();
    if (firstLine && mc1 != QLatin1String("1") && mc1 != QStringLiteral("一")) row = first;
    firstLine = false;
    s.table.insertRow(row);
    if (variant1) {
      s.put(row, kCode, line[6].toString());
      s.put(row, kName, line[2].toString() + line[7].toString());
    } else {
      s.put(row, kName, line[2].toString());
    }
    s.put(row, kUnit, QStringLiteral("元"));
    // The line's result column of the sub-items; per unit of the item, a sub-item whose item
    // quantity (xs) is 0 counts 0.
    const double number = val(line[3]);
    const int fee = static_cast<int>(number);
    // The fee is an amount at the prices of the estimate: it stands under 金额 only, not again under
    // 定额金额, whose column adds up the quota prices of the resources.
    if (const auto cents = amounts.cents.constFind(fee); fee == number && cents != amounts.cents.constEnd()) s.put(row, kMarket, centsText(*cents));
    const QString rate = mc1.contains(QLatin1Char('%')) ? calc::cachedRate(s.doc, fee, feeClass) : line[5].toString();
    if (!rate.isEmpty()) {
      s.put(row, kQuotaPrice, rate + QLatin1Char('%'));
      s.put(row, kMarketPrice, rate + QLatin1Char('%'));
    }
  }
}

}  // namespace

bool keepsResourceRows(const QString& title) {
  for (const char* part : {"分部分项预算表", "单价汇总表", "单价计算表", "合价分析表", "数量汇总表", "综合单价分析表"}) {
    if (title.contains(QString::fromUtf8(part))) return true;
  }
  return title == QStringLiteral("主要工料机用量分析表") || title == QStringLiteral("总工料机");
}

std::pair<double, double> shareThresholds(const store::Database& db) {
  const sheet::Thresholds defaults;
  sheet::Thresholds t;
  try {
    t = sheet::readThresholds(db);
  } catch (const store::StoreError&) {
  }
  const auto number = [](const QString& text, const QString& fallback) { return val(isNumeric(text.trimmed()) ? text.trimmed() : fallback); };
  return {number(t.material, defaults.material), number(t.machine, defaults.machine)};
}

void normaliseResources(FeedState& s) {
  const int seq = s.pos(kSeq);
  if (seq > 0) {
    if (s.doc.xtcs[kBreakDownMixes]) breakDownMixes(s);
    // Main material and equipment go with the materials, mixes too; the management-fee line is
    // category 4 and other lines 9. The walk ends at the machinery.
    for (int row = s.table.lastRow(); row >= 1; --row) {
      const QString c = s.table.cell(row, seq);
      if (c == QLatin1String("3")) break;
      if (c == QLatin1String("4") || c == QLatin1String("5") || c == QLatin1String("6")) s.table.setCell(row, seq, QStringLiteral("2"));
      if (c == QLatin1String("8")) s.table.setCell(row, seq, QStringLiteral("4"));
      if (c == QLatin1String("0")) s.table.setCell(row, seq, QStringLiteral("9"));
    }
    s.table.sortRows(seq);
  }
  const int first = seq > 0 && s.doc.xtcs[kWithSubItems] && reportState(s.doc).bbbz == 0 ? subItemBlock(s) : 1;
  s.firstResource = first;
  // Per unit of the item: only where the part has an item (a resource list of the part).
  const double q = reportState(s.doc).bbje;
  if (s.rcjbz != 0 && q != 0) {
    for (int row = first; row <= s.table.lastRow(); ++row) {
      for (const QString& f : {kQty, kQuota, kMarket}) {
        const QString v = s.get(row, f);
        if (!v.isEmpty()) s.put(row, f, numberText(val(v) / q));
      }
    }
  }
  if (s.doc.xtcs[kWithManagementFee]) {
    for (int row = first; row <= s.table.lastRow(); ++row) {
      if (s.get(row, kName) != QStringLiteral("管理费")) continue;
      try {
        if (const auto glf = s.doc.gcdb.queryOne(QStringLiteral("SELECT glf FROM tjb WHERE id = ? AND sy = ?"), {partItem(s), s.doc.dqsy})) {
          s.put(row, kQty, QString());
          s.put(row, kMarketPrice, QString());
          s.put(row, kQuota, QString());
          s.put(row, kMarket, numberText(val((*glf)[0])));
        }
      } catch (const store::StoreError&) {
      }
    }
  }
}

void itemResourceAmounts(FeedState& s) {
  if (reportState(s.doc).bbbz != 0) return;
  const store::Database& db = s.doc.gcdb;
  std::vector<SubItemFigures> children;
  using namespace childcolumn;
  std::vector<store::Row> read;
  for (const store::Row& r : partChildren(s, read)) {
    children.push_back({r[Id].toLongLong(), val(r[Quantity]), val(r[Labour]), val(r[Material]), val(r[Machinery])});
  }
  const PriceList own = s.reads ? PriceList() : priceList(db);
  const PriceList& prices = s.reads ? s.reads->prices() : own;
  const int decimals = decimalsOf(s.doc.xsfmt);
  CostTotals totals;
  if (s.lines) {
    totals = costTotals(children, *s.lines, prices, decimals);
  } else {
    std::vector<qint64> ids;
    for (const SubItemFigures& c : children) ids.push_back(c.id);
    totals = costTotals(db, ids, s.doc.dqsy, prices, decimals);
  }
  const double q = reportState(s.doc).bbje;
  const bool perUnit = !keepsResourceRows(s.title) && q != 0;
  QHash<QString, qint64> market;
  if (perUnit) {
    // The direct cost per unit as the fee lines show it, shared to the categories and then to
    // their lines.
    qint64 direct = 0;
    std::vector<double> categories;
    for (const qint64 c : totals.direct) {
      direct += c;
      categories.push_back(double(c) / q);
    }
    const FeeCents fees = feeCents(s, false);
    const qint64 target = fees.cents.contains(fees.direct) ? fees.cents.value(fees.direct) : toCents(double(direct) / 100 / q);
    const std::vector<qint64> perCategory = apportionCents(categories, target);
    for (int k = 1; k <= 3; ++k) {
      QStringList codes;
      std::vector<double> amounts;
      for (auto it = totals.byCode.constBegin(); it != totals.byCode.constEnd(); ++it) {
        if (it->category != k) continue;
        codes << it.key();
        amounts.push_back(double(it->market) / q);
      }
      const std::vector<qint64> shares = apportionCents(amounts, perCategory[size_t(k - 1)]);
      for (int i = 0; i < codes.size(); ++i) market.insert(codes[i], shares[size_t(i)]);
    }
  }
  for (int row = s.firstResource; row <= s.table.lastRow(); ++row) {
    const auto line = totals.byCode.constFind(s.get(row, kCode).toLower());
    if (line == totals.byCode.constEnd()) continue;
    const bool shared = line->category >= 1 && line->category <= 3;
    s.put(row, kQty, numberText(perUnit ? line->unrounded / q : line->unrounded));
    s.put(row, kQuota, centsText(perUnit ? toCents(double(line->quota) / 100 / q) : line->quota));
    s.put(row, kMarket, centsText(!perUnit ? line->market : shared ? market.value(line.key()) : toCents(double(line->market) / 100 / q)));
  }
}

void analyseUnitPrice(FeedState& s) {
  const int seq = s.pos(kSeq);
  const bool filter = isFilterTitle(s.title);
  const bool shares = filter && s.doc.xtcs[kShareFilter];
  const bool chosen = filter && s.doc.xtcs[kChosenMainMaterials];
  const int first = s.firstResource;
  FeeNames fymc(s.app);
  // Main materials or equipment among the rows title the material category with them.
  fymc.set(2, QStringLiteral("材料费"));
  fymc.set(4, QStringLiteral("管理费"));
  try {
    if (s.doc.gcdb.queryOne(QStringLiteral("SELECT 1 FROM rcjsl1 INNER JOIN cjb ON cjb.cjid = rcjsl1.cjid WHERE cjb.cjlb IN (5, 6) LIMIT 1"))) {
      fymc.set(2, QStringLiteral("材料及主材费"));
    }
  } catch (const store::StoreError&) {
  }

  double m = 0, j = 0, T = 0;
  if (shares) {
    std::tie(m, j) = shareThresholds(s.doc.gcdb);
    for (int row = first; row <= s.table.lastRow(); ++row) T += val(s.get(row, kMarket));
  }
  QHash<QString, double> QA, MA, KQ, KM;
  for (int row = s.table.lastRow(); row >= first; --row) {
    const QString c = s.table.cell(row, seq);
    if (c.isEmpty()) continue;
    const double a = val(s.get(row, kQuota));
    const double b = val(s.get(row, kMarket));
    QA[c] += a;
    MA[c] += b;
    bool dropped = false;
    if (shares && (c == QLatin1String("2") || c == QLatin1String("3"))) {
      const double limit = (c == QLatin1String("2") ? m : j) / 100;
      dropped = T == 0 || a / T < limit;
    }
    if (chosen && !dropped && (c == QLatin1String("2") || c == QLatin1String("3"))) {
      try {
        dropped = !s.doc.gcdb.queryOne(QStringLiteral("SELECT zc FROM cjb WHERE zc <> 0 AND cjid = ?"), {s.get(row, kCode)});
      } catch (const store::StoreError&) {
      }
    }
    if (dropped) {
      s.table.removeRow(row);
    } else {
      KQ[c] += a;
      KM[c] += b;
    }
    if (s.table.cell(row - 1, seq) == QLatin1String("4")) s.table.setCell(row - 1, seq, QStringLiteral("2"));
    if (filter || c == QLatin1String("9") || s.table.cell(row - 1, seq) == c || dropped) continue;
    const int n = static_cast<int>(val(c));
    const bool numbered = isNumeric(c) && n >= 1 && n <= 5;
    s.table.insertRow(row);
    s.table.setCell(row, seq, numbered ? c : QString());
    if (s.doc.xtcs[kLetteredNumbers]) {
      s.put(row, kCode, numbered ? c : QString());
      s.put(row, kName, fymc(c) + QStringLiteral(" (a+b+......)"));
    } else if (c == QLatin1String("0")) {
      s.put(row, kCode, QStringLiteral("一"));
      s.put(row, kName, QStringLiteral("定额基价"));
      s.put(row + 1, kCode, QStringLiteral("二"));
      s.put(row + 1, kName, QStringLiteral("工料机费"));
    } else {
      s.put(row, kName, c + QLatin1Char('.') + fymc(c));
    }
    s.put(row, kQuota, numberText(QA.value(c)));
    s.put(row, kMarket, numberText(MA.value(c)));
    if (s.title == QStringLiteral("单价分析表1") && c == QLatin1String("0")) {
      s.put(row + 1, kQty, QStringLiteral("0"));
      s.put(row + 1, kUnit, QString());
      s.put(row + 1, kQuotaPrice, QString());
      s.put(row + 1, kMarketPrice, QString());
      s.put(row + 1, kQuota, numberText(QA.value(QStringLiteral("1")) + QA.value(QStringLiteral("2")) + QA.value(QStringLiteral("3"))));
      s.put(row + 1, kMarket, numberText(MA.value(QStringLiteral("1")) + MA.value(QStringLiteral("2")) + MA.value(QStringLiteral("3"))));
    }
  }

  // Numbering. A resource row (one with a unit) still holds its category in 序号: it is numbered
  // within its category (1.1, 1.2 … or a, b …), whether a category heading stands above it (the
  // heading keeps its number) or not (the filter titles insert none).
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwyz");
  const int unit = s.pos(kUnit);
  QString prefix;
  QString category;
  int k = 1;
  for (int row = first; row <= s.table.lastRow(); ++row) {
    const QString v = s.table.cell(row, seq);
    const bool resource = unit > 0 && !v.isEmpty() && !s.table.cell(row, unit).trimmed().isEmpty();
    if (resource && v != category) {
      category = v;
      prefix = v;
      k = 1;
    }
    if (s.doc.xtcs[kDottedNumbers]) {
      if (!v.isEmpty() && !resource) {
        prefix = category = v;
        k = 1;
      } else {
        if (isNumeric(prefix)) s.table.setCell(row, seq, prefix + QLatin1Char('.') + QString::number(k));
        ++k;
      }
    } else if (s.doc.xtcs[kLetteredNumbers]) {
      if (!v.isEmpty() && !resource) {
        category = v;
        k = 1;
      } else {
        s.table.setCell(row, seq, k <= letters.size() ? letters.mid(k - 1, 1) : QString());
        ++k;
      }
    } else {
      s.table.setCell(row, seq, QString::number(row - first + 1));
    }
  }

  if (s.doc.xtcs[kWithoutFeeLines]) return;
  double quotaOthers[2] = {QA.value(QStringLiteral("2")) - KQ.value(QStringLiteral("2")), QA.value(QStringLiteral("3")) - KQ.value(QStringLiteral("3"))};
  double marketOthers[2] = {MA.value(QStringLiteral("2")) - KM.value(QStringLiteral("2")), MA.value(QStringLiteral("3")) - KM.value(QStringLiteral("3"))};
  feeLines(s, first, quotaOthers, marketOthers);
}

void compositionTable(FeedState& s) {
  const int price = s.pos(QStringLiteral("单价"));
  const int process = s.pos(QStringLiteral("工序1"));
  const int quantityAt = s.pos(QStringLiteral("工程量"));
  int room = 0;  // the process columns of the form
  while (process > 0 && s.pos(QStringLiteral("工序%1").arg(room + 1)) == process + room) ++room;
  int most = 0;
  for (int r = s.table.rows(); r >= 2; --r) {
    const int item = r - 1;
    s.table.insertRow(item + 1);
    for (int c = 1; c < s.table.cols(); ++c) {
      if (s.table.cell(item, c) == QLatin1String("0")) s.table.setCell(item, c, QString());
    }
    // The row below an item holds its unit price and the amounts of its processes only: the
    // item's code, quantity and total stand once, on the item's own row.
    s.table.setCell(item + 1, 1, s.table.cell(item, 1));
    s.put(item + 1, kName, price > 0 ? amount(s.table.number(item, price)) : QString());
    if (room == 0) continue;
    std::vector<store::Row> children;
    try {
      children = s.doc.gcdb.query(QStringLiteral("SELECT mc, hj, xs FROM tjb WHERE sybh = ? AND +sy = ? ORDER BY syid"),
                                  {s.table.cell(item, 1).toLongLong(), s.doc.dqsy});
    } catch (const store::StoreError&) {
    }
    // A child's amount per unit of the item: its xs holds the item's quantity when it was given
    // one; otherwise the item's own quantity divides. The amounts, in cents, add up to the unit
    // price shown above them.
    const double quantity = quantityAt > 0 ? s.table.number(item, quantityAt) : 0;
    std::vector<double> perUnit;
    for (const store::Row& child : children) {
      const double xs = val(child[2]) != 0 ? val(child[2]) : quantity;
      perUnit.push_back(xs != 0 ? val(child[1]) / xs * 100 : 0);
    }
    const std::vector<qint64> cents = apportionCents(perUnit, price > 0 ? toCents(s.table.number(item, price)) : 0);
    // Processes beyond the form's columns go on in further pairs of rows, names above amounts.
    int names = item, amounts = item + 1;
    for (size_t k = 0; k < children.size(); ++k) {
      const int slot = static_cast<int>(k) % room;
      if (k > 0 && slot == 0) {
        names = amounts + 1;
        amounts = names + 1;
        s.table.insertRow(names);
        s.table.insertRow(amounts);
        s.table.setCell(names, 1, s.table.cell(item, 1));
        s.table.setCell(amounts, 1, s.table.cell(item, 1));
      }
      s.table.setCell(names, process + slot, children[k][0].toString());
      const double xs = val(children[k][2]) != 0 ? val(children[k][2]) : quantity;
      if (xs != 0) s.table.setCell(amounts, process + slot, price > 0 ? centsText(cents[k]) : amount(val(children[k][1]) / xs));
    }
    most = std::max(most, std::min(static_cast<int>(children.size()), room));
  }
  if (most == 0) return;
  for (int n = most + 2; n <= room + 1; ++n) {
    if (Column* column = s.report.grid().column(QStringLiteral("单价%1").arg(n))) column->visible = false;
  }
}

}  // namespace ostrel::report
