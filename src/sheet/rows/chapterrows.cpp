/*
 * Works out the chapter of the rows of an estimate sheet, stores its code in tjb.zj and, on
 * request, heads runs of one chapter with a generated row. generateChapterRows first clears
 * earlier generated rows and nameless sub-items from the table, then loads what is left into
 * SheetRows, alters codes, parents and depths in memory, and writes the sheet back in one numbered
 * pass. Rows are handed around as indexes into one vector, and treeOrder has to be taken again
 * once chapter rows have joined it. ChapterLookup supplies codes and names from the settings and
 * quota databases. removeChapterRows undoes the headings through the same removeGenerated.
 */
#include "sheet/rows/chapterrows.h"

#include "calc/staleness.h"
#include "document/gridnumber.h"
#include "document/roworder.h"
#include "library/quotalibrary.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/rows/delrow.h"
#include "store/numbers/values.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ostrel::sheet {

namespace {

constexpr int kGeneratedMark = 2;  // tjb.qdid of a generated chapter row
// Only a bill number shorter than this can set a new chapter in billCodes; an item whose number
// has ten characters or more stays in the chapter reached before it.
constexpr int kBillNumberLimit = 10;

// One tjb row held in memory. Its parent, depth and code are altered here first and reach the
// table only in the write loop of generateChapterRows.
struct Row {
  qint64 id = 0;
  qint64 sybh = 0;
  int lbid = 0;
  QString lb, deh, debh, mc, zj, dw;
  QVariant gcl;
  double hj = 0;
  double order = 0;  // position among its siblings
  // Marks a row that is not in the table yet and has to be inserted, while changed tells that
  // sybh, lbid or zj may no longer match the table.
  bool chapter = false;
  bool changed = false;
};

struct Chapter {
  QString number, name;
};

bool isBillKind(const QString& lb) { return lb == QStringLiteral("清单") || lb == QStringLiteral("分项"); }

// The sections that head chapter runs in quota mode: those of the third level (the items of a
// part, 101 临时工程 ... 108); the items below them go with them.
constexpr int kSectionLevel = 3;
bool isQuotaSection(const Row& r) { return isBillKind(r.lb) && r.lbid == kSectionLevel; }

// The rows of the sheet of a unit in tree order (children after their parent, siblings by syid).
class SheetRows {
 public:
  SheetRows(const store::Database& db, int sy, int sheet) {
    for (const store::Row& r : db.query(QStringLiteral("SELECT id, sybh, lbid, lb, deh, debh, mc, zj, dw, gcl, hj FROM tjb "
                                                       "WHERE sy = ? AND bg = ? ORDER BY syid, id"),
                                        {sy, sheet})) {
      Row row;
      row.id = r[0].toLongLong();
      row.sybh = r[1].toLongLong();
      row.lbid = r[2].toInt();
      row.lb = r[3].toString();
      row.deh = r[4].toString();
      row.debh = r[5].toString();
      row.mc = r[6].toString();
      row.zj = r[7].toString();
      row.dw = r[8].toString().trimmed();
      row.gcl = r[9];
      row.hj = val(r[10]);
      // Counts 0, 1, 2 in the order read; the whole numbers leave the halves between them free for
      // chapter rows.
      row.order = double(rows.size());
      rows.push_back(row);
    }
  }

  // Indexes of the rows in tree order.
  std::vector<int> treeOrder() const {
    QHash<qint64, int> byId;
    for (int i = 0; i < int(rows.size()); ++i) byId.insert(rows[size_t(i)].id, i);
    QHash<qint64, std::vector<int>> children;
    std::vector<int> roots;
    for (int i = 0; i < int(rows.size()); ++i) {
      const Row& r = rows[size_t(i)];
      // A row whose parent is 0, itself or not on this sheet counts as a root, so it keeps a place
      // in the order instead of dropping out of it.
      if (r.sybh != 0 && r.sybh != r.id && byId.contains(r.sybh)) children[r.sybh].push_back(i);
      else roots.push_back(i);
    }
    const auto byOrder = [this](int a, int b) { return rows[size_t(a)].order < rows[size_t(b)].order; };
    std::vector<int> out;
    out.reserve(rows.size());
    std::function<void(std::vector<int>&)> walk = [&](std::vector<int>& level) {
      // No two rows share a position, so the sort needs no second key to give the same order each
      // time.
      std::sort(level.begin(), level.end(), byOrder);
      for (const int i : level) {
        out.push_back(i);
        auto it = children.find(rows[size_t(i)].id);
        if (it != children.end()) walk(*it);
      }
    };
    walk(roots);
    return out;
  }

