/*
 * Reads and writes the material, chapter and composition tables of a library through its database
 * handle. Rows become plain structs, and changes go back as SQL with bound values; only table and
 * column names are put into the statement text. The composition side builds on the material side:
 * prices joins component lines to a material table, and storePrices writes the sums into the
 * composite's own material row. Writes that first test for an existing row do both steps in one
 * transaction.
 */
#include "library/materials/materialtables.h"

#include "store/numbers/values.h"

namespace ostrel::library {

using store::Row;

namespace {

Material materialFrom(const Row& r) {
  Material m;
  m.cjid = textOf(r, "cjid");
  m.mc = textOf(r, "mc");
  m.xhgg = textOf(r, "xhgg");
  m.dw = textOf(r, "dw");
  m.dedj = numberOf(r, "dedj");
  m.scdj = numberOf(r, "scdj");
  m.nbdj = numberOf(r, "nbdj");
  m.cjlb = static_cast<int>(numberOf(r, "cjlb"));
  m.sc = numberOf(r, "sc") != 0;
  // A missing column or a NULL reads as factor 1, the default of the struct, while a stored 0
  // stays 0.
  m.xs = r.has(QStringLiteral("xs")) && !r.value(QStringLiteral("xs")).isNull() ? numberOf(r, "xs") : 1.0;
  m.cj = textOf(r, "cj");
  m.sybh = textOf(r, "sybh");
  m.cjid1 = textOf(r, "cjid1");
  return m;
}

}  // namespace

// ---------------------------------------------------------------- resources

MaterialTable::MaterialTable(QuotaLibrary lib, const QString& name) : CodedTable(std::move(lib), name, "cjid", "rowid", "material") {}

std::optional<Material> MaterialTable::find(const QString& cjid) const {
  const auto r = findRow(cjid);
  if (!r) return std::nullopt;
  return materialFrom(*r);
}

std::vector<Material> MaterialTable::list(const Filter& filter) const {
  std::vector<Material> out;
  for (const Row& r : rows(filter)) out.push_back(materialFrom(r));
  return out;
}

QString MaterialTable::nextSupplementaryCode() const { return nextSupplementary(QStringLiteral("BCL")); }

bool MaterialTable::insert(const Material& m) {
  // The transaction opens before the check so that no other writer can add the code between the
  // check and the INSERT being committed. Callers such as addSupplementaryMaterial already hold a
  // transaction of their own, so store::Transaction has to allow nesting.
  store::Transaction tx(lib_.db());
  if (contains(m.cjid)) return false;
  const std::vector<std::pair<QString, QVariant>> values = {
      {QStringLiteral("cjid"), m.cjid}, {QStringLiteral("mc"), m.mc},     {QStringLiteral("xhgg"), m.xhgg},
      {QStringLiteral("dw"), m.dw},     {QStringLiteral("dedj"), m.dedj}, {QStringLiteral("scdj"), m.scdj},
      {QStringLiteral("nbdj"), m.nbdj}, {QStringLiteral("cjlb"), m.cjlb}, {QStringLiteral("sc"), m.sc},
      {QStringLiteral("xs"), m.xs},     {QStringLiteral("cj"), m.cj},     {QStringLiteral("sybh"), m.sybh},
      {QStringLiteral("cjid1"), m.cjid1}};
  QStringList names, marks;
  QVariantList params;
  for (const auto& [column, value] : values) {
    // Material tables may differ in their columns; a field without a column in this one is dropped
    // instead of making the INSERT fail.
    if (!columns_.contains(column, Qt::CaseInsensitive)) continue;
    // A default-constructed QString is null and is skipped, whereas an empty but non-null string
    // is written as text. Names, marks and parameters grow together below, which keeps each value
    // at its own placeholder.
    if (value.typeId() == QMetaType::QString && value.toString().isNull()) continue;  // keep the column's NULL
    names << column;
    marks << QStringLiteral("?");
    params << value;
  }
  lib_.db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table_, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), params);
  tx.commit();
  return true;
}

void MaterialTable::update(const QString& cjid, const QString& column, const QVariant& value) { updateColumn(cjid, column, value); }

void MaterialTable::remove(const QString& cjid) { removeRows(cjid); }

// ---------------------------------------------------------------- chapters

namespace {

// Filled by position, so the order here must follow the field order of MaterialChapter.
MaterialChapter materialChapterFrom(const Row& r) { return {textOf(r, "sybid"), textOf(r, "NodeId"), textOf(r, "btm")}; }

}  // namespace

// The table name is taken from the member lib_, as the parameter has been moved from by then; this
// relies on lib_ being declared before table_.
MaterialChapterTable::MaterialChapterTable(QuotaLibrary lib) : lib_(std::move(lib)), table_(lib_.table(QStringLiteral("cjsyb"))) {}

std::vector<MaterialChapter> MaterialChapterTable::all() const {
  std::vector<MaterialChapter> out;
  for (const Row& r : lib_.db().query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table_))) out.push_back(materialChapterFrom(r));
  return out;
}

std::optional<MaterialChapter> MaterialChapterTable::byTitle(const QString& btm) const {
  // Titles may repeat, and the rowid order makes the answer the earliest stored chapter instead of
  // an arbitrary one.
  const auto r = lib_.db().queryOne(QStringLiteral("SELECT * FROM %1 WHERE btm = ? COLLATE NOCASE ORDER BY rowid LIMIT 1").arg(table_), {btm});
  if (!r) return std::nullopt;
  return materialChapterFrom(*r);
}

