/*
 * Changes the quotas of a library together with the rows that hang on them, so that numbers,
 * consumption, texts and resources stay in step. Merging, importing, storing costs and renumbering
 * all build a list of column and value pairs, which is cut down to the columns deb really has
 * before it becomes SQL. The seven costs and fees travel as an array whose positions follow one
 * fixed column list. Work of several statements runs in a transaction that ends with commit.
 * Refusals come back as texts for the user, and an empty text means there is no objection.
 */
#include "library/quotas/quotamaintenance.h"

#include "library/materials/materialtables.h"
#include "library/quotas/quotaexpression.h"
#include "store/numbers/values.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ostrel::library {

namespace {

using Values = std::vector<std::pair<QString, QVariant>>;

// The order is binding: costValues pairs these names by position with the array costsOf builds,
// and mergeQuotas lays out its factors the same way. Moving a name here alone would store a cost
// in the wrong column.
const QStringList& numberColumns() {
  static const QStringList columns = {QStringLiteral("dergf"), QStringLiteral("declf"), QStringLiteral("dejxf"), QStringLiteral("ylglf"),
                                      QStringLiteral("elglf"), QStringLiteral("slglf"), QStringLiteral("sl1glf")};
  return columns;
}

// The values the table has columns for, as "a = ?, b = ?" or "(a, b) VALUES (?, ?)".
QStringList presentColumns(const QuotaLibrary& lib, const Values& values, QVariantList& params) {
  const QStringList real = lib.columns(QStringLiteral("deb"));
  QStringList names;
  for (const auto& [column, value] : values) {
    // A column the table lacks drops out together with its value, so names and params keep the
    // same length and order and each "?" meets its own value.
    if (!real.contains(column, Qt::CaseInsensitive)) continue;
    names << column;
    params << value;
  }
  return names;
}

void insertQuota(const QuotaLibrary& lib, const Values& values) {
  QVariantList params;
  const QStringList names = presentColumns(lib, values, params);
  QStringList marks;
  for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
  lib.db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(lib.table(QStringLiteral("deb")), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                   params);
}

void updateQuota(const QuotaLibrary& lib, const QString& deh, const Values& values) {
  QVariantList params;
  QStringList names = presentColumns(lib, values, params);
  for (QString& n : names) n += QStringLiteral(" = ?");
  // The number is bound last because the "?" of WHERE follows those of SET.
  params << deh;
  lib.db().execute(QStringLiteral("UPDATE %1 SET %2 WHERE deh = ? COLLATE NOCASE").arg(lib.table(QStringLiteral("deb")), names.join(QLatin1Char(','))),
                   params);
}

// The seven costs and fees of a quota, in the order of numberColumns().
std::array<double, 7> costsOf(const Quota& q) { return {q.dergf, q.declf, q.dejxf, q.ylglf, q.elglf, q.slglf, q.sl1glf}; }

Values costValues(const std::array<double, 7>& costs) {
  Values values;
  for (size_t i = 0; i < costs.size(); ++i) values.emplace_back(numberColumns().at(qsizetype(i)), costs[i]);
  return values;
}

// Ignores case as the NOCASE comparisons in the SQL do, so codes match alike in memory and in the
// tables.
bool sameCode(const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) == 0; }

}  // namespace

QString addSupplementaryQuota(const QuotaLibrary& lib, const QString& chapterSyid) {
  store::Transaction tx(lib.db());
  QuotaTable quotas(lib);
  const QString deh = quotas.nextSupplementaryNumber();
  // The new number depends on the rows already stored, so reading it and inserting the quota share
  // one transaction.
  quotas.insert(deh, chapterSyid);
  tx.commit();
  return deh;
}

QString quotaDeletionRefusal(const QString& deh, MaintenanceMode mode) {
  // The letter is tested without regard to case, so "bc-001" passes as "BC-001" does. Only user
  // mode is restricted. deleteQuota does not ask this itself, so callers have to do so first.
  if (mode == MaintenanceMode::User && !deh.startsWith(QLatin1Char('B'), Qt::CaseInsensitive)) {
    return QStringLiteral("警告！该记录为系统记录,不能删除");
  }
  return {};
}

