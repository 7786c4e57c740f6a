#pragma once
// The shipped sample project 示例公路工程 (two unit projects on the template of current practice,
// built by the data builder) copied into a fresh program folder and opened as the document of
// slot 0, its first unit in use, with the items numbered as entering the report tab numbers them.

#include "document/opener.h"
#include "report/data/recordfetch.h"
#include "report/output/render.h"
#include "report/reportsession.h"
#include "report/reportstate.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/quantities/quantity.h"
#include "shell/appstate.h"
#include "support/shipped.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace ostrel::test {

class ShippedSample {
 public:
  static constexpr int kSlot = 0;

  ShippedSample() {
    path_ = home_.file(QStringLiteral("我的工程文件/示例公路工程.qzgl"));
    if (!QFile::copy(builtPath(QStringLiteral("我的工程文件/示例公路工程.qzgl")), path_)) throw std::runtime_error("no sample project");
    QFile::setPermissions(path_, QFile::permissions(path_) | QFile::WriteOwner);
    AppState& app = AppState::instance();
    app.slot(kSlot) = DocSlot();
    app.slot(kSlot).program = &app;
    const auto opened = document::openProject(app, kSlot, path_, false, [](document::ProjectPassword&) { return false; });
    if (opened.status != document::ProjectOpening::Status::Opened) throw std::runtime_error("cannot open the sample project");
    app.dqgc = kSlot;
    sheet::SheetGrid sheet1(1);
    sheet::SheetGrid sheet10(10);
    sheet::settjb(doc(), sheet1, sheet10);
    sheet::resetid(doc(), sheet1);
  }

  ~ShippedSample() {
    AppState& app = AppState::instance();
    app.slot(kSlot) = DocSlot();
    app.slot(kSlot).program = &app;
    app.dqgc.reset();
  }

  ShippedSample(const ShippedSample&) = delete;
  ShippedSample& operator=(const ShippedSample&) = delete;

  DocSlot& doc() { return AppState::instance().slot(kSlot); }
  const store::Database& db() { return doc().gcdb; }
  const TestHome& home() const { return home_; }

  // A report of the project's tree shown through the document's report session, part 1.
  std::unique_ptr<report::ReportSession> show(const QString& name, report::LaidOutReport* out = nullptr, int part = 1) {
    auto session = std::make_unique<report::ReportSession>(AppState::instance(), kSlot);
    report::installReportData(*session);
    const auto loaded = session->load(name);
    EXPECT_EQ(loaded.status, report::ReportSession::LoadStatus::Loaded) << name.toStdString();
    report::reportState(doc()).bbreload = 1;
    report::reportState(doc()).bbpart = part;
    const report::LaidOutReport laid = session->generate();
    if (out) *out = laid;
    return session;
  }

 private:
  TestHome home_;
  QString path_;
};

// The text pdftotext reads from a PDF file (layout kept).
inline QString pdfFileText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace ostrel::test
