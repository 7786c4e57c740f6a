/*
 * Supplies the exchange tests with one known tender project whose rows can be checked by fixed ids
 * and amounts. A constant SQL script holds the rows; one helper copies the shipped template to a
 * working copy, runs the script there and hands back a document slot with the project and library
 * databases open. A second helper builds on the first, saves the slot's database to its real path
 * and closes both databases, so that a window can open the file itself. Both work inside the
 * caller's test home, which must hold the template.
 */
#pragma once
// A tender project of two unit projects (2 路基工程 and 3 桥梁工程) made from the shipped template
// 公路工程概预算2007, with the estimate of both sheets priced, resource lines and mixes, a machine
// with its components, fee rates and parameters, other fees, variables and result rows.

#include "base/keys.h"
#include "document/docslot.h"
#include "document/files/saving.h"
#include "store/database.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace ostrel::test {

// In tjb, sybh holds the parent row's id (0 for a root) and sy the unit project, so rows 4, 5 and
// 6 sit under 3, which sits under 2. Amounts add up in unit 2's main tree: 2500 + 2500 + 1000 =
// 6000 for row 3, and 6000 + 4000 = 10000 for row 1, whose dj is 10000 / 5 = 2000. In hlb and rcj,
// lb is the unit project, not a row kind, and hlb.id points to a tjb row. The number before the
// bracket in fy matches fl.Code within the same sy. Keep these links when adding rows.
inline const char* kTenderRows = R"(
INSERT INTO xmb (id, id1, mc, lb, bh) VALUES (1, 0, '两段公路', 1, 1);
INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (2, 1, '路基工程', 2, '一类', '公路工程预算定额2007', 2);
INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (3, 1, '桥梁工程', 2, '一类', '公路工程预算定额2007', 3);
INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, debh, tz, nr, mc, xhgg, dw, gcl, gcl1, jsgs, dj, hj, fy,
                 rgf, clf, jxf, scrgf, scclf, scjxf, qtzjf, scjf, jjf, jszb, lr, sj, jahj, jadj, f1, f2, bl, strMe, intMe, note, zc) VALUES
 (1, 2, 1, 0, 1, 1, '合计', NULL, NULL, NULL, NULL, '第一部分 建筑安装工程费', NULL, '公路公里', 5, 1, NULL, 2000, 10000, NULL,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10000, 2000, 0, 0, 'zzj', '1', NULL, NULL, 0),
 (2, 2, 1, 1, 2, 2, '分部', '200', NULL, NULL, NULL, '路基工程', NULL, 'km', 5, 1, NULL, 1200, 6000, NULL,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6000, 1200, 0, 0, NULL, NULL, '200', NULL, 0),
 (3, 2, 1, 2, 3, 3, '分项', '201-1', NULL, NULL, NULL, '挖土方', NULL, 'm3', 1250, 1, '1250', 4.8, 6000, NULL,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6000, 4.8, 0, 0, NULL, NULL, NULL, '分项备注', 0),
 (4, 2, 1, 3, 4, 4, '子目', '1-1-6-1', '1-1-6-1', NULL, NULL, '人工挖运普通土', NULL, '1000m3', 1.25, 1, '1.25', 2000, 2500,
  '2)机械土方', 100, 200, 300, 110, 210, 310, 5, 6, 7, 8, 9, 10, 2500, 2000, 11, 12, NULL, NULL, NULL, NULL, 0),
 (5, 2, 1, 3, 5, 4, '子目', '补1', '补1', 'QC9', '换算说明', '补充子目', '自定规格', 'm3', 2, 1, '2', 1250, 2500,
  '3', 1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 2500, 1250, 0, 0, NULL, NULL, NULL, NULL, 0),
 (6, 2, 1, 3, 6, 4, '估价', '估1', NULL, NULL, NULL, '临时便道', NULL, '项', 1, 1, '1', 1000, 1000,
  '1)人工土方', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 1000, 0, 0, NULL, NULL, NULL, '暂估', 0),
 (7, 2, 1, 1, 7, 2, '分部', '300', NULL, NULL, NULL, '路面工程', NULL, 'km', 5, 1, NULL, 800, 4000, NULL,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4000, 800, 0, 0, NULL, '300', '300', NULL, 0),
 (8, 2, 1, 7, 8, 3, '材料', '182', '182', NULL, NULL, '原木', NULL, 'm3', 10, 1, '10', 400, 4000, NULL,
  0, 400, 0, 0, 450, 0, 0, 0, 0, 0, 0, 0, 4000, 400, 0, 0, NULL, NULL, NULL, NULL, 450),
 (20, 2, 10, 0, 1, 1, '合计', NULL, NULL, NULL, NULL, '自采材料', NULL, NULL, 1, 1, NULL, 500, 500, NULL,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 500, 500, 0, 0, NULL, NULL, NULL, NULL, 0),
 (21, 2, 10, 20, 2, 2, '材料', '5503', '5503', NULL, NULL, '碎石', NULL, 'm3', 10, 1, '10', 50, 500, NULL,
  0, 50, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 500, 50, 7, 0, NULL, NULL, NULL, NULL, 50),
 (30, 3, 1, 0, 1, 1, '合计', NULL, NULL, NULL, NULL, '第一部分 建筑安装工程费', NULL, '公路公里', 1, 1, NULL, 0, 0, NULL,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'zzj', NULL, NULL, NULL, 0),
 (31, 3, 1, 30, 2, 2, '分部', '400', NULL, NULL, NULL, '桥梁涵洞工程', NULL, 'km', 1, 1, NULL, 800, 800, NULL,
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 800, 800, 0, 0, NULL, NULL, '400', NULL, 0),
 (32, 3, 1, 31, 3, 3, '子目', '1-1-6-2', '1-1-6-2', NULL, NULL, '人工挖运硬土', NULL, '1000m3', 0.5, 1, '0.5', 1600, 800,
  '1)人工土方', 1600, 0, 0, 1700, 0, 0, 1, 1, 1, 1, 1, 1, 800, 1600, 3, 0, NULL, NULL, NULL, NULL, 0);