void deleteQuota(const QuotaLibrary& lib, const QString& deh) {
  store::Transaction tx(lib.db());
  // The quota is read before anything is deleted because hsxx is keyed by its id, not its number,
  // and the id can no longer be looked up once the deb row is gone.
  const std::optional<Quota> quota = QuotaTable(lib).find(deh);
  if (const QString notes = lib.realTable(QStringLiteral("dePAG")); !notes.isEmpty()) {
    lib.db().execute(QStringLiteral("DELETE FROM %1 WHERE deh = ? COLLATE NOCASE").arg(store::quoteIdentifier(notes)), {deh});
  }
  if (const QString info = lib.realTable(QStringLiteral("hsxx")); quota && !info.isEmpty()) {
    lib.db().execute(QStringLiteral("DELETE FROM %1 WHERE zmid = ?").arg(store::quoteIdentifier(info)), {quota->id});
  }
  // remove also clears the consumption lines and opens a transaction of its own inside this one.
  QuotaTable(lib).remove(deh);
  tx.commit();
}

bool isQuotaNumberColumn(const QString& column) { return numberColumns().contains(column, Qt::CaseInsensitive); }

QString editQuota(const QuotaLibrary& lib, const QString& deh, const QString& column, const QString& text) {
  QuotaTable quotas(lib);
  if (isQuotaNumberColumn(column)) {
    // Blank text skips the check and is stored as 0; other text must be numeric once trimmed, or
    // nothing is written.
    if (!text.trimmed().isEmpty() && !isNumeric(text.trimmed())) return notANumberMessage(text);
    quotas.update(deh, column, val(text));
    return {};
  }
  if (column.compare(QLatin1String("deh"), Qt::CaseInsensitive) != 0) {
    quotas.update(deh, column, text);
    return {};
  }
  const QString number = text.trimmed();
  if (number.isEmpty()) return QStringLiteral("定额编号不能为空,没有保存");
  // A change of case only, such as "bc-001" to "BC-001", has to be handled before the duplicate
  // test, which would find the quota itself. The other tables need no update, since they match the
  // number without regard to case.
  if (sameCode(number, deh)) {
    quotas.update(deh, column, number);
    return {};
  }
  if (quotas.contains(number)) return QStringLiteral("定额编号[%1]已经存在,没有保存").arg(number);
  store::Transaction tx(lib.db());
  const std::optional<Quota> quota = quotas.find(deh);
  Values values = {{QStringLiteral("deh"), number}};
  // nrid follows the number only when it was empty or equal to the old number. One that points
  // elsewhere is kept, so the quota does not lose what it refers to.
  if (quota && (quota->nrid.isEmpty() || sameCode(quota->nrid, deh))) values.emplace_back(QStringLiteral("nrid"), number);
  updateQuota(lib, deh, values);
  // Consumption and texts are keyed by number and must move with it. hsxx is keyed by the quota's
  // id, which does not change here.
  lib.db().execute(QStringLiteral("UPDATE %1 SET deh = ? WHERE deh = ? COLLATE NOCASE").arg(lib.table(QStringLiteral("decjb"))), {number, deh});
  if (const QString notes = lib.realTable(QStringLiteral("dePAG")); !notes.isEmpty()) {
    lib.db().execute(QStringLiteral("UPDATE %1 SET deh = ? WHERE deh = ? COLLATE NOCASE").arg(store::quoteIdentifier(notes)), {number, deh});
  }
  tx.commit();
  return {};
}