  std::vector<Row> rows;
};

// The rows below a row (its subtree without itself), in any order.
std::vector<int> descendants(const std::vector<Row>& rows, const QHash<qint64, std::vector<int>>& children, int i) {
  std::vector<int> out;
  std::vector<int> stack{i};
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    const auto it = children.find(rows[size_t(at)].id);
    if (it == children.end()) continue;
    for (const int c : *it) {
      out.push_back(c);
      stack.push_back(c);
    }
  }
  return out;
}

// The generated chapter rows of the sheet go; their rows move up into their place.
int removeGenerated(const store::Database& db, int sy, int sheet) {
  const auto chapters = db.query(QStringLiteral("SELECT id, sybh FROM tjb WHERE sy = ? AND bg = ? AND lb = '分部' AND qdid = ?"),
                                 {sy, sheet, kGeneratedMark});
  std::vector<qint64> ids;
  for (const store::Row& c : chapters) {
    const qint64 id = c[0].toLongLong();
    // Everything below the chapter row comes up one level, not just its children. The UNION drops
    // ids already met, so the recursion ends even if the parent links form a loop.
    db.execute(QStringLiteral("WITH RECURSIVE below(id) AS (SELECT id FROM tjb WHERE sybh = ?1 AND id <> ?1 "
                              "UNION SELECT t.id FROM tjb t JOIN below b ON t.sybh = b.id) "
                              "UPDATE tjb SET lbid = lbid - 1 WHERE id IN (SELECT id FROM below)"),
               {id});
    db.execute(QStringLiteral("UPDATE tjb SET sybh = ? WHERE sybh = ? AND id <> ?"), {c[1], id, id});
    ids.push_back(id);
  }
  // The chapter rows go last, once their rows have been moved away; deleteRowRecords takes exactly
  // the ids given and does not look for rows below them.
  return deleteRowRecords(db, ids, sy);
}

// Sub-items without a name and without rows below them (rows left open for typing).
void removeNameless(const store::Database& db, int sy, int sheet) {
  std::vector<qint64> ids;
  for (const store::Row& r : db.query(QStringLiteral("SELECT id FROM tjb t WHERE sy = ? AND bg = ? AND lb = '子目' AND (mc IS NULL OR trim(mc) = '') "
                                                     "AND NOT EXISTS (SELECT 1 FROM tjb c WHERE c.sybh = t.id AND c.id <> t.id)"),
                                      {sy, sheet}))
    ids.push_back(r[0].toLongLong());
  deleteRowRecords(db, ids, sy);
}

// "203-1-a" → 200; "粤" before the number is passed over. Empty when the number has no digits.
QString billChapterNumber(const QString& number) {
  QString digits;
  // indexOf answers -1 when the sign is missing, so the scan then starts at 0. It stops at the
  // first character that is not a digit.
  const qsizetype start = number.indexOf(QStringLiteral("粤")) + 1;
  for (qsizetype i = start; i < number.size() && number.at(i).isDigit(); ++i) digits += number.at(i);
  if (digits.isEmpty()) return {};
  // Whole-number division drops the last two digits: 203 / 100 * 100 is 200, and 1012 gives 1000.
  return QString::number(digits.toLongLong() / 100 * 100);
}

// The four characters of a bill number that name its chapter in qdfb.
QString billChapterKey(const QString& number) {
  // With the sign in front, the four characters after it count: "粤1023" gives "1023".
  return number.contains(QStringLiteral("粤")) ? number.mid(1, 4) : number.left(4);
}

// Holds a reference to the document slot, so it must not outlive it. A table that is not there is
// noted once in the constructor and then passed over, and the lookups go on to their next source.
class ChapterLookup {
 public:
  ChapterLookup(const DocSlot& doc) : doc_(doc) {
    const store::Database& setdb = doc.shared().setdb;
    hasQdfb_ = setdb.isOpen() && setdb.hasTable(QStringLiteral("qdfb"));
    hasDefb_ = setdb.isOpen() && setdb.hasTable(QStringLiteral("defb"));
    if (doc.dedb.isOpen()) {
      const library::QuotaLibrary lib(doc.dedb);
      quotaTable_ = lib.realTable(doc.detable);
      if (!quotaTable_.isEmpty()) quotaTable_ = lib.table(quotaTable_);
      fbmc_ = lib.realTable(QStringLiteral("fbmc"));
      if (!fbmc_.isEmpty()) fbmc_ = lib.table(fbmc_);
    }
  }

