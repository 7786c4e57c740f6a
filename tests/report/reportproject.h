#pragma once
// A project file for report tests: a copy of a shipped template in a fresh program folder, with a
// construction project and one unit project (id 2), open read-write and made the document of slot
// 0 of the application state; the document is given up again at the end.

#include "shell/appstate.h"
#include "base/keys.h"
#include "store/database.h"
#include "support/testhome.h"

#include <QFile>
#include <QString>

#include <stdexcept>

namespace ostrel::test {

class ReportProject {
 public:
  static constexpr int kUnit = 2;
  static constexpr int kSlot = 0;

  // The template's copy 我的工程文件/<fileName>.qzgl; projectSql makes its projects (by default the
  // construction project 测试建设项目 with its unit project K0+000～K5+200段).
  explicit ReportProject(const QString& templateName = QStringLiteral("公路工程概预算2016营改增"),
                         const QString& fileName = QStringLiteral("测试工程"), const QString& projectSql = QString()) {
    path_ = home_.file(QStringLiteral("我的工程文件/") + fileName + QStringLiteral(".qzgl"));
    if (!QFile::copy(home_.file(QStringLiteral("模板文件/") + templateName + QStringLiteral(".qzgl")), path_)) {
      throw std::runtime_error("cannot copy the template");
    }
    QFile::setPermissions(path_, QFile::permissions(path_) | QFile::WriteOwner);
    db_ = store::Database::open(path_, Keys::current().project, store::OpenMode::ReadWrite);
    db_.executeScript(!projectSql.isEmpty() ? projectSql
                                            : QStringLiteral("INSERT INTO xmb (id, id1, mc, lb, bh) VALUES (1, 0, '测试建设项目', 1, 1);"
                                                             "INSERT INTO xmb (id, id1, mc, lb, bh) VALUES (2, 1, 'K0+000～K5+200段', 2, 2);"));

    AppState& app = AppState::instance();
    DocSlot& doc = app.slot(kSlot);
    doc = DocSlot();
    doc.program = &app;
    doc.ckslot = QStringLiteral("0");
    doc.gcfile = path_;
    doc.workfile = path_;
    doc.gcdb = db_;
    doc.dqsy = kUnit;
    doc.zblx = static_cast<int>(db_.scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc='计价方式'")).toString().toInt());
    app.dqgc = kSlot;
  }

  ~ReportProject() {
    AppState& app = AppState::instance();
    app.slot(kSlot) = DocSlot();
    app.slot(kSlot).program = &app;
    app.dqgc.reset();
    db_.close();
  }

  ReportProject(const ReportProject&) = delete;
  ReportProject& operator=(const ReportProject&) = delete;

  const store::Database& db() const { return db_; }
  DocSlot& doc() { return AppState::instance().slot(kSlot); }
  const TestHome& home() const { return home_; }
  QString file(const QString& relative) const { return home_.file(relative); }
  QString path() const { return path_; }

  // An information row of the unit project.
  void info(const QString& group, const QString& name, const QString& value) {
    db_.execute(QStringLiteral("INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (?, ?, 0, ?, ?, ?)"),
                {kUnit, group, name, name, value});
  }

 private:
  TestHome home_;
  QString path_;
  store::Database db_;
};

}  // namespace ostrel::test
