/*
 * Reads and writes the tables of a library that belong to its quotas. Each table class resolves
 * its table name once on construction, then binds values into SQL built around that name and turns
 * rows into plain structs. Quotas, consumption and texts are tied together by quota number,
 * compared without regard to case, while conversion information hangs on the quota's numeric id.
 * Writes that may need a second statement, such as an update that falls back to an insert, run in
 * a transaction. The rules and chapter names at the end are free functions, because their tables
 * may be absent from a library.
 */
#include "library/quotas/quotatables.h"

#include "store/numbers/values.h"

namespace ostrel::library {

using store::Row;

// Fields are fetched by column name, so the result of SELECT * serves whatever the order of the
// table's columns.
Quota quotaFromRow(const Row& r) {
  Quota q;
  q.id = r.value(QStringLiteral("id")).toLongLong();
  q.deh = textOf(r, "deh");
  q.mc = textOf(r, "mc");
  q.dw = textOf(r, "dw");
  q.dergf = numberOf(r, "dergf");
  q.declf = numberOf(r, "declf");
  q.dejxf = numberOf(r, "dejxf");
  q.ylglf = numberOf(r, "ylglf");
  q.elglf = numberOf(r, "elglf");
  q.slglf = numberOf(r, "slglf");
  q.sl1glf = numberOf(r, "sl1glf");
  q.sybh = textOf(r, "sybh");
  q.QuotaID = r.value(QStringLiteral("QuotaID")).toLongLong();
  q.QuotaCode = textOf(r, "QuotaCode");
  q.fy = textOf(r, "fy");
  q.zj = textOf(r, "zj");
  q.nrid = textOf(r, "nrid");
  return q;
}

double Quota::listingFee(const QString& gclb) const {
  // Only this class differs from subItemFee. With ylglf 10 and sl1glf 4, a 四类 project lists 4
  // here, while subItemFee falls through to ylglf and gives 10.
  if (gclb == QStringLiteral("四类")) return sl1glf;
  return subItemFee(gclb);
}

double Quota::subItemFee(const QString& gclb) const {
  if (gclb == QStringLiteral("二类")) return elglf;
  if (gclb == QStringLiteral("三类")) return slglf;
  return ylglf;
}

// ---------------------------------------------------------------- quotas

QuotaTable::QuotaTable(QuotaLibrary lib, const QString& name) : CodedTable(std::move(lib), name, "deh", "id", "quota") {}

std::optional<Quota> QuotaTable::find(const QString& deh) const {
  // An unknown number gives nullopt, not an empty Quota, so callers can tell a missing quota from
  // one with blank fields.
  const auto r = findRow(deh);
  if (!r) return std::nullopt;
  return quotaFromRow(*r);
}

std::optional<Quota> QuotaTable::byId(qint64 id) const {
  const auto r = lib_.db().queryOne(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table_), {id});
  if (!r) return std::nullopt;
  return quotaFromRow(*r);
}

std::vector<Quota> QuotaTable::list(const Filter& filter) const {
  std::vector<Quota> quotas;
  for (const Row& r : rows(filter)) quotas.push_back(quotaFromRow(r));
  return quotas;
}

QString QuotaTable::nextSupplementaryNumber() const { return nextSupplementary(QStringLiteral("BC-")); }

qint64 QuotaTable::insert(const QString& deh, const QString& sybh) {
  // Not every quota table has an nrid column, and naming a missing one would make the INSERT fail,
  // so the columns are checked first.
  if (columnIndex(columns_, QStringLiteral("nrid")) >= 0) {
    lib_.db().execute(QStringLiteral("INSERT INTO %1 (deh, sybh, nrid) VALUES (?, ?, ?)").arg(table_), {deh, sybh, deh});
  } else {
    lib_.db().execute(QStringLiteral("INSERT INTO %1 (deh, sybh) VALUES (?, ?)").arg(table_), {deh, sybh});
  }
  // Has to be read right after the INSERT on the same connection, since another insert would
  // replace the value.
  return lib_.db().lastInsertId();
}