  // The chapter code of a sub-item's quota number, lower case; empty when unknown.
  QString quotaCode(const QString& debh) {
    if (debh.isEmpty()) return {};
    auto it = quotaCodes_.find(debh);
    // Empty answers are kept as well, so a quota number without a code is searched for only once.
    if (it != quotaCodes_.end()) return *it;
    QString code;
    const qsizetype dash = debh.indexOf(QLatin1Char('-'));
    // For "1-2-3" the part looked up is "1". A number without a dash, or with one as its first
    // character, goes straight to the quota library.
    if (hasDefb_ && dash > 0)
      code = doc_.shared().setdb.scalar(QStringLiteral("SELECT lb FROM defb WHERE syid = ? ORDER BY rowid LIMIT 1"), {debh.left(dash)}).toString();
    if (code.isEmpty() && !quotaTable_.isEmpty())
      code = doc_.dedb.scalar(QStringLiteral("SELECT zj FROM %1 WHERE deh = ? ORDER BY rowid LIMIT 1").arg(quotaTable_), {debh}).toString();
    // In one case, J2 and j2 add up under the same key in quotaCodes.
    code = code.toLower();
    quotaCodes_.insert(debh, code);
    return code;
  }

  Chapter billChapter(const QString& number) {
    Chapter c;
    if (hasQdfb_) {
      if (const auto r = doc_.shared().setdb.queryOne(QStringLiteral("SELECT lb, mc FROM qdfb WHERE syid = ? ORDER BY rowid LIMIT 1"),
                                                      {billChapterKey(number)})) {
        c.number = (*r)[0].toString();
        c.name = (*r)[1].toString();
      }
    }
    // Number and name fall back separately: "203-1-a" without an entry in qdfb becomes number 200
    // and name 第200章, while an entry with only a number still gets a name made from that number.
    if (c.number.isEmpty()) c.number = billChapterNumber(number);
    if (c.name.isEmpty() && !c.number.isEmpty()) c.name = QStringLiteral("第%1章").arg(c.number);
    return c;
  }

  Chapter quotaChapter(const QString& code) {
    Chapter c;
    if (hasDefb_) {
      if (const auto r = doc_.shared().setdb.queryOne(QStringLiteral("SELECT syid, mc FROM defb WHERE lb = ? ORDER BY rowid LIMIT 1"), {code})) {
        c.number = (*r)[0].toString();
        c.name = (*r)[1].toString();
      }
    }
    if (c.name.isEmpty() && !fbmc_.isEmpty())
      c.name = doc_.dedb.scalar(QStringLiteral("SELECT mc FROM %1 WHERE fbid = ? ORDER BY rowid LIMIT 1").arg(fbmc_), {code}).toString();
    // Without an entry in defb the number is the code less its leading j, so j2 gives 2.
    if (c.number.isEmpty()) c.number = code.startsWith(QLatin1Char('j'), Qt::CaseInsensitive) ? code.mid(1) : code;
    if (c.name.isEmpty()) c.name = code;
    return c;
  }

 private:
  const DocSlot& doc_;
  bool hasQdfb_ = false, hasDefb_ = false;
  QString quotaTable_, fbmc_;
  QHash<QString, QString> quotaCodes_;
};

// Chapter codes of bill mode; answers the rows that head runs (the bill items).
void billCodes(std::vector<Row>& rows, const std::vector<int>& order) {
  QString current;
  bool started = false;
  for (const int i : order) {
    Row& r = rows[size_t(i)];
    if (r.lb == QStringLiteral("清单")) {
      started = true;
      // "203-1-a" gives 200 and so j2. A number without leading digits leaves the current chapter
      // as it was, and the rows that follow go on with it.
      if (r.deh.size() < kBillNumberLimit) {
        const QString n = billChapterNumber(r.deh);
        if (!n.isEmpty()) current = QStringLiteral("j") + QString::number(n.toLongLong() / 100);
      }
    }
    // Rows above the first bill item keep the code they have, as do totals and chapter rows.
    if (!started || r.lb == QStringLiteral("合计") || r.lb == QStringLiteral("分部")) continue;
    if (r.zj != current) {
      r.zj = current;
      r.changed = true;
    }
  }
}

