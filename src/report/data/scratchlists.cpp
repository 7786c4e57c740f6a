#include "report/data/scratchlists.h"

#include "calc/summary/rcj.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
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

// key := the code with ASCII letters in lower case: the key of SQLite's NOCASE collation, whose
// order is that of these bytes. Written over the key's own bytes (no new buffer once it is large
// enough and not shared).
void caseBlind(QByteArrayView code, QByteArray& key) {
  key.resize(code.size());
  char* out = key.data();
  for (const char c : code) *out++ = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Products summed by (number, code) as "SELECT number, code, sum(product) … GROUP BY number, code"
// sums them over the rows read in the same order, the code compared without regard to ASCII letter
// case: each group's values in the order read (SQLite's sorter keeps rows of one group in the order
// they came), reals and integers as sum() adds them, no value (only nulls) leaving the sum null; the
// groups in the order of their keys. same() is false when a row is beyond what this reproduces (a
// number that is no integer, a code that is no text or differs from another in letter case only,
// an integer sum past its range); the caller then leaves the grouping to SQLite.
class GroupedSums {
 public:
  // A product: its type as SQLite gives it and its value.
  struct Product {
    store::Statement::Type type = store::Statement::Type::Null;
    qint64 whole = 0;
    double real = 0;
  };

  // The row the statement stands on: its number (when numberAt >= 0), code and product.
  void add(const store::Statement& read, int numberAt, int codeAt, int productAt) {
    if (!same_) return;
    qint64 number = 0;
    if (numberAt >= 0) {
      if (read.typeAt(numberAt) != store::Statement::Type::Integer) {
        same_ = false;
        return;
      }
      number = read.integerAt(numberAt);
    }
    if (read.typeAt(codeAt) != store::Statement::Type::Text) {
      same_ = false;
      return;
    }
    Product product{read.typeAt(productAt)};
    if (product.type == store::Statement::Type::Integer) product.whole = read.integerAt(productAt);
    if (product.type == store::Statement::Type::Real) product.real = read.realAt(productAt);
    add(number, read.textAt(codeAt), product);
  }

  // The number of a code (text) among those met, for add() by number: a caller that meets few codes
  // on many rows numbers each once. Codes that differ in letter case only are told apart here and
  // grouped together.
  int codeNumber(QByteArrayView code) {
    if (const auto known = numbers_.constFind(QByteArray::fromRawData(code.data(), code.size())); known != numbers_.constEnd()) return *known;
    const QByteArray bytes(code.data(), code.size());
    caseBlind(code, key_);
    auto folded = foldedNumbers_.constFind(key_);
    if (folded == foldedNumbers_.constEnd()) {
      folded = foldedNumbers_.insert(key_, int(folded_.size()));
      folded_.push_back(key_);
    }
    codes_.push_back({bytes, *folded, !bytes.contains('\0') && QString::fromUtf8(bytes).toUtf8() == bytes});
    return *numbers_.insert(bytes, int(codes_.size()) - 1);
  }

  // A row of that number, code (text) and product.
  void add(qint64 number, QByteArrayView code, const Product& product) {
    if (same_) add(number, codeNumber(code), product);
  }

  // A row of that number, code (by its codeNumber) and product.
  void add(qint64 number, int code, const Product& product) {
    if (!same_) return;
    const std::pair<qint64, int> key{number, codes_[size_t(code)].folded};
    auto at = byKey_.constFind(key);
    if (at == byKey_.constEnd()) {
      at = byKey_.insert(key, sums_.size());
      sums_.push_back({code});
    }
    Sum& sum = sums_[*at];
    if (sum.code != code || !codes_[size_t(code)].plain) same_ = false;
    switch (product.type) {
      case store::Statement::Type::Integer:
        sum.real += double(product.whole);
        if (!sum.approximate && __builtin_add_overflow(sum.whole, product.whole, &sum.whole)) same_ = false;
        sum.any = true;
        break;
      case store::Statement::Type::Real:
        sum.real += product.real;
        sum.approximate = sum.any = true;
        break;
      case store::Statement::Type::Null:
        break;
      default:
        same_ = false;
    }
  }

  // A row beyond what this reproduces.
  void refuse() { same_ = false; }
  bool refused() const { return !same_; }

  bool same() const { return same_; }

  // Each group in key order (its number, then its code without regard to case) through insert,
  // bound with (number,) code and sum.
  void write(store::Statement& insert, bool numbered) const {
    std::vector<std::pair<std::pair<qint64, const QByteArray*>, size_t>> order;
    for (auto it = byKey_.constBegin(); it != byKey_.constEnd(); ++it) order.push_back({{it.key().first, &folded_[size_t(it.key().second)]}, *it});
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
      return a.first.first != b.first.first ? a.first.first < b.first.first : *a.first.second < *b.first.second;
    });
    for (const auto& [key, at] : order) {
      const Sum& sum = sums_[at];
      int k = 1;
      if (numbered) insert.bindInteger(k++, key.first);
      insert.bind(k++, QString::fromUtf8(codes_[size_t(sum.code)].bytes));
      if (!sum.any) {
        insert.bind(k, QVariant());
      } else if (sum.approximate) {
        insert.bindNumber(k, sum.real);
      } else {
        insert.bindInteger(k, sum.whole);
      }
      insert.execute();
    }
  }

 private:
  // A code met: its bytes, the number of its case-blind key and whether it reads back as it is
  // (no NUL, valid UTF-8).
  struct Code {
    QByteArray bytes;
    int folded = 0;
    bool plain = true;
  };
  struct Sum {
    int code = 0;  // the first code of the group
    double real = 0;
    qint64 whole = 0;
    bool approximate = false;
    bool any = false;
  };
  std::vector<Sum> sums_;
  std::vector<Code> codes_;
  QHash<QByteArray, int> numbers_;        // code → its number in codes_
  std::vector<QByteArray> folded_;        // the case-blind keys
  QHash<QByteArray, int> foldedNumbers_;  // key → its number in folded_
  QHash<std::pair<qint64, int>, size_t> byKey_;  // (number, key number) → its sum
  QByteArray key_;  // the key made last
  bool same_ = true;
};

