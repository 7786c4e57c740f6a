#pragma once
// A project document made from the shipped template, with the shipped sample library open, for the
// content tests.

#include "library/documentlibrary.h"
#include "shell/appstate.h"
#include "support/programdoc.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

namespace ostrel::test {

// One content line as the tests compare it.
struct Line {
  QString cjid;
  double dedj, scdj, shl;
  int cjlb;
};

class ContentTest : public ::testing::Test {
 protected:
  ContentTest() {
    doc_.gcdb = makeSampleProject(home_);
    EXPECT_TRUE(library::opendek(doc_, sampleLibrary(home_)).opened);
    doc_.dqsy = 2;
    doc_.gclb = QStringLiteral("一类");
    doc_.zblx = 2;
  }

  // The content lines of a row in stored order.
  std::vector<Line> lines(qint64 id) const {
    std::vector<Line> out;
    for (const auto& r : doc_.gcdb.query(QStringLiteral("SELECT cjid, dedj, scdj, shl, cjlb FROM hlb WHERE id = ? ORDER BY stid"), {id})) {
      out.push_back({r[0].toString(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble(), r[4].toInt()});
    }
    return out;
  }
  QStringList codes(qint64 id) const {
    QStringList out;
    for (const Line& l : lines(id)) out << l.cjid;
    return out;
  }
  std::optional<Line> line(qint64 id, const QString& code) const {
    for (const Line& l : lines(id)) {
      if (l.cjid == code) return l;
    }
    return std::nullopt;
  }
  QVariant field(qint64 id, const char* column) const {
    return doc_.gcdb.scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(QLatin1String(column)), {id});
  }
  // A new empty sub-item row under a parent.
  qint64 addSubItem(qint64 parent) {
    const qint64 id = doc_.gcdb.scalar(QStringLiteral("SELECT max(id) + 1 FROM tjb")).toLongLong();
    doc_.gcdb.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb) VALUES (?, 2, 1, ?, ?, 4, '子目')"), {id, parent, id});
    return id;
  }

  TestHome home_;
  DocSlot doc_ = documentOfTheProgram();
};

}  // namespace ostrel::test
