// 02表's quantities by top chapter: a sub-item's lines count in the chapter it stands in however
// deep the rows between them (standard items nest four levels, and the chapter rows of
// 自动产生章节行 add one).

#include "base/keys.h"
#include "report/forms/quantitysummary.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

namespace ostrel::report {
namespace {

TEST(ChapterQuantities, ASubItemCountsInItsChapterAtAnyDepth) {
  test::TestHome home;
  const QString key = Keys::current().project;
  const QString path = home.file(QStringLiteral("我的工程文件/章节.qzgl"));
  store::copyDatabase(home.file(QStringLiteral("模板文件/公路工程概预算2016营改增.qzgl")), key, path, key);
  const store::Database db = store::Database::open(path, key, store::OpenMode::ReadWrite);
  // Unit 2: total > 第一部分 > rows nested `depth` deep > a sub-item with 2.5 工日 of labour per unit,
  // quantity 4; chapter 第二部分 after it holds a sub-item straight below it.
  for (const int depth : {1, 3, 4, 5, 6}) {
    SCOPED_TRACE(depth);
    db.execute(QStringLiteral("DELETE FROM tjb"));
    db.execute(QStringLiteral("DELETE FROM hlb"));
    db.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, hj) VALUES (1, 2, 1, 0, 1, 1, '合计', '公路基本造价', 100), "
                              "(2, 2, 1, 1, 2, 2, '分部', '第一部分', 60), (3, 2, 1, 1, 3, 2, '分部', '第二部分', 40)"));
    qint64 parent = 2;
    for (int level = 0; level < depth; ++level) {
      const qint64 id = 10 + level;
      db.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, hj) VALUES (?, 2, 1, ?, ?, ?, '分项', '项', 60)"),
                 {id, parent, id, level + 3});
      parent = id;
    }
    db.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, gcl, hj) VALUES (50, 2, 1, ?, 50, ?, '子目', '1-1-1-1', 4, 60), "
                              "(51, 2, 1, 3, 51, 3, '子目', '1-1-1-2', 2, 40)"),
               {parent, depth + 3});
    db.execute(QStringLiteral("INSERT INTO hlb (id, cjid, shl, xs, gcl) VALUES (50, '1', 2.5, 1, 4), (51, '1', 1, 1, 2)"));

    const ChapterQuantities q = jsrcjsl(db, 2);
    EXPECT_EQ(q.names, (QStringList{QStringLiteral("第一部分"), QStringLiteral("第二部分")}));
    EXPECT_DOUBLE_EQ(q.byCode.value(QStringLiteral("1")).value(1), 10);
    EXPECT_DOUBLE_EQ(q.byCode.value(QStringLiteral("1")).value(2), 2);
  }
}

}  // namespace
}  // namespace ostrel::report
