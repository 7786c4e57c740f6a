/*
 * Turns the review settings into one SQL condition with its parameters, selects the rows with it
 * and, when analysis is wanted, uses the same condition again to read their content lines. The
 * rows' library numbers are looked up in the quota library separately, and the two sides meet in
 * one loop that compares base prices. Only a price difference leads to the line-by-line comparison
 * that words the problem. Failures while reading a quota or a row's content are absorbed per quota
 * or row. The grid functions merely show the finished list, and the statements here only read.
 */
#include "sheet/review/review.h"

#include "library/quotalibrary.h"
#include "grid/gridmodel.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QStringList>

#include <cmath>
#include <optional>

namespace ostrel::sheet {

namespace {

// Two base prices agree when they differ by no more than this.
constexpr double kBaseTolerance = 0.1;

struct LibraryQuota {
  double base = 0;
  QHash<QString, double> lines;  // code (upper case) → consumption of its first line
  // Kept apart from the size of lines, which folds repeated codes together: problemText subtracts
  // line counts from it, so repeats have to be counted.
  int lineCount = 0;             // every line, a code held twice counting twice
};

struct OwnLine {
  QString cjid, mc;
  double shl = 0;
};

bool sameQuantity(double a, double b) { return std::abs(a - b) < 0.0000005; }

// The library quotas of the given numbers, each read once.
QHash<QString, LibraryQuota> libraryQuotas(const DocSlot& doc, const QStringList& numbers) {
  QHash<QString, LibraryQuota> out;
  // An empty result is no error: review finds no quota for any row and lists them all unanalysed.
  if (!doc.dedb.isOpen() || numbers.isEmpty()) return out;
  library::QuotaLibrary lib(doc.dedb);
  if (lib.realTable(doc.detable).isEmpty()) return out;
  const store::Database& db = lib.db();
  store::Statement base = db.prepare(
      QStringLiteral("SELECT round(coalesce(dergf, 0) + coalesce(declf, 0) + coalesce(dejxf, 0), 2) FROM %1 WHERE deh = ?")
          .arg(lib.table(doc.detable)));
  // Without this table the base prices are still compared, but each quota then has no lines, so a
  // row's own lines count as added unless their names exempt them.
  const bool hasLines = !lib.realTable(QStringLiteral("decjb")).isEmpty();
  std::optional<store::Statement> lines;
  if (hasLines) lines.emplace(db.prepare(QStringLiteral("SELECT cjid, sl FROM decjb WHERE deh = ?")));
  for (const QString& number : numbers) {
    // Caught inside the loop so that one unreadable quota does not cost the others their analysis;
    // the reset at the top readies the shared statement for the next number.
    try {
      base.reset();
      base.bind(1, number);
      if (!base.next()) continue;
      LibraryQuota q;
      q.base = val(base.value(0));
      if (lines) {
        lines->reset();
        lines->bind(1, number);
        while (lines->next()) {
          ++q.lineCount;
          const QString code = lines->value(0).toString().toUpper();
          if (!q.lines.contains(code)) q.lines.insert(code, val(lines->value(1)));
        }
      }
      // Inserted only after all its lines are read, so a failure halfway leaves no partly filled
      // quota to compare with.
      out.insert(number, q);
    } catch (const store::StoreError&) {
      // A quota the library cannot give is one it does not hold: its rows are listed unanalysed.
    }
  }
  return out;
}

// The content lines of a row and its base price (Σ quota price × consumption of the lines costed in
// their own right: mix lines, costed through their components, and management-fee lines left out).
struct OwnContent {
  std::vector<OwnLine> lines;
  double base = 0;
  bool read = true;  // false: the row's content could not be read
  void add(const store::Statement& line) {
    double shl = 0, dedj = 0, cjlb = 0;
    line.numberAt(3, &shl);
    line.numberAt(4, &dedj);
    line.numberAt(5, &cjlb);
    // Every line is kept, also one that adds nothing to the base, because problemText counts and
    // compares them all. A line of price 50 and consumption 1.2 adds 60 to the base; with cjlb 4,
    // 8, or not above 0 it adds nothing.
    lines.push_back({line.value(1).toString(), line.value(2).toString(), shl});
    if (cjlb > 0 && cjlb != 4 && cjlb != 8) base += dedj * shl;
  }
};

// The column order is fixed by its readers: ownContents takes the row id from column 0,
// OwnContent::add takes columns 1 to 5. The sort order is also the order in which changed lines
// are reported.
constexpr const char* kOwnLines = "SELECT id, cjid, mc, shl, dedj, cjlb FROM hlb WHERE %1 ORDER BY id, stid";

// The content of every listed row, read in one pass; when that read fails, row by row, so that only
// the rows whose content cannot be read are marked so.
std::vector<OwnContent> ownContents(const store::Database& db, const std::vector<ReviewRow>& rows, const QHash<qint64, size_t>& index,
                                    const QString& where, const QVariantList& params) {
  // Parallel to rows: own[i] belongs to rows[i]. A row without any lines stays read, with base 0,
  // which differs from a row whose read failed.
  std::vector<OwnContent> own(rows.size());
  try {
    store::Statement lines =
        db.prepare(QString::fromLatin1(kOwnLines).arg(QStringLiteral("id IN (SELECT id FROM tjb WHERE %1)").arg(where)));
    lines.bindAll(params);
    while (lines.next()) {
      const auto at = index.constFind(lines.value(0).toLongLong());
      if (at != index.constEnd()) own[*at].add(lines);
    }
    return own;
  } catch (const store::StoreError&) {
    // The failed pass may already have added lines to some rows; without this wipe the row-by-row
    // pass would add them a second time and double their base.
    own.assign(rows.size(), OwnContent{});
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    try {
      store::Statement lines = db.prepare(QString::fromLatin1(kOwnLines).arg(QStringLiteral("id = ?")));
      lines.bind(1, rows[i].id);
      while (lines.next()) own[i].add(lines);
    } catch (const store::StoreError&) {
      // Lines read before the failure are dropped, so a partial base is never compared.
      own[i] = OwnContent{};
      own[i].read = false;
    }
  }
  return own;
}

// Called only for a row whose base price differs, hence the unconditional first line. Each own
// line falls into one group: code known to the library, exempt by its name, or added.
QString problemText(const LibraryQuota& quota, const std::vector<OwnLine>& own, bool analyseContent) {
  QString text = QStringLiteral("1.基价不相等:");
  if (!analyseContent) return text;
  int added = 0, system = 0;
  QString changes;
  for (const OwnLine& line : own) {
    // Upper-cased like the library's keys, so codes differing only in case match. The name is
    // looked at only when the code is not found.
    const auto found = quota.lines.constFind(line.cjid.toUpper());
    if (found != quota.lines.constEnd()) {
      if (!sameQuantity(*found, line.shl)) {
        changes += line.cjid + QLatin1Char('\\') + line.mc + QStringLiteral("\\原数量") + numberText(*found) + QStringLiteral("改为") +
                   numberText(line.shl) + QLatin1Char('\n');
      }
    } else if (line.mc.contains(QStringLiteral("调整")) || line.mc.contains(QStringLiteral("管理费"))) {
      ++system;
    } else {
      ++added;
    }
  }
  const int libraryCount = quota.lineCount;
  const int ownCount = int(own.size());
  if (added != 0) text += QStringLiteral("\n2.工料机增加:") + QString::number(added) + QStringLiteral("条");
  // Own lines neither added nor exempt are the ones matched to the library; what the library holds
  // beyond them was deleted. With 5 library lines and 6 own, of which 2 added and 1 exempt, 3 are
  // matched and 2 deleted.
  const int deleted = libraryCount - (ownCount - added - system);
  if (libraryCount != ownCount && deleted != 0) text += QStringLiteral("\n3.工料机删除:") + QString::number(deleted) + QStringLiteral("条");
  if (!changes.isEmpty()) text += QStringLiteral("\n4.消耗量被修改:\n") + changes;
  return text;
}

}  // namespace

// The first entry is no stored kind: review turns it into a condition that lb is not null, while
// the others are compared with lb as they stand.
QStringList reviewKinds() {
  return {QStringLiteral("所有"), QStringLiteral("清单"), QStringLiteral("子目"), QStringLiteral("估价"),
          QStringLiteral("主材"), QStringLiteral("设备"), QStringLiteral("材料"), QStringLiteral("机械")};
}

void setupReviewGrid(GridModel& grid) {
  grid.clear();
  grid.setCols(13);
  grid.setFixedRows(2);
  grid.setFixedCols(0);
  grid.setRows(2);
  const QStringList upper{QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("编码"), QStringLiteral("名称"),
                          QStringLiteral("单位"), QStringLiteral("审查前"), QStringLiteral("审查前"), QStringLiteral("审查前"),
                          QStringLiteral("审查前"), QStringLiteral("审查后"), QStringLiteral("审查后"), QStringLiteral("审查后"),
                          QStringLiteral("处理")};
  const QStringList lower{QStringLiteral("序号"), QStringLiteral("编号"), QStringLiteral("编码"), QStringLiteral("名称"),
                          QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单价"), QStringLiteral("合价"),
                          QStringLiteral("基价"), QStringLiteral("数量"), QStringLiteral("基价"), QStringLiteral("审查问题"),
                          QStringLiteral("处理")};
  for (int c = 0; c < 13; ++c) {
    grid.setText(0, c, upper.at(c));
    grid.setText(1, c, lower.at(c));
    grid.setColEditable(c, c == 12);
  }
  grid.setMergeRow(0, true);
  // These are the columns whose two heading texts are equal; the others have their own text in the
  // second row.
  for (const int c : {0, 1, 2, 3, 4, 12}) grid.setColMerge(c, true);
  grid.setColHidden(0, true);
  grid.setColHidden(1, true);
  grid.setColType(12, GridType::Boolean);
  for (int c = 5; c <= 10; ++c) grid.setColAlign(c, GridAlign::Right);
}

void fillReviewGrid(GridModel& grid, const std::vector<ReviewRow>& rows) {
  setupReviewGrid(grid);
  GridModel::Batch batch(grid);
  for (size_t i = 0; i < rows.size(); ++i) {
    const ReviewRow& r = rows[i];
    // The values follow the column order of setupReviewGrid. Column 9 stays empty, and a base
    // price that was not determined is shown blank rather than as 0.00.
    const int row = grid.addRow({QString::number(r.id), r.debh, r.deh, r.mc, r.dw, numberText(r.gcl),
                                 formatNumber(r.dj, QStringLiteral("0.000")), formatNumber(r.hj, QStringLiteral("0.000")),
                                 r.analysed && r.contentRead ? formatNumber(r.ownBase, QStringLiteral("0.00")) : QString(), QString(),
                                 r.analysed ? formatNumber(r.libraryBase, QStringLiteral("0.00")) : QString(), r.problem,
                                 r.marked ? QStringLiteral("-1") : QStringLiteral("0")});
    // The index holds only while the caller keeps the same vector in the same order.
    grid.setRowData(row, qint64(i));
    if (r.marked) grid.setCellBold(row, 8, true);
  }
}

QString restoreReviewedQuestion() { return QStringLiteral("是否把有问题的子目,还原为定额状态?"); }

std::vector<ReviewRow> review(DocSlot& doc, const ReviewSettings& settings) {
  const store::Database& db = doc.gcdb;
  QStringList conditions{QStringLiteral("sy = ?")};
  QVariantList params{doc.dqsy};
  // This choice leaves out rows with a null kind; an empty setting adds no condition and so lets
  // them through.
  if (settings.kind == QStringLiteral("所有")) {
    conditions << QStringLiteral("lb IS NOT NULL");
  } else if (!settings.kind.isEmpty()) {
    conditions << QStringLiteral("lb = ?");
    params << settings.kind;
  }
  // Conditions and parameters must grow together, as the placeholders are filled by position. A
  // text that is not numeric sets no limit, and a limit of 100 excludes a row at exactly 100.
  const std::pair<const QString*, const char*> limits[] = {
      {&settings.priceLimit, "dj > ?"}, {&settings.quantityLimit, "gcl > ?"}, {&settings.totalLimit, "hj > ?"}};
  for (const auto& [limit, condition] : limits) {
    if (!isNumeric(*limit)) continue;
    conditions << QString::fromLatin1(condition);
    params << val(*limit);
  }
  const QString where = conditions.join(QStringLiteral(" AND "));

  std::vector<ReviewRow> rows;
  QHash<qint64, size_t> index;
  for (const store::Row& r : db.query(
           QStringLiteral("SELECT id, debh, deh, mc, dw, gcl, dj, hj FROM tjb WHERE %1 ORDER BY bg, syid").arg(where), params)) {
    ReviewRow row;
    row.id = r[0].toLongLong();
    row.debh = r[1].toString();
    row.deh = r[2].toString();
    row.mc = r[3].toString();
    row.dw = r[4].toString();
    row.gcl = val(r[5]);
    row.dj = val(r[6]);
    row.hj = val(r[7]);
    index.insert(row.id, rows.size());
    rows.push_back(row);
  }
  // Either analysis option starts the comparison; analyseContent alone decides how detailed the
  // problem text is. Returning here also means problemsOnly has no effect without analysis.
  const bool analyse = (settings.kind == QStringLiteral("所有") || settings.kind == QStringLiteral("子目")) &&
                       (settings.analyseBase || settings.analyseContent);
  if (!analyse || rows.empty()) return rows;

  QStringList numbers;
  for (const ReviewRow& row : rows) {
    if (!row.debh.isEmpty() && !numbers.contains(row.debh)) numbers << row.debh;
  }
  const QHash<QString, LibraryQuota> quotas = libraryQuotas(doc, numbers);

  const std::vector<OwnContent> own = ownContents(db, rows, index, where, params);

  std::vector<ReviewRow> out;
  out.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    ReviewRow& row = rows[i];
    const auto quota = quotas.constFind(row.debh);
    // Comes before the problemsOnly test, so such rows stay in the list even when only problems
    // are asked for.
    if (quota == quotas.constEnd()) {
      out.push_back(row);  // listed without analysis, never marked
      continue;
    }
    row.analysed = true;
    row.libraryBase = quota->base;
    if (!own[i].read) {
      // Nothing to compare: the row is reported and may be rebuilt from its quota.
      row.contentRead = false;
      row.marked = true;
      row.problem = QStringLiteral("没有发现子目工料机");
      out.push_back(row);
      continue;
    }
    // Rounded to two decimals like the library's price before comparing: 125.304 becomes 125.30,
    // which is marked against 125.15 but agrees with 125.25.
    row.ownBase = roundHalfAway(own[i].base, 2);
    if (std::abs(row.ownBase - row.libraryBase) > kBaseTolerance) {
      row.marked = true;
      row.problem = problemText(*quota, own[i].lines, settings.analyseContent);
    } else if (settings.problemsOnly) {
      // Agreement is judged by price alone: a row whose lines were changed without moving the base
      // beyond the tolerance is dropped here too.
      continue;
    }
    out.push_back(row);
  }
  return out;
}

}  // namespace ostrel::sheet
