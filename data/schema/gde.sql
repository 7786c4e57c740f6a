-- Quota library (.gde). One file per regional or national norm: quotas with their chapters,
-- consumption, notes and conversion information; the resources (labour, materials, machines,
-- mixes) with prices, material chapters, mix ratios and machine breakdowns; the bill-rule library;
-- the project-fee adjustment rates; system values and scratch tables.
--
-- Conventions: booleans are stored -1 (true) / 0 (false); code and key columns compare without
-- regard to case (COLLATE NOCASE); numeric columns default to 0, texts to NULL. Tables read "in
-- stored order" (desyb, cjsyb, qdzj, xtb, 定额目录, hsxx) keep their rows in insertion (rowid)
-- order. Column order is part of the format where rows are copied or read by position.

-- Quotas. id is never reused; quota lists are ordered by it.
CREATE TABLE DEB (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  deh TEXT COLLATE NOCASE,            -- quota number
  mc TEXT,                            -- name
  dw TEXT,                            -- unit (leading digits = unit factor)
  dergf REAL DEFAULT 0,               -- labour cost per unit at quota prices
  declf REAL DEFAULT 0,               -- material cost per unit
  dejxf REAL DEFAULT 0,               -- machinery cost per unit
  ylglf REAL DEFAULT 0,               -- management fee, project class 一类 (and any other class)
  elglf REAL DEFAULT 0,               -- management fee, 二类
  slglf REAL DEFAULT 0,               -- management fee, 三类
  sl1glf REAL DEFAULT 0,              -- management fee, 四类
  sybh TEXT COLLATE NOCASE,           -- chapter (desyb.syid)
  QuotaID INTEGER DEFAULT 0,          -- key of the quota's rules in BaseQuotaAI
  QuotaCode TEXT,                     -- code of the quota in exchange files
  fy INTEGER DEFAULT 0,               -- fee class (work class) number
  zj TEXT COLLATE NOCASE,             -- chapter code (fbmc.fbid, "j" + chapter number)
  nrid TEXT                           -- key of the quota's dePAG row (equal to deh)
);
CREATE INDEX DEB_deh ON DEB (deh);
CREATE INDEX DEB_sybh ON DEB (sybh);
CREATE INDEX DEB_QuotaID ON DEB (QuotaID);

-- Quota chapters, parents first. id = position in stored order; the length of nodeid gives the
-- level (3, 6, 9, 12, 15 characters for levels 1 to 5).
CREATE TABLE desyb (
  id INTEGER DEFAULT 0,
  syid TEXT COLLATE NOCASE,           -- chapter code (DEB.sybh)
  nodeid TEXT,                        -- tree code
  btm TEXT,                           -- title; the text after the first "." is shown on rows
  note TEXT                           -- chapter note (章节说明)
);

-- Consumption of a quota: one row per (quota, resource).
CREATE TABLE decjb (
  deh TEXT COLLATE NOCASE,            -- quota number
  cjid TEXT COLLATE NOCASE,           -- resource code (CJB.cjid), or a nested quota number
  sl REAL DEFAULT 0,                  -- consumption per unit of the quota
  UNIQUE (deh, cjid)
);

-- Quota texts: work content, footnote, errata; at most one row per quota.
CREATE TABLE dePAG (
  deh TEXT COLLATE NOCASE UNIQUE,
  nr TEXT,                            -- work content (工作内容)
  fz TEXT,                            -- footnote (附注说明)
  kw TEXT                             -- errata (勘误记录)
);

-- Conversion information of a quota (zmid = DEB.id). hslb: 1/17 project condition, 2 mix ratio,
-- 3 coefficient adjustment, 4 step distance.
CREATE TABLE hsxx (
  id INTEGER DEFAULT 0,               -- row number, allocated as max + 1
  zmid INTEGER DEFAULT 0,
  hslb INTEGER DEFAULT 0,
  tsxx TEXT,                          -- caption
  hsnr TEXT                           -- content, laid out by kind
);
CREATE INDEX hsxx_zmid ON hsxx (zmid);

-- Conversion rules of the sub-item conversion dialog. QuotaID 0 with QbsID = a chapter: rules of
-- that chapter; QuotaID 0 with QbsID 0: rules of every quota. CarryMode 3 = auxiliary-quota rule,
-- NULL = option rule (so it has no default).
CREATE TABLE BaseQuotaAI (
  QuotaID INTEGER DEFAULT 0,
  QbsID TEXT COLLATE NOCASE,
  CarryMode INTEGER,
  Adjcode INTEGER DEFAULT 0,          -- 69998 keeps the items out of the stabilized-soil tab
  id1 TEXT, id2 TEXT, id3 TEXT, id4 TEXT, id5 TEXT, id6 TEXT,
  AdjDesc1 TEXT, AdjDesc2 TEXT, AdjDesc3 TEXT, AdjDesc4 TEXT, AdjDesc5 TEXT, AdjDesc6 TEXT,
  BaseVal1 TEXT, BaseVal2 TEXT, BaseVal3 TEXT, BaseVal4 TEXT, BaseVal5 TEXT, BaseVal6 TEXT,
  AdjVal1 TEXT, AdjVal2 TEXT, AdjVal3 TEXT, AdjVal4 TEXT, AdjVal5 TEXT, AdjVal6 TEXT
);
CREATE INDEX BaseQuotaAI_QuotaID ON BaseQuotaAI (QuotaID);

