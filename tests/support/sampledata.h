/*
 * Holds two SQL script pairs, tables and then rows, and two functions that each create a keyed
 * database file from one pair and return it open. The library side is a small catalogue whose rows
 * refer to each other by code: quotas to chapters, quotas to resources, and mixes or machine
 * shifts to their ingredients. The project side is a short estimate tree with most other tables
 * left empty for the operations under test to fill. Both are plain data with fixed numbers, so
 * tests can work out expected results by hand, and changing a row changes the results of the tests
 * that read it.
 */
#pragma once
// Small keyed files for library and content tests: a quota library in the layout of the shipped
// libraries with a few quotas of the 2007 highway budget quota (plain ones, one with a concrete mix,
// one with a machine shift, one with a main material, two without usable consumption), and a
// project file with the tables the content operations write. Kept until the shipped sample library
// and project templates are part of the program folder.

#include "shell/common/keys.h"
#include "store/database.h"

#include <QString>

namespace ostrel::test {

// Codes are TEXT, so they compare and sort as text ('1003' before '651'), and NOCASE makes ASCII
// letters match in either case, in the UNIQUE constraints too: a second decjb line for the same
// deh and cjid is refused. No foreign keys are declared, so a line may name a code that has no row
// elsewhere. DEB.sybh leads to desyb.syid, DEB.zj to fbmc.fbid and decjb.cjid to CJB.cjid. The
// tables hsxx, jcjs1, qdzj, qdxm, gznr, zyxm, qdde, tzxm and tzzb get no rows from kLibraryRows.
inline const char* kLibrarySchema = R"(
CREATE TABLE DEB (
  id INTEGER PRIMARY KEY AUTOINCREMENT, deh TEXT COLLATE NOCASE, mc TEXT, dw TEXT,
  dergf REAL DEFAULT 0, declf REAL DEFAULT 0, dejxf REAL DEFAULT 0,
  ylglf REAL DEFAULT 0, elglf REAL DEFAULT 0, slglf REAL DEFAULT 0, sl1glf REAL DEFAULT 0,
  sybh TEXT COLLATE NOCASE, QuotaID INTEGER DEFAULT 0, QuotaCode TEXT, fy INTEGER DEFAULT 0,
  zj TEXT COLLATE NOCASE, nrid TEXT);
CREATE TABLE desyb (id INTEGER DEFAULT 0, syid TEXT COLLATE NOCASE, nodeid TEXT, btm TEXT, note TEXT);
CREATE TABLE decjb (deh TEXT COLLATE NOCASE, cjid TEXT COLLATE NOCASE, sl REAL DEFAULT 0, UNIQUE (deh, cjid));
CREATE TABLE dePAG (deh TEXT COLLATE NOCASE UNIQUE, nr TEXT, fz TEXT, kw TEXT);
CREATE TABLE hsxx (id INTEGER DEFAULT 0, zmid INTEGER DEFAULT 0, hslb INTEGER DEFAULT 0, tsxx TEXT, hsnr TEXT);
CREATE TABLE BaseQuotaAI (QuotaID INTEGER DEFAULT 0, QbsID TEXT COLLATE NOCASE, CarryMode INTEGER, Adjcode INTEGER DEFAULT 0,
  id1 TEXT, AdjDesc1 TEXT, BaseVal1 TEXT, AdjVal1 TEXT);
CREATE TABLE 定额目录 (bh INTEGER DEFAULT 0, demc TEXT);
CREATE TABLE xtb (id INTEGER DEFAULT 0, xt1 TEXT, xt2 TEXT, xt3 TEXT, xt4 TEXT, QuotaPrefix TEXT, xtmc1 TEXT);
CREATE TABLE fbmc (fbid TEXT COLLATE NOCASE, syid TEXT, mc TEXT);
CREATE TABLE CJB (
  cjid TEXT COLLATE NOCASE UNIQUE, mc TEXT, xhgg TEXT, dw TEXT, dedj REAL DEFAULT 0, scdj REAL DEFAULT 0,
  nbdj REAL DEFAULT 0, cjlb INTEGER DEFAULT 0, sc INTEGER DEFAULT 0, xs REAL DEFAULT 1, cj TEXT,
  sybh TEXT COLLATE NOCASE, cjid1 TEXT, UnitWt REAL DEFAULT 0, RateWaste1 REAL DEFAULT 0);
CREATE TABLE cjsyb (sybid TEXT COLLATE NOCASE, NodeId TEXT, btm TEXT COLLATE NOCASE);
CREATE TABLE cjphb (phid TEXT COLLATE NOCASE, cjid TEXT COLLATE NOCASE, sl REAL DEFAULT 0, UNIQUE (phid, cjid));
CREATE TABLE clspt (cjlb INTEGER DEFAULT 0, mc TEXT);
CREATE TABLE jcjs1 (cjid1 TEXT COLLATE NOCASE);
CREATE TABLE qdzj (ID TEXT, bz TEXT, mc TEXT, RULE TEXT, sm TEXT);
CREATE TABLE qdxm (xmid INTEGER DEFAULT 0, zjid TEXT, bh TEXT COLLATE NOCASE, mc TEXT, dw TEXT, RULE TEXT, sm TEXT);
CREATE TABLE gznr (nrid INTEGER DEFAULT 0, xmid INTEGER DEFAULT 0, mc TEXT);
CREATE TABLE zyxm (zyid INTEGER DEFAULT 0, nrid INTEGER DEFAULT 0, mc TEXT);
CREATE TABLE qdde (zmid INTEGER DEFAULT 0, zyid INTEGER DEFAULT 0, deh TEXT COLLATE NOCASE);
CREATE TABLE tzxm (xmid INTEGER DEFAULT 0, tzid INTEGER DEFAULT 0, mc TEXT, dw TEXT);
CREATE TABLE tzzb (tzid INTEGER DEFAULT 0, mc TEXT);
)";

