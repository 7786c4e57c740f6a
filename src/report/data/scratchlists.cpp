#include "report/data/scratchlists.h"

#include "calc/summary/rcj.h"
#include "store/numbers/values.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace ostrel::report {

void unitResourceTotals(ScratchTables& scratch, const store::Database& db, int dqsy) {
  if (!scratch.make(QStringLiteral("rcjsl"))) return;
  db.execute(QStringLiteral("INSERT INTO temp.rcjsl (cjid, shl) SELECT r.cjid, sum(r.shl * 1) FROM main.rcj r "
                            "WHERE r.lb = ?1 AND (EXISTS (SELECT 1 FROM main.cjb c WHERE c.cjid = r.cjid AND c.sc <> 0) "
                            "OR r.cjlb IN (1, 2) AND EXISTS (SELECT 1 FROM main.cjphb p INNER JOIN main.rcj m ON m.cjid = p.phid "
                            "AND m.lb = ?1 AND m.cjlb = 3 INNER JOIN main.cjb c ON c.cjid = m.cjid AND c.sc <> 0 "
                            "WHERE p.cjid = r.cjid)) GROUP BY r.cjid"),
             {dqsy});
}

namespace {

// A code's group of lines as SQLite's sum() adds them up: reals and integers in the order read,
// integers also exactly; no value (only nulls) leaves the sum null.
struct CodeSum {
  QByteArray code;
  double real = 0;
  qint64 whole = 0;
  bool approximate = false;
  bool any = false;
};

// The code with ASCII letters in lower case: the key of SQLite's NOCASE collation, whose order is
// that of these bytes.
QByteArray caseBlind(QByteArrayView code) {
  QByteArray key(code.data(), code.size());
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return key;
}

}  // namespace

ReadLines partResourceTotals(const store::Database& db) {
  ReadLines lines;
  std::vector<CodeSum> sums;
  QHash<QByteArray, size_t> byKey;
  // Anything the sums below cannot give as SQLite would (a code that is no text, codes differing in
  // case only, an integer sum past its range) leaves the totals to SQLite itself.
  bool same = true;
  store::Statement read = db.prepare(QStringLiteral("SELECT rcjsl.shl, hlb.cjid, hlb.cjlb <> 4, hlb.cjlb, hlb.shl * hlb.xs, "
                                                    "rcjsl.cjid * hlb.shl * hlb.xs FROM temp.rcjsl CROSS JOIN main.hlb ON hlb.id = rcjsl.shl"));
  while (read.next()) {
    const qint64 id = read.value(0).toLongLong();
    if (read.typeAt(2) == store::Statement::Type::Integer && read.integerAt(2) == 1) {
      lines[id].push_back({read.value(1).toString(), read.value(3), read.value(4)});
    }
    if (!same) continue;
    if (read.typeAt(1) != store::Statement::Type::Text) {
      same = false;
      continue;
    }
    const QByteArrayView code = read.textAt(1);
    const QByteArray key = caseBlind(code);
    auto at = byKey.constFind(key);
    if (at == byKey.constEnd()) {
      at = byKey.insert(key, sums.size());
      sums.push_back({QByteArray(code.data(), code.size())});
    }
    CodeSum& sum = sums[*at];
    if (sum.code != code || code.contains('\0')) same = false;
    switch (read.typeAt(5)) {
      case store::Statement::Type::Integer: {
        const qint64 v = read.integerAt(5);
        sum.real += double(v);
        if (!sum.approximate && __builtin_add_overflow(sum.whole, v, &sum.whole)) same = false;
        sum.any = true;
        break;
      }
      case store::Statement::Type::Real:
        sum.real += read.realAt(5);
        sum.approximate = sum.any = true;
        break;
      case store::Statement::Type::Null:
        break;
      default:
        same = false;
    }
  }
  read.reset();
  for (const CodeSum& sum : sums) {
    if (QString::fromUtf8(sum.code).toUtf8() != sum.code) same = false;
  }
  if (!same) {
    db.execute(QStringLiteral("INSERT INTO temp.rcjsl1 (cjid, shl) SELECT hlb.cjid, sum(rcjsl.cjid * hlb.shl * hlb.xs) "
                              "FROM temp.rcjsl CROSS JOIN main.hlb ON hlb.id = rcjsl.shl GROUP BY hlb.cjid"));
    return lines;
  }
  std::vector<std::pair<QByteArray, size_t>> order;
  for (auto it = byKey.constBegin(); it != byKey.constEnd(); ++it) order.emplace_back(it.key(), *it);
  std::sort(order.begin(), order.end());
  store::Statement write = db.prepare(QStringLiteral("INSERT INTO temp.rcjsl1 (cjid, shl) VALUES (?, ?)"));
  for (const auto& [key, at] : order) {
    const CodeSum& sum = sums[at];
    write.bind(1, QString::fromUtf8(sum.code));
    if (!sum.any) {
      write.bind(2, QVariant());
    } else if (sum.approximate) {
      write.bindNumber(2, sum.real);
    } else {
      write.bindInteger(2, sum.whole);
    }
    write.execute();
  }
  return lines;
}

