/*
 * Reshapes resource reports so that quantities stand by chapter, by unit or by sub-item. For
 * chapters, jsrcjsl first assigns the rows of one unit to chapters and sums consumption by
 * resource code, and chapterSummary then writes those sums into the rows. unitSummary and
 * usageBySubItem instead merge neighbouring rows of the table itself, so they need rows of equal
 * key to stand together. Where chapters or units outnumber the columns, bbys and bbpart in the
 * report state choose the part shown, while row totals still cover them all.
 */
#include "report/forms/quantitysummary.h"

#include "report/forms/estimatebook.h"
#include "report/reportstate.h"
#include "store/numbers/values.h"

#include <QSet>

namespace ostrel::report {

namespace {

struct RowNode {
  qint64 id = 0;
  QString lb, mc;
  double hj = 0;
  bool formula = false;  // js set: a row computed from a formula, not a part of the works
  std::vector<qint64> children;
};

void setTitle(Report& report, const QString& column, const QString& text) {
  if (TitleCell* cell = report.grid().title.cell(column)) cell->text = text;
}

}  // namespace

// Chapter n has its name at names[n - 1], and byCode leads from a lower-case code to the quantity
// in each chapter. A failed read throws to the caller. Without a total row (lbid 1) no chapter is
// found and both stay empty.
ChapterQuantities jsrcjsl(const store::Database& db, int dqsy) {
  ChapterQuantities result;
  QHash<qint64, RowNode> nodes;
  qint64 total = 0;
  {
    store::Statement st = db.prepare(QStringLiteral("SELECT id, sybh, lbid, lb, mc, hj, js FROM tjb WHERE sy = ? AND bg = 1 ORDER BY syid, id"));
    st.bindAll({dqsy});
    while (st.next()) {
      RowNode n;
      n.id = st.value(0).toLongLong();
      n.lb = st.value(3).toString();
      n.mc = st.value(4).toString();
      n.hj = val(st.value(5));
      n.formula = !st.value(6).toString().isEmpty();
      if (st.value(2).toInt() == 1 && (total == 0 || n.id < total)) total = n.id;
      const qint64 parent = st.value(1).toLongLong();
      const qint64 id = n.id;
      // A parent may be met after its children, so its slot can already hold their ids. The slot
      // must not be used once nodes[parent] has run, since that may insert and move the hash's
      // values; the id is copied beforehand for the same reason.
      RowNode& slot = nodes[id];
      n.children = std::move(slot.children);  // children read before their parent
      slot = std::move(n);
      nodes[parent].children.push_back(id);
    }
  }
  // Each row below the total row, with everything under it at any depth, belongs to the chapter it
  // stands in; rows before the first chapter to chapter 0. (No depth limit: chapter rows made by
  // 自动产生章节行 put one more level between a part and its sub-items, whose resources would
  // otherwise print as none.)
  QHash<qint64, int> chapterOf;
  if (total != 0) {
    int n = 0;
    for (const qint64 top : nodes.value(total).children) {
      const RowNode& row = nodes[top];
      // A row skipped here takes everything under it out of the count, and a skipped 分部 uses up no
      // number: chapters with amounts 100, 0 and 50 give chapters 1 and 2.
      if (row.hj == 0 || row.formula) continue;
      if (row.lb == QStringLiteral("分部")) {
        ++n;
        result.names << row.mc;
      }
      chapterOf.insert(top, n);
      std::vector<qint64> below = row.children;
      while (!below.empty()) {
        const qint64 id = below.back();
        below.pop_back();
        if (chapterOf.contains(id)) continue;  // a row that names itself or an ancestor as parent
        chapterOf.insert(id, n);
        const auto& c = nodes[id].children;
        below.insert(below.end(), c.begin(), c.end());
      }
    }
  }
  QHash<QString, QHash<int, double>> direct;
  {
    // The quantity of the tjb row goes before the one kept on the line, which serves only where
    // the former is null.
    store::Statement st = db.prepare(QStringLiteral("SELECT hlb.id, hlb.cjid, coalesce(t.gcl, hlb.gcl) * hlb.shl * hlb.xs FROM hlb "
                                                    "INNER JOIN tjb t ON t.id = hlb.id WHERE t.sy = ? AND t.bg = 1 AND hlb.cjid IS NOT NULL"));
    st.bindAll({dqsy});
    while (st.next()) {
      const auto c = chapterOf.constFind(st.value(0).toLongLong());
      // Chapter 0 has no column, so resources used before the first chapter enter neither a column
      // nor the total.
      if (c == chapterOf.constEnd() || *c == 0) continue;
      direct[st.value(1).toString().toLower()][*c] += val(st.value(2));
    }
  }
  // The loop below walks direct and adds to this copy, so a component is not broken down again if
  // it is a machine too. The machine keeps its own quantity beside those of its components.
  result.byCode = direct;
  // The labour and fuel of the machine shifts.
  QHash<QString, std::vector<std::pair<QString, double>>> parts;
  for (const store::Row& p : db.query(QStringLiteral("SELECT cjphb.phid, cjphb.cjid, cjphb.sl FROM cjphb INNER JOIN cjb ON cjb.cjid = cjphb.phid "
                                                     "WHERE cjb.cjlb = 3"))) {
    parts[p[0].toString().toLower()].push_back({p[1].toString().toLower(), val(p[2])});
  }
  for (auto it = direct.constBegin(); it != direct.constEnd(); ++it) {
    const auto machine = parts.constFind(it.key());
    if (machine == parts.constEnd()) continue;
    for (const auto& [component, sl] : *machine) {
      // With 2 shifts in chapter 1 and 3.5 of the component per shift, the component gains 7 in
      // chapter 1.
      for (auto c = it.value().constBegin(); c != it.value().constEnd(); ++c) result.byCode[component][c.key()] += c.value() * sl;
    }
  }
  return result;
}

void chapterSummary(FeedState& s) {
  const int code = s.table.column(QStringLiteral("编码"));
  const int total = s.table.column(QStringLiteral("消耗量"));
  const int first = s.table.column(QStringLiteral("数量1"));
  const int lossRate = s.table.column(QStringLiteral("场外运输损耗率"));
  const int loss = s.table.column(QStringLiteral("场外运输损耗量"));
  // Without these three columns, or when the read below fails, the table stays as it was fed; the
  // two loss columns are optional.
  if (code < 0 || total < 0 || first < 0) return;
  ChapterQuantities cq;
  try {
    cq = jsrcjsl(s.doc.gcdb, s.doc.dqsy);
  } catch (const store::StoreError&) {
    return;
  }
  const int chapters = static_cast<int>(cq.names.size());
  // Beyond ten chapters the form goes on with the next ten on a further part.
  DocSlot& doc = s.doc;
  // With 23 chapters there are (23 + 9) / 10 = 3 parts. The part number is clamped because it may
  // come from a report with more parts; on part 3 the offset is 20, so chapter 23 lands in the
  // third column.
  if (chapters > kChapterColumns) {
    reportState(doc).bbys = (chapters + kChapterColumns - 1) / kChapterColumns;
    reportState(doc).bbpart = std::clamp(reportState(doc).bbpart, 1, reportState(doc).bbys);
    s.report.addParameter(QStringLiteral("页数"), ParameterType::Float).setNumber(reportState(doc).bbpart);
    s.report.addParameter(QStringLiteral("总页数"), ParameterType::Float).setNumber(reportState(doc).bbys);
  }
  const int offset = chapters > kChapterColumns ? (reportState(doc).bbpart - 1) * kChapterColumns : 0;

  for (int row = 1; row <= s.table.lastRow(); ++row) {
    const auto quantities = cq.byCode.value(s.table.cell(row, code).toLower());
    // Each chapter's quantity as it prints (3 decimals); the total is their sum.
    double sum = 0;
    // Runs over every chapter, not just those on show, so the total is the same on each part. A
    // dash marks a chapter without the resource; a quantity that merely rounds to 0 is written as
    // a number.
    for (int k = 1; k <= chapters; ++k) {
      const auto q = quantities.constFind(k);
      const double printed = q == quantities.constEnd() ? 0 : roundHalfAway(*q, 3);
      sum += printed;
      const int column = k - offset;
      if (column < 1 || column > kChapterColumns) continue;
      s.table.setCell(row, first + column - 1, q == quantities.constEnd() ? QStringLiteral("-") : numberText(printed));
    }
    s.table.setCell(row, total, numberText(sum));
    if (lossRate < 0 || loss < 0) continue;
    try {
      if (const auto m = doc.gcdb.queryOne(QStringLiteral("SELECT ywshl FROM 材料计算 WHERE cjid = ?"), {s.table.cell(row, code)})) {
        const double rate = val((*m)[0]);
        s.table.setCell(row, lossRate, numberText(rate));
        // The rate is a percentage: 2 on a total of 150 gives a loss of 3.
        s.table.setCell(row, loss, numberText(rate * sum / 100));
      }
    } catch (const store::StoreError&) {
    }
  }
  // Past the last chapter value() gives an empty string, which clears the titles of unused
  // columns.
  for (int i = 1; i <= kChapterColumns; ++i) setTitle(s.report, QStringLiteral("Column%1").arg(i), cq.names.value(offset + i - 1));
}

void unitSummary(FeedState& s) {
  const int first = s.pos(QStringLiteral("数量1"));
  const int code = s.pos(QStringLiteral("编码"));
  const int unitCol = s.pos(QStringLiteral("类别名称"));
  const int total = s.pos(QStringLiteral("消耗量"));
  if (first <= 0 || code <= 0 || unitCol <= 0 || total <= 0) return;
  // Every unit counts in the total; the part on show lists five of them in its unit columns.
  std::vector<store::Row> units;
  try {
    units = s.doc.gcdb.query(QStringLiteral("SELECT id, mc FROM xmb WHERE lb = 2 ORDER BY rowid"));
  } catch (const store::StoreError&) {
    return;
  }
  const int count = static_cast<int>(units.size());
  DocSlot& doc = s.doc;
  if (count > kUnitColumnsOfSummary) {
    reportState(doc).bbys = (count + kUnitColumnsOfSummary - 1) / kUnitColumnsOfSummary;
    reportState(doc).bbpart = std::clamp(reportState(doc).bbpart, 1, reportState(doc).bbys);
    s.report.addParameter(QStringLiteral("页数"), ParameterType::Float).setNumber(reportState(doc).bbpart);
    s.report.addParameter(QStringLiteral("总页数"), ParameterType::Float).setNumber(reportState(doc).bbys);
  }
  const int offset = count > kUnitColumnsOfSummary ? (reportState(doc).bbpart - 1) * kUnitColumnsOfSummary : 0;
  nameEveryUnit(s);
  QHash<int, int> indexOfUnit;
  for (int i = 0; i < count; ++i) indexOfUnit.insert(units[size_t(i)][0].toInt(), i);
  for (int k = 0; k < kUnitColumnsOfSummary; ++k) {
    setTitle(s.report, QStringLiteral("Column%1").arg(k + 1), offset + k < count ? units[size_t(offset + k)][1].toString() : QString());
  }
  // One row per code: its quantity in every unit.
  const int last = s.table.lastRow();
  QHash<int, std::vector<double>> byUnit;
  int head = 0;
  for (int row = 1; row <= last; ++row) {
    // The first row of a run of equal codes gathers the run, each row adding to the unit its 类别名称
    // names. A row naming no listed unit adds nothing, not even to the total.
    if (row == 1 || s.table.cell(row, code).compare(s.table.cell(row - 1, code), Qt::CaseInsensitive) != 0) head = row;
    std::vector<double>& q = byUnit[head];
    q.resize(size_t(count));
    const int i = indexOfUnit.value(static_cast<int>(val(s.table.cell(row, unitCol))), -1);
    if (i >= 0) q[size_t(i)] += s.table.number(row, total);
  }
  // Goes upwards because byUnit is keyed by the row numbers before any removal; removing from the
  // top would shift the rows still to be looked up.
  for (int row = last; row >= 1; --row) {
    const auto found = byUnit.constFind(row);
    if (found == byUnit.constEnd()) {
      s.table.removeRow(row);
      continue;
    }
    // Each unit's quantity as it prints (3 decimals); the total is their sum.
    double sum = 0;
    // Quantities 1.2346 and 2.3456 print as 1.235 and 2.346, so the total is 3.581 rather than the
    // 3.580 of the unrounded sum.
    for (const double q : *found) sum += roundHalfAway(q, 3);
    for (int k = 0; k < kUnitColumnsOfSummary && first + k < s.table.cols(); ++k) {
      const int i = offset + k;
      s.table.setCell(row, first + k, i < count && (*found)[size_t(i)] != 0 ? numberText(roundHalfAway((*found)[size_t(i)], 3)) : QString());
    }
    s.table.setCell(row, total, numberText(sum));
  }
}

// The 类别 cell holds the tjb id of the sub-item. Rows alike in sub-item and material are first
// added into the top one of their run, and only then removed, since each comparison needs the row
// above to be still there.
void usageBySubItem(FeedState& s) {
  const int row = s.pos(QStringLiteral("类别"));
  const int material = s.pos(QStringLiteral("材料编码"));
  const int quantity = s.pos(QStringLiteral("工程量"));
  const int amount = s.pos(QStringLiteral("合价"));
  if (row <= 0 || material <= 0) return;
  const auto sameAsAbove = [&](int r) {
    return r > 1 && s.table.cell(r, row) == s.table.cell(r - 1, row) && s.table.cell(r, material) == s.table.cell(r - 1, material);
  };
  int head = 1;
  for (int r = 2; r <= s.table.lastRow(); ++r) {
    if (!sameAsAbove(r)) {
      head = r;
      continue;
    }
    for (const int c : {quantity, amount}) {
      if (c > 0) s.table.setCell(head, c, numberText(s.table.number(head, c) + s.table.number(r, c)));
    }
  }
  for (int r = s.table.lastRow(); r >= 2; --r) {
    if (sameAsAbove(r)) s.table.removeRow(r);
  }
  // The distinct resources from the top; the rows below them keep no stale resource cells.
  int t = 1;
  // For codes A, A, B the cells of A stay in row 1, those of B move from row 3 to row 2, and row 3
  // is emptied. As t never passes r, no cell is overwritten before it is read. The code column
  // itself is not moved.
  QString last;
  for (int r = 1; r <= s.table.lastRow(); ++r) {
    const QString code = s.table.cell(r, material);
    if (code == last) continue;
    for (int c = material + 1; c <= material + 3; ++c) s.table.setCell(t, c, s.table.cell(r, c));
    ++t;
    last = code;
  }
  for (int r = t; r <= s.table.lastRow(); ++r) {
    for (int c = material + 1; c <= material + 3; ++c) s.table.setCell(r, c, QString());
  }
  for (int r = 1; r <= s.table.lastRow(); ++r) {
    std::optional<store::Row> owner;
    try {
      owner = s.doc.gcdb.queryOne(QStringLiteral("SELECT deh, mc, dw, gcl FROM tjb WHERE id = ? AND sy = ?"),
                                  {s.table.cell(r, row).toLongLong(), s.doc.dqsy});
    } catch (const store::StoreError&) {
    }
    // A row whose sub-item is not found in the unit shown, or cannot be read, keeps its cells.
    if (!owner) continue;
    s.put(r, QStringLiteral("编码"), (*owner)[0].toString());
    s.put(r, QStringLiteral("名称"), (*owner)[1].toString());
    s.put(r, QStringLiteral("单位"), (*owner)[2].toString());
    const double gcl = val((*owner)[3]);
    s.put(r, QStringLiteral("工程量"), numberText(gcl));
    // The summed 合价 cell is spread over the sub-item's own quantity: 12 over 8 gives 1.5. A
    // quantity of 0 leaves the cell alone, as there is nothing to divide by.
    if (gcl != 0 && amount > 0) s.put(r, QStringLiteral("消耗量"), formatNumber(s.table.number(r, amount) / gcl, QStringLiteral("0.000")));
  }
}

}  // namespace ostrel::report