// A row of temp.tjb under a bill item: its id, its bill item's number (id1) and its gcl.
struct NumberedRow {
  qint64 id, number;
  GroupedSums::Product gcl;
};

// The rows of temp.tjb with id1 > 0 by rowid, as "SELECT id, id1, gcl FROM temp.tjb WHERE id1 > 0
// ORDER BY rowid" reads them; none (and sums refused) when one is of a type not reproduced.
std::vector<NumberedRow> readNumberedRows(const store::Database& db, GroupedSums& sums) {
  using Type = store::Statement::Type;
  std::vector<NumberedRow> rows;
  store::Statement numbered = db.prepare(QStringLiteral("SELECT id, id1, gcl FROM temp.tjb WHERE id1 > 0 ORDER BY rowid"));
  while (numbered.next()) {
    const Type gcl = numbered.typeAt(2);
    if (numbered.typeAt(0) != Type::Integer || numbered.typeAt(1) != Type::Integer || (gcl != Type::Real && gcl != Type::Null)) {
      sums.refuse();
      return {};
    }
    rows.push_back({numbered.integerAt(0), numbered.integerAt(1), {gcl, 0, gcl == Type::Real ? numbered.realAt(2) : 0}});
  }
  numbered.reset();
  return rows;
}

// The products h.shl * h.xs * t.gcl of the lines of the numbered rows, added to sums by number
// and code in the order "SELECT t.id1, h.cjid, h.shl * h.xs * t.gcl FROM temp.tjb t CROSS JOIN
// main.hlb h ON h.id = t.id WHERE t.id1 > 0" reads them (the rows of temp.tjb by rowid, the lines
// of each by stid), from one pass over the lines instead of a look-up of every row's lines. The
// lines of the numbered rows are held meanwhile (a code number and a product each). The last
// product is made as SQLite multiplies two reals (a result that is no number is null); a line of
// any other type is refused.
void addBillProducts(const store::Database& db, const std::vector<NumberedRow>& rows, GroupedSums& sums) {
  using Type = store::Statement::Type;
  QHash<qint64, std::vector<std::pair<int, GroupedSums::Product>>> lines;  // by row id: code, shl * xs
  for (const NumberedRow& row : rows) lines.insert(row.id, {});
  store::Statement read = db.prepare(QStringLiteral("SELECT id, cjid, shl * xs FROM main.hlb ORDER BY rowid"));
  while (read.next()) {
    // A line whose id is no integer matches no row.
    if (read.typeAt(0) != Type::Integer) continue;
    const auto of = lines.find(read.integerAt(0));
    if (of == lines.end()) continue;
    const Type product = read.typeAt(2);
    if (read.typeAt(1) != Type::Text || (product != Type::Real && product != Type::Null)) {
      sums.refuse();
      return;
    }
    // Looked up in place: a code is copied only the first time it is met.
    of->push_back({sums.codeNumber(read.textAt(1)), {product, 0, product == Type::Real ? read.realAt(2) : 0}});
  }
  read.reset();
  for (const NumberedRow& row : rows) {
    for (const auto& [code, made] : *lines.constFind(row.id)) {
      GroupedSums::Product p;
      if (made.type == Type::Real && row.gcl.type == Type::Real && !std::isnan(made.real * row.gcl.real)) {
        p = {Type::Real, 0, made.real * row.gcl.real};
      }
      sums.add(row.number, code, p);
    }
  }
}

}  // namespace

