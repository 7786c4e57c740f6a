/*
 * Reads a tree of tables and serves a step-by-step look-up in each. tree() or node() gives the
 * table name and id that load() needs; load() checks the metadata against the real schema and
 * returns the criteria with their first choices and the full listing. The caller then puts a value
 * into a criterion and calls choose(), which updates the same HandbookTable in place. The state of
 * a look-up lives in that structure, not in the handbook object, so successive calls must pass it
 * on.
 */
#include "library/handbooks/hardwarehandbook.h"

#include "store/numbers/values.h"

#include <QHash>

namespace ostrel::library {

namespace {

// Any non-zero number counts as set, so both 1 and -1 do; NULL reads as 0.
bool flag(const store::Row& r, const char* column) { return r.value(QLatin1String(column)).toLongLong() != 0; }

// A stored value as the handbook shows it.
QString shown(const QVariant& v) {
  // Doubles get one spelling for choices, results and listing. choose() compares a value with its
  // choices as text, so the spelling must agree.
  if (v.typeId() == QMetaType::Double) return numberText(v.toDouble());
  return v.toString();
}

// The value bound for a criterion: the text itself for a text field, else its number (an empty
// value counts as 0).
QVariant bound(const HandbookCriterion& c) { return c.field.text ? QVariant(c.value) : QVariant(val(c.value)); }

}  // namespace

HardwareHandbook HardwareHandbook::open(const QString& path) { return HardwareHandbook(store::Database::open(path, {}, store::OpenMode::ReadWrite)); }

std::vector<HandbookNode> HardwareHandbook::tree() const {
  // Fetches the direct children of one node. The three nested uses below set the depth, so deeper
  // nodes are not read and a cycle in ParentID cannot loop.
  const auto level = [this](qint64 parent) {
    std::vector<HandbookNode> out;
    for (const store::Row& r : db_.query(QStringLiteral("SELECT NodeID, Describe, TableName, TableID FROM tabStructure WHERE ParentID = ? ORDER BY ordNo"), {parent})) {
      out.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString(), r[3].toLongLong(), {}});
    }
    return out;
  };
  std::vector<HandbookNode> top = level(-1);
  for (HandbookNode& n : top) {
    n.children = level(n.nodeId);
    for (HandbookNode& c : n.children) c.children = level(c.nodeId);
  }
  return top;
}

std::optional<HandbookNode> HardwareHandbook::node(const QString& describe) const {
  const auto r = db_.queryOne(QStringLiteral("SELECT NodeID, Describe, TableName, TableID FROM tabStructure WHERE Describe = ? ORDER BY rowid LIMIT 1"), {describe});
  if (!r) return std::nullopt;
  return HandbookNode{(*r)[0].toLongLong(), (*r)[1].toString(), (*r)[2].toString(), (*r)[3].toLongLong(), {}};
}

std::optional<HandbookTable> HardwareHandbook::load(const QString& tableName, qint64 tableId) const {
  HandbookTable t;
  // The name is taken from the file's own table list, so the metadata's spelling may differ in
  // case and never reaches the SQL text.
  for (const QString& real : db_.tables()) {
    if (real.compare(tableName, Qt::CaseInsensitive) == 0) t.name = real;
  }
  if (t.name.isEmpty() || tableName.isEmpty()) return std::nullopt;
  // Real columns of the table with whether each holds texts.
  QHash<QString, std::pair<QString, bool>> columns;
  for (const store::Row& r : db_.query(QStringLiteral("PRAGMA table_info(%1)").arg(store::quoteIdentifier(t.name)))) {
    const QString name = r.value(QStringLiteral("name")).toString();
    const QString type = r.value(QStringLiteral("type")).toString().toUpper();
    const bool text = type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("CLOB"));
    // Lower-case keys let metadata names match in any case, while the value keeps the real
    // spelling for quoting.
    columns.insert(name.toLower(), {name, text});
  }
  // Joins one fieldtable row to its real column; an empty answer means the row names no column of
  // the table and is dropped.
  const auto field = [&columns](const store::Row& r) -> std::optional<HandbookField> {
    const auto c = columns.constFind(r.value(QStringLiteral("FieldName")).toString().toLower());
    if (c == columns.constEnd()) return std::nullopt;
    return HandbookField{c->first, r.value(QStringLiteral("FieldDescribe")).toString(), flag(r, "LResult"), flag(r, "UseToLocate"), c->second};
  };
  for (const store::Row& r : db_.query(QStringLiteral("SELECT * FROM fieldtable WHERE TableID = ? AND (LResult <> 0 OR UseToLocate <> 0) ORDER BY ordNo"), {tableId})) {
    const auto f = field(r);
    if (!f) continue;
    HandbookCriterion c{*f, {}, {}};
    // A field flagged as both result and locating counts as a result and gets no choices. These
    // first choices are not narrowed, since nothing is chosen yet.
    if (!f->result) c.choices = distinct(t, *f, {});
    t.criteria.push_back(c);
  }
  for (const store::Row& r : db_.query(QStringLiteral("SELECT * FROM fieldtable WHERE TableID = ? AND CanBeShow <> 0 ORDER BY ordNo"), {tableId})) {
    if (const auto f = field(r)) t.shown.push_back(*f);
  }
  // Without columns to show, the SELECT below would have an empty column list.
  if (t.shown.empty()) return t;
  QStringList names;
  for (const HandbookField& f : t.shown) names << store::quoteIdentifier(f.name);
  // A data table need not have an ordNo column; without one the listing comes in whatever order
  // the database yields.
  const QString order = columns.contains(QStringLiteral("ordno")) ? QStringLiteral(" ORDER BY ordNo") : QString();
  for (const store::Row& r : db_.query(QStringLiteral("SELECT %1 FROM %2%3").arg(names.join(QLatin1Char(',')), store::quoteIdentifier(t.name), order))) {
    QStringList record;
    for (int i = 0; i < r.size(); ++i) record << shown(r[i]);
    t.records.push_back(record);
  }
  return t;
}

