#pragma once
// A small project file, standards database and settings database for the tests of variables and
// fee rates: the tables those procedures read, with the columns of the shipped schemas, and a
// document slot open on the project whose standards database is the program's.

#include "shell/appstate.h"
#include "store/database.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <stdexcept>

namespace ostrel::test {

inline const char* const kRatesProjectSchema = R"sql(
CREATE TABLE xtxx (mc TEXT COLLATE NOCASE, nr TEXT, UNIQUE (mc));
CREATE TABLE tjb (
  id INTEGER PRIMARY KEY, sy INTEGER DEFAULT 0, bg INTEGER DEFAULT 0, sybh INTEGER DEFAULT 0,
  syid INTEGER DEFAULT 0, lbid INTEGER DEFAULT 0, lb TEXT COLLATE NOCASE, debh TEXT COLLATE NOCASE,
  mc TEXT, gcl REAL DEFAULT 0, dj REAL DEFAULT 0, hj REAL DEFAULT 0, zs INTEGER DEFAULT 0,
  rgf REAL DEFAULT 0, clf REAL DEFAULT 0, jxf REAL DEFAULT 0, glf REAL DEFAULT 0, zcf REAL DEFAULT 0,
  sbf REAL DEFAULT 0, djsg REAL DEFAULT 0, lr REAL DEFAULT 0, js TEXT, bl TEXT COLLATE NOCASE,
  zj TEXT COLLATE NOCASE);
CREATE TABLE rcj (
  lb INTEGER DEFAULT 0, cjid TEXT COLLATE NOCASE, shl REAL DEFAULT 0, mc TEXT, xhgg TEXT, dw TEXT,
  dedj REAL DEFAULT 0, scdj REAL DEFAULT 0, cjlb INTEGER DEFAULT 0, sc INTEGER DEFAULT 0,
  xs REAL DEFAULT 1, zc INTEGER DEFAULT 0, zd INTEGER DEFAULT 0, zcf TEXT, cd TEXT, yq TEXT, cj TEXT,
  note TEXT, new INTEGER DEFAULT 0, UNIQUE (lb, cjid));
CREATE TABLE cjphb (phid TEXT COLLATE NOCASE, cjid TEXT COLLATE NOCASE, sl REAL DEFAULT 0);
CREATE TABLE fl (
  sy INTEGER DEFAULT 0, id INTEGER PRIMARY KEY AUTOINCREMENT, Code INTEGER DEFAULT 0, mc TEXT,
  djsg REAL DEFAULT 0, yjsg REAL DEFAULT 0, gdzy REAL DEFAULT 0, spyf REAL DEFAULT 0,
  jbfy REAL DEFAULT 0, ylbs REAL DEFAULT 0, lr REAL DEFAULT 0);
CREATE TABLE flset (
  sy INTEGER DEFAULT 0, id INTEGER PRIMARY KEY AUTOINCREMENT, TableNo INTEGER DEFAULT 0,
  "Row" INTEGER DEFAULT 0, Type INTEGER DEFAULT 0, Name TEXT, PValue TEXT, blz TEXT);
CREATE TABLE gcxx (sy INTEGER DEFAULT 0, syid TEXT COLLATE NOCASE, id INTEGER DEFAULT 0,
  bl TEXT COLLATE NOCASE, mc TEXT, nr TEXT);
CREATE TABLE xtbl (syid TEXT, bl TEXT COLLATE NOCASE, mc TEXT, je REAL DEFAULT 0);
)sql";

