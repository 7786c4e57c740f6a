#include "calc/feetables/feetablecalc.h"

#include "calc/staleness.h"

#include "calc/feetables/feetables.h"
#include "calc/feetables/jgf.h"
#include "calc/staleness.h"
#include "calc/variables/summaryvars.h"
#include "calc/variables/variables.h"
#include "calc/variables/variablesload.h"
#include "grid/gridmodel.h"
#include "store/numbers/values.h"

#include <QRegularExpression>

#include <map>
#include <set>
#include <vector>

namespace ostrel::calc {

namespace {

// Row variables F1 ... F(kMaxFeeRows) are removed before a table is computed.
constexpr int kMaxFeeRows = 999;

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

// The cell as a number, when it is one.
std::optional<double> number(const GridModel& grid, int row, int col) {
  const QString text = grid.text(row, col).trimmed();
  if (text.isEmpty() || !isNumeric(text)) return std::nullopt;
  return val(text);
}

// Unresolved rows that lie on a cycle: a row is on one when its references lead back to it. Rows
// that only depend on a cycle stay uncomputed too but are not named.
QList<int> cycleRows(const std::map<int, std::set<int>>& deps, const std::set<int>& unresolved) {
  QList<int> rows;
  for (const int r : unresolved) {
    std::set<int> seen;
    std::vector<int> todo{r};
    bool back = false;
    while (!todo.empty() && !back) {
      const int at = todo.back();
      todo.pop_back();
      const auto d = deps.find(at);
      if (d == deps.end()) continue;
      for (const int k : d->second) {
        if (k == r) back = true;
        if (seen.insert(k).second) todo.push_back(k);
      }
    }
    if (back) rows << r;
  }
  return rows;
}

}  // namespace

QString expandRange(const QString& base) {
  const QString f = base.trimmed().toLower();
  if (!f.contains(u':')) return f;
  static const QRegularExpression range(QStringLiteral("^(.*)f(\\d{1,2}):f(\\d{1,2})(.*)$"));
  const QRegularExpressionMatch m = range.match(f);
  if (!m.hasMatch()) return f;
  QString prefix = m.captured(1);
  const QString suffix = m.captured(4);
  const int a = m.captured(2).toInt();
  const int b = m.captured(3).toInt();
  // A prefix is cut off only when it holds a sign ("a*0+2*f1:f2" is a*0+2* and the range).
  const bool prefixFits = prefix.isEmpty() || prefix.contains(u'+') || prefix.contains(u'-');
  const bool suffixFits = suffix.isEmpty() || suffix.startsWith(u'+') || suffix.startsWith(u'-');
  if (!prefixFits || !suffixFits || a > b) return f;
  // An earlier range in the prefix is expanded too.
  if (prefix.contains(u':')) prefix = expandRange(prefix);
  QStringList terms;
  for (int k = a; k <= b; ++k) terms << QStringLiteral("F%1").arg(k);
  return prefix + terms.join(u'+') + suffix;
}

QString withRate(const QString& formula, const QString& rate) {
  if (formula.isEmpty() || rate.trimmed().isEmpty() || !isNumeric(rate.trimmed())) return formula;
  return QStringLiteral("(%1)*%2/100").arg(formula, formatNumber(val(rate.trimmed()), QStringLiteral("0.0000")));
}

QList<int> referencedRows(const QString& formula) {
  QList<int> rows;
  const qsizetype n = formula.size();
  for (qsizetype i = 0; i < n; ++i) {
    if (formula[i].toLower() != u'f' || (i > 0 && isNameChar(formula[i - 1]))) continue;
    qsizetype j = i + 1;
    while (j < n && formula[j].isDigit()) ++j;
    if (j == i + 1 || (j < n && isNameChar(formula[j]))) continue;
    const int k = formula.mid(i + 1, j - i - 1).toInt();
    if (!rows.contains(k)) rows << k;
    i = j - 1;
  }
  return rows;
}

FeeTableResult jfjs(DocSlot& doc, int unit, int kind, GridModel& grid) {
  const FeeGridLayout& layout = layoutOfKind(kind);
  const bool other = kind != kFeeSummaryKind;
  const int first = grid.fixedRows();
  const int count = grid.rows() - first;  // rows 1..count are F1..Fcount
  const auto gridRow = [first](int r) { return first + r - 1; };
  FeeTableResult result;

  scblNumbered(doc, QStringLiteral("F"), kMaxFeeRows);

  // The working formulas and what each refers to.
  std::map<int, QString> formulas;
  std::map<int, std::set<int>> deps;
  for (int r = 1; r <= count; ++r) {
    QString base = grid.text(gridRow(r), layout.base).trimmed().toLower();
    if (base.isEmpty()) continue;
    // The management fee stands for its value, with a rate too.
    if (base == QLatin1String("jgf")) base = numberText(jgf(doc, unit));
    const QString formula = withRate(expandRange(base), grid.text(gridRow(r), layout.rate));
    formulas[r] = formula;
    for (const int k : referencedRows(formula)) {
      if (k >= 1 && k <= count) deps[r].insert(k);
    }
  }
  if (!other) {
    for (int r = 1; r <= count; ++r) grid.setText(gridRow(r), layout.amount, QString());
  }

  // Rows in the order of their references (Kahn), the lowest row first among those ready.
  std::map<int, int> waiting;
  std::map<int, std::vector<int>> dependents;
  for (int r = 1; r <= count; ++r) {
    const auto d = deps.find(r);
    waiting[r] = d == deps.end() ? 0 : int(d->second.size());
    if (d != deps.end()) {
      for (const int k : d->second) dependents[k].push_back(r);
    }
  }
  std::set<int> ready;
  for (const auto& [r, n] : waiting) {
    if (n == 0) ready.insert(r);
  }
  std::vector<int> order;
  while (!ready.empty()) {
    const int r = *ready.begin();
    ready.erase(ready.begin());
    order.push_back(r);
    for (const int d : dependents[r]) {
      if (--waiting[d] == 0) ready.insert(d);
    }
  }
  std::set<int> unresolved;
  for (int r = 1; r <= count; ++r) {
    if (waiting[r] > 0) unresolved.insert(r);
  }
  result.cycle = cycleRows(deps, unresolved);

  const auto quantity = [&](int row) { return number(grid, row, layout.quantity).value_or(1); };
  const auto setRowAmount = [&](int row, double v) {
    if (other) grid.setText(row, layout.rowAmount, numberText(v));
  };

  for (const int r : order) {
    const int row = gridRow(r);
    double v = 0;
    const auto f = formulas.find(r);
    if (f != formulas.end()) {
      v = jsbl(doc, unit, f->second, layout.grid);
      if (v != 0) {
        grid.setText(row, layout.amount, numberText(v));
        if (other) {
          v = quantity(row) * v;
          setRowAmount(row, v);
        }
      } else {
        grid.setText(row, layout.amount, QString());
        setRowAmount(row, 0);
      }
      if (other && f->second.contains(QLatin1String("js"))) {
        // The parts of an estimate total: js1 gives js1rgf, js1clf, ... (the typed base, not expanded).
        const QString typed = grid.text(row, layout.base).trimmed().toLower();
        const char* const parts[] = {"rgf", "clf", "jxf", "glf", "lr"};
        for (int p = 0; p < 5; ++p) {
          grid.setText(row, layout.firstPart + p, numberText(jsbl(doc, unit, typed + QLatin1String(parts[p]), layout.grid)));
        }
      }
    } else if (const auto typed = number(grid, row, layout.amount); typed && other) {
      v = quantity(row) * *typed;
      setRowAmount(row, v);
    } else {
      setRowAmount(row, 0);
    }
    rebl(doc, QStringLiteral("F%1").arg(r), v);
  }
  for (const int r : unresolved) {
    grid.setText(gridRow(r), layout.amount, QString());
    setRowAmount(gridRow(r), 0);
    rebl(doc, QStringLiteral("F%1").arg(r), 0);
  }

  // The total row: the lowest row marked as one.
  for (int r = count; r >= 1; --r) {
    if (!GridModel::isTrueText(grid.text(gridRow(r), layout.total))) continue;
    result.hasTotalRow = true;
    result.total = number(grid, gridRow(r), layout.amount).value_or(0);
    // The other-fee table shows its total in the row-amount column only.
    if (other) grid.setText(gridRow(r), layout.amount, QString());
    break;
  }
  return result;
}

QString cycleMessage(const FeeTableResult& result) {
  if (result.cycle.isEmpty()) return {};
  QStringList rows;
  for (const int r : result.cycle) rows << QString::number(r);
  return QStringLiteral("第%1行的取费基数互相引用，这些行没有计算。").arg(rows.join(u'、'));
}

FeeTableResult computeFeeTable(DocSlot& doc, int unit, int kind, GridModel& grid) {
  const FeeTableKind* k = feeTableKind(kind);
  if (!k) throw store::StoreError(QStringLiteral("不是费用表: %1").arg(kind));
  const FeeTableResult result = jfjs(doc, unit, kind, grid);
  const store::Database& db = doc.gcdb;
  const QString total = numberText(result.total);
  store::Transaction tx(db);
  writeFeeTable(db, kind, unit, grid);
  db.execute(QStringLiteral("UPDATE gcxx SET nr=? WHERE bl=? AND sy=?"), {total, k->info, unit});
  bool variablesMoved = false;  // a stored variable took another value
  const auto storeVariable = [&](const QString& name, const QString& caption, double value) {
    if (const auto stored = db.queryOne(QStringLiteral("SELECT je FROM xtbl WHERE bl=?"), {name})) {
      if ((*stored)[0].isNull() || val((*stored)[0]) != value) variablesMoved = true;
    } else {
      db.execute(QStringLiteral("INSERT INTO xtbl (bl) VALUES (?)"), {name});
      variablesMoved = true;
    }
    if (caption.isNull()) {
      db.execute(QStringLiteral("UPDATE xtbl SET je=? WHERE bl=?"), {value, name});
    } else {
      db.execute(QStringLiteral("UPDATE xtbl SET mc=?, je=? WHERE bl=?"), {caption, value, name});
    }
  };
  if (!k->total.isEmpty()) storeVariable(k->total, QString(), result.total);
  // Rows of the measure table marked "_" + one character: their amounts as qsf_1, qsf_2, ...
  std::vector<std::pair<QString, double>> marked;
  if (kind == 1) {
    const FeeGridLayout& layout = otherFeeLayout();
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
      const QString st = grid.text(r, layout.marker);
      if (st.size() != 2 || st[0] != u'_') continue;
      const double je = number(grid, r, layout.rowAmount).value_or(0);
      storeVariable(QStringLiteral("qsf") + st, grid.text(r, 2), je);
      marked.emplace_back(QStringLiteral("qsf") + st, je);
    }
  }
  tx.commit();
  if (!k->total.isEmpty()) rebl(doc, k->total, result.total);
  for (const auto& [name, je] : marked) rebl(doc, name, je);
  // The measure table's results are read by the fee programs of both sheets that name them.
  if (kind == 1 && variablesMoved &&
      db.queryOne(QStringLiteral("SELECT 1 FROM zjb WHERE fy IN (?, ?) AND lower(gs) LIKE '%qsf%' LIMIT 1"),
                  {QString::number(unit), QString::number(unit + 900)})) {
    markStale(doc, unit, Derived::MaterialSheet);
  }
  return result;
}

FeeTableResult loadqtfy(DocSlot& doc, int unit, QStringList* messages) {
  store::Transaction tx(doc.gcdb);
  jshz(doc, unit);
  const auto load = [&] {
    loadxtbl(doc, unit);
    loadEstimateNames(doc, unit);
  };
  load();
  const auto compute = [&](int kind) {
    GridModel grid(0, 0, 0, 0);
    readFeeTable(doc.gcdb, kind, unit, grid);
    const FeeTableResult result = computeFeeTable(doc, unit, kind, grid);
    if (messages && !result.cycle.isEmpty()) messages->append(cycleMessage(result));
    return result;
  };
  // The day work first: the other items may take its total lxf.
  for (const int kind : {1, 4, 3, 2}) compute(kind);
  load();
  const FeeTableResult summary = compute(kFeeSummaryKind);
  tx.commit();
  return summary;
}

}  // namespace ostrel::calc
