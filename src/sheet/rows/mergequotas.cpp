/*
 * Merges repeated quota rows of a sheet: childless 子目 rows under one parent with the same name,
 * code and price become one row holding their summed quantity. hbde first plans the merges from
 * the grid text and the stored quantities without changing either, then writes the store in one
 * transaction, and only after the commit updates the grid and has the kept rows recalculated. The
 * kept row is the first of its repeats in grid order; the others are deleted with their detail
 * records.
 */
#include "sheet/rows/mergequotas.h"

#include "base/compute.h"
#include "calc/expression/evalgs.h"
#include "calc/staleness.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/quantities/quantitylines.h"
#include "sheet/rows/delrow.h"
#include "sheet/rows/singleunits.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QSet>

namespace ostrel::sheet {

namespace {

// Repeats absorbed by one row: the first found and up to ten more looked at.
constexpr int kFurtherLooks = 10;

// A column the layout places at 0 or below counts as absent, and the fallback is used.
int colOr(const SheetGrid& sheet, const char* field, int fallback) {
  const int col = sheet.layout().colOf(QString::fromLatin1(field));
  return col > 0 ? col : fallback;
}

struct Candidate {
  int row = 0;
  qint64 id = 0;
  QString code;
  QString price;  // grid column 9
  int next = -1;  // index of the next candidate of the same parent and name
};

}  // namespace

QString mergeQuestion() { return QStringLiteral("是否对相同的定额号及名称进行合并？"); }

QString bareFormula(const QString& formula, double factor) {
  const QString s = formula.trimmed();
  if (factor == 1 || s.isEmpty()) return s;
  return singleUnitFormula(s, factor);
}

MergeResult hbde(DocSlot& doc, SheetGrid& sheet, const std::function<void(int, int)>& progress) {
  MergeResult result;
  GridModel& grid = sheet.grid();
  const int codeCol = colOr(sheet, "deh", kCodeCol);
  const int nameCol = colOr(sheet, "mc", kNameCol);
  const int unitCol = colOr(sheet, "dw", kUnitCol);
  const int formulaCol = colOr(sheet, "jsgs", kFormulaCol);
  const int quantityCol = colOr(sheet, "gcl", kQuantityCol);
  const int priceCol = colOr(sheet, "dj", kUnitPriceCol);
  const int rows = grid.rows();
  if (progress) progress(0, 2 * rows);

  // Quota sub-items (a code, a name, nothing under them), grouped by parent and name in grid order.
  std::vector<Candidate> candidates;
  QHash<QString, int> lastOfGroup;
  for (int r = kFirstDataRow; r < rows; ++r) {
    const QString name = grid.text(r, nameCol).trimmed();
    const QString code = grid.text(r, codeCol).trimmed();
    if (name.isEmpty() || code.isEmpty() || sheet.kind(r) != QStringLiteral("子目") || grid.hasChildren(r)) continue;
    // The separator keeps the id from running into the name: without it, parent 1 with name "2x"
    // and parent 12 with name "x" would share a group.
    const QString group = QString::number(sheet.rowId(grid.parentRow(r))) + QLatin1Char('\x1f') + name;
    const int index = int(candidates.size());
    candidates.push_back({r, sheet.rowId(r), code, grid.text(r, priceCol).trimmed()});
    // Links are indexes, not pointers, because the vector may reallocate while it grows; a chain
    // runs in grid order.
    if (const auto last = lastOfGroup.find(group); last != lastOfGroup.end()) candidates[size_t(*last)].next = index;
    lastOfGroup.insert(group, index);
  }

  struct Merge {
    int row;
    qint64 id;
    QString formula;
    QString quantity;
    std::vector<qint64> absorbed;
  };
  std::vector<Merge> merges;
  QSet<int> absorbed;  // candidate indexes
  // Prices are compared as the text shown, so 12.5 and 12.50 count as different quotas.
  const auto sameQuota = [&](const Candidate& a, const Candidate& b) { return a.code == b.code && a.price == b.price; };
  const auto nextLive = [&](int index) {
    int n = candidates[size_t(index)].next;
    while (n >= 0 && absorbed.contains(n)) n = candidates[size_t(n)].next;
    return n;
  };
  for (int i = 0; i < int(candidates.size()); ++i) {
    if (progress && i % 1000 == 0) progress(candidates[size_t(i)].row, 2 * rows);
    if (absorbed.contains(i)) continue;
    const Candidate& first = candidates[size_t(i)];
    int j = nextLive(i);
    if (j < 0 || !sameQuota(first, candidates[size_t(j)])) continue;
    const double factor = dwxs(grid.text(first.row, unitCol));
    // The merged row holds the quantities the rows held, so it costs what they cost: each row's
    // formula where it gives the row's quantity, else the quantity itself (a formula of a share of
    // the bill, whose value the row holds rounded).
    double held = 0;
    // Adds the row's quantity to held as a side effect, so it must run exactly once for each
    // merged row. With factor 10 and a stored quantity of 0.3333, a formula worth 3.333 is kept,
    // while 10/3 does not equal it and the number 3.333 is written instead.
    const auto bare = [&](const Candidate& c) {
      const double quantity = val(doc.gcdb.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE id = ?"), {c.id}));
      held += quantity;
      const QString formula = grid.text(c.row, formulaCol).trimmed();
      if (!formula.isEmpty()) {
        const QString b = bareFormula(formula, factor);
        const QString value = calc::evalgs(b);
        if (!value.isEmpty() && val(value) == roundHalfEven(quantity * factor, 4)) return b;
      }
      return numberText(quantity * factor);  // the quantity, in units
    };
    QString sum = bare(first) + QLatin1Char('+') + bare(candidates[size_t(j)]);
    std::vector<int> taken{j};
    // Rows that differ use up a look too, so one merge takes at most twelve rows; a repeat beyond
    // that stays live and can start a merge of its own.
    for (int look = 0; look < kFurtherLooks; ++look) {
      j = nextLive(j);
      if (j < 0) break;
      if (!sameQuota(first, candidates[size_t(j)])) continue;
      sum += QLatin1Char('+') + bare(candidates[size_t(j)]);
      taken.push_back(j);
    }
    // Two rows without formulas, with factor 10 and quantities 2 and 3.5, give (20+35)/10, which
    // matches the 5.5 in held.
    const QString formula = QStringLiteral("(") + sum + QStringLiteral(")/") + numberText(factor);
    if (calc::evalgs(formula).isEmpty()) continue;  // a formula that cannot be summed merges nothing
    const QString quantity = numberText(held);
    std::vector<qint64> absorbedIds;
    // Marked only once the formula is known to evaluate, so the rows of a dropped merge stay free
    // for later ones.
    for (const int t : taken) {
      absorbed.insert(t);
      absorbedIds.push_back(candidates[size_t(t)].id);
    }
    merges.push_back({first.row, first.id, formula, quantity, std::move(absorbedIds)});
  }
  if (merges.empty()) {
    if (progress) progress(0, 0);
    return result;
  }

  std::vector<int> removedRows;
  for (const int a : absorbed) {
    removedRows.push_back(candidates[size_t(a)].row);
    result.removed.push_back(candidates[size_t(a)].id);
  }
  {
    const store::Database& db = doc.gcdb;
    store::Transaction tx(db);
    store::Statement st = db.prepare(QStringLiteral("UPDATE tjb SET jsgs = ?, gcl = ? WHERE id = ?"));
    store::Statement hasLines = db.prepare(QStringLiteral("SELECT 1 FROM gcl WHERE id = ? LIMIT 1"));
    store::Statement joinLines = db.prepare(QStringLiteral("UPDATE gcl SET id = ? WHERE id = ?"));
    for (const Merge& m : merges) {
      st.reset();
      st.bind(1, m.formula).bindNumber(2, val(m.quantity)).bindInteger(3, m.id);
      st.execute();
      // A row measured by quantity lines keeps them whole: the repeats' lines join its own.
      hasLines.reset();
      hasLines.bindInteger(1, m.id);
      // Without lines of its own the kept row relies on its formula and quantity alone, and the
      // repeats' lines are deleted with them below.
      if (!hasLines.next()) continue;
      hasLines.reset();
      for (const qint64 a : m.absorbed) {
        joinLines.reset();
        joinLines.bindInteger(1, m.id).bindInteger(2, a);
        joinLines.execute();
      }
      renumberQuantityLines(db, m.id);
    }
    // Must follow the joining: this deletes quantity lines by row id, and the joined ones remain
    // because they now carry the kept row's id.
    deleteRowRecords(db, result.removed, doc.dqsy);
    tx.commit();
  }
  // The row numbers date from before the removal, which shifts the rows below it, so the texts go
  // in first.
  for (const Merge& m : merges) {
    grid.setText(m.row, formulaCol, m.formula);
    grid.setText(m.row, quantityCol, m.quantity);
    result.kept.push_back(m.id);
  }
  grid.removeDataRowSet(std::move(removedRows));
  calc::markStale(doc, doc.dqsy, calc::Derived::Summary);
  recalculatePasted(doc, sheet, result.kept);
  if (progress) progress(0, 0);
  return result;
}

}  // namespace ostrel::sheet