-- Regional price lists (read by position): n = 0 stands for DEB/CJB, n > 0 for "deb" + n and
-- "cjb" + n.
CREATE TABLE 定额目录 (
  bh INTEGER DEFAULT 0,
  demc TEXT                           -- price-list name shown to the user
);

-- System values (read by position). First row: xt3 = supplementary quota chapter (desyb.syid),
-- xt4 = supplementary material chapter (cjsyb.sybid), QuotaPrefix, xtmc1. Row id 2: the project
-- classes offered in xt1..xt3. Last row: xt3 = "text|firstid-lastid", the DEB.id range of the
-- concrete quotas.
CREATE TABLE xtb (
  id INTEGER DEFAULT 0,
  xt1 TEXT,
  xt2 TEXT,
  xt3 TEXT,
  xt4 TEXT,
  QuotaPrefix TEXT,                   -- quota-number prefix of the library
  xtmc1 TEXT                          -- library system title
);

-- Chapter names by chapter code ("j" + chapter number).
CREATE TABLE fbmc (
  fbid TEXT COLLATE NOCASE,           -- chapter code (DEB.zj)
  syid TEXT,                          -- desyb.syid of the chapter
  mc TEXT                             -- chapter name
);

-- Resources: labour, materials, machines, mixes, main materials, equipment. The first eleven
-- columns are the ones copied between libraries by position.
CREATE TABLE CJB (
  cjid TEXT COLLATE NOCASE UNIQUE,    -- resource code
  mc TEXT,                            -- name
  xhgg TEXT,                          -- model and size
  dw TEXT,                            -- unit
  dedj REAL DEFAULT 0,                -- quota (base) price
  scdj REAL DEFAULT 0,                -- market price
  nbdj REAL DEFAULT 0,                -- internal price
  cjlb INTEGER DEFAULT 0,             -- 1 labour, 2 material, 3 machinery, 4 mix, 5 main material, 6 equipment
  sc INTEGER DEFAULT 0,               -- boolean: saved from a project
  xs REAL DEFAULT 1,                  -- coefficient
  cj TEXT,                            -- manufacturer
  sybh TEXT COLLATE NOCASE,           -- material chapter (cjsyb.sybid)
  cjid1 TEXT,                         -- alternative code shown for 2007 libraries
  UnitWt REAL DEFAULT 0,              -- unit weight in kg
  RateWaste1 REAL DEFAULT 0           -- transport loss rate %
);
CREATE INDEX CJB_sybh ON CJB (sybh);

-- Material chapters, parents first; the length of NodeId gives the level (3, 6, 9, 12).
CREATE TABLE cjsyb (
  sybid TEXT COLLATE NOCASE,          -- chapter id (CJB.sybh)
  NodeId TEXT,                        -- tree code
  btm TEXT COLLATE NOCASE             -- title; node key and lookup value
);

-- Mix ratios and machine breakdowns: quantity of each component per unit of the composite.
CREATE TABLE cjphb (
  phid TEXT COLLATE NOCASE,           -- composite code
  cjid TEXT COLLATE NOCASE,           -- component code
  sl REAL DEFAULT 0,
  UNIQUE (phid, cjid)
);

-- Resource categories offered in maintenance (read by position: value, caption).
CREATE TABLE clspt (
  cjlb INTEGER DEFAULT 0,
  mc TEXT
);

-- Aggregate variants of mixes: the crushed-stone mix and its pebble and fine-sand variants.
CREATE TABLE jlb (
  cjid TEXT COLLATE NOCASE,           -- crushed-stone (碎石) variant
  cjid1 TEXT COLLATE NOCASE,          -- pebble (卵石) variant
  cjid2 TEXT COLLATE NOCASE           -- fine-sand (细砂) variant
);

-- Scratch tables, emptied and refilled by their users.
CREATE TABLE jcjs1 (
  cjid1 TEXT COLLATE NOCASE           -- one quota number; the consumption query joins through it
);
CREATE TABLE rcj (
  cjid TEXT COLLATE NOCASE,           -- quota number of a merge or combination term
  dedj REAL DEFAULT 0,                -- overall coefficient
  nbdj REAL DEFAULT 0,                -- labour coefficient
  scdj REAL DEFAULT 0,                -- material coefficient
  cj REAL DEFAULT 0,                  -- machinery coefficient
  gcl REAL DEFAULT 0                  -- multiple
);
CREATE TABLE jcjs (
  cjid TEXT,                          -- path key: work content "\" process "\" zyid
  cjid1 INTEGER DEFAULT 0             -- process zyid
);
CREATE TABLE cljc (
  debh TEXT COLLATE NOCASE            -- composite whose composition is shown
);