// Resources at 2007 base prices; 1501 is a C25 concrete mix (no price of its own), 1003 and 1272
// machine shifts with their breakdowns.
inline const char* kLibraryRows = R"(
INSERT INTO CJB (cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc, sybh) VALUES
 ('1', '人工', NULL, '工日', 49.20, 60.00, 1, 0, '01'),
 ('832', '32.5级水泥', NULL, 't', 320.00, 380.00, 2, 0, '02'),
 ('899', '中(粗)砂', NULL, 'm3', 60.00, 75.00, 2, 0, '02'),
 ('952', '碎石(4cm)', '最大粒径4cm', 'm3', 55.00, 68.00, 2, 0, '02'),
 ('866', '水', NULL, 'm3', 0.50, 0.50, 2, 0, '02'),
 ('651', '铁件', NULL, 'kg', 4.40, 5.20, 2, 0, '02'),
 ('996', '其他材料费', NULL, '元', 1.00, 1.00, 2, 0, '02'),
 ('862', '柴油', NULL, 'kg', 4.90, 7.20, 2, 0, '02'),
 ('1021', '养路费车船税', NULL, '元', 1.00, 1.00, 2, 0, '02'),
 ('1501', 'C25水泥混凝土', '32.5级水泥,碎石4cm', 'm3', 0, 0, 4, -1, '03'),
 ('1003', '75kW以内履带式推土机', NULL, '台班', 580.40, 720.10, 3, -1, '04'),
 ('1272', '250L以内强制式混凝土搅拌机', NULL, '台班', 112.00, 130.50, 3, -1, '04'),
 ('1998', '小型机具使用费', NULL, '元', 1.00, 1.00, 3, 0, '04'),
 ('4001', '钢绞线', '15.24mm', 't', 5200.00, 5600.00, 5, 0, '05');
INSERT INTO cjphb (phid, cjid, sl) VALUES
 ('1501', '832', 0.372), ('1501', '899', 0.48), ('1501', '952', 0.83), ('1501', '866', 0.18),
 ('1003', '1', 2.0), ('1003', '862', 54.0), ('1003', '1021', 8.4),
 ('1272', '1', 1.0), ('1272', '1021', 0.5);
INSERT INTO desyb (id, syid, nodeid, btm, note) VALUES
 (1, '1', '001', '1.路基工程', '本章定额包括土石方及排水工程。'),
 (2, '101', '001001', '1.路基土石方', NULL),
 (3, '4', '004', '4.桥涵工程', NULL),
 (4, '406', '004006', '6.现浇混凝土基础', '混凝土按设计尺寸计算。');
INSERT INTO DEB (deh, mc, dw, dergf, declf, dejxf, ylglf, elglf, slglf, sl1glf, sybh, QuotaID, QuotaCode, fy, zj, nrid) VALUES
 ('1-1-1-1', '人工挖运土方 普通土', '1000m3', 8910.12, 0, 0, 445.51, 400.00, 350.00, 300.00, '101', 1011, 'LJ010101', 1, 'j1', '1-1-1-1'),
 ('1-1-6-2', '人工挖截水沟 普通土', '100m3', 1072.56, 0, 0, 53.63, 48.00, 42.00, 38.00, '101', 1062, 'LJ010602', 1, 'j1', '1-1-6-2'),
 ('1-1-9-8', '75kW以内推土机推土 第一个20m 普通土', '1000m3', 221.40, 0, 1369.74, 55.30, 50.00, 45.00, 40.00, '101', 1098, 'LJ010908', 2, 'j1', '1-1-9-8'),
 ('4-6-2-5', '现浇C25混凝土基础', '10m3', 605.16, 1995.25, 54.72, 130.20, 120.00, 110.00, 100.00, '406', 4625, 'QH040625', 8, 'j4', '4-6-2-5'),
 ('4-7-20-3', '预应力钢绞线 束长40m以内', 't', 403.44, 0, 0, 20.00, 18.00, 16.00, 14.00, '406', 4720, 'QH040720', 8, 'j4', '4-7-20-3'),
 ('1-1-1-9', '人工挖运土方 (待补充)', '1000m3', 0, 0, 0, 0, 0, 0, 0, '101', 0, NULL, 0, 'j1', '1-1-1-9'),
 ('1-1-1-10', '人工挖运土方 (缺材料)', '1000m3', 0, 0, 0, 10, 10, 10, 10, '101', 0, NULL, 0, 'j1', '1-1-1-10');
