/*
 * Prepares a document for its unit in use: renumbers fee rows, repairs layout rows in bg, and
 * gathers the item-table, fee-rate and vehicle-tax choices. setjjlb runs these parts in turn, each
 * inside step, so one that fails with a StoreError does not stop the rest. Results go partly into
 * the returned DocumentSetup and partly into the slot (xmdl, xmxl, flcols). The slot's dqsy, dekmc
 * and gclbmc must be set beforehand. addTreeIndex stands apart and is not one of the steps.
 */
#include "document/setup.h"


#include "base/compute.h"
#include "store/numbers/values.h"

#include <QDebug>

namespace ostrel::document {

namespace {

// Gives rows ids 1, 2, ... in the order of the query (rowid, id); only rows out of place are written.
void renumber(const store::Database& db, const QString& select, const QString& update, const QVariantList& params) {
  // All rows are read before the first write, so the updates cannot disturb the order being
  // walked. Column 0 must be the rowid, since an id may repeat or be null. Ids 1, 3, 3 become 1,
  // 2, 3 with a single write, to the second row.
  const std::vector<store::Row> rows = db.query(select, params);
  store::Transaction tx(db);
  qint64 n = 0;
  for (const store::Row& r : rows) {
    ++n;
    if (r[1].isNull() || r[1].toLongLong() != n) db.execute(update, {n, r[0]});
  }
  tx.commit();
}

// Runs one step of the set-up; a failing step is passed over.
template <typename F>
void step(const char* name, F&& f) {
  // Only StoreError is caught; any other exception leaves setjjlb. What f stored outside itself
  // before failing stays.
  try {
    f();
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "set-up step" << name << "passed over:" << e.message();
  }
}

}  // namespace

void renumberOtherFees(const store::Database& db, int dqsy) {
  renumber(db, QStringLiteral("SELECT rowid, id FROM csxmb WHERE sy=? ORDER BY id, rowid"),
           QStringLiteral("UPDATE csxmb SET id=? WHERE rowid=?"), {dqsy});
}

void renumberFeeSummary(const store::Database& db, int dqsy) {
  renumber(db, QStringLiteral("SELECT rowid, id FROM hzb WHERE sy=? ORDER BY id, rowid"),
           QStringLiteral("UPDATE hzb SET id=? WHERE rowid=?"), {dqsy});
}

void repairTotalColumn(const store::Database& db) {
  store::Transaction tx(db);
  for (const int layout : {1, 10}) {
    const QVariant placed = db.scalar(
        QStringLiteral("SELECT count(*) FROM bg WHERE bgid=? AND gs='hj' COLLATE NOCASE AND col=10"), {layout});
    // A layout with hj already at column 10 is left alone, so a second run changes nothing.
    // Otherwise one row moves: with hj at columns 8 and 12, the one with the lower rowid goes to
    // 10 and the other stays.
    if (placed.toInt() > 0) continue;
    const QVariant first = db.scalar(
        QStringLiteral("SELECT rowid FROM bg WHERE bgid=? AND gs='hj' COLLATE NOCASE ORDER BY rowid"), {layout});
    if (first.isValid()) db.execute(QStringLiteral("UPDATE bg SET col=10 WHERE rowid=?"), {first});
  }
  tx.commit();
}

void addTreeIndex(const store::Database& db) {
  // With sybh, lbid and lb fixed by a query, the index yields rows already in syid order, without
  // a sort; sy and bg at the end can be checked without reading the table row.
  db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS tjb_tree ON tjb (sybh, lbid, lb, syid, sy, bg)"));
}

std::optional<ItemTableChoice> itemTableKind(const store::Database& xtdb, DocSlot& slot) {
  if (!xtdb.isOpen() || !slot.zblx) return std::nullopt;
  const std::vector<store::Row> rows =
      xtdb.query(QStringLiteral("SELECT * FROM 项目表类别 WHERE jjlb=? AND mc=? ORDER BY rowid"), {*slot.zblx, slot.gclbmc});
  if (rows.empty()) return std::nullopt;
  ItemTableChoice choice;
  for (const store::Row& r : rows) {
    const QString note = r.value(QStringLiteral("note")).toString();
    // The size before appending is the index this note will get: notes A, B, C with qdkmc B give
    // current 1. Among equal notes the first wins, and without a match xmdl and xmxl keep their
    // earlier values.
    if (choice.current < 0 && note == slot.qdkmc) {
      choice.current = static_cast<int>(choice.notes.size());
      slot.xmdl = r.value(QStringLiteral("wjlb")).toInt();
      slot.xmxl = r.value(QStringLiteral("lb")).toInt();
    }
    choice.notes << note;
  }
  return choice;
}

// Hidden columns are listed too, so with distinct col values the entries line up one for one with
// those of feeRateColumns.
QString feeRateSelectList(const store::Database& db) {
  QStringList cols;
  for (const store::Row& r : db.query(QStringLiteral("SELECT col, yc, gs, xs FROM bg WHERE bgid=19 ORDER BY col"))) {
    cols << r.value(QStringLiteral("gs")).toString();
  }
  return cols.join(QLatin1Char(','));
}

QList<FeeRateColumn> feeRateColumns(const store::Database& db) {
  QList<FeeRateColumn> columns;
  for (const store::Row& r : db.query(QStringLiteral("SELECT * FROM bg WHERE bgid=19 ORDER BY col"))) {
    FeeRateColumn c;
    const QString caption = r.value(QStringLiteral("mc")).toString();
    // Only the first dash splits: "A-B-C" gives top "A" and bottom "B-C". A caption without one
    // fills both.
    const qsizetype dash = caption.indexOf(QLatin1Char('-'));
    c.top = dash < 0 ? caption : caption.left(dash);
    c.bottom = dash < 0 ? caption : caption.mid(dash + 1);
    c.hidden = val(r.value(QStringLiteral("yc"))) != 0.0;
    const QVariant width = r.value(QStringLiteral("width"));
    if (!width.isNull() && !width.toString().isEmpty()) c.width = static_cast<int>(val(width));
    // Any text in xs counts, even "0".
    c.numeric = !r.value(QStringLiteral("xs")).toString().isEmpty();
    columns << c;
  }
  return columns;
}

// Class 1 is the fallback for a closed database, an unknown name, a value that truncates to 0, and
// a failed query. Catching the error here lets the vehicle-tax step go on with class 1 instead of
// being passed over.
int regionClass(const store::Database& setdb, const QString& dekmc) {
  if (!setdb.isOpen()) return 1;
  try {
    const auto row = setdb.queryOne(QStringLiteral("SELECT lb FROM dqmc WHERE mc=? ORDER BY rowid"), {dekmc});
    if (!row) return 1;
    const int cls = static_cast<int>(val((*row)[0]));
    return cls == 0 ? 1 : cls;
  } catch (const store::StoreError&) {
    return 1;
  }
}

QStringList vehicleTaxStandards(const store::Database& xtdb, int regionClass) {
  QStringList names;
  if (!xtdb.isOpen()) return names;
  for (const store::Row& r : xtdb.query(
           QStringLiteral("SELECT ResRFeeAName FROM 车船税地区 WHERE IsUse<>0 AND IsSys=? ORDER BY ResRFeeAID"), {regionClass})) {
    names << r[0].toString();
  }
  return names;
}

DocumentSetup setjjlb(Documents& app, int slot) {
  DocSlot& s = app.slot(slot);
  const store::Database& db = s.gcdb;
  DocumentSetup setup;
  step("other fees", [&] { renumberOtherFees(db, s.dqsy); });
  step("fee summary", [&] { renumberFeeSummary(db, s.dqsy); });
  step("quota library", [&] {
    if (app.bindLibrary) setup.libraryMessage = app.bindLibrary(s);
  });
  step("item-table kind", [&] { setup.itemTables = itemTableKind(app.xtdb, s); });
  step("layout repair", [&] { repairTotalColumn(db); });
  step("fee-rate columns", [&] {
    // The slot is filled first: if feeRateColumns then fails, flcols is already new while the
    // setup's columns stay unfilled.
    s.flcols = feeRateSelectList(db);
    setup.feeRateColumns = feeRateColumns(db);
  });
  step("vehicle tax", [&] { setup.vehicleTaxStandards = vehicleTaxStandards(app.xtdb, regionClass(app.setdb, s.dekmc)); });
  return setup;
}

}  // namespace ostrel::document
