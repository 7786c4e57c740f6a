#pragma once
// A small project file for calculation tests and benchmarks: the tables the engine reads and
// writes, made with the project file's definitions, in a temporary folder, and a document slot
// that has it open.

#include "shell/appstate.h"
#include "store/database.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace ostrel::test {

inline QString projectTablesSql() {
  QStringList fee;
  for (int i = 1; i <= 60; ++i) fee << QStringLiteral("  f%1 REAL DEFAULT 0").arg(i);
  return QStringLiteral(R"(
CREATE TABLE tjb (
  id INTEGER PRIMARY KEY, sy INTEGER DEFAULT 0, bg INTEGER DEFAULT 0, sybh INTEGER DEFAULT 0,
  syid INTEGER DEFAULT 0, lbid INTEGER DEFAULT 0, lb TEXT COLLATE NOCASE, deh TEXT COLLATE NOCASE,
  debh TEXT COLLATE NOCASE, deid INTEGER DEFAULT 0, tz TEXT, mc TEXT, xhgg TEXT, dw TEXT,
  gcl REAL DEFAULT 0, gcl1 REAL DEFAULT 1, jsgs TEXT, dj REAL DEFAULT 0, hj REAL DEFAULT 0, fy TEXT,
  tj INTEGER DEFAULT 0, zs INTEGER DEFAULT 0, st INTEGER DEFAULT 0, fs INTEGER DEFAULT 0,
  gf INTEGER DEFAULT 0, zc REAL DEFAULT 0, rgf REAL DEFAULT 0, clf REAL DEFAULT 0, jxf REAL DEFAULT 0,
  scrgf REAL DEFAULT 0, scclf REAL DEFAULT 0, scjxf REAL DEFAULT 0, glf REAL DEFAULT 0,
  zcf REAL DEFAULT 0, sbf REAL DEFAULT 0, djsg REAL DEFAULT 0, yjsg REAL DEFAULT 0,
  yjsgf REAL DEFAULT 0, gysg REAL DEFAULT 0, fssg REAL DEFAULT 0, yhsg REAL DEFAULT 0,
  scgr REAL DEFAULT 0, aqwm REAL DEFAULT 0, sgfz REAL DEFAULT 0, qtzjf REAL DEFAULT 0,
  lsss REAL DEFAULT 0, jbfy REAL DEFAULT 0, spyf REAL DEFAULT 0, tqlf REAL DEFAULT 0,
  qlpt REAL DEFAULT 0, gdzy REAL DEFAULT 0, scglf REAL DEFAULT 0, scjf REAL DEFAULT 0,
  cwf REAL DEFAULT 0, sj REAL DEFAULT 0, jjf REAL DEFAULT 0, ylbs REAL DEFAULT 0,
  sybs REAL DEFAULT 0, ylbsf REAL DEFAULT 0, zfgjj REAL DEFAULT 0, gsbs REAL DEFAULT 0,
  jszb REAL DEFAULT 0, lr REAL DEFAULT 0, jahj REAL DEFAULT 0, jadj REAL DEFAULT 0,
%1,
  js TEXT, bl TEXT COLLATE NOCASE, zj TEXT COLLATE NOCASE, zjid INTEGER DEFAULT 0,
  id1 INTEGER DEFAULT 0, fxid INTEGER DEFAULT 0, xs REAL DEFAULT 0, qdid INTEGER DEFAULT 0,
  nr TEXT, xmtz TEXT, note TEXT, WBS TEXT COLLATE NOCASE, Parent TEXT,
  strMe TEXT COLLATE NOCASE, intMe TEXT
);
CREATE INDEX tjb_sheet ON tjb (sy, bg, syid);
CREATE INDEX tjb_sybh ON tjb (sybh);
CREATE TABLE hlb (
  stid INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER DEFAULT 0, lb INTEGER DEFAULT 0,
  cjid TEXT COLLATE NOCASE, mc TEXT, xhgg TEXT, dw TEXT, dedj REAL DEFAULT 0, scdj REAL DEFAULT 0,
  shl REAL DEFAULT 0, xs REAL DEFAULT 1, gcl REAL DEFAULT 0, cjlb INTEGER DEFAULT 0,
  sc INTEGER DEFAULT 0, note TEXT, id1 INTEGER DEFAULT 0
);
CREATE INDEX hlb_id ON hlb (id);
CREATE TABLE zjb (
  fy TEXT, "row" INTEGER DEFAULT 0, dh TEXT, mc TEXT, gs TEXT, fl REAL DEFAULT NULL,
  je REAL DEFAULT 0, mc1 TEXT COLLATE NOCASE, dh1 INTEGER DEFAULT 0, note TEXT,
  sc INTEGER DEFAULT 0, st INTEGER DEFAULT 0, st1 INTEGER DEFAULT 0, gs1 TEXT, fl1 REAL DEFAULT 0,
  flxx TEXT
);
CREATE INDEX zjb_fy ON zjb (fy, "row");
CREATE TABLE fl (
  sy INTEGER DEFAULT 0, id INTEGER PRIMARY KEY AUTOINCREMENT, Code INTEGER DEFAULT 0, mc TEXT,
  djsg REAL DEFAULT 0, yjsg REAL DEFAULT 0, yjsgf REAL DEFAULT 0, gysg REAL DEFAULT 0,
  fssg REAL DEFAULT 0, yhsg REAL DEFAULT 0, scgr REAL DEFAULT 0, aqwm REAL DEFAULT 0,
  sgfz REAL DEFAULT 0, lsss REAL DEFAULT 0, jbfy REAL DEFAULT 0, spyf REAL DEFAULT 0,
  tqlf REAL DEFAULT 0, qlpt REAL DEFAULT 0, gdzy REAL DEFAULT 0, scglf REAL DEFAULT 0,
  cwf REAL DEFAULT 0, glf REAL DEFAULT 0, sj REAL DEFAULT 0, ylbs REAL DEFAULT 0,
  sybs REAL DEFAULT 0, ylbsf REAL DEFAULT 0, zfgjj REAL DEFAULT 0, gsbs REAL DEFAULT 0,
  jszb REAL DEFAULT 0, lr REAL DEFAULT 0
);
CREATE TABLE gcxx (
  sy INTEGER DEFAULT 0, syid TEXT COLLATE NOCASE, id INTEGER DEFAULT 0, bl TEXT COLLATE NOCASE,
  mc TEXT, nr TEXT
);
CREATE TABLE xtbl (syid TEXT, bl TEXT COLLATE NOCASE, mc TEXT, je REAL DEFAULT 0);
)").arg(fee.join(QStringLiteral(",\n")));
}