INSERT INTO hlb (stid, id, lb, cjid, mc, dw, dedj, scdj, shl, xs, gcl, cjlb) VALUES
 (1, 4, 2, '1', '人工', '工日', 3, 80, 10, 1.2, 5, 1),
 (2, 4, 2, '182', '原木', 'm3', 10, 12, 2, 1, 5, 2),
 (3, 4, 2, 'ZC01', '自编材料', 'm3', 1, 1, 1, 1, 5, 2),
 (4, 4, 2, '1051', '推土机', '台班', 500, 600, 0.5, 0.9, 5, 3),
 (5, 4, 2, '1501', 'C25混凝土', 'm3', 200, 220, 3, 1.5, 5, 4),
 (6, 4, 2, '5001', '钢筋', 't', 3000, 3600, 0.2, 1, 5, 5),
 (7, 5, 2, '1', '人工', '工日', 50, 80, 1, 1, 2, 1),
 (8, 32, 3, '1', '人工', '工日', 49.2, 80, 20, 1, 0.5, 1);
INSERT INTO cjb (cjid, mc, dw, dedj, scdj, cjlb, zc, zcf, new) VALUES
 ('1', '人工', '工日', 49.2, 80, 1, 0, NULL, 0),
 ('182', '原木', 'm3', 10, 12, 2, 0, NULL, -1),
 ('1051', '推土机', '台班', 500, 600, 3, 0, NULL, 0),
 ('263', '柴油', 'kg', 5, 7, 2, 0, NULL, 0),
 ('ZC01', '自编材料', 'm3', 1, 1, 2, 0, NULL, 0),
 ('5001', '钢筋', 't', 3000, 3600, 5, -1, NULL, 0),
 ('5503', '碎石', 'm3', 40, 50, 2, 0, '评标材料', 0),
 ('5505', '砂', 'm3', 30, 45, 2, 0, '甲供材', 0);
INSERT INTO rcj (lb, cjid, shl, mc, dw, dedj, scdj, cjlb, zc, zcf, new) VALUES
 (2, '1', 12, '人工', '工日', 49.2, 80, 1, 0, NULL, 0),
 (2, '182', 10, '原木', 'm3', 10, 12, 2, 0, NULL, -1),
 (2, 'ZC01', 5, '自编材料', 'm3', 1, 1, 2, 0, NULL, 0),
 (2, '1051', 2.5, '推土机', '台班', 500, 600, 3, 0, NULL, 0),
 (2, '5001', 1, '钢筋', 't', 3000, 3600, 5, -1, NULL, 0),
 (2, '5503', 10, '碎石', 'm3', 40, 50, 2, 0, '评标材料', 0),
 (3, '1', 10, '人工', '工日', 49.2, 80, 1, 0, NULL, 0),
 (3, '5505', 3, '砂', 'm3', 30, 45, 2, 0, '甲供材', 0);
INSERT INTO cjphb (phid, cjid, sl) VALUES ('1051', '1003', 120), ('1051', '263', 20), ('1051', '63', 5),
 ('1051', '9', 4), ('1051', '26', 3), ('1051', '2', 1), ('1501', '182', 0.5);