void QuotaTable::update(const QString& deh, const QString& column, const QVariant& value) {
  // The id is the quota's key.
  if (column.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
    throw store::StoreError(QStringLiteral("no quota column %1 to write").arg(column));
  }
  updateColumn(deh, column, value);
}

void QuotaTable::remove(const QString& deh) {
  // Quota and consumption go in one transaction, so neither is left without the other. deleteQuota
  // calls this inside its own transaction, after clearing texts and conversion information.
  store::Transaction tx(lib_.db());
  removeRows(deh);
  lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE deh = ? COLLATE NOCASE").arg(lib_.table(QStringLiteral("decjb"))), {deh});
  tx.commit();
}

// ---------------------------------------------------------------- chapters

namespace {

Chapter chapterFrom(const Row& r) {
  // The values are matched to the fields of Chapter by position. The last four are all strings, so
  // a swapped pair would still compile.
  return {r.value(QStringLiteral("id")).toLongLong(), textOf(r, "syid"), textOf(r, "nodeid"), textOf(r, "btm"), textOf(r, "note")};
}

}  // namespace

ChapterTable::ChapterTable(QuotaLibrary lib) : lib_(std::move(lib)), table_(lib_.table(QStringLiteral("desyb"))) {}

std::vector<Chapter> ChapterTable::all() const {
  std::vector<Chapter> chapters;
  for (const Row& r : lib_.db().query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table_))) chapters.push_back(chapterFrom(r));
  return chapters;
}

std::optional<Chapter> ChapterTable::byId(qint64 id) const {
  // If an id occurs twice, the row stored first is taken.
  const auto r = lib_.db().queryOne(QStringLiteral("SELECT * FROM %1 WHERE id = ? ORDER BY rowid LIMIT 1").arg(table_), {id});
  if (!r) return std::nullopt;
  return chapterFrom(*r);
}

std::optional<Chapter> ChapterTable::bySyid(const QString& syid) const {
  // The first stored row wins here, whereas setNote and setTitle write to all rows with the code.
  const auto r = lib_.db().queryOne(QStringLiteral("SELECT * FROM %1 WHERE syid = ? COLLATE NOCASE ORDER BY rowid LIMIT 1").arg(table_), {syid});
  if (!r) return std::nullopt;
  return chapterFrom(*r);
}

QString ChapterTable::rowTitle(const QString& btm) {
  const qsizetype dot = btm.indexOf(QLatin1Char('.'));
  // Only the first dot counts: "3.Earthwork" gives "Earthwork", "1.2.Walls" gives "2.Walls", and a
  // title ending in its only dot gives an empty text.
  return dot < 0 ? btm : btm.mid(dot + 1);
}

void ChapterTable::setNote(const QString& syid, const QString& note) {
  lib_.db().execute(QStringLiteral("UPDATE %1 SET note = ? WHERE syid = ? COLLATE NOCASE").arg(table_), {note, syid});
}

void ChapterTable::setTitle(const QString& syid, const QString& btm) {
  // btm is stored as passed, so the caller must include the leading "n." that rowTitle cuts off.
  lib_.db().execute(QStringLiteral("UPDATE %1 SET btm = ? WHERE syid = ? COLLATE NOCASE").arg(table_), {btm, syid});
}

// ---------------------------------------------------------------- consumption

ConsumptionTable::ConsumptionTable(QuotaLibrary lib) : lib_(std::move(lib)), table_(lib_.table(QStringLiteral("decjb"))) {}