-- Bill-rule library. Chapters (read by position: ID first, mc third); the length of ID gives
-- the level (2, 4, 6, 8).
CREATE TABLE qdzj (
  ID TEXT,
  bz TEXT,
  mc TEXT,                            -- chapter name, tree text and lookup key
  RULE TEXT,                          -- rule text shown when the chapter is opened
  sm TEXT                             -- explanation
);

-- Bill items; xmid allocated as the last row's xmid + 1.
CREATE TABLE qdxm (
  xmid INTEGER DEFAULT 0,
  zjid TEXT,                          -- qdzj.ID
  bh TEXT COLLATE NOCASE,             -- bill code
  mc TEXT,
  dw TEXT,
  RULE TEXT,                          -- measurement rule (计算规则)
  sm TEXT                             -- explanation
);
CREATE INDEX qdxm_bh ON qdxm (bh);
CREATE INDEX qdxm_zjid ON qdxm (zjid);

-- Work contents of a bill item; nrid allocated as the last row's nrid + 1.
CREATE TABLE gznr (
  nrid INTEGER DEFAULT 0,
  xmid INTEGER DEFAULT 0,
  mc TEXT
);
CREATE INDEX gznr_xmid ON gznr (xmid);

-- Processes of a work content; zyid allocated as the largest zyid + 1.
CREATE TABLE zyxm (
  zyid INTEGER DEFAULT 0,
  nrid INTEGER DEFAULT 0,
  mc TEXT
);
CREATE INDEX zyxm_nrid ON zyxm (nrid);

-- Quotas linked to a process; zmid allocated as max + 1.
CREATE TABLE qdde (
  zmid INTEGER DEFAULT 0,
  zyid INTEGER DEFAULT 0,
  deh TEXT COLLATE NOCASE
);
CREATE INDEX qdde_zyid ON qdde (zyid);

-- Characteristics of a bill item and their allowed values.
CREATE TABLE tzxm (
  xmid INTEGER DEFAULT 0,
  tzid INTEGER DEFAULT 0,
  mc TEXT,
  dw TEXT
);
CREATE INDEX tzxm_xmid ON tzxm (xmid);
CREATE TABLE tzzb (
  tzid INTEGER DEFAULT 0,
  mc TEXT
);
CREATE INDEX tzzb_tzid ON tzzb (tzid);

-- Project-fee adjustment rates by project class: DEAZJJFB1 一类 (and any other class),
-- DEAZJJFB2 二类, DEAZJJFB3 三类. Every category has an entry "无".
CREATE TABLE DEAZJJFB1 (
  id INTEGER DEFAULT 0,               -- order of the entries
  lb INTEGER DEFAULT 0,               -- order of the categories
  zjid TEXT COLLATE NOCASE,           -- chapter code (DEB.zj)
  HzPage TEXT,                        -- "子目费用" or "措施费用"
  lbmc TEXT,                          -- category name
  qfmc TEXT COLLATE NOCASE,           -- entry name
  qfjs TEXT,                          -- base expression over rgfhj, clfhj, jxfhj, glfhj
  fl REAL DEFAULT 0,                  -- rate %
  rgfl REAL DEFAULT 0,                -- labour share %
  clfl REAL DEFAULT 0,                -- material share %
  jxfl REAL DEFAULT 0,                -- machinery share %
  qtfl REAL DEFAULT 0                 -- management share %
);
CREATE INDEX DEAZJJFB1_zjid ON DEAZJJFB1 (zjid);
CREATE TABLE DEAZJJFB2 (
  id INTEGER DEFAULT 0,
  lb INTEGER DEFAULT 0,
  zjid TEXT COLLATE NOCASE,
  HzPage TEXT,
  lbmc TEXT,
  qfmc TEXT COLLATE NOCASE,
  qfjs TEXT,
  fl REAL DEFAULT 0,
  rgfl REAL DEFAULT 0,
  clfl REAL DEFAULT 0,
  jxfl REAL DEFAULT 0,
  qtfl REAL DEFAULT 0
);
CREATE INDEX DEAZJJFB2_zjid ON DEAZJJFB2 (zjid);
CREATE TABLE DEAZJJFB3 (
  id INTEGER DEFAULT 0,
  lb INTEGER DEFAULT 0,
  zjid TEXT COLLATE NOCASE,
  HzPage TEXT,
  lbmc TEXT,
  qfmc TEXT COLLATE NOCASE,
  qfjs TEXT,
  fl REAL DEFAULT 0,
  rgfl REAL DEFAULT 0,
  clfl REAL DEFAULT 0,
  jxfl REAL DEFAULT 0,
  qtfl REAL DEFAULT 0
);
CREATE INDEX DEAZJJFB3_zjid ON DEAZJJFB3 (zjid);