class ProjectFixture {
  QTemporaryDir dir_;  // first, so that the database closes before the folder goes

 public:
  explicit ProjectFixture(int unit = 2) {
    if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
    doc.gcdb = store::Database::open(dir_.filePath(QStringLiteral("fixture.qzgl")), QStringLiteral("fixture-key"),
                                     store::OpenMode::Create);
    doc.gcdb.executeScript(projectTablesSql());
    doc.dqsy = unit;
    doc.xsfmt = QStringLiteral("0.00");
  }

  QString folder() const { return dir_.path(); }

  // Inserts an estimate row; unit and sheet default to the document's unit and sheet 1.
  qint64 row(QVariantMap values) {
    if (!values.contains(QStringLiteral("id"))) values[QStringLiteral("id")] = ++lastId_;
    lastId_ = std::max(lastId_, values[QStringLiteral("id")].toLongLong());
    if (!values.contains(QStringLiteral("sy"))) values[QStringLiteral("sy")] = doc.dqsy;
    if (!values.contains(QStringLiteral("bg"))) values[QStringLiteral("bg")] = 1;
    if (!values.contains(QStringLiteral("syid"))) values[QStringLiteral("syid")] = ++order_;
    insert(QStringLiteral("tjb"), values);
    return values[QStringLiteral("id")].toLongLong();
  }

  // One resource line: price × shl × xs at quota (dedj) and market (scdj) prices.
  void resource(qint64 id, int cjlb, double dedj, double scdj, double shl, double xs = 1, const QString& note = {}) {
    QVariantMap v{{QStringLiteral("id"), id},     {QStringLiteral("lb"), doc.dqsy}, {QStringLiteral("cjlb"), cjlb},
                  {QStringLiteral("dedj"), dedj}, {QStringLiteral("scdj"), scdj},   {QStringLiteral("shl"), shl},
                  {QStringLiteral("xs"), xs}};
    if (!note.isEmpty()) v[QStringLiteral("note")] = note;
    insert(QStringLiteral("hlb"), v);
  }

  // One fee-program line of fee file fy (the unit for sheet 1, unit + 900 for sheet 10); lines are
  // evaluated in the order they are added. An empty rate stands for none (NULL).
  void feeLine(int fy, int line, const QString& gs, const QString& mc1, std::optional<double> rate = std::nullopt) {
    QVariantMap v{{QStringLiteral("fy"), QString::number(fy)}, {QStringLiteral("row"), line},
                  {QStringLiteral("gs"), gs.isNull() ? QVariant() : QVariant(gs)}, {QStringLiteral("mc1"), mc1},
                  {QStringLiteral("dh1"), ++feeOrder_}};
    if (rate) v[QStringLiteral("fl")] = *rate;
    insert(QStringLiteral("zjb"), v);
  }

  // A row of the rate table: the rates of one fee class of a unit.
  void rates(int unit, int code, const QVariantMap& rates) {
    QVariantMap v = rates;
    v[QStringLiteral("sy")] = unit;
    v[QStringLiteral("Code")] = code;
    insert(QStringLiteral("fl"), v);
  }

  void info(int unit, const QString& bl, const QString& nr) {
    insert(QStringLiteral("gcxx"), {{QStringLiteral("sy"), unit}, {QStringLiteral("bl"), bl}, {QStringLiteral("nr"), nr}});
  }

  QVariant value(qint64 id, const QString& column) const {
    return doc.gcdb.scalar(QStringLiteral("select ") + store::quoteIdentifier(column) + QStringLiteral(" from tjb where id=?"), {id});
  }
  double number(qint64 id, const QString& column) const { return value(id, column).toDouble(); }
  QString infoText(int unit, const QString& bl) const {
    return doc.gcdb.scalar(QStringLiteral("select nr from gcxx where sy=? and bl=?"), {unit, bl}).toString();
  }
  void set(qint64 id, const QString& column, const QVariant& v) {
    doc.gcdb.execute(QStringLiteral("update tjb set ") + store::quoteIdentifier(column) + QStringLiteral("=? where id=?"), {v, id});
  }

  void insert(const QString& table, const QVariantMap& values) {
    QStringList columns, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
      columns << store::quoteIdentifier(it.key());
      marks << QStringLiteral("?");
      params << it.value();
    }
    doc.gcdb.execute(QStringLiteral("insert into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
                         QStringLiteral(") values (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                     params);
  }

  DocSlot doc;

 private:
  qint64 lastId_ = 0;
  int order_ = 0;
  int feeOrder_ = 0;
};

}  // namespace ostrel::test