ReadLines partResourceTotals(const store::Database& db) {
  ReadLines lines;
  GroupedSums sums;
  store::Statement read = db.prepare(QStringLiteral("SELECT rcjsl.shl, hlb.cjid, hlb.cjlb <> 4, hlb.cjlb, hlb.shl * hlb.xs, "
                                                    "rcjsl.cjid * hlb.shl * hlb.xs FROM temp.rcjsl CROSS JOIN main.hlb ON hlb.id = rcjsl.shl"));
  // The lines of one sub-item come together (read through the index of hlb.id).
  std::vector<ReadLine>* of = nullptr;
  qint64 ofId = 0;
  while (read.next()) {
    if (read.typeAt(2) == store::Statement::Type::Integer && read.integerAt(2) == 1) {
      // The id as the stand-in's real column holds it.
      const qint64 id = read.typeAt(0) == store::Statement::Type::Real ? qRound64(read.realAt(0)) : read.value(0).toLongLong();
      if (!of || id != ofId) {
        of = &lines[id];
        ofId = id;
      }
      of->push_back(readLine(read, 1, 3, 4));
    }
    sums.add(read, -1, 1, 5);
  }
  read.reset();
  if (!sums.same()) {
    db.execute(QStringLiteral("INSERT INTO temp.rcjsl1 (cjid, shl) SELECT hlb.cjid, sum(rcjsl.cjid * hlb.shl * hlb.xs) "
                              "FROM temp.rcjsl CROSS JOIN main.hlb ON hlb.id = rcjsl.shl GROUP BY hlb.cjid"));
    return lines;
  }
  store::Statement write = db.prepare(QStringLiteral("INSERT INTO temp.rcjsl1 (cjid, shl) VALUES (?, ?)"));
  sums.write(write, false);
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

QString keyedCodeJoin(const QString& query) {
  static const QRegularExpression join(QStringLiteral("(\\b(?:on|where|and|or|not)\\s+|\\(\\s*)(rcjsl1\\.cjid\\s*=\\s*cjb\\.cjid)"
                                                      "(?=\\s*(?:\\)|$)|\\s+(?:and|or|order|group|where|inner|left|cross|join|limit|having)\\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
  // Every part of a run asks for the same text: the last answer is kept for the next part.
  thread_local struct {
    QString query, keyed;
  } last;
  if (last.query.isNull() || last.query != query) {
    QString q = query;
    last = {query, q.replace(join, QStringLiteral("\\1(\\2 AND cjb.cjid = rcjsl1.cjid)"))};
  }
  return last.keyed;
}

namespace {

// Whether two plans differ only where the first searches the price list by code through an index
// made for the statement and the second through one of the list's own: the same loops (statement,
// place, table) in the same order, every other step alike.
bool keyedOnly(const std::vector<store::Row>& made, const std::vector<store::Row>& keyed) {
  static const QRegularExpression automatic(QStringLiteral("^(SEARCH TABLE cjb(?: AS \\S+)?) USING AUTOMATIC (?:COVERING )?INDEX \\(cjid=\\?\\)$"));
  static const QRegularExpression own(QStringLiteral("^(SEARCH TABLE cjb(?: AS \\S+)?) USING (?:COVERING )?INDEX \\S+ \\(cjid=\\?\\)$"));
  if (made.size() != keyed.size()) return false;
  int searched = 0;
  for (size_t i = 0; i < made.size(); ++i) {
    if (made[i].size() != 4 || keyed[i].size() != 4) return false;
    for (int k = 0; k < 3; ++k) {
      if (made[i][k] != keyed[i][k]) return false;
    }
    const QString before = made[i][3].toString();
    const QString after = keyed[i][3].toString();
    if (before == after) continue;
    const QRegularExpressionMatch a = automatic.match(before);
    const QRegularExpressionMatch b = own.match(after);
    if (!a.hasMatch() || !b.hasMatch() || a.captured(1) != b.captured(1)) return false;
    ++searched;
  }
  return searched > 0;
}

}  // namespace

QString withKeyedCodeJoin(const QString& query, const std::function<std::vector<store::Row>(const QString&)>& plan) {
  const QString keyed = keyedCodeJoin(query);
  if (keyed == query) return query;
  const QString explain = QStringLiteral("EXPLAIN QUERY PLAN ");
  return keyedOnly(plan(explain + query), plan(explain + keyed)) ? keyed : query;
}

QStringList copiedColumns(const QStringList& columns, const QString& query) {
  static const QRegularExpression everyColumn(QStringLiteral("(?:\\bselect|\\bdistinct|\\ball|[,.(/])\\s*\\*|\\bnatural\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
  if (query.contains(everyColumn) || readsSummarySource(query)) return columns;
  static const QSet<QString> alwaysRead{QStringLiteral("id"),  QStringLiteral("id1"), QStringLiteral("sybh"), QStringLiteral("lb"),
                                        QStringLiteral("gcl"), QStringLiteral("sy"),  QStringLiteral("bg"),   QStringLiteral("syid"),
                                        QStringLiteral("deh"), QStringLiteral("mc"),  QStringLiteral("xmtz"), QStringLiteral("nr"),
                                        QStringLiteral("lbid"), QStringLiteral("wbs")};
  QSet<QString> named;
  static const QRegularExpression word(QStringLiteral("[A-Za-z0-9_]+"));
  for (auto it = word.globalMatch(query); it.hasNext();) named.insert(it.next().captured().toLower());
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
  QStringList copied;
  for (const QString& name : columns) {
    const QString key = name.toLower();
    // A name of other characters is kept: the words above would not find it.
    if (alwaysRead.contains(key) || named.contains(key) || !plain.match(name).hasMatch()) copied << name;
  }
  return copied;
}

void billResourceTotals(ScratchTables& scratch, const store::Database& db, int dqsy, const QString& readBy) {
  // The rows are wide: the copy has only the columns its readers name (every one without a query).
  const QStringList all = db.columns(QStringLiteral("tjb"));
  const QStringList held = readBy.isEmpty() ? QStringList() : copiedColumns(all, readBy);
  if (!scratch.make(QStringLiteral("tjb"), held) || !scratch.make(QStringLiteral("rcjsl1"))) return;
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
  // The rows below, each under the row its sybh names (a whole number, as the rows' ids are), from
  // one pass over every row's parent; a bill item (or a row of no kind) is not taken in below
  // another.
  // The same pass keeps every row's id and gcl in the order the copy below takes the rows, so that
  // the numbered rows need not be read back from the copy, whose rows are wide; and it finds the
  // bill items of the sheet, their condition weighed by SQLite as a statement of its own would
  // weigh it, so that the wide rows are not looked up once more through the sheet's index.
  using Type = store::Statement::Type;
  QHash<qint64, std::vector<qint64>> below;
  std::vector<NumberedRow> copied;  // every row by rowid, its number not yet known
  bool wholeIds = true;             // every id is an integer, as the numbers are looked up by
  std::vector<std::pair<qint64, qint64>> bills;  // (syid, id) of each bill item of the sheet
  bool wholePlaces = true;                       // every such syid is an integer, sorted here
  store::Statement parents = db.prepare(QStringLiteral("SELECT id, sybh, lb <> '清单', gcl, "
                                                       "sy = ? AND bg = 1 AND lb = '清单' AND syid IS NOT NULL, syid "
                                                       "FROM main.tjb ORDER BY rowid"));
  parents.bindInteger(1, dqsy);
  while (parents.next()) {
    if (parents.typeAt(0) != Type::Integer) wholeIds = false;
    if (wholeIds) {
      const Type gcl = parents.typeAt(3);
      copied.push_back({parents.integerAt(0), 0, {gcl, 0, gcl == Type::Real ? parents.realAt(3) : 0}});
    }
    if (parents.typeAt(4) == Type::Integer && parents.integerAt(4) == 1) {
      if (parents.typeAt(0) != Type::Integer || parents.typeAt(5) != Type::Integer) wholePlaces = false;
      if (wholePlaces) bills.emplace_back(parents.integerAt(5), parents.integerAt(0));
    }
    const bool taken = parents.typeAt(2) == Type::Integer && parents.integerAt(2) == 1;  // lb <> '清单' holds
    if (!taken || parents.typeAt(0) != Type::Integer || parents.typeAt(1) != Type::Integer) continue;
    below[parents.integerAt(1)].push_back(parents.integerAt(0));
  }
  parents.reset();
  // Each bill item numbered in sheet order: by syid, then id ("ORDER BY syid, id"); the statement
  // itself sorts a place that is no whole number.
  std::vector<std::pair<qint64, qint64>> numbered;  // a row and its number, the bill items first
  if (wholePlaces) {
    std::sort(bills.begin(), bills.end());
    for (const auto& bill : bills) numbered.emplace_back(bill.second, qint64(numbered.size()) + 1);
  } else {
    for (const store::Row& bill : db.query(QStringLiteral("SELECT id FROM main.tjb WHERE sy = ? AND bg = 1 AND lb = '清单' AND syid IS NOT NULL "
                                                          "ORDER BY syid, id"),
                                           {dqsy})) {
      numbered.emplace_back(bill[0].toLongLong(), qint64(numbered.size()) + 1);
    }
  }
  QHash<qint64, qint64> numberOf;  // what temp.billnumbers holds
  for (size_t k = 0; k < numbered.size(); ++k) {
    const auto [id, n] = numbered[k];
    if (numberOf.contains(id)) continue;
    numberOf.insert(id, n);
    for (const qint64 child : below.value(id)) numbered.emplace_back(child, n);
  }
  // Written in the order of their ids: each goes in at the end of the list's tree.
  std::vector<std::pair<qint64, qint64>> byId(numberOf.keyValueBegin(), numberOf.keyValueEnd());
  std::sort(byId.begin(), byId.end());
  store::Statement number = db.prepare(QStringLiteral("INSERT INTO temp.billnumbers (id, n) VALUES (?, ?)"));
  for (const auto& [id, n] : byId) number.bindInteger(1, id).bindInteger(2, n).execute();
  // A column the copy has but no reader names (a definition the copy could not narrow) stays null.
  const QStringList inCopy = db.columns(QStringLiteral("tjb"), QStringLiteral("temp"));
  QStringList names, values;
  for (const QString& name : inCopy) {
    names << store::quoteIdentifier(name);
    if (name.compare(QLatin1String("id1"), Qt::CaseInsensitive) == 0) {
      values << QStringLiteral("coalesce((SELECT b.n FROM temp.billnumbers b WHERE b.id = t.id), 0)");
    } else if (held.isEmpty() || held.contains(name)) {
      values << QStringLiteral("t.") + store::quoteIdentifier(name);
    } else {
      values << QStringLiteral("NULL");
    }
  }
  // The indexes are made on the empty copy and filled as its rows go in: made afterwards, each
  // would read the whole copy again.
  db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.tjb_bill ON tjb (id1)"));
  // The bill rows alone, for the forms that join each resource total to its bill item: through
  // tjb_bill every row of the item would be read to find its one bill row. Only a query that asks
  // for bill rows can take it; it lists the rows of a number in the same order as tjb_bill.
  db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.tjb_billrow ON tjb (id1) WHERE lb = '清单'"));
  db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS temp.tjb_parent ON tjb (sybh)"));
  db.execute(QStringLiteral("INSERT INTO temp.tjb (%1) SELECT %2 FROM main.tjb t")
                 .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
  // The products read and summed here as the grouping sums them (GroupedSums), or by SQLite.
  GroupedSums sums;
  std::vector<NumberedRow> rows;
  if (wholeIds) {
    // The copy's id1 > 0 rows: those the numbers name, of the type the products take.
    for (NumberedRow& row : copied) {
      const auto n = numberOf.constFind(row.id);
      if (n == numberOf.constEnd()) continue;
      if (row.gcl.type != Type::Real && row.gcl.type != Type::Null) sums.refuse();
      row.number = *n;
      rows.push_back(row);
    }
  } else {
    rows = readNumberedRows(db, sums);
  }
  if (!sums.refused()) addBillProducts(db, rows, sums);
  if (!sums.same()) {
    db.execute(QStringLiteral("INSERT INTO temp.rcjsl1 (id1, cjid, shl) SELECT t.id1, h.cjid, sum(h.shl * h.xs * t.gcl) "
                              "FROM temp.tjb t CROSS JOIN main.hlb h ON h.id = t.id WHERE t.id1 > 0 GROUP BY t.id1, h.cjid"));
    return;
  }
  store::Statement write = db.prepare(QStringLiteral("INSERT INTO temp.rcjsl1 (id1, cjid, shl) VALUES (?, ?, ?)"));
  sums.write(write, true);
}

bool readsBillTotals(const QString& query) {
  return query.contains(QStringLiteral("rcjsl1")) || query.contains(QStringLiteral("id1"));
}

}  // namespace ostrel::report