std::vector<ConsumptionLine> ConsumptionTable::lines(const QString& deh, const QString& materialTable) const {
  const QString m = lib_.table(materialTable);
  // The order of the selected columns is tied to the indices r[0] to r[8] below, so a new column
  // belongs at the end. The inner join drops lines whose code the material table lacks, and a code
  // that stands there twice yields its line twice. Sorting by category and then rowid keeps the
  // stored order within a category.
  const QString sql = QStringLiteral(
                          "SELECT m.cjid, m.mc, m.xhgg, m.dw, m.dedj, m.scdj, d.sl, m.cjlb, m.sc "
                          "FROM %1 d INNER JOIN %2 m ON m.cjid = d.cjid COLLATE NOCASE "
                          "WHERE d.deh = ? COLLATE NOCASE ORDER BY m.cjlb, d.rowid")
                          .arg(table_, m);
  std::vector<ConsumptionLine> out;
  for (const Row& r : lib_.db().query(sql, {deh})) {
    ConsumptionLine l;
    l.cjid = r[0].toString();
    l.mc = r[1].toString();
    l.xhgg = r[2].toString();
    l.dw = r[3].toString();
    l.dedj = val(r[4]);
    l.scdj = val(r[5]);
    l.sl = val(r[6]);
    // The category is read as a number and cut to a whole one, while for sc any value other than 0
    // counts as true.
    l.cjlb = static_cast<int>(val(r[7]));
    l.sc = val(r[8]) != 0;
    out.push_back(l);
  }
  return out;
}

void ConsumptionTable::set(const QString& deh, const QString& cjid, double sl) {
  store::Transaction tx(lib_.db());
  // The count of changed rows tells whether the line exists. SQLite counts matched rows even when
  // the value stays the same, so storing an equal quantity does not lead to a second line.
  if (lib_.db().execute(QStringLiteral("UPDATE %1 SET sl = ? WHERE deh = ? COLLATE NOCASE AND cjid = ? COLLATE NOCASE").arg(table_),
                        {sl, deh, cjid}) == 0) {
    lib_.db().execute(QStringLiteral("INSERT INTO %1 (deh, cjid, sl) VALUES (?, ?, ?)").arg(table_), {deh, cjid, sl});
  }
  tx.commit();
}

void ConsumptionTable::setQuantity(const QString& deh, const QString& cjid, double sl) {
  // When the quota has no line for the code, nothing matches and nothing is added; use set to
  // create one.
  lib_.db().execute(QStringLiteral("UPDATE %1 SET sl = ? WHERE deh = ? COLLATE NOCASE AND cjid = ? COLLATE NOCASE").arg(table_),
                    {sl, deh, cjid});
}

void ConsumptionTable::remove(const QString& deh, const QString& cjid) {
  lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE deh = ? COLLATE NOCASE AND cjid = ? COLLATE NOCASE").arg(table_), {deh, cjid});
}

bool ConsumptionTable::uses(const QString& cjid) const {
  // Looks through the consumption of all quotas, and a single row is enough to answer.
  return lib_.db().queryOne(QStringLiteral("SELECT 1 FROM %1 WHERE cjid = ? COLLATE NOCASE").arg(table_), {cjid}).has_value();
}

// ---------------------------------------------------------------- quota texts

QuotaNoteTable::QuotaNoteTable(QuotaLibrary lib) : lib_(std::move(lib)), table_(lib_.table(QStringLiteral("dePAG"))) {}

std::optional<QuotaNote> QuotaNoteTable::find(const QString& deh) const {
  // The selected order fills QuotaNote by position. kw is only read by this class, which has no
  // setter for it.
  const auto r = lib_.db().queryOne(QStringLiteral("SELECT nr, fz, kw FROM %1 WHERE deh = ? COLLATE NOCASE").arg(table_), {deh});
  if (!r) return std::nullopt;
  return QuotaNote{(*r)[0].toString(), (*r)[1].toString(), (*r)[2].toString()};
}

void QuotaNoteTable::setWorkContent(const QString& deh, const QString& nr) { store(deh, QStringLiteral("nr"), nr); }

void QuotaNoteTable::setFootnote(const QString& deh, const QString& fz) { store(deh, QStringLiteral("fz"), fz); }

void QuotaNoteTable::store(const QString& deh, const QString& column, const QString& value) {
  // Names before "::" are looked up among namespaces and types only, so store:: still means the
  // namespace inside a method called store.
  store::Transaction tx(lib_.db());
  // The column name becomes part of the SQL text and cannot be bound, so it must be a fixed name;
  // the two setters pass "nr" and "fz". If the quota has no row yet, one is inserted with just
  // this column, and the other setter later updates that same row.
  if (lib_.db().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE deh = ? COLLATE NOCASE").arg(table_, column), {value, deh}) == 0) {
    lib_.db().execute(QStringLiteral("INSERT INTO %1 (deh, %2) VALUES (?, ?)").arg(table_, column), {deh, value});
  }
  tx.commit();
}