inline const char* const kRatesStandardsSchema = R"sql(
CREATE TABLE 费率代号 (Name TEXT, name1 TEXT, XM_ID INTEGER DEFAULT 0, UNIQUE (Name));
CREATE TABLE 费率值 (
  fid INTEGER DEFAULT 0, XM_ID INTEGER DEFAULT 0, name TEXT, PValue REAL DEFAULT 0,
  Value1 REAL DEFAULT 0, Value2 REAL DEFAULT 0, Value3 REAL DEFAULT 0, Value4 REAL DEFAULT 0,
  Value5 REAL DEFAULT 0, Value6 REAL DEFAULT 0, Value7 REAL DEFAULT 0, Value8 REAL DEFAULT 0,
  Value9 REAL DEFAULT 0, Value10 REAL DEFAULT 0, Value11 REAL DEFAULT 0, Value12 REAL DEFAULT 0,
  Value13 REAL DEFAULT 0);
CREATE TABLE 地区列表 (PValue INTEGER DEFAULT 0, lb INTEGER DEFAULT 0, Tip_YJ TEXT, Tip_DJ TEXT);
CREATE TABLE 车船税地区 (ResRFeeAName TEXT, ResRFeeAID INTEGER DEFAULT 0, IsUse INTEGER DEFAULT 0,
  IsSys INTEGER DEFAULT 0, UNIQUE (ResRFeeAID));
CREATE TABLE 车船税 (ResRFeeAID INTEGER DEFAULT 0, ResID TEXT, QuotaRoadTax REAL DEFAULT 0,
  UNIQUE (ResRFeeAID, ResID));
CREATE TABLE 建管费用 (fid INTEGER DEFAULT 0, "row" INTEGER DEFAULT 0, gs TEXT);
)sql";

inline const char* const kRatesSettingsSchema = R"sql(
CREATE TABLE dqmc (syid INTEGER DEFAULT 0, mc TEXT COLLATE NOCASE, lb INTEGER DEFAULT 0, Tip_YJ TEXT,
  ResRFeeAName TEXT, UNIQUE (mc));
)sql";

class RatesFixture {
 public:
  RatesFixture() {
    if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
    project = open(QStringLiteral("project.qzgl"), kRatesProjectSchema);
    standards = open(QStringLiteral("st.stk"), kRatesStandardsSchema);
    settings = open(QStringLiteral("glzj.sys"), kRatesSettingsSchema);
    previousStandards_ = AppState::instance().xtdb;
    AppState::instance().xtdb = standards;
    doc.gcdb = project;
    doc.dekmc = QStringLiteral("部颁2007");
    doc.dqsy = 2;
  }
  ~RatesFixture() { AppState::instance().xtdb = previousStandards_; }
  RatesFixture(const RatesFixture&) = delete;
  RatesFixture& operator=(const RatesFixture&) = delete;

  // Inserts one row: "table(col1, col2, ...)" with the values in that order.
  static void insert(const store::Database& db, const QString& tableAndColumns, const QVariantList& values) {
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(tableAndColumns, marks.join(u',')), values);
  }

  // A rate row of standard 1 with the same rate for every fee class but the ones given.
  void rateRow(int item, const QString& name, double threshold, double rate, const QVariantList& firstClasses = {}) const {
    QVariantList values{1, item, name, threshold};
    for (int c = 0; c < 13; ++c) values << (c < firstClasses.size() ? firstClasses[c] : QVariant(rate));
    insert(standards,
           QStringLiteral("费率值 (fid, XM_ID, name, PValue, Value1, Value2, Value3, Value4, Value5, Value6, Value7, "
                          "Value8, Value9, Value10, Value11, Value12, Value13)"),
           values);
  }

  QString path(const QString& name) const { return dir_.filePath(name); }

  store::Database project;
  store::Database standards;
  store::Database settings;
  DocSlot doc;

 private:
  store::Database open(const QString& name, const char* schema) {
    store::Database db = store::Database::open(dir_.filePath(name), QString(), store::OpenMode::Create);
    db.executeScript(QStringLiteral("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;"));  // scratch files
    db.executeScript(QString::fromUtf8(schema));
    return db;
  }

  QTemporaryDir dir_;
  store::Database previousStandards_;
};

}  // namespace ostrel::test
