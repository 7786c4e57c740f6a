#pragma once
// The sample project with the sample library open, for the import tests.

#include "exchange/importsources.h"
#include "library/documentlibrary.h"
#include "shell/appstate.h"
#include "support/programdoc.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

namespace ostrel::test {

// The sample project (budget rules) with the sample library open and the engine running.
class ImportTest : public ::testing::Test {
 protected:
  ImportTest() {
    doc_.gcdb = makeSampleProject(home_);
    EXPECT_TRUE(library::opendek(doc_, sampleLibrary(home_)).opened);
    doc_.dqsy = 2;
    doc_.gclb = QStringLiteral("一类");
    doc_.zblx = 2;
  }

  QVariant field(qint64 id, const char* column) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(QLatin1String(column)), {id});
  }
  // The rows of the unit's estimate in tree order: "depth kind code name".
  QStringList tree() const {
    QStringList out;
    walk(0, out);
    return out;
  }
  void walk(qint64 parent, QStringList& out) const {
    for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT id, lbid, lb, deh, mc FROM tjb WHERE sy = 2 AND bg = 1 AND sybh = ? "
                                                        "ORDER BY syid, id"),
                                         {parent})) {
      out << QStringLiteral("%1 %2 %3 %4").arg(r[1].toInt()).arg(r[2].toString(), r[3].toString(), r[4].toString());
      walk(r[0].toLongLong(), out);
    }
  }

  TestHome home_;
  DocSlot doc_ = documentOfTheProgram();
};

}  // namespace ostrel::test
