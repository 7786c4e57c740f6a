#pragma once
// A project file made from the shipped template 公路工程概预算2007 in a fresh program folder, with
// the program's standards and settings databases of that folder, and a document slot open on the
// project. Units get the rates and rate parameters of the shipped fee-rate file on request.

#include "shell/appstate.h"
#include "support/programdoc.h"
#include "base/keys.h"
#include "store/database.h"
#include "support/testhome.h"

#include <QFile>
#include <QString>
#include <QVariantList>

#include <stdexcept>

namespace ostrel::test {

class RatesFixture {
 public:
  RatesFixture() {
    const QString path = home_.file(QStringLiteral("我的工程文件/费率测试.qzgl"));
    QFile::remove(path);
    if (!QFile::copy(home_.file(QStringLiteral("模板文件/公路工程概预算2007.qzgl")), path)) {
      throw std::runtime_error("cannot copy the template");
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    project = open(path, Keys::current().project);
    standards = open(home_.file(QStringLiteral("定额文件/st.stk")), QString());
    settings = open(home_.file(QStringLiteral("glzj.sys")), QString());
    AppState& app = AppState::instance();
    previousStandards_ = app.xtdb;
    previousSettings_ = app.setdb;
    app.xtdb = standards;
    app.setdb = settings;
    doc.gcdb = project;
    doc.dekmc = QStringLiteral("公路工程预算定额2007");
    doc.dqsy = 2;
  }
  ~RatesFixture() {
    AppState::instance().xtdb = previousStandards_;
    AppState::instance().setdb = previousSettings_;
  }
  RatesFixture(const RatesFixture&) = delete;
  RatesFixture& operator=(const RatesFixture&) = delete;

  // Inserts one row: "table(col1, col2, ...)" with the values in that order.
  static void insert(const store::Database& db, const QString& tableAndColumns, const QVariantList& values) {
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    db.execute(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(tableAndColumns, marks.join(u',')), values);
  }

  // Gives unit `unit` the fee classes, rates and rate parameters of the shipped fee-rate file
  // 公路工程概预算2007.qzfl (derived from the standard's default parameters).
  void addRates(int unit) const {
    const store::Database file = store::Database::open(home_.file(QStringLiteral("费用文件/公路工程概预算2007.qzfl")),
                                                       Keys::current().project, store::OpenMode::ReadOnly);
    for (const QString& table : {QStringLiteral("fl"), QStringLiteral("flset")}) {
      for (const store::Row& row : file.query(QStringLiteral("SELECT * FROM %1 WHERE sy = 2 ORDER BY id").arg(table))) {
        QStringList columns;
        QVariantList values;
        for (int i = 0; i < row.size(); ++i) {
          const QString column = row.columns()[i];
          if (column == QLatin1String("id")) continue;
          columns << store::quoteIdentifier(column);
          values << (column == QLatin1String("sy") ? QVariant(unit) : row[i]);
        }
        insert(project, QStringLiteral("%1 (%2)").arg(table, columns.join(u',')), values);
      }
    }
  }

  // The id of a rate parameter of a unit, by name.
  qint64 parameter(int unit, const QString& name) const {
    return project.scalar(QStringLiteral("SELECT id FROM flset WHERE sy = ? AND Name = ?"), {unit, name}).toLongLong();
  }

  QString file(const QString& relative) const { return home_.file(relative); }

  store::Database project;
  store::Database standards;  // the program folder's copy: tests may add rows
  store::Database settings;
  DocSlot doc = documentOfTheProgram();

 private:
  static store::Database open(const QString& path, const QString& key) {
    store::Database db = store::Database::open(path, key, store::OpenMode::ReadWrite);
    db.executeScript(QStringLiteral("PRAGMA synchronous = OFF;"));  // scratch copies
    return db;
  }

  TestHome home_;
  store::Database previousStandards_;
  store::Database previousSettings_;
};

}  // namespace ostrel::test