void setQuotaResource(const QuotaLibrary& lib, const QString& deh, int mode, const QString& replaced, const PickedMaterial& picked,
                      std::optional<double> quantity) {
  store::Transaction tx(lib.db());
  MaterialTable materials(lib);
  // The resource goes in first because consumption is listed through an inner join with the
  // material table, where a line without its resource would not appear. A resource already present
  // keeps its own name and prices.
  if (!materials.contains(picked.cjid)) {
    Material m;
    m.cjid = picked.cjid;
    m.mc = picked.mc;
    m.xhgg = picked.xhgg;
    m.dw = picked.dw;
    m.dedj = picked.dedj;
    m.scdj = picked.scdj;
    m.cjlb = picked.cjlb;
    m.xs = 1;
    materials.insert(m);
  }
  ConsumptionTable consumption(lib);
  // When the picked code is the replaced one, the line stays; removing it would lose its
  // consumption if no quantity is given.
  if (mode == 2 && !replaced.isEmpty() && !sameCode(replaced, picked.cjid)) consumption.remove(deh, replaced);
  const QString decjb = lib.table(QStringLiteral("decjb"));
  const bool present = lib.db()
                           .queryOne(QStringLiteral("SELECT 1 FROM %1 WHERE deh = ? COLLATE NOCASE AND cjid = ? COLLATE NOCASE").arg(decjb),
                                     {deh, picked.cjid})
                           .has_value();
  if (!present) {
    // Without a quantity the new line gets a null sl, which ConsumptionTable::set could not store
    // because it takes a double. An existing line without a given quantity is left untouched.
    lib.db().execute(QStringLiteral("INSERT INTO %1 (deh, cjid, sl) VALUES (?, ?, ?)").arg(decjb),
                     {deh, picked.cjid, quantity ? QVariant(*quantity) : QVariant()});
  } else if (quantity) {
    consumption.setQuantity(deh, picked.cjid, *quantity);
  }
  tx.commit();
}

QuotaCosts computeQuotaCosts(const std::vector<ConsumptionLine>& lines) {
  QuotaCosts costs;
  for (const ConsumptionLine& l : lines) {
    if (l.cjid.isEmpty()) continue;
    double* sum = l.cjlb == 1 ? &costs.dergf : (l.cjlb == 2 || l.cjlb == 4) ? &costs.declf : l.cjlb == 3 ? &costs.dejxf : nullptr;
    // Rounding after each addition can differ from rounding the total. Three lines of 1.11 × 0.3 =
    // 0.333 run 0.33, 0.66, 0.99, while their unrounded sum 0.999 would give 1.00. The order of
    // the lines can therefore matter.
    if (sum) *sum = roundHalfAway(*sum + l.dedj * l.sl, 2);
  }
  return costs;
}

void storeQuotaCosts(const QuotaLibrary& lib, const QString& deh, const QuotaCosts& costs) {
  updateQuota(lib, deh, {{QStringLiteral("dergf"), costs.dergf}, {QStringLiteral("declf"), costs.declf}, {QStringLiteral("dejxf"), costs.dejxf}});
}

bool mergeQuotas(const QuotaLibrary& lib, const QString& expression, const QString& target, const QString& chapterSyid) {
  const QuotaTable quotas(lib);
  const ConsumptionTable consumption(lib);
  std::array<double, 7> costs{};
  std::vector<std::pair<QString, double>> lines;  // code and consumption, in order of first appearance
  std::vector<int> categories;
  bool any = false;
  for (const QuotaTerm& t : quotaTerms(expression)) {
    const std::optional<Quota> q = quotas.find(t.deh);
    // A term whose number is unknown is skipped and the others still count; the merge fails only
    // when no term is found.
    if (!q) continue;
    any = true;
    const std::array<double, 7> own = costsOf(*q);
    // Positions match costsOf. For "1-1-1*1.2+1-1-2*a1.1b0.9" the first term multiplies all seven
    // by 1.2; the second takes labour × 1.1, material × 0.9 and the rest × 1.
    const std::array<double, 7> factors = {t.j * t.a, t.j * t.b, t.j * t.c, t.j, t.j, t.j, t.j};
    for (size_t i = 0; i < costs.size(); ++i) costs[i] += own[i] * factors[i];
    for (const ConsumptionLine& l : consumption.lines(q->deh, QStringLiteral("cjb"))) {
      const double amount = l.sl * termFactor(t, l.cjlb);
      // A code met again adds to its first entry and keeps that entry's spelling and category. A
      // material with sl 2 at factor 1.2 and sl 3 at 0.9 ends as 2.4 + 2.7 = 5.1.
      auto at = std::find_if(lines.begin(), lines.end(), [&](const auto& x) { return sameCode(x.first, l.cjid); });
      if (at == lines.end()) {
        lines.emplace_back(l.cjid, amount);
        categories.push_back(l.cjlb);
      } else {
        at->second += amount;
      }
    }
  }
  if (!any) return false;

  store::Transaction tx(lib.db());
  Values values = costValues(costs);
  values.emplace_back(QStringLiteral("sybh"), chapterSyid);
  if (quotas.contains(target)) {
    // The target may itself be a term of the expression: its old lines were already summed above,
    // so they can be deleted here.
    lib.db().execute(QStringLiteral("DELETE FROM %1 WHERE deh = ? COLLATE NOCASE").arg(lib.table(QStringLiteral("decjb"))), {target});
    updateQuota(lib, target, values);
  } else {
    values.emplace_back(QStringLiteral("deh"), target);
    values.emplace_back(QStringLiteral("nrid"), target);
    insertQuota(lib, values);
  }
  // By category, each category in the order its codes first appeared.
  std::vector<size_t> order(lines.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted so that lines and categories stay parallel. The sort must be stable to keep
  // first appearance within a category: categories 2, 1, 2 give the order 1, 0, 2.
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return categories[x] < categories[y]; });
  const QString decjb = lib.table(QStringLiteral("decjb"));
  for (size_t i : order) {
    lib.db().execute(QStringLiteral("INSERT INTO %1 (deh, cjid, sl) VALUES (?, ?, ?)").arg(decjb), {target, lines[i].first, lines[i].second});
  }
  tx.commit();
  return true;
}

