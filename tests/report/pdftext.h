#pragma once
// The text of a laid-out report as pdftotext reads it from the report's PDF (its layout kept).

#include "report/output/render.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace ostrel::test {

inline QString pdfText(const report::LaidOutReport& out) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
  QString error;
  EXPECT_TRUE(report::writePdf(out, pdf, &error)) << error.toStdString();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(30000));
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace ostrel::test