INSERT INTO decjb (deh, cjid, sl) VALUES
 ('1-1-1-1', '1', 181.1),
 ('1-1-6-2', '1', 21.8),
 ('1-1-9-8', '1', 4.5), ('1-1-9-8', '1003', 2.36),
 ('4-6-2-5', '1', 12.3), ('4-6-2-5', '1501', 10.2), ('4-6-2-5', '832', 3.794), ('4-6-2-5', '899', 4.896),
 ('4-6-2-5', '952', 8.466), ('4-6-2-5', '866', 12.0), ('4-6-2-5', '651', 1.2), ('4-6-2-5', '996', 8.5),
 ('4-6-2-5', '1272', 0.46), ('4-6-2-5', '1998', 3.2),
 ('4-7-20-3', '1', 8.2), ('4-7-20-3', '4001', 1.04),
 ('1-1-1-10', '7777', 3.0);
INSERT INTO dePAG (deh, nr, fz) VALUES ('1-1-1-1', '挖土、装土、运土、卸土。', NULL);
INSERT INTO BaseQuotaAI (QuotaID, QbsID, CarryMode, AdjDesc1, AdjVal1) VALUES (4625, '0', NULL, '混凝土强度等级换算', '1'),
 (0, '999', NULL, '补充章节调整', '1');
INSERT INTO 定额目录 (bh, demc) VALUES (0, '全国统一'), (2, '广东地区');
INSERT INTO xtb (id, xt1, xt2, xt3, xt4, QuotaPrefix, xtmc1) VALUES
 (1, NULL, NULL, '999', '99', 'GB', '部颁2007'),
 (2, '一类', '二类', 'NULL', NULL, NULL, NULL),
 (3, NULL, NULL, '混凝土|3-4', NULL, NULL, NULL);
INSERT INTO fbmc (fbid, syid, mc) VALUES ('j1', '1', '路基工程'), ('j4', '4', '桥涵工程');
INSERT INTO cjsyb (sybid, NodeId, btm) VALUES ('00', '001', '目录'), ('01', '001001', '人工'), ('02', '001002', '材料'),
 ('03', '001003', '混凝土及砂浆'), ('04', '001004', '机械');
INSERT INTO clspt (cjlb, mc) VALUES (1, '人工'), (2, '材料'), (3, '机械'), (4, '配合比');
)";

// The project-file tables the content operations read and write, in the shipped layout.
inline const char* kProjectSchema = R"(
CREATE TABLE tjb (
  id INTEGER PRIMARY KEY, sy INTEGER DEFAULT 0, bg INTEGER DEFAULT 0, sybh INTEGER DEFAULT 0, syid INTEGER DEFAULT 0,
  lbid INTEGER DEFAULT 0, lb TEXT COLLATE NOCASE, deh TEXT COLLATE NOCASE, debh TEXT COLLATE NOCASE, deid INTEGER DEFAULT 0,
  tz TEXT, mc TEXT, xhgg TEXT, dw TEXT, gcl REAL DEFAULT 0, gcl1 REAL DEFAULT 1, jsgs TEXT, dj REAL DEFAULT 0,
  hj REAL DEFAULT 0, fy TEXT, tj INTEGER DEFAULT 0, zs INTEGER DEFAULT 0, st INTEGER DEFAULT 0, fs INTEGER DEFAULT 0,
  gf INTEGER DEFAULT 0, zc REAL DEFAULT 0, rgf REAL DEFAULT 0, clf REAL DEFAULT 0, jxf REAL DEFAULT 0,
  glf REAL DEFAULT 0, zcf REAL DEFAULT 0, sbf REAL DEFAULT 0, js TEXT, bl TEXT COLLATE NOCASE, zj TEXT COLLATE NOCASE,
  nr TEXT, note TEXT, WBS TEXT COLLATE NOCASE, Parent TEXT, strMe TEXT COLLATE NOCASE, intMe TEXT);