INSERT INTO hsb (stid, id, lb, nr) VALUES (1, 4, 1, '运距+10m');
INSERT INTO gcf (stid, id, id1, lb, mc, hj, zj, rgfhj) VALUES (1, 4, 0, 1, '工程费调整', 120, 30, 40);
INSERT INTO gcl (stid, id, "row", th, gs, gcl, sy) VALUES (1, 4, 1, 'A1', '1.25', 1.25, 2);
INSERT INTO cjhlb (stid, id, cjid1, cjid, mc, dedj, scdj, shl) VALUES (1, 4, '1501', '182', '原木', 10, 12, 0.5);
INSERT INTO fl (sy, Code, mc, djsg, yjsg, yjsgf, gysg, yhsg, scgr, sgfz, lsss, jbfy, spyf, tqlf, qlpt, gdzy, cwf, glf, jszb, lr)
 VALUES (2, 2, '机械土方', 1, 2, 0, 0, 0, 0, 0, NULL, 1, 1, 1, 1, 1, 0.5, 3.5, 1, 7),
        (2, 1, '人工土方', 0.5, 0.5, 0, 0, 0, 0, 0, 2, 1, 1, 1, 1, 1, 0.2, 2.5, 1, 7),
        (3, 1, '人工土方', 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
INSERT INTO flset (sy, id, TableNo, "Row", Type, Name, PValue, blz) VALUES
 (2, 1, 1, 2, 1, '冬季施工', '6)冬二区Ⅰ', '6'),
 (2, 2, 1, 3, 1, '雨季施工', '', ''),
 (3, 3, 1, 2, 1, '冬季施工', '3)冬一区Ⅱ', '3'),
 (3, 4, 1, 4, 1, '夜间施工', '2)计', '2');
INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES
 (2, '0104', 1, 'jszb', '技术装备费', ''),
 (2, '0104', 2, 'lr', '利润', '7.42'),
 (2, '0104', 3, 'lb', '工程类别', '2)二类'),
 (3, '0104', 4, 'lr', '利润', '4'),
 (2, '0107', 5, 'zzj', '工程造价', '10000'),
 (2, '0107', 6, 'zzjdx', '工程造价大写', '壹万元'),
 (3, '0107', 7, 'zzj', '工程造价', '800'),
 (2, '0103', 8, 'XMMC', '项目名称', '两段公路');
INSERT INTO xtbl (syid, bl, mc, je) VALUES ('0201', 'rgf', '人工费', 1500), ('0501', 'sczc', '主材', 300);
INSERT INTO csxmb (id, sy, bl, mc, dj, je, rgf, lr) VALUES (1, 2, 'F1', '安全文明', 100, 100, 10, 5);
INSERT INTO qtcsf (id, sy, bl, mc, dj, je) VALUES (1, 2, 'F1', '措施', 20, 20);
INSERT INTO qtxmf (id, sy, bl, mc, dj, je, clf) VALUES (1, 3, 'F1', '暂列金额', 300, 300, 30);
INSERT INTO qtgzf (id, sy, bl, mc, dj, je) VALUES (1, 2, 'F1', '计日工', 40, 40);
INSERT INTO hzb (id, sy, bl, mc, je) VALUES (1, 2, 'Z1', '合计', 10460);
INSERT INTO 材料计算 (cjid, mc, scdj, dedj, dwyf) VALUES ('182', '原木', 12, 10, 1.5);
)";

// The tender project in a test's program folder: its working copy (the document's database), real
// path 我的工程文件/两段公路.qzgl and the shipped library.
inline DocSlot makeTenderDocument(const TestHome& home) {
  // One key serves for reading the template, writing the working copy and opening that copy below,
  // so the three uses must stay in step.
  const QString key = Keys::current().project;
  // The working copy goes into the home folder itself; this subfolder is made for a later save to
  // gcfile. mkpath also succeeds when the folder already exists.
  QDir().mkpath(home.file(QStringLiteral("我的工程文件")));
  const QString work = home.file(QStringLiteral("~$两段公路.qzgl"));
  // The script must run on a copy: its inserts then land in the working file and the template
  // stays as shipped.
  store::copyDatabase(home.file(QStringLiteral("模板文件/公路工程概预算2007.qzgl")), key, work, key);
  DocSlot doc;
  doc.gcdb = store::Database::open(work, key, store::OpenMode::ReadWrite);
  // The script is a plain char string with Chinese text, so it is decoded as UTF-8 explicitly;
  // names and row kinds such as 子目 are matched literally by the tests' queries.
  doc.gcdb.executeScript(QString::fromUtf8(kTenderRows));
  // Only a path at this point: this function writes no file there, and writeTenderProject is what
  // saves one.
  doc.gcfile = home.file(QStringLiteral("我的工程文件/两段公路.qzgl"));
  doc.workfile = work;
  // The library has its own key, different from the project's slot in Keys, and is opened
  // read-only, so nothing done through this connection can change it.
  doc.dedb = store::Database::open(sampleLibrary(home), Keys::current().library, store::OpenMode::ReadOnly);
  // Both databases are still open in the returned slot; a caller that wants the files released has
  // to close them, as writeTenderProject does.
  return doc;
}

// The tender written to its real path as a saved project file (no working copy left), for the
// window tests that open it as the user does. Answers the path.
inline QString writeTenderProject(const TestHome& home) {
  DocSlot doc = makeTenderDocument(home);
  // The copy is taken from the open database, so this has to come before the close below.
  document::writeProjectCopy(doc.gcdb, doc.gcfile);
  // Both connections are closed before the working copy is removed, because Windows does not
  // delete a file that is still held open.
  doc.gcdb.close();
  doc.dedb.close();
  QFile::remove(doc.workfile);
  return doc.gcfile;
}

}  // namespace ostrel::test
