#include "calc/estimate/projectfee.h"

#include "calc/expression/expressionparser.h"
#include "calc/operation.h"
#include "document/projectoption.h"
#include "document/roworder.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <climits>
#include <vector>

namespace ostrel::calc {

namespace {

// The sub-items of the unit's estimate (sheet 1), as a subquery with one parameter (the unit).
const char* const kUnitSubItems = "SELECT id FROM tjb WHERE sy=? AND bg=1 AND lb='子目'";

// An adjustment name with its four amounts (labour, material, machinery, management) and base.
struct NameSums {
  QString name;
  std::array<double, 4> amounts{};
  double base = 0;
  double total() const { return amounts[0] + amounts[1] + amounts[2] + amounts[3]; }
};

std::vector<NameSums> sumsByName(const store::Database& db, const QString& where, const QVariantList& params) {
  std::vector<NameSums> out;
  for (const store::Row& r : db.query(QStringLiteral("SELECT mc, sum(hj*xs*rgxs/10000), sum(hj*xs*clxs/10000), sum(hj*xs*jxxs/10000), "
                                                     "sum(hj*xs*glxs/10000), sum(hj) FROM gcf WHERE ") +
                                          where + QStringLiteral(" GROUP BY mc"),
                                      params)) {
    NameSums s;
    s.name = r[0].toString();
    for (int i = 0; i < 4; ++i) s.amounts[size_t(i)] = val(r[i + 1]);
    s.base = val(r[5]);
    out.push_back(s);
  }
  return out;
}

// The description of a sheet-end or measure row: name, the chapter when given, then
// "【base×percentage%=total】".
QString description(const NameSums& s, const QString& chapter) {
  const double total = s.total();
  const double percent = s.base != 0 ? total * 100 / s.base : 0;
  QString text = s.name;
  if (!chapter.isEmpty()) text += QStringLiteral(" 第") + chapter + QStringLiteral("章");
  return text + QStringLiteral(" 【") + formatNumber(s.base, QStringLiteral("0.00")) + QStringLiteral("×") +
         formatNumber(percent, QStringLiteral("0.000")) + QStringLiteral("%=") + formatNumber(total, QStringLiteral("0.00")) +
         QStringLiteral("】");
}

// Where a fee row goes: its sheet, parent, depth and position among the sheet's rows, and the
// chapter and group it copies.
struct Place {
  int bg = 1;
  qint64 sybh = 0;
  int lbid = 3;
  qint64 syid = 0;
  QVariant zj, id1;
};

class Writer {
 public:
  Writer(DocSlot& doc, int unit) : doc_(doc), db_(doc.gcdb), unit_(unit) {}

  // Numbers for n rows directly after position syid of the sheet, in turn.
  std::vector<qint64> roomAfter(int bg, qint64 syid, int n) const { return document::numbersAfter(db_, unit_, bg, syid, n); }

  // The number of a row put after the last row of the sheet.
  qint64 atEnd(int bg) const { return document::numbersAtEnd(db_, unit_, bg, 1).front(); }

  // One fee row named name. rounded (the bill form): the amounts in the amount format and the
  // adjustment name also as its text nr; otherwise the amounts as summed, the total to two
  // decimals and fyValue as its fee class. The market amounts are the same as the quota amounts.
  void write(const Place& p, const NameSums& s, const QString& name, bool rounded, const QVariant& fyValue) const {
    const qint64 id = db_.scalar(QStringLiteral("SELECT coalesce(max(id), 0) + 1 FROM tjb")).toLongLong();
    const int decimals = decimalsOf(doc_.xsfmt);
    std::array<double, 4> a = s.amounts;
    if (rounded) {
      for (double& x : a) x = roundHalfAway(x, decimals);
    }
    const double total = rounded ? roundHalfAway(s.total(), decimals) : roundHalfAway(s.total(), 2);
    db_.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, qdid, gcl, mc, nr, fy, rgf, clf, jxf, glf, scrgf, "
                               "scclf, scjxf, dj, hj, zj, id1) VALUES (?, ?, ?, ?, ?, ?, '费用', 4, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, unit_, p.bg, p.sybh, p.syid, p.lbid, name, rounded ? QVariant(s.name) : QVariant(), fyValue, a[0], a[1], a[2], a[3],
                 a[0], a[1], a[2], total, total, p.zj, p.id1});
  }

 private:
  DocSlot& doc_;
  const store::Database& db_;
  int unit_;
};