CREATE TABLE hlb (
  stid INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER DEFAULT 0, lb INTEGER DEFAULT 0, cjid TEXT COLLATE NOCASE,
  mc TEXT, xhgg TEXT, dw TEXT, dedj REAL DEFAULT 0, scdj REAL DEFAULT 0, shl REAL DEFAULT 0, xs REAL DEFAULT 1,
  gcl REAL DEFAULT 0, cjlb INTEGER DEFAULT 0, sc INTEGER DEFAULT 0, note TEXT, id1 INTEGER DEFAULT 0);
CREATE TABLE cjb (
  cjid TEXT COLLATE NOCASE NOT NULL PRIMARY KEY, mc TEXT, xhgg TEXT, dw TEXT, dedj REAL DEFAULT 0, scdj REAL DEFAULT 0,
  cjlb INTEGER DEFAULT 0, sc INTEGER DEFAULT 0, xs REAL DEFAULT 1, zc INTEGER DEFAULT 0, zd INTEGER DEFAULT 0, zcf TEXT,
  cd TEXT, yq TEXT, cj TEXT, note TEXT, new INTEGER DEFAULT 0);
CREATE TABLE cjphb (phid TEXT COLLATE NOCASE, cjid TEXT COLLATE NOCASE, sl REAL DEFAULT 0);
CREATE TABLE cjhlb (
  stid INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER DEFAULT 0, cjid1 TEXT COLLATE NOCASE, cjid TEXT COLLATE NOCASE,
  mc TEXT, xhgg TEXT, dw TEXT, dedj REAL DEFAULT 0, scdj REAL DEFAULT 0, shl REAL DEFAULT 0);
CREATE TABLE hsb (stid INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER DEFAULT 0, lb INTEGER DEFAULT 0, nr TEXT);
CREATE TABLE rcj (lb INTEGER DEFAULT 0, cjid TEXT COLLATE NOCASE, shl REAL DEFAULT 0, mc TEXT, UNIQUE (lb, cjid));
CREATE TABLE gcf (stid INTEGER PRIMARY KEY AUTOINCREMENT, id INTEGER DEFAULT 0, lb TEXT, mc TEXT COLLATE NOCASE);
CREATE TABLE fl (sy INTEGER DEFAULT 0, id INTEGER PRIMARY KEY AUTOINCREMENT, Code INTEGER DEFAULT 0, mc TEXT);
)";

// Unit project 2: total row 1, chapter 2, section item 3 (1250 m3) and an empty sub-item 4 under it.
inline const char* kProjectRows = R"(
INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, dw, gcl) VALUES
 (1, 2, 1, 0, 1, 1, '合计', '第一部分 建筑安装工程费', NULL, 0),
 (2, 2, 1, 1, 2, 2, '分部', '路基工程', 'km', 0),
 (3, 2, 1, 2, 3, 3, '分项', '挖土方', 'm3', 1250),
 (4, 2, 1, 3, 4, 4, '子目', NULL, NULL, 0);
INSERT INTO fl (sy, Code, mc) VALUES (2, 1, '人工土方'), (2, 2, '机械土方'), (2, 8, '构造物I'), (3, 1, '人工土方');
)";

// Tables must exist before rows, and since the script has no IF NOT EXISTS, path must not already
// hold them. The fees in DEB follow from quantity times dedj, not scdj: '1-1-1-1' has 181.1 *
// 49.20 = 8910.12, where scdj would give 10866.00. '4-6-2-5' lists mix 1501 at 10.2 and also its
// ingredients, such as sand at 10.2 * 0.48 = 4.896; the mix is priced 0, so it is not counted
// twice. '1-1-1-9' has no decjb line, and '1-1-1-10' names only 7777, which CJB lacks. In xtb row
// 2, xt3 is the text 'NULL' while xt4 is a real null.
inline store::Database makeLibrary(const QString& path) {
  store::Database db = store::Database::open(path, Keys::current().library, store::OpenMode::Create);
  db.executeScript(QString::fromUtf8(kLibrarySchema));
  db.executeScript(QString::fromUtf8(kLibraryRows));
  return db;
}

// In tjb each row's sybh holds the syid of its parent: 0 for the total row, then 1, 2 and 3 down
// to the sub-item, so the four rows form one chain. Rows added without an id continue from 5. The
// fl codes 1, 2 and 8 of unit 2 are the non-zero fy values of the library's quotas; code 1 also
// exists for unit 3, so a lookup must filter by sy as well. The tables hlb, cjb, cjphb, cjhlb,
// hsb, rcj and gcf start empty. The file takes the project key, not the library one, and must be
// opened again with that key.
inline store::Database makeProject(const QString& path) {
  store::Database db = store::Database::open(path, Keys::current().project, store::OpenMode::Create);
  db.executeScript(QString::fromUtf8(kProjectSchema));
  db.executeScript(QString::fromUtf8(kProjectRows));
  return db;
}

}  // namespace ostrel::test
