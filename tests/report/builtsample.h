#pragma once
// A sample project of 我的工程文件 (示例公路工程 unless another is named) as the build made it, or
// one a test makes, opened as the document of slot 0 with its library, so that reports and workbooks are made from
// the very figures a user sees; the document is given up again at the end.

#include "document/opener.h"
#include "document/projecttree.h"
#include "library/documentlibrary.h"
#include "report/data/recordfetch.h"
#include "report/reportsession.h"
#include "report/reportstate.h"
#include "report/template/templatejson.h"
#include "shell/appstate.h"
#include "store/numbers/values.h"
#include "support/shipped.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <memory>
#include <stdexcept>

namespace ostrel::test {

class BuiltSample {
 public:
  static constexpr int kSlot = 0;
  inline static const QString kFile = QStringLiteral("我的工程文件/示例公路工程.qzgl");

  explicit BuiltSample(const QString& file = kFile) {
    const QString path = home_.file(file);
    if (!QFile::copy(builtPath(file), path)) throw std::runtime_error("cannot copy the sample project");
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
    open(path);
  }
  // A project the function makes in the program folder (answering its path), opened.
  explicit BuiltSample(const std::function<QString(const TestHome&)>& make) { open(make(home_)); }

  ~BuiltSample() {
    AppState& app = AppState::instance();
    app.slot(kSlot) = DocSlot();
    app.slot(kSlot).program = &app;
    app.dqgc.reset();
    app.bindLibrary = bindLibrary_;
    app.xtdb = xtdb_;
    app.setdb = setdb_;
  }

  BuiltSample(const BuiltSample&) = delete;
  BuiltSample& operator=(const BuiltSample&) = delete;

  DocSlot& doc() { return AppState::instance().slot(kSlot); }
  const store::Database& db() { return doc().gcdb; }
  const TestHome& home() const { return home_; }

  // The unit projects in the order of the project tree.
  QList<qint64> units() {
    QList<qint64> out;
    for (const auto& r : db().query(QStringLiteral("SELECT id FROM xmb WHERE lb = 2 ORDER BY bh"))) out << r[0].toLongLong();
    return out;
  }
  void useUnit(qint64 unit) {
    if (!document::opendb(AppState::instance(), kSlot, unit)) throw std::runtime_error("cannot open the unit project");
  }

 private:
  void open(const QString& path) {
    AppState& app = AppState::instance();
    bindLibrary_ = app.bindLibrary;
    xtdb_ = app.xtdb;
    setdb_ = app.setdb;
    app.bindLibrary = [](DocSlot& doc) { return library::bindDocumentLibrary(doc, library::libraryPath(doc.dekmc)); };
    app.xtdb = store::Database::open(home_.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
    app.setdb = store::Database::open(home_.file(QStringLiteral("glzj.sys")), QString(), store::OpenMode::ReadOnly);
    app.slot(kSlot) = DocSlot();
    app.slot(kSlot).program = &app;
    app.slot(kSlot).ckslot = QStringLiteral("0");
    if (document::openfile(app, kSlot, path, [](auto&) { return false; }).status != document::OpenStatus::Opened) {
      throw std::runtime_error("cannot open the sample project");
    }
    app.slot(kSlot).gcfile = path;
    app.dqgc = kSlot;
  }

  TestHome home_;
  std::function<QString(DocSlot&)> bindLibrary_;
  store::Database xtdb_, setdb_;
};

struct ShownSample {
  std::unique_ptr<report::ReportSession> session;
  report::LaidOutReport out;

  report::Recordset& records() { return session->report().records(); }
  QString text(int row, const char* field) { return records().value(row, records().fieldIndex(QString::fromUtf8(field))).toString(); }
  double number(int row, const char* field) { return val(records().value(row, records().fieldIndex(QString::fromUtf8(field)))); }
};

// A report of the sample's report tree, or with a file a shipped template of 报表文件 that the tree
// does not list; part 1 generated as the report tab generates it.
inline ShownSample showSample(BuiltSample& sample, const QString& name, const QString& file = {}) {
  ShownSample s;
  s.session = std::make_unique<report::ReportSession>(AppState::instance(), BuiltSample::kSlot);
  report::installReportData(*s.session, {});
  if (file.isEmpty()) {
    const auto loaded = s.session->load(name);
    EXPECT_EQ(loaded.status, report::ReportSession::LoadStatus::Loaded) << name.toStdString() << loaded.error.toStdString();
  } else {
    QString error;
    auto tpl = report::loadTemplateFile(sample.home().file(QStringLiteral("报表文件/") + file), &error);
    EXPECT_TRUE(tpl.has_value()) << error.toStdString();
    if (tpl) s.session->setTemplate(std::move(*tpl));
  }
  report::reportState(sample.doc()).bbpart = 1;
  report::reportState(sample.doc()).bbreload = 1;
  s.out = s.session->generate();
  return s;
}

}  // namespace ostrel::test