// ---------------------------------------------------------------- conversion information

ConversionInfoTable::ConversionInfoTable(QuotaLibrary lib) : lib_(std::move(lib)), table_(lib_.table(QStringLiteral("hsxx"))) {}

std::vector<ConversionInfo> ConversionInfoTable::ofQuota(qint64 zmid) const {
  std::vector<ConversionInfo> out;
  // zmid is Quota::id, not the quota number, so these rows stay attached when a quota is
  // renumbered.
  for (const Row& r : lib_.db().query(QStringLiteral("SELECT id, zmid, hslb, tsxx, hsnr FROM %1 WHERE zmid = ? ORDER BY rowid").arg(table_), {zmid})) {
    out.push_back({r[0].toLongLong(), r[1].toLongLong(), r[2].toInt(), r[3].toString(), r[4].toString()});
  }
  return out;
}

qint64 ConversionInfoTable::add(qint64 zmid, int hslb, const QString& tsxx, const QString& hsnr) {
  store::Transaction tx(lib_.db());
  // Ids 1, 2 and 5 give 6, and an empty table gives 1. Once the row with the largest id is
  // removed, its number is handed out again, so an id should not be kept after remove. Reading the
  // maximum and inserting share the transaction.
  const qint64 id = lib_.db().scalar(QStringLiteral("SELECT coalesce(max(id), 0) + 1 FROM %1").arg(table_)).toLongLong();
  lib_.db().execute(QStringLiteral("INSERT INTO %1 (id, zmid, hslb, tsxx, hsnr) VALUES (?, ?, ?, ?, ?)").arg(table_),
                    {id, zmid, hslb, tsxx, hsnr});
  tx.commit();
  return id;
}

void ConversionInfoTable::update(qint64 id, const QString& tsxx, const QString& hsnr) {
  // Only caption and content change; the kind of the row and its quota stay, and an unknown id
  // changes nothing.
  lib_.db().execute(QStringLiteral("UPDATE %1 SET tsxx = ?, hsnr = ? WHERE id = ?").arg(table_), {tsxx, hsnr, id});
}

void ConversionInfoTable::remove(qint64 id) {
  lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table_), {id});
}

// ---------------------------------------------------------------- rules and chapter names

std::vector<store::Row> conversionRules(const QuotaLibrary& lib, const Quota& quota) {
  const QString t = lib.realTable(QStringLiteral("BaseQuotaAI"));
  if (t.isEmpty()) return {};
  // The test ? <> 0 keeps a quota with QuotaID 0 from matching all rows that also hold 0, among
  // them the rules of other chapters. Such a quota in chapter "A1" gets only the rows with QbsID
  // "0" or "A1"; one with QuotaID 57 gets its own rows as well. QuotaID is bound twice, once for
  // the test and once for the match.
  return lib.db().query(QStringLiteral("SELECT * FROM %1 WHERE (? <> 0 AND QuotaID = ?) OR (QuotaID = 0 AND (QbsID = '0' OR QbsID = ? COLLATE NOCASE)) "
                                       "ORDER BY rowid")
                            .arg(store::quoteIdentifier(t)),
                        {quota.QuotaID, quota.QuotaID, quota.sybh});
}

// Runs the full query and drops the rows, so a caller that needs them as well should call
// conversionRules once and test the result.
bool hasConversionRules(const QuotaLibrary& lib, const Quota& quota) { return !conversionRules(lib, quota).empty(); }

QString chapterName(const QuotaLibrary& lib, const QString& fbid) {
  const QString t = lib.realTable(QStringLiteral("fbmc"));
  // A library without the table is not an error here; the name is simply empty, as it is for an
  // unknown code.
  if (t.isEmpty()) return QString();
  return lib.db().scalar(QStringLiteral("SELECT mc FROM %1 WHERE fbid = ? COLLATE NOCASE").arg(store::quoteIdentifier(t)), {fbid}).toString();
}

}  // namespace ostrel::library