QuotaImportResult importSupplementaryQuotas(const QuotaLibrary& lib, const QuotaLibrary& other, const QString& chapterSyid) {
  QuotaImportResult result;
  const QString theirs = other.systemValues().quotaChapter;
  // With no supplementary chapter there, both counts stay 0, which quotaImportMessage reports as
  // an import that was not possible.
  if (theirs.isEmpty()) return result;
  const std::vector<Quota> offered = QuotaTable(other).list(Filter::all().equal(QStringLiteral("sybh"), theirs));
  result.offered = int(offered.size());
  const QString theirLines = other.table(QStringLiteral("decjb"));
  const QString ourLines = lib.table(QStringLiteral("decjb"));
  store::Transaction tx(lib.db());
  const QuotaTable quotas(lib);
  MaterialTable materials(lib);
  const MaterialTable theirMaterials(other);
  for (const Quota& q : offered) {
    // A number this library already has is left wholly as it is, its consumption included.
    if (quotas.contains(q.deh)) continue;
    Values values = costValues(costsOf(q));
    values.insert(values.begin(), {{QStringLiteral("deh"), q.deh}, {QStringLiteral("mc"), q.mc}, {QStringLiteral("dw"), q.dw}});
    values.emplace_back(QStringLiteral("sybh"), chapterSyid);
    values.emplace_back(QStringLiteral("nrid"), q.deh);
    insertQuota(lib, values);
    ++result.added;
    // The lines are read straight from the table, without a join to the materials, so a line whose
    // resource the other library lacks is copied too. Passing r[1] on unconverted keeps an empty
    // consumption empty.
    for (const store::Row& r : other.db().query(QStringLiteral("SELECT cjid, sl FROM %1 WHERE deh = ? COLLATE NOCASE ORDER BY rowid").arg(theirLines), {q.deh})) {
      const QString cjid = r[0].toString();
      lib.db().execute(QStringLiteral("INSERT INTO %1 (deh, cjid, sl) VALUES (?, ?, ?)").arg(ourLines), {q.deh, cjid, r[1]});
      if (materials.contains(cjid)) continue;
      if (const std::optional<Material> m = theirMaterials.find(cjid)) materials.insert(*m);
    }
  }
  tx.commit();
  return result;
}

// The order of the tests separates the outcomes: 5 offered and 2 added reports 2, 5 offered and 0
// added says all exist already, and 0 offered says the import was not possible.
QString quotaImportMessage(const QuotaImportResult& result) {
  if (result.added > 0) return QStringLiteral("导入定额成功！共计导入[%1]项子目").arg(result.added);
  if (result.offered > 0) return QStringLiteral("所选定额库的%1项补充定额本库都已存在,没有导入定额").arg(result.offered);
  return QStringLiteral("无法导入可能定额格式不对");
}

}  // namespace ostrel::library
