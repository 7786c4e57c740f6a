#include "sheet/clipboard/rowclipboard.h"

#include "calc/staleness.h"
#include "content/composites.h"
#include "content/lineprices.h"
#include "calc/expression/evalgs.h"
#include "document/gridnumber.h"
#include "document/projectoption.h"
#include "grid/gridmodel.h"
#include "sheet/editing/celledit.h"
#include "sheet/rows/delrow.h"
#include "sheet/quantities/quantity.h"
#include "sheet/rows/roworder.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

namespace ostrel::sheet {

namespace {

// Buffers of more rows than this, and more than a hundredth of the sheet's rows, are recalculated
// once for the whole unit, not row by row: a row costs its own lines and its lineage, the whole
// unit costs every row, so in a large sheet row by row stays the cheaper way much longer.
constexpr size_t kRowByRowLimit = 20;
constexpr size_t kSheetRowsPerPastedRow = 100;

// A sheet of the unit in use to be computed whole.
void markSheetStale(DocSlot& doc, int bg) { calc::markStale(doc, doc.dqsy, bg == kMaterialSheetGrid ? calc::Derived::MaterialSheet : calc::Derived::Estimate); }

bool rowByRow(size_t rows, const SheetGrid& sheet) {
  const size_t sheetRows = size_t(std::max(0, sheet.grid().rows() - kFirstDataRow));
  return rows <= std::max(kRowByRowLimit, sheetRows / kSheetRowsPerPastedRow);
}

const QString kSameKind = QStringLiteral("请选择相同的类别,才可以导入数据!");
const QString kRightKind = QStringLiteral("请选择正确的类别,才可以导入数据!");
const QString kIntoCut = QStringLiteral("不能把剪切的行粘贴到它们自己下面!");

bool isContentKind(const QString& lb) { return lb.isEmpty() || QStringLiteral("子目估价人工材料机械主材").contains(lb); }

// Appends the rows a prepared one-parameter query gives for a key.
void readInto(TableRows& out, store::Statement& st, const QVariant& key) {
  st.reset();
  st.bind(1, key);
  while (st.next()) {
    if (out.columns.isEmpty()) {
      for (int i = 0; i < st.columnCount(); ++i) out.columns << st.columnName(i);
    }
    std::vector<QVariant> values;
    values.reserve(size_t(st.columnCount()));
    for (int i = 0; i < st.columnCount(); ++i) values.push_back(st.value(i));
    out.rows.push_back(std::move(values));
  }
}

// Writes records by column name into a table of the target: only the columns the target has, the
// key columns left out (the database numbers stid); `set` overrides columns by name. Null values
// are left to the table's defaults.
class RecordWriter {
 public:
  RecordWriter(const store::Database& db, const QString& table, const QStringList& columns, const QStringList& set,
               const QStringList& skip, bool orIgnore = false)
      : db_(db) {
    QSet<QString> target;
    for (const QString& c : db.columns(table)) target.insert(c.toLower());
    QStringList names;
    for (int i = 0; i < columns.size(); ++i) {
      const QString lower = columns[i].toLower();
      if (!target.contains(lower) || skip.contains(lower, Qt::CaseInsensitive) || set.contains(lower, Qt::CaseInsensitive)) continue;
      from_.push_back(i);
      names << columns[i];
    }
    for (const QString& s : set) {
      if (target.contains(s.toLower())) {
        names << s;
        setIndex_.push_back(int(names.size()) - 1);
      } else {
        setIndex_.push_back(-1);
      }
    }
    QStringList quoted;
    for (const QString& n : names) quoted << QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    sql_ = QStringLiteral("INSERT %1INTO %2 (%3) VALUES (%4)")
               .arg(orIgnore ? QStringLiteral("OR IGNORE ") : QString(), table, quoted.join(QLatin1Char(',')),
                    QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    params_.resize(names.size());
  }

  void write(const std::vector<QVariant>& values, const QVariantList& set) {
    int k = 0;
    for (const int i : from_) params_[k++] = values[size_t(i)];
    for (int s = 0; s < int(setIndex_.size()); ++s)
      if (setIndex_[size_t(s)] >= 0) params_[setIndex_[size_t(s)]] = set.value(s);
    db_.execute(sql_, params_);
  }

 private:
  const store::Database& db_;
  std::vector<int> from_;
  std::vector<int> setIndex_;
  QString sql_;
  QVariantList params_;
};

int columnOf(const TableRows& t, const QString& name) {
  for (int i = 0; i < t.columns.size(); ++i)
    if (t.columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

qint64 idAt(const TableRows& t, size_t row, int column) { return column < 0 ? 0 : t.rows[row][size_t(column)].toLongLong(); }

// The codes (lower case) of the target project's resources.
QSet<QString> targetCodes(const store::Database& db, const QString& sql) {
  QSet<QString> codes;
  for (const store::Row& r : db.query(sql)) codes.insert(r[0].toString().toLower());
  return codes;
}

// The composites and resources the pasted lines use, made known to the target: a composite the
// target has no breakdown of takes the source's (or, without one, the target library's); resources
// the target does not list take the source's record. Answers the target's market prices of the
// codes it already listed, by lower-case code.
QHash<QString, QVariant> bringResources(DocSlot& target, const RowSnapshot& rows) {
  const store::Database& db = target.gcdb;
  QHash<QString, QVariant> prices;
  const auto hlb = rows.details.find(QStringLiteral("hlb"));
  if (hlb == rows.details.end() || hlb->second.rows.empty()) return prices;
  const TableRows& lines = hlb->second;
  const int codeCol = columnOf(lines, QStringLiteral("cjid"));
  const int kindCol = columnOf(lines, QStringLiteral("cjlb"));
  if (codeCol < 0) return prices;
  QSet<QString> used, composites;
  for (const auto& l : lines.rows) {
    const QString code = l[size_t(codeCol)].toString();
    if (code.isEmpty()) continue;
    used.insert(code.toLower());
    const int kind = kindCol < 0 ? 0 : int(val(l[size_t(kindCol)]));
    if (kind == 3 || kind == 4) composites.insert(code);
  }
  const QSet<QString> listed = targetCodes(db, QStringLiteral("SELECT cjid FROM cjb"));
  for (const store::Row& r : db.query(QStringLiteral("SELECT cjid, scdj FROM cjb")))
    if (used.contains(r[0].toString().toLower())) prices.insert(r[0].toString().toLower(), r[1]);
  // A resource the target's own lines use before its summary listed it (a quota typed since the
  // last rebuild) is priced as those lines are: one price per code in the project.
  QSet<QString> pricedByLines;
  for (const QString& code : used) {
    if (prices.contains(code)) continue;
    if (const auto line = db.queryOne(QStringLiteral("SELECT scdj FROM hlb WHERE cjid = ? LIMIT 1"), {code})) {
      prices.insert(code, (*line)[0]);
      pricedByLines.insert(code);
    }
  }

  const QSet<QString> broken = targetCodes(db, QStringLiteral("SELECT DISTINCT phid FROM cjphb"));
  if (!rows.cjphb.rows.empty()) {
    RecordWriter breakdown(db, QStringLiteral("cjphb"), rows.cjphb.columns, {}, {});
    const int phid = columnOf(rows.cjphb, QStringLiteral("phid"));
    for (const auto& r : rows.cjphb.rows)
      if (phid >= 0 && !broken.contains(r[size_t(phid)].toString().toLower())) breakdown.write(r, {});
  }
  for (const QString& code : composites) {
    if (broken.contains(code.toLower())) continue;
    const bool fromSource = std::any_of(rows.cjphb.rows.begin(), rows.cjphb.rows.end(), [&](const auto& r) {
      return r[size_t(columnOf(rows.cjphb, QStringLiteral("phid")))].toString().compare(code, Qt::CaseInsensitive) == 0;
    });
    if (!fromSource && target.dedb.isOpen()) content::copyBreakdown(target, code);
  }
  if (!rows.cjb.rows.empty()) {
    RecordWriter resources(db, QStringLiteral("cjb"), rows.cjb.columns, {}, {}, true);
    const int cjid = columnOf(rows.cjb, QStringLiteral("cjid"));
    for (const auto& r : rows.cjb.rows)
      if (cjid >= 0 && !listed.contains(r[size_t(cjid)].toString().toLower())) resources.write(r, {});
  }
  for (const QString& code : pricedByLines) db.execute(QStringLiteral("UPDATE cjb SET scdj = ? WHERE cjid = ?"), {prices.value(code), code});
  return prices;
}

// Whether row id of the document lies inside (or is) one of the rows.
bool insideRows(const store::Database& db, qint64 id, const QSet<qint64>& rows) {
  QSet<qint64> seen;
  while (id != 0 && !seen.contains(id)) {
    if (rows.contains(id)) return true;
    seen.insert(id);
    const QVariant parent = db.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {id});
    if (!parent.isValid()) return false;
    id = parent.toLongLong();
  }
  return false;
}

// Appends the records of a table whose id is one of ids, read in blocks.
void readByIds(const store::Database& db, const QString& table, const std::vector<qint64>& ids, TableRows& out) {
  constexpr size_t kBlock = 500;
  for (size_t from = 0; from < ids.size(); from += kBlock) {
    const size_t n = std::min(kBlock, ids.size() - from);
    store::Statement st = db.prepare(QStringLiteral("SELECT * FROM %1 WHERE id IN (%2)")
                                         .arg(table, QStringList(qsizetype(n), QStringLiteral("?")).join(QLatin1Char(','))));
    for (size_t i = 0; i < n; ++i) st.bind(int(i) + 1, ids[from + i]);
    while (st.next()) {
      if (out.columns.isEmpty()) {
        for (int c = 0; c < st.columnCount(); ++c) out.columns << st.columnName(c);
      }
      std::vector<QVariant> values;
      values.reserve(size_t(st.columnCount()));
      for (int c = 0; c < st.columnCount(); ++c) values.push_back(st.value(c));
      out.rows.push_back(std::move(values));
    }
  }
}

}  // namespace

QVariant TableRows::value(size_t row, const QString& column) const {
  const int c = columnOf(*this, column);
  return c < 0 || row >= rows.size() ? QVariant() : rows[row][size_t(c)];
}

const QStringList& detailTables() {
  static const QStringList tables{QStringLiteral("hlb"), QStringLiteral("hsb"), QStringLiteral("gcf"),
                                  QStringLiteral("gcl"), QStringLiteral("tznr"), QStringLiteral("cjhlb")};
  return tables;
}

RowSnapshot readRows(const store::Database& source, const std::vector<qint64>& ids) {
  RowSnapshot out;
  // One read of the whole set (the file is locked once, not once per statement); nothing is written,
  // and it ends committed, as a rollback would make the tables' watches read their rows again.
  store::Transaction read(source);
  TableRows found;
  readByIds(source, QStringLiteral("tjb"), ids, found);
  // The rows in the order asked for.
  out.tjb.columns = found.columns;
  const int idCol = columnOf(found, QStringLiteral("id"));
  QHash<qint64, size_t> at;
  for (size_t i = 0; i < found.rows.size(); ++i) at.insert(idAt(found, i, idCol), i);
  std::vector<qint64> kept;
  for (const qint64 id : ids) {
    const auto it = at.constFind(id);
    if (it == at.cend()) continue;
    out.tjb.rows.push_back(std::move(found.rows[*it]));
    at.erase(it);
    kept.push_back(id);
  }
  for (const QString& table : detailTables()) {
    if (!source.hasTable(table)) continue;
    TableRows& lines = out.details[table];
    readByIds(source, table, kept, lines);
    const int lineId = columnOf(lines, QStringLiteral("id"));
    for (size_t k = 0; k < lines.rows.size(); ++k) lines.byRow[idAt(lines, k, lineId)].push_back(k);
  }
  // The resources and breakdowns of the codes the resource lines use.
  QStringList codes, composites;
  QSet<QString> seen;
  if (const auto hlb = out.details.find(QStringLiteral("hlb")); hlb != out.details.end()) {
    const int codeCol = columnOf(hlb->second, QStringLiteral("cjid"));
    const int kindCol = columnOf(hlb->second, QStringLiteral("cjlb"));
    for (const auto& l : hlb->second.rows) {
      const QString code = codeCol < 0 ? QString() : l[size_t(codeCol)].toString();
      if (code.isEmpty() || seen.contains(code.toLower())) continue;
      seen.insert(code.toLower());
      codes << code;
      const int kind = kindCol < 0 ? 0 : int(val(l[size_t(kindCol)]));
      if (kind == 3 || kind == 4) composites << code;
    }
  }
  if (source.hasTable(QStringLiteral("cjphb"))) {
    store::Statement st = source.prepare(QStringLiteral("SELECT * FROM cjphb WHERE phid = ? COLLATE NOCASE"));
    for (const QString& code : composites) readInto(out.cjphb, st, code);
    const int component = columnOf(out.cjphb, QStringLiteral("cjid"));
    for (const auto& r : out.cjphb.rows) {
      const QString code = component < 0 ? QString() : r[size_t(component)].toString();
      if (!code.isEmpty() && !seen.contains(code.toLower())) {
        seen.insert(code.toLower());
        codes << code;
      }
    }
  }
  if (source.hasTable(QStringLiteral("cjb"))) {
    store::Statement st = source.prepare(QStringLiteral("SELECT * FROM cjb WHERE cjid = ? COLLATE NOCASE"));
    for (const QString& code : codes) readInto(out.cjb, st, code);
  }
  read.commit();
  return out;
}

DocumentIdentity DocumentIdentity::of(const DocSlot& doc) {
  DocumentIdentity d;
  d.workfile = doc.gcdb.isOpen() ? doc.gcdb.path() : doc.workfile;
  d.lock = doc.worklock;
  d.hadLock = bool(doc.worklock);
  return d;
}

bool DocumentIdentity::is(const DocSlot& doc) const {
  if (!doc.isTaken() || !doc.gcdb.isOpen() || workfile.isEmpty() || doc.gcdb.path() != workfile) return false;
  if (!hadLock) return !doc.worklock;
  const std::shared_ptr<QLockFile> held = lock.lock();
  return held && held == doc.worklock;
}

RowClipboard& rowClipboard() {
  static RowClipboard clip;
  return clip;
}

std::optional<std::pair<int, int>> clipRange(const GridModel& grid) {
  const int current = grid.row();
  if (current < kFirstDataRow) return std::nullopt;
  const int end = grid.rowSel() >= kFirstDataRow ? grid.rowSel() : current;
  const int r1 = std::min(current, end);
  const int r2 = std::max(current, end);
  return std::make_pair(r1, grid.lastDescendant(r2));
}

RowClipboard copyRows(const DocSlot& doc, const SheetGrid& sheet, bool cut) {
  RowClipboard clip;
  const auto range = clipRange(sheet.grid());
  if (!range) return clip;
  for (int r = range->first; r <= range->second; ++r)
    if (const qint64 id = sheet.rowId(r)) clip.ids.push_back(id);
  clip.rows = readRows(doc.gcdb, clip.ids);
  clip.source = DocumentIdentity::of(doc);
  clip.sy = doc.dqsy;
  clip.grid = sheet.bg();
  clip.cut = cut;
  return clip;
}

namespace {

// The writers of the detail tables of one paste, made once for all its rows.
class DetailWriter {
 public:
  DetailWriter(const store::Database& target, const RowSnapshot& rows) : rows_(rows) {
    for (const QString& table : detailTables()) {
      const auto t = rows.details.find(table);
      if (t == rows.details.end() || t->second.rows.empty() || !target.hasTable(table)) continue;
      const bool resource = table == QLatin1String("hlb");
      writers_.emplace_back(&t->second, std::make_unique<RecordWriter>(
                                            target, table, t->second.columns,
                                            resource ? QStringList{QStringLiteral("id"), QStringLiteral("lb")}
                                                     : QStringList{QStringLiteral("id")},
                                            QStringList{QStringLiteral("stid")}));
    }
  }
  void write(size_t index, qint64 newId, int sy) {
    const qint64 oldId = idAt(rows_.tjb, index, columnOf(rows_.tjb, QStringLiteral("id")));
    const QVariantList set{newId, sy};
    for (auto& [lines, writer] : writers_) {
      const auto mine = lines->byRow.constFind(oldId);
      if (mine == lines->byRow.cend()) continue;
      for (const size_t line : *mine) writer->write(lines->rows[line], set);
    }
  }

