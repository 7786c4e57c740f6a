/*
 * Builds a small priced project in a real file and, on top of it, a progress file that refers to
 * it. The base struct fills and recalculates the project; the derived one starts from the finished
 * file, copies the shipped progress template beside it and divides it. Tests that create the
 * progress file through the window use the base alone.
 */
#pragma once
// A two-unit project on the shipped template (fee programs removed, so every priced row costs its
// quantity × unit price) and a progress file for it divided into three months from 2016年3月.
//
//   unit 2 (路基): total row 1, chapter 2 (code 100), priced rows 3 (100 m3 × 12.5) and 4 (40 m × 30)
//   unit 3 (桥梁): total row 5, chapter 6 (code 100 too), priced row 7 (10 m3 × 250)
// Project total 2450 + 2500 = 4950.

#include "calc/engine.h"
#include "calc/projectfixture.h"
#include "progress/division.h"
#include "progress/progressfile.h"
#include "support/shipped.h"

#include <QCryptographicHash>
#include <QFile>

namespace ostrel::test {

struct TwoUnitProject {
  ProjectFixture p{2};
  QString projectPath;

  TwoUnitProject() {
    // Ids 2 and 3 here are the values the estimate rows carry in sy; id1 hangs both units under
    // entry 1.
    p.doc.gcdb.execute(QStringLiteral("insert into xmb (id, id1, mc, lb) values (1, 0, '示例公路', 1), (2, 1, '路基', 2), (3, 1, '桥梁', 2)"));
    for (int unit : {2, 3}) {
      p.info(unit, QStringLiteral("zzj"), QString());
      p.info(unit, QStringLiteral("zzjdx"), QString());
      p.info(unit, QStringLiteral("zjf"), unit == 2 ? QStringLiteral("2000") : QStringLiteral("1000"));
    }
    // Rows 1 to 4 omit sy and fall to unit 2; from row 5 on, sy 3 must be given.
    p.row(M({{"id", 1}, {"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}, {"mc", QStringLiteral("路基合计")}}));
    // sybh holds the parent row's id: row 3 points to chapter 2, which points to total row 1.
    p.row(M({{"id", 2}, {"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", 1}, {"gcl", 1.0}, {"zj", QStringLiteral("100")}, {"mc", QStringLiteral("土方")}}));
    p.row(M({{"id", 3}, {"lb", QStringLiteral("估价")}, {"lbid", 3}, {"sybh", 2}, {"gcl", 100.0}, {"dj", 12.5}, {"zj", QStringLiteral("100")}, {"dw", QStringLiteral("m3")}, {"mc", QStringLiteral("挖土方")}}));
    p.row(M({{"id", 4}, {"lb", QStringLiteral("估价")}, {"lbid", 3}, {"sybh", 2}, {"gcl", 40.0}, {"dj", 30.0}, {"zj", QStringLiteral("100")}, {"dw", QStringLiteral("m")}, {"mc", QStringLiteral("边沟")}}));
    p.row(M({{"id", 5}, {"sy", 3}, {"lb", QStringLiteral("合计")}, {"lbid", 1}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}, {"mc", QStringLiteral("桥梁合计")}}));
    p.row(M({{"id", 6}, {"sy", 3}, {"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", 5}, {"gcl", 1.0}, {"zj", QStringLiteral("100")}, {"mc", QStringLiteral("桥梁")}}));
    p.row(M({{"id", 7}, {"sy", 3}, {"lb", QStringLiteral("估价")}, {"lbid", 3}, {"sybh", 6}, {"gcl", 10.0}, {"dj", 250.0}, {"zj", QStringLiteral("100")}, {"dw", QStringLiteral("m3")}, {"mc", QStringLiteral("桥面铺装")}}));
    for (int unit : {2, 3}) {
      // The call takes no unit, so dqsy has to select it first.
      p.doc.dqsy = unit;
      calc::recalculateUnit(p.doc, 1);
    }
    // The loop ends on unit 3; later rows and reads expect unit 2.
    p.doc.dqsy = 2;
    projectPath = p.folder() + QStringLiteral("/fixture.qzgl");
  }

  // Reads the bytes afresh on each call, so equal hashes before and after an action show the
  // project file unchanged.
  QByteArray projectHash() const {
    QFile f(projectPath);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }
};

struct ProgressFixture : TwoUnitProject {
  progress::ProgressFile file;

  explicit ProgressFixture(bool divided = true) {
    const QString target = progress::ProgressFile::pathFor(projectPath, p.folder());
    progress::ProgressFile::create(builtPath(QStringLiteral("进度管理.qzjd")), target, builtKeys().progress);
    file = progress::ProgressFile::open(target, builtKeys().progress);
    // Must precede the division, which receives only the progress file and the project's key.
    file.setProjectPath(projectPath);
    // Three equal months of 4950 / 3 = 1650 each; pass false to get the file undivided.
    if (divided) progress::divide(file, builtKeys().project, QStringLiteral("2016年3月1日"), 3, QStringLiteral("月"), 2026);
  }
};

}  // namespace ostrel::test
