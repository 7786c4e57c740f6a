/*
 * Lists the resources of a unit with summed quantities and descriptions and stores the list in
 * rcj. In rcj(), quantities() adds up the lines and breaks composites down, describe() fills in
 * names, prices and attributes, and store() replaces the unit's rows and adds unknown codes to the
 * price list cjb; then composites are priced and the summary's stale mark is cleared. listrcj()
 * reads the stored rows back by category, and setAttribute() changes one column of a code across
 * the tables that hold it. Hash lookups go through key(), so codes differing in case are one.
 */
#include "calc/summary/rcj.h"

#include "calc/prices/marketprice.h"
#include "calc/rates/feeratesvehicletax.h"
#include "calc/staleness.h"
#include "calc/summary/summarylines.h"
#include "calc/variables/variablesload.h"
#include "document/projectoption.h"
#include "library/materials/materialtables.h"
#include "store/numbers/values.h"

#include <QHash>

namespace ostrel::calc {

namespace {

QString key(const QString& code) { return code.toLower(); }

// Flags are written as -1 and 0; any nonzero number counts as set, and so does the word true in
// any case.
bool truth(const QVariant& v) { return val(v) != 0 || v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

// A summary row being built.
struct Line {
  QString cjid;
  double shl = 0;
  QString mc, xhgg, dw;
  double dedj = 0, scdj = 0;
  int cjlb = 0;
  bool sc = false;
  double xs = 1;
  bool zc = false, zd = false;
  QString zcf, cd, yq, cj, note;
};

// The project's price list, by code without case.
QHash<QString, store::Row> priceList(const store::Database& db) {
  // A row's fields are read by position in describe(), so the order of the SELECT counts; of codes
  // differing only in case the last read stays.
  QHash<QString, store::Row> rows;
  for (store::Row& r : db.query(QStringLiteral(
           "SELECT cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc, xs, zc, zd, zcf, cd, yq, cj, note FROM cjb"))) {
    rows.insert(key(r[0].toString()), std::move(r));
  }
  return rows;
}

void copyIdentity(Line& line, const QVariant& mc, const QVariant& xhgg, const QVariant& dw, const QVariant& dedj,
                  const QVariant& scdj, const QVariant& cjlb, const QVariant& sc) {
  line.mc = mc.toString();
  line.xhgg = xhgg.toString();
  line.dw = dw.toString();
  line.dedj = val(dedj);
  line.scdj = val(scdj);
  line.cjlb = int(val(cjlb));
  line.sc = truth(sc);
}

// The summed quantities in the order their codes were first met: direct lines (a composite adds its
// components of cjphb, one level deep) and mix lines at their own quantity.
std::vector<Line> quantities(const store::Database& db, const std::vector<SummaryLines::Sum>& sums) {
  // With M made of 0.3 A and 1.2 B, a direct 10 of M gives M 10, A 3 and B 12; a mix quantity of 2
  // for A then makes A 5.
  QHash<QString, std::vector<std::pair<QString, double>>> parts;
  {
    store::Statement st = db.prepare(QStringLiteral("SELECT phid, cjid, sl FROM cjphb WHERE phid IS NOT NULL AND cjid IS NOT NULL"));
    while (st.next()) parts[key(st.value(0).toString())].push_back({st.value(1).toString(), val(st.value(2))});
  }
  std::vector<Line> lines;
  QHash<QString, size_t> at;
  const auto add = [&](const QString& code, double q) {
    auto it = at.constFind(key(code));
    if (it == at.constEnd()) {
      it = at.insert(key(code), lines.size());
      lines.push_back(Line{code});
    }
    lines[*it].shl += q;
  };
  // A component that is a composite itself (a mix in a machine) is listed, not broken down.
  const auto expand = [&](const QString& code, double q) {
    add(code, q);
    const auto found = parts.constFind(key(code));
    if (found == parts.constEnd()) return;
    for (const auto& [component, sl] : *found) add(component, q * sl);
  };
  for (const SummaryLines::Sum& sum : sums) {
    if (sum.hasDirect) expand(sum.code, sum.direct);
    // A mix quantity is added without breaking the code down, even if cjphb holds components for
    // it.
    if (sum.hasMix) add(sum.code, sum.mix);
  }
  return lines;
}

// Names, units and prices from a line of the code, else the price list, else the library's
// resource table; the attributes from the price list.
void describe(const DocSlot& doc, std::vector<Line>& lines, const QHash<QString, store::Row>& prices) {
  const store::Database& db = doc.gcdb;
  store::Statement fromLines = db.prepare(QStringLiteral("SELECT mc, xhgg, dw, dedj, scdj, cjlb, sc FROM hlb WHERE cjid = ? LIMIT 1"));
  std::optional<library::MaterialTable> library;
  // The library is the last resort and is asked only when its database is open and holds the
  // project's table.
  if (doc.dedb.isOpen()) {
    const library::QuotaLibrary lib(doc.dedb);
    if (!lib.realTable(doc.cjtable).isEmpty()) library.emplace(lib, doc.cjtable);
  }
  for (Line& line : lines) {
    fromLines.reset();
    fromLines.bind(1, line.cjid);
    const auto listed = prices.constFind(key(line.cjid));
    if (fromLines.next()) {
      copyIdentity(line, fromLines.value(0), fromLines.value(1), fromLines.value(2), fromLines.value(3), fromLines.value(4),
                   fromLines.value(5), fromLines.value(6));
    } else if (listed != prices.constEnd()) {
      const store::Row& r = *listed;
      copyIdentity(line, r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
    } else if (library) {
      // A code found nowhere keeps empty names and zero prices, but its quantity is still listed.
      if (const std::optional<library::Material> m = library->find(line.cjid)) {
        copyIdentity(line, m->mc, m->xhgg, m->dw, m->dedj, m->scdj, m->cjlb, m->sc);
      }
    }
    // The price list is read even when a line gave the identity: its sc replaces the line's, and
    // the other attributes come from here alone.
    if (listed != prices.constEnd()) {
      const store::Row& r = *listed;
      line.sc = truth(r[7]);
      // A NULL coefficient counts as 1 and leaves the market price as it is.
      line.xs = r[8].isNull() ? 1 : val(r[8]);
      line.zc = truth(r[9]);
      line.zd = truth(r[10]);
      line.zcf = r[11].toString();
      line.cd = r[12].toString();
      line.yq = r[13].toString();
      line.cj = r[14].toString();
      line.note = r[15].toString();
    }
  }
  fromLines.reset();
}

// Sixteen values in the order of kColumns; the two have to change together, with the parameters in
// store().
QVariantList values(const Line& l) {
  return {l.cjid, l.mc, l.xhgg, l.dw, l.dedj, l.scdj, l.cjlb, l.sc ? -1 : 0, l.xs, l.zc ? -1 : 0, l.zd ? -1 : 0,
          l.zcf, l.cd, l.yq, l.cj, l.note};
}

const QString kColumns = QStringLiteral("cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc, xs, zc, zd, zcf, cd, yq, cj, note");

void store(const store::Database& db, int unit, const std::vector<Line>& lines, const QHash<QString, store::Row>& prices) {
  // The unit's old list goes first, so codes no longer used vanish with it.
  db.execute(QStringLiteral("DELETE FROM rcj WHERE lb = ?"), {unit});
  store::Statement summary = db.prepare(QStringLiteral("INSERT INTO rcj (lb, shl, ") + kColumns +
                                        QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  store::Statement priced = db.prepare(QStringLiteral("INSERT INTO cjb (") + kColumns +
                                       QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  for (const Line& l : lines) {
    summary.bindAll(QVariantList{unit, l.shl} + values(l));
    summary.execute();
    summary.reset();
    // Known codes keep their price row untouched; since quantities() lists a code once, none is
    // inserted twice.
    if (!prices.contains(key(l.cjid))) {
      priced.bindAll(values(l));
      priced.execute();
      priced.reset();
    }
  }
}

struct Category {
  const char* text;
  const char* condition;
  const char* value;  // bound to the condition's parameter, if any
};

// The category tree's node texts and the summary rows they list.
const Category kCategories[] = {
    {"主要材料", "zc <> 0", nullptr},
    {"补充材料", "instr(cjid, '-') > 0", nullptr},
    {"甲供材", "zcf = ?", "甲供材"},
    {"评标指定材料", "zcf = ?", "评标材料"},
    {"暂定材料", "zcf = ?", "暂定材料"},
    {"人工", "cjlb = 1", nullptr},
    {"材料", "cjlb = 2", nullptr},
    {"半成品", "cjlb = 4", nullptr},
    {"机械", "cjlb = 3", nullptr},
    {"主材", "cjlb = 5", nullptr},
    {"设备", "cjlb = 6", nullptr},
};

}  // namespace

void rcj(DocSlot& doc, int unit, int kind, const Progress& progress) {
  const store::Database& db = doc.gcdb;
  const auto step = [&progress](int value) {
    if (progress) progress(value, 4);
  };
  // Replaced rows, new prices and repriced composites are committed together.
  store::Transaction tx(db);
  // The vehicle-tax standard of the price box goes into the machines before they are summed.
  if (const QString standard = doc.settings.xlmc[3]; !standard.isEmpty()) setccs(doc, standard);
  step(1);
  // Kind 0 sums the whole unit, any other kind the marked lines alone.
  std::vector<Line> lines =
      quantities(db, kind == 0 ? SummaryLines::ofUnit(doc, unit) : SummaryLines::ofMarkedLines(db, unit));
  step(2);
  const QHash<QString, store::Row> prices = priceList(db);
  describe(doc, lines, prices);
  step(3);
  store(db, unit, lines, prices);
  if (!doc.xtcs[kManualComposites]) {
    QSet<QString> composites;
    // Reads the rows store() has just put in, so it has to follow it: the composites in this
    // unit's new list are the ones handed on for pricing.
    for (const store::Row& r : db.query(QStringLiteral("SELECT DISTINCT phid FROM cjphb WHERE phid IN (SELECT cjid FROM rcj WHERE lb = ?)"),
                                        {unit})) {
      composites.insert(key(r[0].toString()));
    }
    // The figures that read a composite whose price moved are stale.
    QStringList moved;
    for (const PriceChange& c : priceComposites(db, composites)) {
      if (c.moved) moved << c.cjid;
    }
    markPriceUsers(doc, moved);
  }
  step(4);
  jsrcjhj(doc, unit);
  tx.commit();
  // Cleared after the commit, so a failure on the way leaves the summary marked stale.
  clearStale(doc, unit, Derived::Summary);
  step(0);
}

void readSummaryAhead(DocSlot& doc, int unit) {
  try {
    SummaryLines::readAhead(doc, unit);
  } catch (const store::StoreError&) {
    // The summary reads its lines itself when listed, and tells its failure.
  }
}

void markUnitResources(const store::Database& db, int unit) {
  store::Transaction tx(db);
  // Codes with a line in this unit get -1 and those with lines in other units alone get 0; a price
  // row no line uses keeps its flag.
  db.execute(QStringLiteral("UPDATE cjb SET sc = CASE WHEN EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid AND hlb.lb = ?) THEN -1 ELSE 0 END "
                            "WHERE EXISTS (SELECT 1 FROM hlb WHERE hlb.cjid = cjb.cjid)"),
             {unit});
  // Copies the flags just set, so it has to run second; summary rows of other units stay as they
  // are.
  db.execute(QStringLiteral("UPDATE rcj SET sc = (SELECT c.sc FROM cjb c WHERE c.cjid = rcj.cjid) "
                            "WHERE lb = ? AND EXISTS (SELECT 1 FROM cjb c WHERE c.cjid = rcj.cjid)"),
             {unit});
  tx.commit();
}

// Gives quantities by lower-case code, composites broken down as in the summary, and stores
// nothing.
QHash<QString, double> sheetQuantities(const store::Database& db, int unit, int sheet) {
  QHash<QString, double> byCode;
  for (const Line& line : quantities(db, SummaryLines::ofSheet(db, unit, sheet))) byCode.insert(key(line.cjid), line.shl);
  return byCode;
}

std::vector<SummaryLine> listrcj(const DocSlot& doc, int unit, const QString& category) {
  // An empty or unknown category matches no node, leaves the condition empty and lists the whole
  // unit.
  QString condition;
  QVariantList params{unit};
  for (const Category& c : kCategories) {
    if (category != QString::fromUtf8(c.text)) continue;
    condition = QStringLiteral(" AND ") + QString::fromUtf8(c.condition);
    if (c.value) params << QString::fromUtf8(c.value);
  }
  std::vector<SummaryLine> result;
  // With dedj 10, scdj 12, xs 1.5 and shl 4 the computed columns give 40 at quota price, 72 at
  // market price, a difference of 8 a unit and 32 in all. Rows with sc set (-1) sort before the
  // others.
  store::Statement st = doc.gcdb.prepare(
      QStringLiteral("SELECT sc, cjid, mc, xhgg, dw, shl, dedj, scdj, xs, dedj * shl, scdj * shl * xs, scdj * xs - dedj, "
                     "(scdj * xs - dedj) * shl, zc, zcf, cd, yq, cj, note, cjlb, "
                     "EXISTS (SELECT 1 FROM 材料计算 m WHERE m.cjid = rcj.cjid) FROM rcj WHERE lb = ?") +
      condition + QStringLiteral(" ORDER BY sc, cjlb, cjid"));
  st.bindAll(params);
  while (st.next()) {
    SummaryLine l;
    l.sc = truth(st.value(0));
    l.cjid = st.value(1).toString();
    l.mc = st.value(2).toString();
    l.xhgg = st.value(3).toString();
    l.dw = st.value(4).toString();
    l.shl = val(st.value(5));
    l.dedj = val(st.value(6));
    l.scdj = val(st.value(7));
    l.xs = val(st.value(8));
    l.quotaAmount = val(st.value(9));
    l.marketAmount = val(st.value(10));
    l.difference = val(st.value(11));
    l.differenceAmount = val(st.value(12));
    l.zc = truth(st.value(13));
    l.zcf = st.value(14).toString();
    l.cd = st.value(15).toString();
    l.yq = st.value(16).toString();
    l.cj = st.value(17).toString();
    l.note = st.value(18).toString();
    l.cjlb = int(val(st.value(19)));
    l.calculated = truth(st.value(20));
    result.push_back(std::move(l));
  }
  return result;
}

bool setAttribute(DocSlot& doc, const QString& code, const QString& column, const QString& value) {
  // Column names go into the SQL text and cannot be bound, so just the names listed here, and xs,
  // are accepted; any other answers false before anything is written.
  static const QStringList kTexts = {QStringLiteral("mc"), QStringLiteral("xhgg"), QStringLiteral("zcf"), QStringLiteral("cd"),
                                     QStringLiteral("yq"), QStringLiteral("cj"), QStringLiteral("note")};
  static const QStringList kFlags = {QStringLiteral("sc"), QStringLiteral("zc")};
  QVariant stored;
  if (kFlags.contains(column)) {
    stored = truth(value) ? -1 : 0;
  } else if (column == QLatin1String("xs")) {
    if (!isNumeric(value)) return false;
    stored = val(value);
  } else if (kTexts.contains(column)) {
    stored = value;
  } else {
    return false;
  }
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  QStringList tables{QStringLiteral("rcj"), QStringLiteral("cjb")};
  // describe() takes name and specification from hlb before the price list, so an unchanged line
  // would bring the old text back at the next listing.
  if (column == QLatin1String("mc") || column == QLatin1String("xhgg")) tables << QStringLiteral("hlb");
  for (const QString& table : tables) {
    // No unit in the condition: the code changes in every unit's rows.
    db.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE cjid = ?").arg(table, column), {stored, code});
  }
  // 甲供材 qualifies, 暂定材料 does not; a qualifying value also goes into the note of the code's lines.
  const bool supplied = column == QLatin1String("zcf") && value.contains(QStringLiteral("供材"));
  if (supplied) db.execute(QStringLiteral("UPDATE hlb SET note = ? WHERE cjid = ?"), {value, code});
  // A coefficient or lines supplied by the owner cost the code's lines otherwise; the flags move
  // the summary's totals (main materials, owner-supplied), which the fee tables read.
  if (supplied || column == QLatin1String("xs")) markPriceUsers(doc, {code});
  if (kFlags.contains(column) || column == QLatin1String("zcf")) {
    markEveryUnitStale(doc, Derived::Summary);
    markEveryUnitStale(doc, Derived::FeeTables);
  }
  tx.commit();
  return true;
}

}  // namespace ostrel::calc