// The top row above a row of the unit (the row itself when it is one).
qint64 rootOf(const store::Database& db, qint64 id) {
  for (int guard = 0; guard < 64; ++guard) {
    const QVariant parent = db.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id=?"), {id});
    if (parent.isNull() || parent.toLongLong() == 0) return id;
    id = parent.toLongLong();
  }
  return id;
}

// The chapter number of a chapter key "j" + n; empty for any other key.
QString chapterNumber(const QString& key) {
  static const QRegularExpression form(QStringLiteral("^j0*(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
  const auto m = form.match(key);
  return m.hasMatch() ? m.captured(1) : QString();
}

// The passes of the sheet-end and measure forms: one over every item, or with option 23 one per
// chapter key of the unit's items (each as a condition on gcf.zj).
struct Pass {
  QString condition;
  QVariantList params;
  QString chapter;
};

std::vector<Pass> passes(const store::Database& db, bool byChapter, const QString& where, const QVariantList& params) {
  if (!byChapter) return {Pass{QString(), {}, QString()}};
  std::vector<std::pair<QString, int>> keys;
  for (const store::Row& r : db.query(QStringLiteral("SELECT DISTINCT zj FROM gcf WHERE ") + where, params)) {
    const QString key = r[0].toString();
    const QString n = chapterNumber(key);
    keys.emplace_back(key, n.isEmpty() ? INT_MAX : n.toInt());
  }
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  std::vector<Pass> out;
  for (const auto& [key, n] : keys) {
    if (key.isEmpty()) {
      out.push_back({QStringLiteral(" AND coalesce(zj,'')=''"), {}, QString()});
    } else {
      out.push_back({QStringLiteral(" AND zj=?"), {key}, chapterNumber(key)});
    }
  }
  return out;
}

}  // namespace

std::optional<double> adjustmentBase(const QString& js, double rgfhj, double clfhj, double jxfhj, double glfhj) {
  if (js.trimmed().isEmpty()) return std::nullopt;
  clsExpressionParser parser;
  parser.clsConstant();
  parser.AddConstant(QStringLiteral("rgfhj"), rgfhj);
  parser.AddConstant(QStringLiteral("clfhj"), clfhj);
  parser.AddConstant(QStringLiteral("jxfhj"), jxfhj);
  parser.AddConstant(QStringLiteral("glfhj"), glfhj);
  const double v = parser.ParseExpression(js);
  if (parser.lastErrorNumber() != clsExpressionParser::NoError) return std::nullopt;
  return v;
}

ItemAmounts lineAmounts(const store::Database& db, qint64 id, double q, bool marketPrice, double management) {
  std::array<double, 9> byCategory{};
  const QString price = marketPrice ? QStringLiteral("scdj") : QStringLiteral("dedj");
  for (const store::Row& r : db.query(QStringLiteral("SELECT cjlb, sum(%1*shl*xs) FROM hlb WHERE id=? AND coalesce(cjid,'') NOT LIKE 'gcftz%' "
                                                     "GROUP BY cjlb")
                                          .arg(price),
                                      {id})) {
    const int c = r[0].toInt();
    if (c >= 0 && c < int(byCategory.size())) byCategory[size_t(c)] = val(r[1]);
  }
  ItemAmounts a;
  a.labour = roundHalfAway(q * byCategory[1], 2);
  a.material = q * (byCategory[2] + byCategory[4]);
  a.machinery = q * byCategory[3];
  a.management = management;
  return a;
}

void refreshItems(const store::Database& db, qint64 id, const ItemAmounts& a, const std::optional<qint64>& group) {
  db.execute(QStringLiteral("UPDATE gcf SET rgfhj=?, clfhj=?, jxfhj=?, glfhj=? WHERE id=?"), {a.labour, a.material, a.machinery, a.management, id});
  for (const store::Row& r : db.query(QStringLiteral("SELECT stid, js FROM gcf WHERE id=?"), {id})) {
    const std::optional<double> base = adjustmentBase(r[1].toString(), a.labour, a.material, a.machinery, a.management);
    // An item without a base, or whose base cannot be evaluated, keeps its amount and its group.
    if (!base) continue;
    db.execute(QStringLiteral("UPDATE gcf SET hj=? WHERE stid=?"), {*base, r[0]});
    if (group) db.execute(QStringLiteral("UPDATE gcf SET id1=? WHERE stid=?"), {*group, r[0]});
  }
}

ProjectFeeRun jsgcftz(DocSlot& doc, bool marketPrice, const Progress& progress) {
  const store::Database& db = doc.gcdb;
  const int unit = doc.dqsy;
  const QString inUnit = QStringLiteral("id IN (%1)").arg(QString::fromUtf8(kUnitSubItems));
  ProjectFeeRun run;
  if (db.scalar(QStringLiteral("SELECT count(*) FROM gcf WHERE ") + inUnit, {unit}).toInt() == 0) {
    run.noItems = true;
    return run;
  }
  Operation op(doc);
  const bool bills =
      db.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy=? AND bg=1 AND lb='清单'"), {unit}).toInt() > 0;
  // Resource lines at market price without bill items, at quota price with them when "按市场价"
  // is off; otherwise the sheet's amounts.
  const bool fromLines = bills != marketPrice;

  // Base pass. The sheet's amounts still hold the pseudo lines of the previous run; they are taken
  // out, so that runs never stack.
  const int decimals = decimalsOf(doc.xsfmt);
  const auto subItems = db.query(QStringLiteral("SELECT id, gcl, scrgf*gcl, scclf*gcl, scjxf*gcl, glf, id1 FROM tjb WHERE sy=? AND bg=1 "
                                                "AND lb='子目' AND id IN (SELECT id FROM gcf) ORDER BY syid"),
                                 {unit});
  for (const store::Row& r : subItems) {
    const qint64 id = r[0].toLongLong();
    const double q = val(r[1]);
    const double management = roundHalfAway(val(r[5]), decimals);
    ItemAmounts a;
    if (fromLines) {
      a = lineAmounts(db, id, q, !bills, management);
    } else {
      std::array<double, 4> pseudo{};
      for (const store::Row& p : db.query(QStringLiteral("SELECT cjlb, sum(scdj*shl*xs) FROM hlb WHERE id=? AND cjid LIKE 'gcftz%' "
                                                         "GROUP BY cjlb"),
                                          {id})) {
        const int c = p[0].toInt();
        if (c >= 1 && c <= 3) pseudo[size_t(c)] = q * val(p[1]);
      }
      a.labour = roundHalfAway(val(r[2]) - pseudo[1], 2);
      a.material = roundHalfAway(val(r[3]) - pseudo[2], 2);
      a.machinery = roundHalfAway(val(r[4]) - pseudo[3], 2);
      a.management = management;
    }
    std::optional<qint64> group;
    if (!r[6].isNull() && r[6].toLongLong() != 0) group = r[6].toLongLong();
    refreshItems(db, id, a, group);
  }

  // What the previous run wrote into this unit goes: its pseudo lines and its fee rows.
  db.execute(QStringLiteral("DELETE FROM hlb WHERE cjid LIKE 'gcftz%' AND id IN (SELECT id FROM tjb WHERE sy=?)"), {unit});
  db.execute(QStringLiteral("DELETE FROM tjb WHERE sy=? AND lb='费用' AND qdid=4"), {unit});

  Writer writer(doc, unit);
  bool measureRows = false;
  if (doc.xtcs[kNoConversionMark]) {
    // Content form: pseudo lines per sub-item, per adjustment name and category.
    static const char* const kCodes[3] = {"gcftzrg", "gcftzcl", "gcftzjx"};
    for (const store::Row& r : subItems) {
      const qint64 id = r[0].toLongLong();
      double q = val(r[1]);
      if (q == 0) q = 1;
      const auto sums = sumsByName(db, QStringLiteral("id=? AND xs>0 AND hj<>0"), {id});
      for (size_t k = 0; k < sums.size(); ++k) {
        for (int c = 0; c < 3; ++c) {
          const double amount = sums[k].amounts[size_t(c)];
          if (amount == 0) continue;
          db.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, cjlb, xs) VALUES (?, ?, ?, ?, '元', 1, 1, ?, ?, 1)"),
                     {id, unit, QString::fromLatin1(kCodes[c]) + QString::number(k) + QLatin1Char(' '), sums[k].name, amount / q, c + 1});
        }
      }
    }
  } else if (bills) {
    // Bill form: below the last sub-item of each bill item, one row per adjustment name of the
    // sub-items of that bill item, each put directly below the sub-item, so the last name comes
    // first.
    for (const store::Row& g : db.query(QStringLiteral("SELECT DISTINCT sybh FROM tjb WHERE sy=? AND bg=1 AND lb='子目' AND id IN "
                                                       "(SELECT id FROM gcf WHERE lb='子目费用')"),
                                        {unit})) {
      const auto sums = sumsByName(db, QStringLiteral("lb='子目费用' AND xs>0 AND hj<>0 AND id IN (SELECT id FROM tjb WHERE +sy=? AND sybh=? AND lb='子目')"),
                                   {unit, g[0]});
      if (sums.empty()) continue;
      const auto last = db.queryOne(
          QStringLiteral("SELECT syid, lbid, zj, id1 FROM tjb WHERE +sy=? AND sybh=? AND lb='子目' ORDER BY syid DESC"), {unit, g[0]});
      Place p{1, g[0].toLongLong(), (*last)[1].toInt(), (*last)[0].toLongLong(), (*last)[2], (*last)[3]};
      const std::vector<qint64> numbers = writer.roomAfter(1, p.syid, int(sums.size()));
      auto number = numbers.begin();
      for (auto s = sums.rbegin(); s != sums.rend(); ++s) {
        p.syid = *number++;
        writer.write(p, *s, s->name, true, QVariant());
      }
    }
  } else {
    // Sheet-end form: at the end of the estimate part that holds the adjusted sub-items.
    const qint64 root = rootOf(db, subItems.front()[0].toLongLong());
    const auto lastRow = db.queryOne(QStringLiteral("SELECT zj, id1 FROM tjb WHERE sy=? AND bg=1 ORDER BY syid DESC"), {unit});
    const QString fy = db.scalar(QStringLiteral("SELECT fy FROM tjb WHERE id=?"), {root}).toString();
    const QString where = QStringLiteral("lb='子目费用' AND xs>0 AND hj<>0 AND ") + inUnit;
    for (const Pass& pass : passes(db, doc.xtcs[kWorksFeeByChapter], where, {unit})) {
      QVariantList params{unit};
      params += pass.params;
      for (const NameSums& s : sumsByName(db, where + pass.condition, params)) {
        Place p{1, root, 2, writer.atEnd(1), lastRow ? (*lastRow)[0] : QVariant(), lastRow ? (*lastRow)[1] : QVariant()};
        writer.write(p, s, description(s, pass.chapter), false, fy.isEmpty() ? QVariant() : QVariant(fy));
      }
    }
  }

  if (!doc.xtcs[kNoConversionMark]) {
    // Measure form: each measure beside the row of sheet 10 that its name begins like, else at the
    // end of sheet 10; a unit without a sheet 10 takes them at the end of its estimate.
    const QString where = QStringLiteral("lb='措施费用' AND xs>0 AND hj>0 AND ") + inUnit;
    const QString fy = bills ? QString() : db.scalar(QStringLiteral("SELECT fy FROM tjb WHERE id=?"), {rootOf(db, subItems.front()[0].toLongLong())}).toString();
    const QVariant sheet10Root = db.scalar(QStringLiteral("SELECT id FROM tjb WHERE sy=? AND bg=10 AND lbid=1 ORDER BY syid"), {unit});
    for (const Pass& pass : passes(db, doc.xtcs[kWorksFeeByChapter], where, {unit})) {
      QVariantList params{unit};
      params += pass.params;
      for (const NameSums& s : sumsByName(db, where + pass.condition, params)) {
        Place p;
        if (sheet10Root.isValid() && !sheet10Root.isNull()) {
          const QString key = s.name.contains(QStringLiteral("脚手架")) ? QStringLiteral("脚手架") : s.name.left(2);
          std::optional<store::Row> anchor;
          const auto rows = db.query(QStringLiteral("SELECT id, sybh, lbid, syid, zj, id1, mc FROM tjb WHERE sy=? AND bg=10 ORDER BY syid"), {unit});
          for (size_t i = 1; i < rows.size(); ++i) {
            if (rows[i][6].toString().startsWith(key, Qt::CaseInsensitive)) {
              anchor = rows[i];
              break;
            }
          }
          if (anchor) {
            p = Place{10, (*anchor)[1].toLongLong(), (*anchor)[2].toInt(), writer.roomAfter(10, (*anchor)[3].toLongLong(), 1).front(),
                      (*anchor)[4], (*anchor)[5]};
          } else {
            const store::Row& end = rows.back();
            p = Place{10, sheet10Root.toLongLong(), 2, writer.atEnd(10), end[4], end[5]};
          }
          measureRows = true;
        } else {
          p = Place{1, rootOf(db, subItems.front()[0].toLongLong()), 2, writer.atEnd(1), QVariant(), QVariant()};
        }
        writer.write(p, s, description(s, pass.chapter), false, fy.isEmpty() ? QVariant() : QVariant(fy));
      }
    }
  }

  markStale(doc, unit, measureRows ? Derived::MaterialSheet : Derived::Estimate);
  markStale(doc, unit, Derived::Summary);
  Operation::Commit how;
  how.progress = progress;
  run.result = op.commit(how).estimate;
  return run;
}

}  // namespace ostrel::calc
