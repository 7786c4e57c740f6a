/*
 * Writes classified rows into the table tjb as a tree, in one transaction that a cancelled run
 * leaves uncommitted. importRefusal gives the reasons that stop an import as a whole, while
 * importRows turns down single rows and lists them for importSummary. importRows remembers the
 * last chapter and the last item of each level and takes the next row's parent from them, so the
 * result depends on the row order. Sub-items are filled from the quota library as they are
 * written; pricing and the recalculation mark follow once the rows are in.
 */
#include "exchange/import/importrows.h"

#include "calc/staleness.h"
#include "content/lineprices.h"
#include "content/rowfill.h"
#include "document/roworder.h"
#include "sheet/clipboard/rowclipboard.h"
#include "store/numbers/values.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <array>
#include <optional>

namespace ostrel::exchange {

namespace {

struct Node {
  qint64 id = 0;
  int lbid = 0;
  QString lb;
};

std::optional<Node> rowNode(const store::Database& db, qint64 id, int sy, int bg) {
  const auto r = db.queryOne(QStringLiteral("SELECT id, lbid, lb FROM tjb WHERE id = ? AND sy = ? AND bg = ?"), {id, sy, bg});
  if (!r) return std::nullopt;
  return Node{(*r)[0].toLongLong(), int(val((*r)[1])), (*r)[2].toString().trimmed()};
}

std::optional<Node> totalRow(const store::Database& db, int sy, int bg) {
  const QVariant id = db.scalar(QStringLiteral("SELECT id FROM tjb WHERE sy = ? AND bg = ? AND lbid = 1 ORDER BY syid, id LIMIT 1"), {sy, bg});
  return id.isValid() && !id.isNull() ? rowNode(db, id.toLongLong(), sy, bg) : std::nullopt;
}

bool billMode(const DocSlot& doc) { return !doc.zblx || *doc.zblx <= 1; }

// The rows below the total row (its whole subtree) with their detail lines.
int removeBelow(const store::Database& db, qint64 total) {
  // The ids are collected first because deleting from tjb would cut the links by which the subtree
  // is found. A temporary table lasts as long as its connection, hence the clearing before and
  // after use.
  db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS import_removed (id INTEGER PRIMARY KEY)"));
  db.execute(QStringLiteral("DELETE FROM import_removed"));
  // UNION drops ids already found, so the walk ends even if the links form a ring.
  db.execute(QStringLiteral("INSERT INTO import_removed (id) WITH RECURSIVE below(id) AS (SELECT id FROM tjb WHERE sybh = ? "
                            "UNION SELECT t.id FROM tjb t JOIN below b ON t.sybh = b.id) SELECT id FROM below"),
             {total});
  for (const QString& table : sheet::detailTables()) {
    if (db.hasTable(table)) db.execute(QStringLiteral("DELETE FROM %1 WHERE id IN (SELECT id FROM import_removed)").arg(table));
  }
  const int removed = db.execute(QStringLiteral("DELETE FROM tjb WHERE id IN (SELECT id FROM import_removed)"));
  db.execute(QStringLiteral("DELETE FROM import_removed"));
  return removed;
}

}  // namespace

// A whole import with chapters takes the place of what lies below the total row; a selection, or
// rows without chapters, are added to the sheet.
bool importReplaces(const ImportData& data, const ImportOptions& options) { return !options.selectedOnly && data.hasChapters(); }

QString importRefusal(const DocSlot& doc, const ImportData& data, const ImportOptions& options) {
  if (data.column(Role::Code) < 0 && data.column(Role::Name) < 0) return QStringLiteral("请先指定相关数据列！");
  const auto current = options.currentId ? rowNode(doc.gcdb, options.currentId, doc.dqsy, options.bg) : std::nullopt;
  if (!data.hasChapters() && current && current->lb != kChapterKind) return QStringLiteral("请先选择一个分部后再导入数据！");
  if (importReplaces(data, options) && !totalRow(doc.gcdb, doc.dqsy, options.bg)) return QStringLiteral("没有找到合计行,不能导入数据！");
  return {};
}

ImportResult importRows(DocSlot& doc, const ImportData& data, const ImportOptions& options, const ImportWatch& keepRunning) {
  ImportResult result;
  const store::Database& db = doc.gcdb;
  const int sy = doc.dqsy;
  const int bg = options.bg;
  const bool bill = billMode(doc);
  const QString itemKind = bill ? QStringLiteral("清单") : QStringLiteral("分项");
  const store::Database& xt = doc.shared().xtdb;
  const bool standardItems = xt.isOpen() && xt.hasTable(QStringLiteral("项目表"));

  size_t first = 0, last = data.rows.empty() ? 0 : data.rows.size() - 1;
  if (options.selectedOnly) {
    first = size_t(std::max(0, options.first));
    last = size_t(std::max(options.first, options.last));
    if (last >= data.rows.size()) last = data.rows.size() - 1;
  }
  if (data.rows.empty()) return result;

  store::Transaction tx(db);
  // The library is read under one lock for the whole import rather than once per statement.
  std::optional<store::Transaction> libraryRead;
  if (doc.dedb.isOpen()) libraryRead.emplace(doc.dedb);
  const std::optional<Node> total = totalRow(db, sy, bg);
  std::optional<Node> p0 = options.currentId ? rowNode(db, options.currentId, sy, bg) : std::nullopt;
  if (importReplaces(data, options)) {
    result.removed = total ? removeBelow(db, total->id) : 0;
    // The current row may be among those just deleted, so the total row takes its place. Its lbid
    // of 1 is too low for a parent of items, so items before the first chapter are refused.
    p0 = total;
  }

  // The highest id over all sheets is read once, after the removal, and then counted up in memory.
  // A row that is deleted again leaves its number unused.
  qint64 nextId = db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM tjb")).toLongLong();
  // After the sheet's last row, with gaps, so that rows put in later take numbers between these.
  const qint64 lastSyid = qint64(val(db.scalar(QStringLiteral("SELECT COALESCE(MAX(syid), 0) FROM tjb WHERE sy = ? AND bg = ?"), {sy, bg})));
  const qint64 syidStep = document::rowOrderStep(lastSyid, qint64(last - first + 1));
  qint64 nextSyid = lastSyid + syidStep;
  // bindAll has to follow this column order; gf is a fixed 0, so the 20 columns take 19 values.
  store::Statement insert = db.prepare(
      QStringLiteral("INSERT INTO tjb (id, sybh, sy, bg, syid, lbid, lb, zj, bl, fs, gf, deh, WBS, Parent, strMe, intMe, mc, gcl, dw, note) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));

  std::array<std::optional<Node>, 10> levelRows;  // P(L): the last item of outline level L (P(1) the last chapter)
  std::optional<Node> s;                            // the last chapter or item: the place of sub-items
  int c = 0, k = 0;                                 // chapter number and ordinal
  int n2 = 0, n3 = 0, n4 = 0;                       // running numbers within the parent
  QString runningNumber;
  QVariant chapterCode;
  const auto refuse = [&](size_t row, const QString& why) {
    result.notImported << QStringLiteral("第%1行 %2：%3").arg(row + 1).arg(data.text(row, Role::Code).trimmed(), why);
  };

  const int count = int(last - first + 1);
  QElapsedTimer clock;
  clock.start();
  // Stopped, the transaction rolls back as the result goes.
  const auto stopped = [&](size_t done) {
    // Without a callback the import runs through. A stopped run answers a fresh result, because
    // the ids gathered so far belong to rows that will not exist.
    if (!keepRunning || keepRunning(clock.elapsed(), int(done), count)) return false;
    result = ImportResult();
    result.cancelled = true;
    return true;
  };
  for (size_t r = first; r <= last; ++r) {
    if ((r - first) % 200 == 0 && stopped(r - first)) return result;
    const ImportRow& row = data.rows[r];
    const QString code = data.text(r, Role::Code).trimmed();
    const QString name = data.text(r, Role::Name).trimmed();
    const QString unit = data.text(r, Role::Unit).trimmed();
    const QString remark = data.text(r, Role::Remark).trimmed();
    const double quantity = val(data.text(r, Role::Quantity).trimmed().remove(QLatin1Char(',')));
    // Skipped without a refusal, so a row without a name shows up in neither count of the summary.
    if (name.isEmpty()) continue;

    std::optional<Node> parent;
    Node node;
    QVariant wbs, parentCode, strMe, zj = chapterCode, bl;
    QString deh = code;
    bool fs = false;
    if (row.kind == kSubItemKind) {
      deh = quotaNumber(code);
      // s is set by rows of this run alone, so an item already in the sheet takes no sub-items,
      // even as the current row. Sub-items leave s as it is, so several in a row share one item.
      if (!s || s->lbid < 2 || s->lb == kChapterKind) {
        refuse(r, QStringLiteral("子目上方没有清单或分项"));
        continue;
      }
      parent = s;
      node.lb = kSubItemKind;
    } else if (row.kind == kChapterKind) {
      parent = total;
      if (!parent) {
        refuse(r, QStringLiteral("没有合计行"));
        continue;
      }
      // A chapter keeps the code its source gives it (200 stays 200); one without a code takes the
      // number its name gives ("第200章 路基"), else it is numbered on from the chapter before it.
      const QString own = code == QLatin1String("0") ? QString() : code;
      static const QRegularExpression named(QStringLiteral(R"(^第\s*(\d+)\s*章)"));
      const QRegularExpressionMatch m = named.match(name);
      bool numeric = false;
      const int ownNumber = own.isEmpty() && m.hasMatch() ? m.captured(1).toInt(&numeric) : own.toInt(&numeric);
      // In bill mode chapters without any number count 100, 200, and after one coded 400 the next
      // is 500. Otherwise they count 1, 2, 3 whatever their codes say. A code that is not a number
      // goes into deh, while c still counts on.
      c = bill && numeric && ownNumber > 0 ? ownNumber : c + (bill ? 100 : 1);
      ++k;
      n2 = n3 = 0;
      node.lb = kChapterKind;
      deh = own.isEmpty() ? QString::number(c) : own;
      zj = chapterCode = c;
      bl = QStringLiteral("A%1").arg(k);
      wbs = deh;
      runningNumber = deh;
    } else {
      const int level = std::clamp(row.level, 2, int(levelRows.size()) - 1);
      // A level 2 item goes under the last chapter, or under p0 while this run has written none; a
      // deeper item goes under the last one a level higher.
      parent = level == 2 ? (levelRows[1] ? levelRows[1] : p0) : levelRows[size_t(level) - 1];
      if (level == 2) {
        ++n2;
        n3 = 0;
      } else if (level == 3) {
        ++n3;
        n4 = 0;
      } else {
        ++n4;
      }
      // Levels 2, 3, 3, 2, 3 get 1, 1, 2, 2, 1; levels from 4 on share n4. The count has already
      // moved when a row is refused, so the next row skips that number.
      runningNumber = QString::number(level == 2 ? n2 : level == 3 ? n3 : n4);
      // The total row, with lbid 1, can hold chapters but no items. The upper bound keeps an
      // item's lbid at 8 or less.
      if (!parent || parent->lbid < 2 || parent->lb == kSubItemKind || parent->lbid >= 8) {
        refuse(r, QStringLiteral("找不到上级分部或清单"));
        continue;
      }
      node.lb = itemKind;
      if (code.isEmpty() && !bill) deh = runningNumber;
      if (bill && !deh.isEmpty() && standardItems) {
        // The rowid order settles which entry is taken when a code occurs more than once. deh
        // keeps the source's spelling even where the match ignored case.
        if (const auto item = xt.queryOne(QStringLiteral("SELECT WBS, Parent, strMe, intMe FROM 项目表 WHERE strMe = ? COLLATE NOCASE "
                                                         "ORDER BY rowid LIMIT 1"),
                                          {deh})) {
          wbs = (*item)[0];
          parentCode = (*item)[1];
          strMe = (*item)[2];
          runningNumber = (*item)[3].toString();
        }
      }
      // A level 3 item -a gets the mark even without a quantity; an item 101-1 without one does
      // not.
      fs = bill && (quantity != 0 || (level == 3 && deh.startsWith(QLatin1Char('-'))));
    }
    if (wbs.isNull() && !deh.isEmpty()) wbs = deh;
    node.id = nextId++;
    // The depth comes from the parent found, not from row.level: with the total at 1, a chapter
    // gets 2 and an item straight below it 3.
    node.lbid = parent->lbid + 1;
    insert.bindAll({node.id, parent->id, sy, bg, nextSyid, node.lbid, node.lb, zj, bl, fs ? -1 : 0, deh.isEmpty() ? QVariant() : deh, wbs,
                    parentCode, strMe, runningNumber.isEmpty() ? QVariant() : runningNumber, name,
                    quantity, unit.isEmpty() ? QVariant() : unit, remark.isEmpty() ? QVariant() : remark});
    nextSyid += syidStep;
    insert.execute();

    if (row.kind == kSubItemKind) {
      // The fill is given the id of a row already in tjb, so the row goes in first and is taken
      // out again when the fill fails.
      if (!content::writeQuota(doc, node.id, deh, false)) {
        db.execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {node.id});
        refuse(r, QStringLiteral("定额库中没有此定额"));
        continue;
      }
      // The bill's own quantity stands; without one the fill's quantity from the item stays.
      if (quantity != 0) db.execute(QStringLiteral("UPDATE tjb SET gcl = ?, jsgs = NULL WHERE id = ?"), {quantity, node.id});
      // Written again after the fill, so that the source's remark stands over whatever the fill
      // put there.
      if (!remark.isEmpty()) db.execute(QStringLiteral("UPDATE tjb SET note = ? WHERE id = ?"), {remark, node.id});
    } else if (row.kind == kChapterKind) {
      levelRows[1] = node;
      s = node;
    } else {
      levelRows[size_t(std::clamp(row.level, 2, int(levelRows.size()) - 1))] = node;
      s = node;
    }
    result.ids.push_back(node.id);
    ++result.imported;
  }
  // The last point at which the run can be stopped; the callback is not asked again during
  // pricing.
  if (stopped(size_t(count))) return result;
  // The lines take the project's market prices, composites new to it priced from their
  // components, as a fill prices them; the sheet is computed whole with the rows it took (and
  // those it lost).
  content::priceRowLines(doc, result.ids);
  if (result.imported > 0 || result.removed > 0) calc::markSheetRecalculation(doc, doc.dqsy, options.bg);
  // A return before this line undoes the removal of the old rows together with the new ones.
  tx.commit();
  return result;
}

QString importSummary(const ImportResult& result) {
  QString text = QStringLiteral("共成功导入%1条").arg(result.imported);
  if (!result.notImported.isEmpty()) {
    text += QStringLiteral("，%1条未导入：\n").arg(result.notImported.size());
    // With 25 refusals the count says 25, the first 20 are listed and an ellipsis follows.
    text += result.notImported.mid(0, 20).join(QLatin1Char('\n'));
    if (result.notImported.size() > 20) text += QStringLiteral("\n……");
  }
  return text;
}

}  // namespace ostrel::exchange