// A section takes the chapter that holds the most of its sub-items' amount (a 路面工程 whose
// first sub-item compacts the subgrade is still a pavement section); on equal amounts the chapter
// met first.
void quotaCodes(std::vector<Row>& rows, const std::vector<int>& order, ChapterLookup& lookup) {
  QString previous;
  for (size_t k = 0; k < order.size(); ++k) {
    Row& section = rows[size_t(order[k])];
    if (!isQuotaSection(section)) continue;
    QStringList met;
    QHash<QString, double> amounts;
    // In tree order the rows below a section follow it directly and lie deeper, so the first row
    // at its depth or higher ends the search. This relies on lbid being the true depth.
    for (size_t j = k + 1; j < order.size() && rows[size_t(order[j])].lbid > section.lbid; ++j) {
      const Row& below = rows[size_t(order[j])];
      if (below.lb != QStringLiteral("子目")) continue;
      const QString c = lookup.quotaCode(below.debh);
      if (c.isEmpty()) continue;
      if (!amounts.contains(c)) met << c;
      // Deductions weigh by their size: a sub-item of -200 adds 200 to its chapter instead of
      // cancelling another one.
      amounts[c] += std::abs(below.hj);
    }
    QString code;
    for (const QString& c : met) {
      // Walking met and replacing only on a larger amount keeps the chapter met first on a tie;
      // the hash alone has no fixed order. With j1 at 300 and j2 at 500, j2 wins.
      if (code.isEmpty() || amounts.value(c) > amounts.value(code)) code = c;
    }
    // Reached too when there are sub-items but none of them has a known code.
    if (code.isEmpty()) code = previous.isEmpty() ? QStringLiteral("j1") : previous;
    previous = code;
    if (section.zj != code) {
      section.zj = code;
      section.changed = true;
    }
  }
}

}  // namespace

bool sheetHasBillItems(const store::Database& db, int sy, int sheet) {
  return db.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE sy = ? AND bg = ? AND lb = '清单' LIMIT 1"), {sy, sheet}).has_value();
}

