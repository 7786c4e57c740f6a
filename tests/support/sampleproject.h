#pragma once
// A project file made from the shipped template 公路工程概预算2007 with one unit project (id 2):
// total row 1, chapter 2, section item 3 (挖土方, 1250 m3) and an empty sub-item 4 under it, and the
// unit's fee classes of the budget rules.

#include "base/keys.h"
#include "store/database.h"
#include "support/testhome.h"

#include <QString>

namespace ostrel::test {

inline const char* kSampleUnitRows = R"(
INSERT INTO xmb (id1, mc, lb, bh) VALUES (0, '示例公路工程', 1, 1);
INSERT INTO xmb (id1, mc, lb, glb, dek, bh) VALUES (1, 'K0+000~K5+000 路基路面', 2, '一类', '公路工程预算定额2007', 2);
INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, dw, gcl, bl) VALUES
 (1, 2, 1, 0, 1, 1, '合计', '第一部分 建筑安装工程费', '公路公里', 5, 'zzj'),
 (2, 2, 1, 1, 2, 2, '分部', '路基工程', 'km', 5, NULL),
 (3, 2, 1, 2, 3, 3, '分项', '挖土方', 'm3', 1250, NULL),
 (4, 2, 1, 3, 4, 4, '子目', NULL, NULL, 0, NULL);
INSERT INTO fl (sy, Code, mc) VALUES (2, 1, '人工土方'), (2, 2, '机械土方'), (2, 3, '汽车运输'), (2, 4, '人工石方'),
 (2, 5, '机械石方'), (2, 6, '高级路面'), (2, 7, '其他路面'), (2, 8, '构造物I'), (2, 9, '构造物II'), (2, 13, '钢材及钢结构');
)";

// The path of the shipped sample library in a test's program folder.
inline QString sampleLibrary(const TestHome& home) { return home.file(QStringLiteral("定额文件/公路工程预算定额2007.gde")); }

inline store::Database makeSampleProject(const TestHome& home) {
  const QString key = Keys::current().project;
  const QString path = home.file(QStringLiteral("~$示例公路工程.qzgl"));
  store::copyDatabase(home.file(QStringLiteral("模板文件/公路工程概预算2007.qzgl")), key, path, key);
  store::Database db = store::Database::open(path, key, store::OpenMode::ReadWrite);
  db.executeScript(QString::fromUtf8(kSampleUnitRows));
  return db;
}

// Makes row 4 of the sample project a sub-item of 100 units whose content is labour 1 × 2 at 49.2,
// cement 832 × 0.5 at 300 and mix M1 × 1 at 90 (cement 0.3 per unit of the mix), the project's
// materials being exactly these.
inline void makeCementSubItem(const store::Database& d) {
  d.execute(QStringLiteral("UPDATE tjb SET lb='子目', deh='1-1-1-1', mc='浆砌片石', dw='10m3', gcl=100, fy='1)人工土方' WHERE id=4"));
  d.executeScript(QStringLiteral(
      "DELETE FROM cjb; DELETE FROM cjphb;"
      "INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, cjlb) VALUES (4, 2, '1', '人工', '工日', 49.2, 49.2, 2, 1),"
      " (4, 2, '832', '32.5级水泥', 't', 300, 300, 0.5, 2), (4, 2, 'M1', 'M7.5砂浆', 'm3', 90, 90, 1, 4);"
      "INSERT INTO cjb (cjid, mc, dw, cjlb, dedj, scdj) VALUES ('1', '人工', '工日', 1, 49.2, 49.2), ('832', '32.5级水泥', 't', 2, 300, 300),"
      " ('M1', 'M7.5砂浆', 'm3', 4, 90, 90);"
      "INSERT INTO cjphb (phid, cjid, sl) VALUES ('M1', '832', 0.3);"));
}

}  // namespace ostrel::test