 private:
  const RowSnapshot& rows_;
  std::vector<std::pair<const TableRows*, std::unique_ptr<RecordWriter>>> writers_;
};

}  // namespace

void copymx(const store::Database& target, const RowSnapshot& rows, size_t index, qint64 newId, int sy) {
  DetailWriter(target, rows).write(index, newId, sy);
}

PasteResult drzm(DocSlot& target, SheetGrid& sheet, const RowClipboard& clip, const DocSlot* cutSource,
                 const std::function<bool(qint64)>& keepRunning) {
  PasteResult result;
  const RowSnapshot& rows = clip.rows;
  GridModel& grid = sheet.grid();
  const store::Database& db = target.gcdb;
  if (rows.empty() || (clip.grid != kEstimateGrid && clip.grid != kMaterialSheetGrid)) return result;
  const int current = grid.row();
  const qint64 currentId = current >= kFirstDataRow ? sheet.rowId(current) : 0;
  const auto c = db.queryOne(QStringLiteral("SELECT id, sybh, lbid, lb FROM tjb WHERE id = ?"), {currentId});
  if (!c) return result;

  const int idCol = columnOf(rows.tjb, QStringLiteral("id"));
  const int parentCol = columnOf(rows.tjb, QStringLiteral("sybh"));
  const int depthCol = columnOf(rows.tjb, QStringLiteral("lbid"));
  const int kindCol = columnOf(rows.tjb, QStringLiteral("lb"));
  const auto depthOf = [&](size_t i) { return depthCol < 0 ? 0 : int(val(rows.tjb.rows[i][size_t(depthCol)])); };
  const auto kindOf = [&](size_t i) { return kindCol < 0 ? QString() : rows.tjb.rows[i][size_t(kindCol)].toString().trimmed(); };
  QSet<qint64> buffered;
  for (size_t i = 0; i < rows.tjb.rows.size(); ++i) buffered.insert(idAt(rows.tjb, i, idCol));

  // Every buffered row whose parent is not buffered stands at the first row's depth, and none is
  // of a higher kind than the current row unless it is of the same kind.
  const int firstDepth = depthOf(0);
  const QString firstKind = kindOf(0);
  const int currentDepth = int(val((*c)[2]));
  const QString currentKind = (*c)[3].toString().trimmed();
  for (size_t i = 0; i < rows.tjb.rows.size(); ++i) {
    if (parentCol >= 0 && buffered.contains(idAt(rows.tjb, i, parentCol))) continue;
    if (depthOf(i) != firstDepth) {
      result.message = kRightKind;
      return result;
    }
    if (depthOf(i) < currentDepth && kindOf(i) != currentKind) {
      result.message = kSameKind;
      return result;
    }
  }
  const bool sameDocument = clip.source.is(target);
  if (clip.cut && sameDocument && insideRows(db, currentId, buffered)) {
    result.message = kIntoCut;
    return result;
  }

  // Siblings of a current row of the same kind, else its children. A sub-item (or a resource row)
  // takes no rows below it: rows pasted onto it go after it.
  qint64 parent = 0;
  int level = 0;
  int position = 0;
  if (firstKind == currentKind || isContentKind(currentKind)) {
    parent = (*c)[1].toLongLong();
    level = grid.outlineLevel(current);
    position = grid.lastDescendant(current) + 1;
  } else {
    parent = currentId;
    level = grid.outlineLevel(current) + 1;
    const std::vector<int> children = grid.childRows(current);
    position = children.empty() ? current + 1 : children.back();
  }
  const int shift = level + 1 - firstDepth;

  const size_t n = rows.tjb.rows.size();
  std::vector<qint64> newIds(n);
  QHash<qint64, qint64> renumbered;
  {
    QElapsedTimer clock;
    clock.start();
    const auto cancelled = [&] { return keepRunning && !keepRunning(clock.elapsed()); };
    store::Transaction tx(db);
    const qint64 first = newid(db);
    for (size_t i = 0; i < n; ++i) {
      newIds[i] = first + qint64(i);
      renumbered.insert(idAt(rows.tjb, i, idCol), newIds[i]);
    }
    const QHash<QString, QVariant> prices = bringResources(target, rows);
    RecordWriter writer(db, QStringLiteral("tjb"), rows.tjb.columns,
                        {QStringLiteral("id"), QStringLiteral("sy"), QStringLiteral("bg"), QStringLiteral("sybh"),
                         QStringLiteral("lbid"), QStringLiteral("tz")},
                        {});
    const int linkCol = columnOf(rows.tjb, QStringLiteral("tz"));
    DetailWriter details(db, rows);
    for (size_t i = 0; i < n; ++i) {
      if (i % 64 == 0 && cancelled()) {
        result.message = kPasteCancelled;
        return result;  // the transaction rolls back
      }
      const std::vector<QVariant>& r = rows.tjb.rows[i];
      QVariant sybh = parentCol < 0 ? QVariant() : r[size_t(parentCol)];
      if (!sybh.isNull() && !sybh.toString().isEmpty()) {
        const qint64 old = sybh.toLongLong();
        sybh = renumbered.contains(old) && depthOf(i) != firstDepth ? renumbered.value(old) : parent;
      }
      // A link to another pasted row points at its copy.
      QVariant tz = linkCol < 0 ? QVariant() : r[size_t(linkCol)];
      if (!tz.isNull() && !tz.toString().isEmpty() && renumbered.contains(tz.toLongLong())) tz = renumbered.value(tz.toLongLong());
      writer.write(r, {newIds[i], target.dqsy, sheet.bg(), sybh, depthOf(i) + shift, tz});
      details.write(i, newIds[i], target.dqsy);
    }
    // A sub-item pasted under a bill item measures its share of that bill's quantity, as the bill's
    // own sub-items do: its quantity formula takes the new bill's quantity.
    const int formulaCol = columnOf(rows.tjb, QStringLiteral("jsgs"));
    const auto bill = db.queryOne(QStringLiteral("SELECT gcl FROM tjb WHERE id = ? AND lb = '清单'"), {parent});
    if (bill && formulaCol >= 0 && !target.xtcs[kKeepSubItemQuantities]) {
      for (size_t i = 0; i < n; ++i) {
        const QString formula = rows.tjb.rows[i][size_t(formulaCol)].toString();
        if (depthOf(i) != firstDepth || kindOf(i) != QStringLiteral("子目") || !formula.contains(QLatin1Char('*'))) continue;
        QString rescaled = rescaledFormula(formula, val((*bill)[0]));
        QString quantity = calc::evalgs(rescaled);
        if (quantity.isEmpty()) continue;
        db.execute(QStringLiteral("UPDATE tjb SET jsgs = ?, gcl = ? WHERE id = ?"), {rescaled, val(quantity), newIds[i]});
        db.execute(QStringLiteral("UPDATE hlb SET gcl = ? WHERE id = ?"), {val(quantity), newIds[i]});
        savegclgs(db, newIds[i], rescaled, quantity);
      }
    }
    // Lines of resources the target already prices take its market price (one price per code).
    if (!prices.isEmpty()) {
      for (auto it = prices.begin(); it != prices.end(); ++it) {
        db.execute(QStringLiteral("UPDATE hlb SET scdj = ? WHERE id BETWEEN ? AND ? AND lower(cjid) = ?"),
                   {it.value(), newIds.front(), newIds.back(), it.key()});
      }
    }
    // The pasted rows take numbers between their neighbours', so that a rebuild keeps them there.
    const int count = int(n);
    orderRows(db, grid.rows() - kFirstDataRow + count, position - kFirstDataRow, count, [&](int i) {
      const int r = kFirstDataRow + i;
      return r < position ? sheet.rowId(r) : r < position + count ? newIds[size_t(r - position)] : sheet.rowId(r - count);
    });
    if (cancelled()) {
      result.message = kPasteCancelled;
      return result;
    }
    tx.commit();
  }

  {
    // The rows are read back in one go; committed, as nothing is written (a rollback would make
    // the tables' watches read the unit again).
    store::Transaction read(db);
    GridModel::Batch batch(grid);
    grid.insertDataRows(position, int(n));
    for (size_t i = 0; i < n; ++i) {
      const int row = position + int(i);
      grid.setText(row, grid.cols() - 1, QString::number(newIds[i]));
      rerow(db, sheet, row, newIds[i]);
      setlevel(grid, row, level + depthOf(i) - firstDepth);
    }
    read.commit();
  }
  const int last = position + int(n) - 1;
  grid.revealRow(last);
  grid.setRow(last);
  result.newIds = std::move(newIds);
  result.firstRow = position;
  result.sourceGone = clip.cut && !sameDocument && !cutSource;
  return result;
}

void recalculatePasted(DocSlot& target, const SheetGrid& sheet, const std::vector<qint64>& newIds) {
  if (newIds.empty()) return;
  if (!rowByRow(newIds.size(), sheet)) {
    // Lines from another project cost at this project's market prices.
    content::priceRowLines(target, newIds);
    markSheetStale(target, sheet.bg());
    return;
  }
  // Content rows costed from their lines, deepest last-pasted first; then every branch summed up.
  std::vector<qint64> content;
  for (const qint64 id : newIds) {
    const QVariant kind = target.gcdb.scalar(QStringLiteral("SELECT lb FROM tjb WHERE id = ?"), {id});
    if (kind.isValid() && isContentKind(kind.toString().trimmed())) content.push_back(id);
  }
  for (const qint64 id : content) content::rowFilled(target, sheet.bg(), id);
  if (!content.empty()) return;
  // No content: one row under each parent carries its branch up.
  QSet<qint64> parents;
  for (const qint64 id : newIds) {
    const QVariant parent = target.gcdb.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {id});
    if (!parent.isValid() || parents.contains(parent.toLongLong())) continue;
    parents.insert(parent.toLongLong());
    calc::markSumStale(target, target.dqsy, sheet.bg(), id);
  }
}

int removeCutRows(DocSlot& source, SheetGrid& sheet, const RowClipboard& clip) {
  // The rows' parents outside the cut, which sum them.
  std::vector<qint64> parents;
  QSet<qint64> cut(clip.ids.begin(), clip.ids.end());
  for (const qint64 id : clip.ids) {
    const QVariant p = source.gcdb.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {id});
    if (p.isValid() && !cut.contains(p.toLongLong()) && p.toLongLong() != 0 &&
        std::find(parents.begin(), parents.end(), p.toLongLong()) == parents.end())
      parents.push_back(p.toLongLong());
  }
  int deleted = 0;
  {
    store::Transaction tx(source.gcdb);
    deleted = deleteRowRecords(source.gcdb, clip.ids, clip.sy);
    tx.commit();
  }
  GridModel& grid = sheet.grid();
  {
    GridModel::Batch batch(grid);
    for (int r = grid.rows() - 1; r >= kFirstDataRow; --r)
      if (cut.contains(sheet.rowId(r))) grid.removeDataRows(r);
  }
  if (!rowByRow(clip.ids.size(), sheet)) {
    if (!parents.empty()) markSheetStale(source, sheet.bg());
    return deleted;
  }
  for (const qint64 parent : parents) calc::markSumStale(source, source.dqsy, sheet.bg(), parent);
  return deleted;
}

void unpaste(DocSlot& target, SheetGrid& sheet, const std::vector<qint64>& newIds) {
  if (newIds.empty()) return;
  const QVariant parent = target.gcdb.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {newIds.front()});
  {
    store::Transaction tx(target.gcdb);
    deleteRowRecords(target.gcdb, newIds, target.dqsy);
    tx.commit();
  }
  const QSet<qint64> pasted(newIds.begin(), newIds.end());
  GridModel& grid = sheet.grid();
  {
    GridModel::Batch batch(grid);
    for (int r = grid.rows() - 1; r >= kFirstDataRow; --r)
      if (pasted.contains(sheet.rowId(r))) grid.removeDataRows(r);
  }
  if (parent.isValid() && parent.toLongLong() != 0) calc::markSumStale(target, target.dqsy, sheet.bg(), parent.toLongLong());
}

void restoreRows(const store::Database& source, const RowSnapshot& rows) {
  store::Transaction tx(source);
  RecordWriter writer(source, QStringLiteral("tjb"), rows.tjb.columns, {}, {});
  for (const auto& r : rows.tjb.rows) writer.write(r, {});
  for (const QString& table : detailTables()) {
    const auto t = rows.details.find(table);
    if (t == rows.details.end() || t->second.rows.empty() || !source.hasTable(table)) continue;
    RecordWriter lines(source, table, t->second.columns, {}, {QStringLiteral("stid")});
    for (const auto& r : t->second.rows) lines.write(r, {});
  }
  tx.commit();
}

void putCutRowsBack(DocSlot& source, int bg, const RowClipboard& clip) {
  restoreRows(source.gcdb, clip.rows);
  markSheetStale(source, bg);
}

}  // namespace ostrel::sheet