// Lists the different values of a column among the records that meet all conditions in above. For
// column L of table T, narrowed by d = 10, it runs SELECT L FROM T WHERE d = ? GROUP BY L with 10
// bound. NULL is left out, an empty text is kept.
QStringList HardwareHandbook::distinct(const HandbookTable& table, const HandbookField& field, const std::vector<const HandbookCriterion*>& above) const {
  QStringList where;
  QVariantList params;
  for (const HandbookCriterion* c : above) {
    where << store::quoteIdentifier(c->field.name) + QStringLiteral(" = ?");
    params << bound(*c);
  }
  const QString column = store::quoteIdentifier(field.name);
  const QString sql = QStringLiteral("SELECT %1 FROM %2%3 GROUP BY %1")
                          .arg(column, store::quoteIdentifier(table.name), where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
  QStringList out;
  for (const store::Row& r : db_.query(sql, params)) {
    if (!r[0].isNull()) out << shown(r[0]);
  }
  return out;
}

// Works in two passes. The first gathers the conditions and fetches the matching record; the
// second walks the criteria top down, fills the results and renews the choices below chosen.
// Criteria at or above chosen keep their choices, so another value can still be picked there.
void HardwareHandbook::choose(HandbookTable& table, int chosen) const {
  int firstLocating = -1;
  std::vector<const HandbookCriterion*> criteria;
  for (int i = 0; i < int(table.criteria.size()); ++i) {
    const HandbookCriterion& c = table.criteria[size_t(i)];
    if (c.field.result) continue;
    if (firstLocating < 0) firstLocating = i;
    // With d = 10 and L = 40 set in that order, a change of d looks up by d alone, a change of L
    // by both.
    if (!c.value.isEmpty()) criteria.push_back(&c);
    // Choosing the first value starts the look-up again from it alone.
    if (chosen == firstLocating) break;
  }
  // Reached when the first value was cleared or no value is set at all; the table then stays
  // unchanged.
  if (criteria.empty()) return;
  QStringList where, results;
  QVariantList params;
  for (const HandbookCriterion* c : criteria) {
    where << store::quoteIdentifier(c->field.name) + QStringLiteral(" = ?");
    params << bound(*c);
  }
  for (const HandbookCriterion& c : table.criteria) {
    if (c.field.result) results << store::quoteIdentifier(c.field.name);
  }
  std::optional<store::Row> match;
  // A table without result fields has nothing to fetch, but its choices are still narrowed below.
  if (!results.isEmpty()) {
    match = db_.queryOne(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid LIMIT 1")
                             .arg(results.join(QLatin1Char(',')), store::quoteIdentifier(table.name), where.join(QStringLiteral(" AND "))),
                         params);
  }
  // Counts result fields in the order the SELECT listed them, so it is the column index in match.
  int result = 0;
  std::vector<const HandbookCriterion*> above;
  for (int i = 0; i < int(table.criteria.size()); ++i) {
    HandbookCriterion& c = table.criteria[size_t(i)];
    if (c.field.result) {
      c.value = match ? shown((*match)[result]) : QString();
      ++result;
      continue;
    }
    if (i > chosen) {
      c.choices = distinct(table, c.field, above);
      // Clearing comes before the value can join above; a value no longer offered would otherwise
      // leave the fields below without choices.
      if (!c.choices.contains(c.value)) c.value.clear();
    }
    if (!c.value.isEmpty()) above.push_back(&c);
  }
}

}  // namespace ostrel::library