bool summaryBySource(ScratchTables& scratch, const store::Database& db, int dqsy) {
  try {
    if (!scratch.make(QStringLiteral("rcj"))) return false;
    const QHash<QString, double> entity = calc::sheetQuantities(db, dqsy, 1);
    const QHash<QString, double> measure = calc::sheetQuantities(db, dqsy, 10);
    for (const store::Row& r : db.query(QStringLiteral("SELECT rowid, cjid, shl FROM main.rcj WHERE lb = ?"), {dqsy})) {
      const QString code = r[1].toString().toLower();
      const double e = entity.value(code);
      const double m = measure.value(code);
      const double total = val(r[2]);
      QList<std::pair<int, double>> parts;
      if (e == 0 && m == 0) parts = {{1, total}};
      if (e != 0) parts.append({1, total * e / (e + m)});
      if (m != 0) parts.append({2, total * m / (e + m)});
      for (const auto& [source, quantity] : parts) {
        db.execute(QStringLiteral("INSERT INTO temp.rcj SELECT * FROM main.rcj WHERE rowid = ?"), {r[0]});
        db.execute(QStringLiteral("UPDATE temp.rcj SET lb = ?, shl = ? WHERE rowid = ?"), {source, quantity, db.lastInsertId()});
      }
    }
    return true;
  } catch (const store::StoreError&) {
    try {
      db.execute(QStringLiteral("DELETE FROM temp.rcj"));
      db.execute(QStringLiteral("INSERT INTO temp.rcj SELECT * FROM main.rcj"));
    } catch (const store::StoreError&) {
    }
    return false;
  }
}

bool readsSummarySource(const QString& query) {
  return query.contains(QStringLiteral("lb as 来源")) && query.contains(QStringLiteral(" from rcj"));
}

QString onSummaryBySource(const QString& query) {
  QString q = query;
  return q.replace(QStringLiteral(" from rcj"), QStringLiteral(" from temp.rcj"));
}

void billResourceTotals(ScratchTables& scratch, const store::Database& db, int dqsy) {
  if (!scratch.make(QStringLiteral("tjb")) || !scratch.make(QStringLiteral("rcjsl1"))) return;
  const StepTransaction writes(db);  // the numbers are written one by one: one transaction, not one a number
  // Each bill item of the estimate sheet numbered in sheet order (one without a place in the sheet
  // keeps 0), and the rows below it with its number (a bill item under another starts its own).
  // Numbered here in one ordered pass (a count of the bills before each one grows with the square
  // of the sheet), into a list of their own that the copy of the rows takes them from: numbering
  // the copied rows one by one rewrites each whole row.
  db.execute(QStringLiteral("CREATE TEMP TABLE billnumbers (id INTEGER PRIMARY KEY, n INTEGER)"));
  const struct Dropped {
    const store::Database& db;
    ~Dropped() {
      try {
        db.execute(QStringLiteral("DROP TABLE temp.billnumbers"));
      } catch (const store::StoreError&) {
      }
    }
  } dropped{db};
  store::Statement number = db.prepare(QStringLiteral("INSERT OR REPLACE INTO temp.billnumbers (id, n) VALUES (?, ?)"));
  qint64 n = 0;
  for (const store::Row& bill : db.query(QStringLiteral("SELECT id FROM main.tjb WHERE sy = ? AND bg = 1 AND lb = '清单' AND syid IS NOT NULL "
                                                        "ORDER BY syid, id"),
                                         {dqsy})) {
    number.bind(1, bill[0]).bindInteger(2, ++n).execute();
  }
  const auto below = db.query(QStringLiteral("WITH RECURSIVE under(id, n) AS (SELECT id, n FROM temp.billnumbers UNION ALL "
                                             "SELECT c.id, u.n FROM under u INNER JOIN main.tjb c ON c.sybh = u.id WHERE c.lb <> '清单') "
                                             "SELECT id, n FROM under"));
  for (const store::Row& row : below) {
    number.bind(1, row[0]).bind(2, row[1]).execute();
  }
  QStringList columns;
  for (const QString& name : db.columns(QStringLiteral("tjb"))) {
    columns << (name.compare(QLatin1String("id1"), Qt::CaseInsensitive) == 0
                    ? QStringLiteral("coalesce((SELECT b.n FROM temp.billnumbers b WHERE b.id = t.id), 0)")
                    : QStringLiteral("t.") + store::quoteIdentifier(name));
  }
  db.execute(QStringLiteral("INSERT INTO temp.tjb SELECT %1 FROM main.tjb t").arg(columns.join(QStringLiteral(", "))));
  db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.tjb_bill ON tjb (id1)"));
  db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.tjb_parent ON tjb (sybh)"));
  db.execute(QStringLiteral("INSERT INTO temp.rcjsl1 (id1, cjid, shl) SELECT t.id1, h.cjid, sum(h.shl * h.xs * t.gcl) "
                            "FROM temp.tjb t CROSS JOIN main.hlb h ON h.id = t.id WHERE t.id1 > 0 GROUP BY t.id1, h.cjid"));
}

bool readsBillTotals(const QString& query) {
  return query.contains(QStringLiteral("rcjsl1")) || query.contains(QStringLiteral("id1"));
}

}  // namespace ostrel::report