std::optional<MaterialChapter> MaterialChapterTable::bySybid(const QString& sybid) const {
  const auto r = lib_.db().queryOne(QStringLiteral("SELECT * FROM %1 WHERE sybid = ? COLLATE NOCASE ORDER BY rowid LIMIT 1").arg(table_), {sybid});
  if (!r) return std::nullopt;
  return materialChapterFrom(*r);
}

void MaterialChapterTable::rename(const QString& btm, const QString& newTitle) {
  // Changes each chapter with this title, in whatever letter case it is stored; renameChapter goes
  // by sybid when only one chapter is meant.
  lib_.db().execute(QStringLiteral("UPDATE %1 SET btm = ? WHERE btm = ? COLLATE NOCASE").arg(table_), {newTitle, btm});
}

void MaterialChapterTable::renameChapter(const QString& sybid, const QString& newTitle) {
  lib_.db().execute(QStringLiteral("UPDATE %1 SET btm = ? WHERE sybid = ? COLLATE NOCASE").arg(table_), {newTitle, sybid});
}

// ---------------------------------------------------------------- composites

MixTable::MixTable(QuotaLibrary lib) : lib_(std::move(lib)), table_(lib_.table(QStringLiteral("cjphb"))) {}

std::vector<Component> MixTable::components(const QString& phid) const {
  std::vector<Component> out;
  for (const Row& r : lib_.db().query(QStringLiteral("SELECT cjid, sl FROM %1 WHERE phid = ? COLLATE NOCASE ORDER BY rowid").arg(table_), {phid})) {
    out.push_back({r[0].toString(), val(r[1])});
  }
  return out;
}

bool MixTable::isComposite(const QString& phid) const {
  return lib_.db().queryOne(QStringLiteral("SELECT 1 FROM %1 WHERE phid = ? COLLATE NOCASE").arg(table_), {phid}).has_value();
}

// The number of rows the UPDATE changed decides whether a line is inserted, so no separate lookup
// is needed. If the pair is stored more than once, all its lines get the quantity.
void MixTable::set(const QString& phid, const QString& cjid, double sl) {
  store::Transaction tx(lib_.db());
  if (lib_.db().execute(QStringLiteral("UPDATE %1 SET sl = ? WHERE phid = ? COLLATE NOCASE AND cjid = ? COLLATE NOCASE").arg(table_),
                        {sl, phid, cjid}) == 0) {
    lib_.db().execute(QStringLiteral("INSERT INTO %1 (phid, cjid, sl) VALUES (?, ?, ?)").arg(table_), {phid, cjid, sl});
  }
  tx.commit();
}

void MixTable::remove(const QString& phid, const QString& cjid) {
  lib_.db().execute(QStringLiteral("DELETE FROM %1 WHERE phid = ? COLLATE NOCASE AND cjid = ? COLLATE NOCASE").arg(table_), {phid, cjid});
}

// The inner join leaves out a component whose code is not in the material table, so it adds
// nothing to the sums. Rounding comes after summing: two components of 0.502 at a price of 2 make
// 2.008 and give 2.01, where rounding each line first would give 2.00.
CompositePrices MixTable::prices(const QString& phid, const QString& materialTable) const {
  const QString m = lib_.table(materialTable);
  const auto r = lib_.db().queryOne(QStringLiteral("SELECT sum(p.sl * m.dedj), sum(p.sl * m.scdj), sum(p.sl * m.nbdj) "
                                                   "FROM %1 p INNER JOIN %2 m ON m.cjid = p.cjid COLLATE NOCASE "
                                                   "WHERE p.phid = ? COLLATE NOCASE")
                                        .arg(table_, m),
                                    {phid});
  CompositePrices p;
  // Sums without GROUP BY answer one row even when no component matches, with NULL in each column.
  if (!r) return p;
  p.dedj = roundHalfAway(val((*r)[0]), 2);
  p.scdj = roundHalfAway(val((*r)[1]), 2);
  p.nbdj = roundHalfAway(val((*r)[2]), 2);
  return p;
}

// Works one level deep from the component prices as they are stored now: a component that is
// itself a composite must have its prices stored first. The prices are returned even when the
// table has no row for phid to update.
CompositePrices MixTable::storePrices(const QString& phid, const QString& materialTable) {
  const CompositePrices p = prices(phid, materialTable);
  lib_.db().execute(QStringLiteral("UPDATE %1 SET dedj = ?, scdj = ?, nbdj = ? WHERE cjid = ? COLLATE NOCASE").arg(lib_.table(materialTable)),
                    {p.dedj, p.scdj, p.nbdj, phid});
  return p;
}

// ---------------------------------------------------------------- categories

std::vector<std::pair<int, QString>> materialCategories(const QuotaLibrary& lib) {
  std::vector<std::pair<int, QString>> out;
  const QString t = lib.realTable(QStringLiteral("clspt"));
  if (t.isEmpty()) return out;
  for (const Row& r : lib.db().query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(store::quoteIdentifier(t)))) {
    // The columns are read by position, so a table with fewer than two yields no entries.
    if (r.size() >= 2) out.emplace_back(static_cast<int>(val(r[0])), r[1].toString());
  }
  return out;
}

}  // namespace ostrel::library