// Starting from a sheet cleared of its generated rows lets this run again and again without
// nesting chapter rows inside earlier ones.
ChapterRowsResult generateChapterRows(DocSlot& doc, int sheet, bool insertRows) {
  const store::Database& db = doc.gcdb;
  const int sy = doc.dqsy;
  ChapterRowsResult result;
  store::Transaction tx(db);
  result.removed = removeGenerated(db, sy, sheet);
  removeNameless(db, sy, sheet);
  // Other sheets get the clearing only; no codes are written and no chapter rows made there.
  if (sheet != kEstimateGrid) {
    if (result.removed > 0) calc::markSheetRecalculation(doc, sy, sheet);
    tx.commit();
    return result;
  }
  // Loaded after the removals, so the rows in memory already have their parents and depths without
  // the old chapter rows.
  SheetRows sheetRows(db, sy, sheet);
  std::vector<Row>& rows = sheetRows.rows;
  std::vector<int> order = sheetRows.treeOrder();
  ChapterLookup lookup(doc);
  result.billMode = std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.lb == QStringLiteral("清单"); });
  if (result.billMode) billCodes(rows, order);
  else quotaCodes(rows, order, lookup);

  // Without insertRows the codes are still written, and the sheet is left with no generated
  // chapter rows, since the earlier ones have gone.
  if (insertRows) {
    QHash<qint64, std::vector<int>> children;
    for (int i = 0; i < int(rows.size()); ++i) {
      if (rows[size_t(i)].sybh != 0) children[rows[size_t(i)].sybh].push_back(i);
    }
    const auto heads = [&](const Row& r) { return result.billMode ? r.lb == QStringLiteral("清单") : isQuotaSection(r); };
    // Runs: consecutive heading rows (in tree order) of one code under one parent.
    std::vector<std::vector<int>> runs;
    // The pointer into rows holds because nothing is added to the vector until the runs are
    // complete.
    const Row* last = nullptr;
    for (const int i : order) {
      const Row& r = rows[size_t(i)];
      if (!heads(r) || r.zj.isEmpty()) continue;
      // Sub-items in between do not break a run, as only heading rows reach this test. A heading
      // with another code, parent or depth does, even if the next one matches the earlier run
      // again.
      if (last && last->zj == r.zj && last->sybh == r.sybh && last->lbid == r.lbid) runs.back().push_back(i);
      else runs.push_back({i});
      last = &r;
    }
    // One new id is fetched and counted on in memory, because the chapter rows are not in the
    // table until the write loop.
    qint64 nextId = newid(db);
    QHash<qint64, int> indexOf;
    for (int i = 0; i < int(rows.size()); ++i) indexOf.insert(rows[size_t(i)].id, i);
    for (const std::vector<int>& run : runs) {
      // Copied when the run's turn comes, so its depth already includes what earlier runs added. A
      // bill item inside another one at level 4 is at 5 by now if the outer run got a chapter row.
      const Row first = rows[size_t(run.front())];
      const Chapter named = result.billMode ? lookup.billChapter(first.debh.isEmpty() ? first.deh : first.debh) : lookup.quotaChapter(first.zj);
      // Rows already under a chapter row of that name (a bid's 第200章 路基) need no other.
      if (const auto p = indexOf.constFind(first.sybh); p != indexOf.constEnd()) {
        const Row& parentRow = rows[size_t(*p)];
        if (parentRow.lb == QStringLiteral("分部") && parentRow.mc.trimmed() == named.name.trimmed()) continue;
      }
      Row chapter;
      chapter.id = nextId++;
      chapter.sybh = first.sybh;
      chapter.lbid = first.lbid;
      chapter.lb = QStringLiteral("分部");
      chapter.zj = first.zj;
      // A first row at position 7 puts its chapter row at 6.5, after the sibling before the run
      // and ahead of the run itself.
      chapter.order = first.order - 0.5;
      chapter.chapter = true;
      chapter.deh = named.number;
      chapter.mc = named.name;
      // The run's rows measured alike (the items of a road's 5 公路公里) give the chapter their
      // unit and quantity, so its unit price stays the cost per that unit.
      const bool alike = std::all_of(run.begin(), run.end(), [&](int m) {
        const Row& r = rows[size_t(m)];
        return !first.dw.isEmpty() && r.dw == first.dw && val(r.gcl) == val(first.gcl);
      });
      // Otherwise the chapter row is stored with NULL for both. A first row without a unit rules
      // this out, whatever the quantities are.
      if (alike) {
        chapter.dw = first.dw;
        chapter.gcl = first.gcl;
      }
      // The children map still describes the tree before any chapter row. That is enough, because
      // runs come in tree order: an outer run moves its subtree before an inner run adds a level
      // of its own.
      for (const int m : run) {
        for (const int d : descendants(rows, children, m)) {
          rows[size_t(d)].lbid += 1;
          rows[size_t(d)].changed = true;
        }
        rows[size_t(m)].sybh = chapter.id;
        rows[size_t(m)].lbid += 1;
        rows[size_t(m)].changed = true;
      }
      // Appending can move the vector's storage but leaves earlier indexes valid, which is why
      // runs and children hold indexes and not pointers.
      rows.push_back(chapter);
      ++result.inserted;
    }
    // The old order lacks the chapter rows, and only rows in this list are written below.
    order = sheetRows.treeOrder();
  }

  store::Statement add = db.prepare(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, zj, intMe, qdid, dw, gcl) "
                                                   "VALUES (?, ?, ?, ?, ?, ?, '分部', ?, ?, ?, ?, ?, ?, ?)"));
  store::Statement update = db.prepare(QStringLiteral("UPDATE tjb SET sybh = ?, syid = ?, lbid = ?, zj = ? WHERE id = ?"));
  store::Statement position = db.prepare(QStringLiteral("UPDATE tjb SET syid = ? WHERE id = ?"));
  // Numbered with gaps, so that rows put in later take numbers between these.
  const qint64 step = document::rowOrderStep(0, qint64(order.size()));
  for (size_t k = 0; k < order.size(); ++k) {
    const Row& r = rows[size_t(order[k])];
    // Positions run through the whole sheet and not per parent, so when a chapter row is removed
    // later its rows still sort into the same place among their new siblings. With a step of 100
    // the first three rows would get 100, 200 and 300.
    const qint64 syid = (qint64(k) + 1) * step;
    if (r.chapter) {
      // The chapter number goes into both deh and intMe, and an empty unit is stored as NULL.
      add.bindAll({r.id, sy, sheet, r.sybh, syid, r.lbid, r.deh, r.mc, r.zj, r.deh, kGeneratedMark,
                   r.dw.isEmpty() ? QVariant() : QVariant(r.dw), r.gcl}).execute();
      add.reset();
    } else if (r.changed) {
      update.bindAll({r.sybh, syid, r.lbid, r.zj, r.id}).execute();
      update.reset();
    } else {
      // Rows with no other change still need their new position, since the numbers of the whole
      // sheet are dealt out afresh.
      position.bindInteger(1, syid).bindInteger(2, r.id).execute();
      position.reset();
    }
  }
  // The sheet sums its new tree.
  if (result.inserted > 0 || result.removed > 0) calc::markSheetRecalculation(doc, sy, sheet);
  tx.commit();
  return result;
}

// Only parents and depths are put back; the zj codes and the syid positions stay as
// generateChapterRows wrote them.
int removeChapterRows(DocSlot& doc, int sheet) {
  store::Transaction tx(doc.gcdb);
  const int removed = removeGenerated(doc.gcdb, doc.dqsy, sheet);
  if (removed > 0) calc::markSheetRecalculation(doc, doc.dqsy, sheet);
  tx.commit();
  return removed;
}

}  // namespace ostrel::sheet
