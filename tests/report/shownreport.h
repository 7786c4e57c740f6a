#pragma once
// A report of the sample project shown through the document's report session, with its records
// read by field name, and the hash of a file to show that reporting leaves the project as it was.

#include "report/data/recordfetch.h"
#include "report/reportsample.h"
#include "report/reportsession.h"
#include "report/reportstate.h"
#include "report/template/templatejson.h"
#include "store/numbers/values.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <memory>

namespace ostrel::test {

using namespace ostrel::report;

struct Shown {
  std::unique_ptr<ReportSession> session;
  LaidOutReport out;

  Recordset& records() { return session->report().records(); }
  QVariant value(int row, const char* field) {
    return records().value(row, records().fieldIndex(QString::fromUtf8(field)));
  }
  QString text(int row, const char* field) { return value(row, field).toString(); }
  double number(int row, const char* field) { return val(value(row, field)); }
  // The first record whose field holds that text; -1 when none.
  int find(const char* field, const QString& text) {
    for (int r = 0; r < records().count(); ++r) {
      if (this->text(r, field) == text) return r;
    }
    return -1;
  }
};

// Shows a report of the project's tree (or, with a file, a shipped template not in the tree).
inline Shown show(ReportSample& sample, const QString& name, const QString& file = {}, FeedHooks hooks = {}) {
  Shown s;
  s.session = std::make_unique<ReportSession>(AppState::instance(), ReportSample::kSlot);
  installReportData(*s.session, std::move(hooks));
  if (file.isEmpty()) {
    const auto loaded = s.session->load(name);
    EXPECT_EQ(loaded.status, ReportSession::LoadStatus::Loaded) << name.toStdString() << loaded.error.toStdString();
  } else {
    QString error;
    auto tpl = loadTemplateFile(sample.file(QStringLiteral("报表文件/") + file), &error);
    EXPECT_TRUE(tpl.has_value()) << error.toStdString();
    if (tpl) s.session->setTemplate(std::move(*tpl));
    report::reportState(sample.doc()).bbpart = 1;
  }
  report::reportState(sample.doc()).bbreload = 1;
  s.out = s.session->generate();
  return s;
}

inline QByteArray fileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace ostrel::test
