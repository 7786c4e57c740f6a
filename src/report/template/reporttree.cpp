#include "report/template/reporttree.h"

#include "store/numbers/values.h"

#include <algorithm>

namespace ostrel::report {

namespace {

using store::Database;

const QString kRowColumns = QStringLiteral("rowid, syid, mc, lb, jjlb, path, bb, note");

ReportRow rowOf(const store::Row& r) {
  ReportRow row;
  row.rowid = r[0].toLongLong();
  row.syid = r[1].toString();
  row.mc = r[2].toString();
  row.lb = static_cast<int>(val(r[3]));
  row.jjlb = static_cast<int>(val(r[4]));
  row.path = r[5].toString();
  row.bb = r[6].toString();
  row.note = r[7].toString();
  return row;
}

// Level of a shown code: 1 to 3; 0 for a code of another length.
int levelOf(const QString& syid) {
  switch (syid.size()) {
    case 2: return 1;
    case 4: return 2;
    case 6: return 3;
    default: return 0;
  }
}

bool isShown(const ReportRow& row) { return !row.mc.isEmpty() && levelOf(row.syid) > 0; }

QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// The two characters of a level: 1 gives "01", 36 gives "10", up to 1295 "ZZ".
constexpr int kCodeBase = 36;
constexpr int kMaxCode = kCodeBase * kCodeBase - 1;
QString codePart(int n) {
  static const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  return QString(QLatin1Char(digits[n / kCodeBase])) + QLatin1Char(digits[n % kCodeBase]);
}

// The rows of one kind that the tree would show, in their order.
QList<ReportRow> rowsOfKind(const Database& db, int kind) {
  QList<ReportRow> rows;
  for (const store::Row& r : db.query(QStringLiteral("SELECT ") + kRowColumns +
                                          QStringLiteral(" FROM bb WHERE jjlb=? ORDER BY syid, rowid"),
                                      {kind})) {
    ReportRow row = rowOf(r);
    if (isShown(row)) rows.append(row);
  }
  return rows;
}

// A code of prefix + two characters that sorts after lower and before upper (empty: no bound);
// empty when there is none.
QString freeCode(const QString& prefix, const QString& lower, const QString& upper) {
  for (int n = 1; n <= kMaxCode; ++n) {
    const QString code = prefix + codePart(n);
    if (!lower.isEmpty() && code <= lower) continue;
    if (!upper.isEmpty() && code >= upper) return {};
    return code;
  }
  return {};
}

// Codes for rows of the given levels that keep their order and their levels: top rows 01, 02, ...;
// a row of level 2 or 3 takes the code of the last row one level up plus its number below it.
// Rows that stand before any row of the level above (they hang below a row of another kind) take
// "00" in place of the missing level, so they sort before it.
QStringList canonicalCodes(const QList<int>& levels) {
  QStringList codes;
  QString parent1 = QStringLiteral("00");
  QString parent2 = QStringLiteral("0000");
  int count1 = 0, count2 = 0, count3 = 0;
  for (const int level : levels) {
    QString code;
    if (level == 1) {
      code = codePart(++count1);
      parent1 = code;
      parent2 = code + QStringLiteral("00");
      count2 = count3 = 0;
    } else if (level == 2) {
      code = parent1 + codePart(++count2);
      parent2 = code;
      count3 = 0;
    } else {
      code = parent2 + codePart(++count3);
    }
    if (count1 > kMaxCode || count2 > kMaxCode || count3 > kMaxCode) {
      throw store::StoreError(QStringLiteral("报表目录层级中的项目过多"));
    }
    codes.append(code);
  }
  return codes;
}

}  // namespace

bool isStoredDesign(const QString& text) { return text.size() > 10; }

QList<ReportNode> loadReportTree(const Database& db, int zblx) {
  QList<ReportNode> nodes;
  int firstLevel = -1;
  int secondLevel = -1;
  const auto rows = db.query(QStringLiteral("SELECT ") + kRowColumns +
                                 QStringLiteral(" FROM bb WHERE jjlb=? OR jjlb=5 OR jjlb=6 ORDER BY jjlb, syid, rowid"),
                             {zblx});
  for (const store::Row& r : rows) {
    ReportNode node;
    node.row = rowOf(r);
    if (node.row.mc.isEmpty() || node.row.syid.isEmpty()) continue;
    node.level = levelOf(node.row.syid);
    if (node.level == 1) {
      firstLevel = static_cast<int>(nodes.size());
    } else if (node.level == 2) {
      if (firstLevel < 0) continue;
      node.parent = firstLevel;
      secondLevel = static_cast<int>(nodes.size());
    } else if (node.level == 3) {
      if (secondLevel < 0) continue;
      node.parent = secondLevel;
    } else {
      continue;
    }
    nodes.append(node);
  }
  return nodes;
}

int initialSelection(const QList<ReportNode>& nodes) {
  if (nodes.size() >= 2) return 1;
  return nodes.isEmpty() ? -1 : 0;
}

std::optional<ReportRow> reportRow(const Database& db, qint64 rowid) {
  const auto r = db.queryOne(QStringLiteral("SELECT ") + kRowColumns + QStringLiteral(" FROM bb WHERE rowid=?"), {rowid});
  if (!r) return std::nullopt;
  return rowOf(*r);
}

bool reportNameExists(const Database& db, const QString& name) {
  return db.queryOne(QStringLiteral("SELECT 1 FROM bb WHERE mc=? LIMIT 1"), {name}).has_value();
}

int kindFromText(const QString& text, int fallback) {
  const int dash = text.indexOf(QLatin1Char('-'));
  if (dash < 0) return fallback;
  return static_cast<int>(val(text.left(dash)));
}

CreateResult createReport(const Database& db, int zblx, qint64 selectedRowid, const NewReport& report) {
  CreateResult result;
  const std::optional<ReportRow> selected = reportRow(db, selectedRowid);
  if (!selected || !isShown(*selected)) return result;
  if (report.name.isEmpty()) {
    result.status = CreateResult::EmptyName;
    return result;
  }
  if (reportNameExists(db, report.name)) {
    result.status = CreateResult::Exists;
    return result;
  }
  const int kind = kindFromText(report.kindText, zblx);
  QList<ReportRow> rows = rowsOfKind(db, kind);

  // Where the new row goes among the rows of its kind, and on which level.
  int at = static_cast<int>(rows.size());
  int level = 1;
  QString prefix;
  if (kind == selected->jjlb) {
    const int selLevel = levelOf(selected->syid);
    int i = 0;
    while (i < rows.size() && rows[i].rowid != selected->rowid) ++i;
    int end = std::min(i, static_cast<int>(rows.size()) - 1);
    while (end + 1 < rows.size() && levelOf(rows[end + 1].syid) > selLevel) ++end;
    at = end + 1;
    const bool inside = report.item == NewItem::Report && selected->isFolder() && selLevel < 3;
    level = inside ? selLevel + 1 : selLevel;
    prefix = inside ? selected->syid : selected->syid.left(selected->syid.size() - 2);
  }
  const QString lower = at > 0 ? rows[at - 1].syid : QString();
  const QString upper = at < rows.size() ? rows[at].syid : QString();
  QString code = freeCode(prefix, lower, upper);

  store::Transaction tx(db);
  if (code.isEmpty()) {
    // No free code between the neighbours: the rows of the kind are numbered afresh around the
    // new one.
    QList<int> levels;
    for (const ReportRow& r : rows) levels.append(levelOf(r.syid));
    levels.insert(at, level);
    QStringList codes = canonicalCodes(levels);
    code = codes.takeAt(at);
    for (int i = 0; i < rows.size(); ++i) {
      if (rows[i].syid != codes[i]) {
        db.execute(QStringLiteral("UPDATE bb SET syid=? WHERE rowid=?"), {codes[i], rows[i].rowid});
      }
    }
  }
  db.execute(QStringLiteral("INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES (?, ?, ?, ?, ?, NULL, ?)"),
             {code, report.name, report.item == NewItem::Folder ? kFolderRow : kNewReportRow, kind,
              textOrNull(report.path), textOrNull(report.note)});
  result.rowid = db.lastInsertId();
  tx.commit();
  result.status = CreateResult::Created;
  return result;
}

bool updateReport(const Database& db, qint64 rowid, const QString& name, const QString& path,
                  const QString& kindText, const QString& note) {
  return db.execute(QStringLiteral("UPDATE bb SET jjlb=?, mc=?, path=?, bb=NULL, note=? WHERE rowid=?"),
                    {kindFromText(kindText, 3), name, textOrNull(path), textOrNull(note), rowid}) > 0;
}

bool deleteReport(const Database& db, qint64 rowid) {
  return db.execute(QStringLiteral("DELETE FROM bb WHERE rowid=?"), {rowid}) > 0;
}

}  // namespace ostrel::report
