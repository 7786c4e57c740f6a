/*
 * Picks concrete quotas from the document's library that suit a concrete row and folds a chosen
 * one into that row. An id range from the library's system values gives the candidates, and their
 * names alone decide which stay. The merge first measures the row's concrete, turns it into the
 * coefficient of a combination expression, then lets combine and saveCombination rebuild the row's
 * lines before it rewrites the quota number and name. The two material lookups are separate and
 * only read.
 */
#include "content/combination/relatedquotas.h"

#include "content/combination/combination.h"
#include "content/lineprices.h"
#include "library/filter.h"
#include "library/materials/materialtables.h"
#include "library/quotalibrary.h"
#include "store/numbers/values.h"

#include <QRegularExpression>

#include <algorithm>

namespace ostrel::content {

namespace {

// Kind 1 skips the mixing test, so mixer and merge have no effect on it. For the other kinds a
// ticked mixer demands 搅拌机 even when merge is set; with both off the name must hold 搅拌站, and with
// merge alone the mixing method is left open.
bool fits(const QString& name, const RelatedFilter& f) {
  const auto has = [&name](const char* text) { return name.contains(QString::fromUtf8(text)); };
  const bool underwater = has("水下") || has("防水");
  if (f.kind == 0 && (!has("现场搅拌混凝土") || underwater)) return false;
  if (f.kind == 1 && !has("商品")) return false;
  if (f.kind == 2 && (has("商品") || !underwater)) return false;
  if (!f.grade.isEmpty() && !name.contains(f.grade)) return false;
  if (f.kind != 1) {
    if (f.mixer && !has("搅拌机")) return false;
    if (!f.mixer && !f.merge && !has("搅拌站")) return false;
  }
  return true;
}

QString ratioText(double value) {
  QString text = numberText(value);
  if (text.startsWith(QLatin1Char('.'))) text.prepend(QLatin1Char('0'));
  return text;
}

}  // namespace

std::vector<RelatedQuota> relatedQuotas(const DocSlot& doc, const RelatedFilter& filter) {
  std::vector<RelatedQuota> out;
  if (!doc.dedb.isOpen()) return out;
  const library::QuotaLibrary lib(doc.dedb);
  if (lib.realTable(QStringLiteral("xtb")).isEmpty()) return out;
  QString range = lib.systemValues().concreteRange;
  // The caption is cut off before the dash is looked for, so a dash inside it does no harm:
  // "C-x|120-180" gives 120 and 180, and BETWEEN includes both ends.
  if (const qsizetype bar = range.indexOf(QLatin1Char('|')); bar >= 0) range = range.mid(bar + 1);
  const qsizetype dash = range.indexOf(QLatin1Char('-'));
  if (range.isEmpty() || dash < 0) return out;
  const qint64 first = qint64(val(range.left(dash)));
  const qint64 last = qint64(val(range.mid(dash + 1)));
  const QString table = lib.realTable(doc.detable);
  if (table.isEmpty()) return out;
  const QString sql = QStringLiteral("SELECT deh, mc, dw FROM %1 WHERE id BETWEEN ? AND ? ORDER BY id").arg(store::quoteIdentifier(table));
  for (const store::Row& r : lib.db().query(sql, {first, last})) {
    const RelatedQuota q{r[0].toString(), r[1].toString(), r[2].toString()};
    if (fits(q.mc, filter)) out.push_back(q);
  }
  return out;
}

ConcreteContent concreteContent(const DocSlot& doc, qint64 rowId) {
  const struct {
    const char* condition;
    ConcreteContent::Marker marker;
  } lookups[] = {{"cjid LIKE '含量%'", ConcreteContent::ByCode},
                 {"mc LIKE '含量%'", ConcreteContent::ByName},
                 {"dedj = 0 AND mc LIKE '混凝土%'", ConcreteContent::Unpriced}};
  // The first condition that matches a line decides, even when its consumption sums to 0, so a row
  // with several kinds of marker is not counted twice. total() answers 0 rather than null when no
  // line has a consumption.
  for (const auto& l : lookups) {
    const auto r = doc.gcdb.queryOne(
        QStringLiteral("SELECT count(*), total(shl) FROM hlb WHERE id = ? AND ") + QString::fromUtf8(l.condition), {rowId});
    if (r && (*r)[0].toInt() > 0) return {val((*r)[1]), l.marker};
  }
  return {};
}

// A factor of 0 is taken as 1 to avoid dividing by zero. Bill quantity 20, content 5 and both
// factors 10 give "(20*0.5)/10".
QString relatedFormula(double billQuantity, double content, double rowUnitFactor, double quotaUnitFactor) {
  const double uf = rowUnitFactor == 0 ? 1 : rowUnitFactor;
  return QLatin1Char('(') + numberText(billQuantity) + QLatin1Char('*') + ratioText(content / uf) + QStringLiteral(")/") +
         numberText(quotaUnitFactor == 0 ? 1 : quotaUnitFactor);
}

QString mergeRelated(DocSlot& doc, qint64 rowId, const RelatedQuota& chosen, double uf) {
  const store::Database& gc = doc.gcdb;
  const auto row = gc.queryOne(QStringLiteral("SELECT deh, mc FROM tjb WHERE id = ?"), {rowId});
  if (!row) return QString();
  const QString current = (*row)[0].toString();
  // Must be read before saveCombination replaces the lines it is summed from. With content 10.15
  // and uf 10, merging 4-1-3 into a row 2-1-5 gives the expression "2-1-5+4-1-3*1.015".
  const ConcreteContent content = concreteContent(doc, rowId);
  const QString expression = current + QLatin1Char('+') + chosen.deh + QLatin1Char('*') + ratioText(content.content / (uf == 0 ? 1 : uf));
  Combination combination = combine(doc, expression, current);
  if (content.content != 0) {
    // Lines come ordered by category and the loop stops at its first hit, so one mix is changed at
    // most; its amounts per quota stay as combined, only the total differs.
    for (CombinedLine& l : combination.lines) {
      if (l.cjlb != 4) continue;
      l.total = content.content;  // the mix keeps the row's own concrete
      break;
    }
  }
  // Encloses saveCombination, so that the new lines, the expression in deh and the removal of the
  // markers are committed together.
  store::Transaction tx(gc);
  saveCombination(doc, rowId, current, combination);
  gc.execute(QStringLiteral("UPDATE tjb SET deh = ?, mc = ? WHERE id = ?"),
             {expression, (*row)[1].toString().trimmed() + QStringLiteral(" ^") + chosen.mc, rowId});
  if (content.marker == ConcreteContent::ByCode) gc.execute(QStringLiteral("DELETE FROM hlb WHERE id = ? AND cjid LIKE '含量%'"), {rowId});
  if (content.marker == ConcreteContent::ByName) gc.execute(QStringLiteral("DELETE FROM hlb WHERE id = ? AND mc LIKE '含量%'"), {rowId});
  rowFilled(doc, gc.scalar(QStringLiteral("SELECT bg FROM tjb WHERE id = ?"), {rowId}).toInt() == 10 ? 10 : 1, rowId);
  tx.commit();
  return expression;
}

std::optional<RowMaterial> rowMainMaterial(const DocSlot& doc, qint64 rowId) {
  // The comparison in ORDER BY yields 1 for category 5, so such a line wins over a category 2 line
  // with a lower stid. A null price counts as no price.
  const auto line = doc.gcdb.queryOne(QStringLiteral(
      "SELECT cjid, mc FROM hlb WHERE id = ? AND (cjlb = 5 OR (cjlb = 2 AND coalesce(dedj, 0) = 0)) ORDER BY cjlb = 5 DESC, stid LIMIT 1"),
      {rowId});
  if (!line) return std::nullopt;
  return RowMaterial{(*line)[0].toString(), (*line)[1].toString()};
}

QStringList relatedMaterials(const DocSlot& doc, const QString& name) {
  // Both ASCII and full-width brackets end the stem: "水泥(32.5)" is searched as "水泥". A name that
  // starts with a bracket leaves an empty stem and therefore no offers.
  static const QRegularExpression end(QStringLiteral("[\\s(（\\[【]"));
  const QString stem = name.trimmed().section(end, 0, 0);
  QStringList items;
  const library::QuotaLibrary lib(doc.dedb);
  if (stem.isEmpty() || !doc.dedb.isOpen() || lib.realTable(doc.cjtable).isEmpty()) return items;
  std::vector<library::Material> found =
      library::MaterialTable(lib, doc.cjtable).list(library::Filter::all().like(QStringLiteral("mc"), QLatin1Char('*') + stem + QLatin1Char('*')));
  // Shorter codes go first, so that numeric codes sort by value: "99" comes before "100", which
  // plain text order would reverse.
  std::sort(found.begin(), found.end(), [](const library::Material& a, const library::Material& b) {
    return a.cjid.size() != b.cjid.size() ? a.cjid.size() < b.cjid.size() : a.cjid < b.cjid;
  });
  for (const library::Material& m : found) items << m.cjid + QLatin1Char('\\') + m.mc + QLatin1Char('\\') + m.dw;
  return items;
}

}  // namespace ostrel::content
