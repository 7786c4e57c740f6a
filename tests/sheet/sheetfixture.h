#pragma once
// A project document for the sheet tests: a shipped template project file, in a fresh program
// folder, opened as the document of slot 0 with unit project 2 in use (the unit the templates'
// fee programs, other-fee tables and fee summary belong to). Rows are added to tjb by the test.

#include "shell/appstate.h"
#include "base/keys.h"
#include "store/database.h"
#include "support/testhome.h"

#include <QString>

#include <optional>

namespace ostrel::test {

class SheetFixture {
 public:
  explicit SheetFixture(const QString& templateName = QStringLiteral("公路工程概预算2007"),
                        std::optional<int> zblx = 2)
      : doc(AppState::instance().slot(0)) {
    doc = DocSlot{};
    doc.program = &AppState::instance();
    doc.ckslot = QStringLiteral("0");
    doc.gcdb = store::Database::open(home_.file(QStringLiteral("模板文件/") + templateName + QStringLiteral(".qzgl")),
                                     Keys::current().project, store::OpenMode::ReadWrite);
    doc.dqsy = 2;
    doc.zblx = zblx;
    AppState::instance().dqgc = 0;
    AppState::instance().dqbg = 1;
    AppState::instance().dqid = 0;
  }
  ~SheetFixture() {
    doc.gcdb.close();
    doc = DocSlot{};
    doc.program = &AppState::instance();
    AppState::instance().dqgc.reset();
  }
  SheetFixture(const SheetFixture&) = delete;
  SheetFixture& operator=(const SheetFixture&) = delete;

  const store::Database& db() const { return doc.gcdb; }

  // Adds an estimate row; the name defaults to the kind and id ("分部3").
  void addRow(qint64 id, qint64 sybh, int syid, int lbid, const QString& lb, int bg = 1, int sy = 2,
              const QString& name = QString()) const {
    db().execute(QStringLiteral("INSERT INTO tjb (id, sybh, syid, lbid, lb, bg, sy, mc) VALUES (?,?,?,?,?,?,?,?)"),
                 {id, sybh, syid, lbid, lb, bg, sy, name.isEmpty() ? lb + QString::number(id) : name});
  }
  int rowCount() const { return db().scalar(QStringLiteral("SELECT count(*) FROM tjb")).toInt(); }

 private:
  TestHome home_;

 public:
  DocSlot& doc;
};

}  // namespace ostrel::test
