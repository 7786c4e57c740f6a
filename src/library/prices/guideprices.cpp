/*
 * Looks up published material prices, either by querying a guide-price file here or by building
 * the address of a site's result page for the same search. Both ways take a GuideQuery, whose kind
 * selects which of its fields count. The local search collects conditions and their values side by
 * side and runs them on one shared SELECT; the card of a single price is read by the id that a
 * result row carries. Name searches are shortened the same way on both paths.
 */
#include "library/prices/guideprices.h"

#include "store/numbers/values.h"

#include <QFileInfo>
#include <QUrlQuery>

namespace ostrel::library {

namespace {

// The inner join leaves out a price whose cid has no Factory row. find reads these columns by
// position, so their order and its value(0) to value(7) change together.
const QString kSelect = QStringLiteral(
    "SELECT jgk.id, jgk.cjid, jgk.mc, jgk.xhgg, jgk.je, jgk.dw, jgk.Name, Factory.Name "
    "FROM jgk INNER JOIN Factory ON jgk.cid = Factory.id");

QString like(const QString& text) { return store::likeFromJet(QLatin1Char('*') + text + QLatin1Char('*')); }

// A null price stays an empty text and does not turn into a number.
QString numberOrEmpty(const QVariant& v) { return v.isNull() ? QString() : numberText(val(v)); }

}  // namespace

bool isLargeGuideFile(qint64 size, bool sizeKnown) { return !sizeKnown || size > 1000 * 1024; }

bool usesGuidePages(const QString& path, const QString& site) {
  if (site.trimmed().isEmpty()) return false;
  const QFileInfo info(path);
  // A path that is no existing file counts as size unknown, hence as large, so the answer is
  // false.
  return !isLargeGuideFile(info.size(), info.isFile());
}

QString reducedGuideName(const QString& name) {
  if (name.contains(QStringLiteral("水泥"))) return QStringLiteral("水泥");
  // "镀锌钢管" is searched as "镀锌钢", which also finds the names that only begin alike.
  return name.size() > 3 ? name.left(3) : name;
}

QUrl guidePageUrl(const QString& site, const QString& file, const GuideQuery& query) {
  // The value opens with the page name: file "a" with codes "1" and "2" gives "a.asp|1,2" under
  // the key cjid.
  QString key, value = file + QStringLiteral(".asp|");
  switch (query.kind) {
    case 0:
      key = QStringLiteral("cjid");
      value += query.text.isEmpty() ? query.codes.join(QLatin1Char(',')) : query.text;
      break;
    case 1:
      key = QStringLiteral("mc");
      // Both bars are written even when size and maker are empty, so the parts keep their
      // positions: "a.asp|水泥||".
      value += reducedGuideName(query.text) + QLatin1Char('|') + query.gg + QLatin1Char('|') + query.maker;
      break;
    case 2:
      key = QStringLiteral("cid");
      value += query.text;
      break;
    case 3:
      key = QStringLiteral("pid");
      value += query.text;
      break;
    case 4:
      key = QStringLiteral("name");
      value += query.text;
      break;
    default:
      key = QStringLiteral("mc");
      value += query.text;
      break;
  }
  QString base = site.trimmed();
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  QUrl url(base + QStringLiteral("/gdcl/gdjglist.asp"));
  QUrlQuery q;
  // Encoded before it enters the query, so an & or = within a search text stays part of the value.
  q.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
  url.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
  return url;
}

GuidePriceFile GuidePriceFile::open(const QString& path) {
  GuidePriceFile f;
  f.db_ = store::Database::open(path, QString(), store::OpenMode::ReadOnly);
  return f;
}

std::vector<GuideCategory> GuidePriceFile::categories() const {
  std::vector<GuideCategory> out;
  if (!db_.hasTable(QStringLiteral("cjsyb"))) return out;
  store::Statement st = db_.prepare(QStringLiteral("SELECT mc, tn FROM cjsyb ORDER BY rowid"));
  while (st.next()) {
    const int level = st.value(1).toInt();
    // toInt gives 0 for a null or non-numeric level, so such rows drop out here as well.
    if (level < 1 || level > 5) continue;
    out.push_back({st.value(0).toString(), level});
  }
  return out;
}

QStringList GuidePriceFile::makers() const {
  QStringList names;
  store::Statement st = db_.prepare(QStringLiteral("SELECT Name FROM Factory ORDER BY rowid"));
  while (st.next()) names << st.value(0).toString();
  return names;
}

std::vector<GuidePriceRow> GuidePriceFile::find(const GuideQuery& query) const {
  QStringList conditions;
  QVariantList params;
  switch (query.kind) {
    case 0: {
      QStringList marks;
      for (const QString& code : query.codes) {
        // Empty codes get no mark: "A", "" and "B" give IN (?,?) with two values. With no code
        // left the search ends without a query.
        if (code.isEmpty()) continue;
        marks << QStringLiteral("?");
        params << code;
      }
      if (marks.isEmpty()) return {};
      conditions << QStringLiteral("jgk.cjid IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
      break;
    }
    case 1: {
      // Trimmed before it is shortened, so leading blanks do not use up the three characters.
      const QString name = reducedGuideName(query.text.trimmed());
      if (!name.isEmpty()) {
        conditions << QStringLiteral("jgk.mc LIKE ? ESCAPE '\\'");
        params << like(name);
      }
      if (!query.gg.trimmed().isEmpty()) {
        conditions << QStringLiteral("jgk.xhgg LIKE ? ESCAPE '\\'");
        params << like(query.gg.trimmed());
      }
      if (!query.maker.trimmed().isEmpty()) {
        conditions << QStringLiteral("Factory.Name LIKE ? ESCAPE '\\'");
        params << like(query.maker.trimmed());
      }
      // Without a condition the SELECT would list the whole file.
      if (conditions.isEmpty()) return {};
      break;
    }
    case 2:
      conditions << QStringLiteral("jgk.Name = ?");
      params << query.text;
      break;
    case 3:
    case 4:
      // Both category kinds search the same column here; only the web address tells them apart.
      conditions << QStringLiteral("jgk.pid = ?");
      params << query.text.toLongLong();
      break;
    default:
      // No condition is added, which makes kind 5 list the whole file.
      break;
  }
  QString sql = kSelect;
  if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  sql += QStringLiteral(" ORDER BY jgk.id");
  std::vector<GuidePriceRow> rows;
  store::Statement st = db_.prepare(sql);
  st.bindAll(params);
  while (st.next()) {
    rows.push_back({st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString(),
                    numberOrEmpty(st.value(4)), st.value(5).toString(), st.value(6).toString(), st.value(7).toString()});
  }
  return rows;
}

GuidePriceDetail GuidePriceFile::detail(qint64 id) const {
  GuidePriceDetail d;
  const auto row = db_.queryOne(QStringLiteral(
      "SELECT jgk.cjid, jgk.mc, jgk.xhgg, jgk.je, jgk.dw, jgk.Name, Factory.Name, Factory.Person, Factory.Phone, "
      "Factory.Address, Factory.Code, jgk.note, jgk.date FROM jgk INNER JOIN Factory ON jgk.cid = Factory.id WHERE jgk.id = ?"),
                                {id});
  if (!row) return d;
  const auto t = [&row](int i) { return (*row)[i].toString(); };
  // Filled by position: the SELECT, these indexes and the field order of GuidePriceDetail must
  // agree.
  d = {t(0), t(1), t(2), numberOrEmpty((*row)[3]), t(4), t(5), t(6), t(7), t(8), t(9), t(10), t(11), t(12)};
  return d;
}

}  // namespace ostrel::library
