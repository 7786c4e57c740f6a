-- Project file (.qzgl; also templates, .qzys conversion templates, bid copies). Keyed with the
-- project key. Column order is part of the format: rows are copied by position between project
-- files, templates and fee-rate files. Booleans are INTEGER -1/0; texts compared with literals by
-- the program are COLLATE NOCASE; autonumbers never reuse values.

-- Settings rows, one per key: the key first, the value second (read by position).
CREATE TABLE xtxx (
  mc      TEXT    COLLATE NOCASE,
  nr      TEXT,
  UNIQUE (mc)
);

-- Project tree: the construction project (lb 1) and its unit projects (lb 2). Templates ship it
-- empty with the sequence at 0, so a new project's first unit gets id 2.
CREATE TABLE xmb (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  id1     INTEGER DEFAULT 0,
  mc      TEXT,
  lb      INTEGER DEFAULT 0,
  glb     TEXT,
  dek     TEXT,
  bh      INTEGER DEFAULT 0
);

-- Estimate rows of every unit project and both sheets (bg 1 estimate, bg 10 self-procured
-- materials). id is allocated by the program as max(id) + 1.
CREATE TABLE tjb (
  id      INTEGER PRIMARY KEY,
  sy      INTEGER DEFAULT 0,
  bg      INTEGER DEFAULT 0,
  sybh    INTEGER DEFAULT 0,
  syid    INTEGER DEFAULT 0,
  lbid    INTEGER DEFAULT 0,
  lb      TEXT    COLLATE NOCASE,
  deh     TEXT    COLLATE NOCASE,
  debh    TEXT    COLLATE NOCASE,
  deid    INTEGER DEFAULT 0,
  tz      TEXT,
  mc      TEXT,
  xhgg    TEXT,
  dw      TEXT,
  gcl     REAL    DEFAULT 0,
  gcl1    REAL    DEFAULT 1,
  jsgs    TEXT,
  dj      REAL    DEFAULT 0,
  hj      REAL    DEFAULT 0,
  fy      TEXT,
  tj      INTEGER DEFAULT 0,
  zs      INTEGER DEFAULT 0,
  st      INTEGER DEFAULT 0,
  fs      INTEGER DEFAULT 0,
  gf      INTEGER DEFAULT 0,
  zc      REAL    DEFAULT 0,
  rgf     REAL    DEFAULT 0,
  clf     REAL    DEFAULT 0,
  jxf     REAL    DEFAULT 0,
  scrgf   REAL    DEFAULT 0,
  scclf   REAL    DEFAULT 0,
  scjxf   REAL    DEFAULT 0,
  glf     REAL    DEFAULT 0,
  zcf     REAL    DEFAULT 0,
  sbf     REAL    DEFAULT 0,
  djsg    REAL    DEFAULT 0,
  yjsg    REAL    DEFAULT 0,
  yjsgf   REAL    DEFAULT 0,
  gysg    REAL    DEFAULT 0,
  fssg    REAL    DEFAULT 0,
  yhsg    REAL    DEFAULT 0,
  scgr    REAL    DEFAULT 0,
  aqwm    REAL    DEFAULT 0,
  sgfz    REAL    DEFAULT 0,
  qtzjf   REAL    DEFAULT 0,
  lsss    REAL    DEFAULT 0,
  jbfy    REAL    DEFAULT 0,
  spyf    REAL    DEFAULT 0,
  tqlf    REAL    DEFAULT 0,
  qlpt    REAL    DEFAULT 0,
  gdzy    REAL    DEFAULT 0,
  scglf   REAL    DEFAULT 0,
  scjf    REAL    DEFAULT 0,
  cwf     REAL    DEFAULT 0,
  sj      REAL    DEFAULT 0,
  jjf     REAL    DEFAULT 0,
  ylbs    REAL    DEFAULT 0,
  sybs    REAL    DEFAULT 0,
  ylbsf   REAL    DEFAULT 0,
  zfgjj   REAL    DEFAULT 0,
  gsbs    REAL    DEFAULT 0,
  jszb    REAL    DEFAULT 0,
  lr      REAL    DEFAULT 0,
  jahj    REAL    DEFAULT 0,
  jadj    REAL    DEFAULT 0,
  f1      REAL    DEFAULT 0,
  f2      REAL    DEFAULT 0,
  f3      REAL    DEFAULT 0,
  f4      REAL    DEFAULT 0,
  f5      REAL    DEFAULT 0,
  f6      REAL    DEFAULT 0,
  f7      REAL    DEFAULT 0,
  f8      REAL    DEFAULT 0,
  f9      REAL    DEFAULT 0,
  f10     REAL    DEFAULT 0,
  f11     REAL    DEFAULT 0,
  f12     REAL    DEFAULT 0,
  f13     REAL    DEFAULT 0,
  f14     REAL    DEFAULT 0,
  f15     REAL    DEFAULT 0,
  f16     REAL    DEFAULT 0,
  f17     REAL    DEFAULT 0,
  f18     REAL    DEFAULT 0,
  f19     REAL    DEFAULT 0,
  f20     REAL    DEFAULT 0,
  f21     REAL    DEFAULT 0,
  f22     REAL    DEFAULT 0,
  f23     REAL    DEFAULT 0,
  f24     REAL    DEFAULT 0,
  f25     REAL    DEFAULT 0,
  f26     REAL    DEFAULT 0,
  f27     REAL    DEFAULT 0,
  f28     REAL    DEFAULT 0,
  f29     REAL    DEFAULT 0,
  f30     REAL    DEFAULT 0,
  f31     REAL    DEFAULT 0,
  f32     REAL    DEFAULT 0,
  f33     REAL    DEFAULT 0,
  f34     REAL    DEFAULT 0,
  f35     REAL    DEFAULT 0,
  f36     REAL    DEFAULT 0,
  f37     REAL    DEFAULT 0,
  f38     REAL    DEFAULT 0,
  f39     REAL    DEFAULT 0,
  f40     REAL    DEFAULT 0,
  f41     REAL    DEFAULT 0,
  f42     REAL    DEFAULT 0,
  f43     REAL    DEFAULT 0,
  f44     REAL    DEFAULT 0,
  f45     REAL    DEFAULT 0,
  f46     REAL    DEFAULT 0,
  f47     REAL    DEFAULT 0,
  f48     REAL    DEFAULT 0,
  f49     REAL    DEFAULT 0,
  f50     REAL    DEFAULT 0,
  f51     REAL    DEFAULT 0,
  f52     REAL    DEFAULT 0,
  f53     REAL    DEFAULT 0,
  f54     REAL    DEFAULT 0,
  f55     REAL    DEFAULT 0,
  f56     REAL    DEFAULT 0,
  f57     REAL    DEFAULT 0,
  f58     REAL    DEFAULT 0,
  f59     REAL    DEFAULT 0,
  f60     REAL    DEFAULT 0,
  js      TEXT,
  bl      TEXT    COLLATE NOCASE,
  zj      TEXT    COLLATE NOCASE,
  zjid    INTEGER DEFAULT 0,
  id1     INTEGER DEFAULT 0,
  fxid    INTEGER DEFAULT 0,
  xs      REAL    DEFAULT 0,
  qdid    INTEGER DEFAULT 0,
  nr      TEXT,
  xmtz    TEXT,
  note    TEXT,
  WBS     TEXT    COLLATE NOCASE,
  Parent  TEXT,
  strMe   TEXT    COLLATE NOCASE,
  intMe   TEXT
);
CREATE INDEX tjb_sheet ON tjb (sy, bg, syid);
CREATE INDEX tjb_sybh ON tjb (sybh);
-- The sheets' trees are walked from this index alone, without reading the rows.
CREATE INDEX tjb_tree ON tjb (sybh, lbid, lb, syid, sy, bg);
CREATE INDEX tjb_level ON tjb (sy, lbid);
CREATE INDEX tjb_id1 ON tjb (id1);
CREATE INDEX tjb_fxid ON tjb (fxid);
CREATE INDEX tjb_deh ON tjb (deh);
CREATE INDEX tjb_debh ON tjb (debh);
CREATE INDEX tjb_bl ON tjb (bl);
CREATE INDEX tjb_formula ON tjb (sy, bg) WHERE js IS NOT NULL AND js <> '';

-- Resource lines of content rows (id = tjb.id, lb = unit project).
CREATE TABLE hlb (
  stid    INTEGER PRIMARY KEY AUTOINCREMENT,
  id      INTEGER DEFAULT 0,
  lb      INTEGER DEFAULT 0,
  cjid    TEXT    COLLATE NOCASE,
  mc      TEXT,
  xhgg    TEXT,
  dw      TEXT,
  dedj    REAL    DEFAULT 0,
  scdj    REAL    DEFAULT 0,
  shl     REAL    DEFAULT 0,
  xs      REAL    DEFAULT 1,
  gcl     REAL    DEFAULT 0,
  cjlb    INTEGER DEFAULT 0,
  sc      INTEGER DEFAULT 0,
  note    TEXT,
  id1     INTEGER DEFAULT 0
);
CREATE INDEX hlb_id ON hlb (id);
CREATE INDEX hlb_cjid ON hlb (cjid);
CREATE INDEX hlb_lb ON hlb (lb);

-- The project's resources with prices, one row per code.
CREATE TABLE cjb (
  cjid    TEXT    COLLATE NOCASE NOT NULL PRIMARY KEY,
  mc      TEXT,
  xhgg    TEXT,
  dw      TEXT,
  dedj    REAL    DEFAULT 0,
  scdj    REAL    DEFAULT 0,
  cjlb    INTEGER DEFAULT 0,
  sc      INTEGER DEFAULT 0,
  xs      REAL    DEFAULT 1,
  zc      INTEGER DEFAULT 0,
  zd      INTEGER DEFAULT 0,
  zcf     TEXT,
  cd      TEXT,
  yq      TEXT,
  cj      TEXT,
  note    TEXT,
  new     INTEGER DEFAULT 0
);

-- Composite breakdowns (mixes and machines); component 1021 is road-maintenance and vehicle tax.
CREATE TABLE cjphb (
  phid    TEXT    COLLATE NOCASE,
  cjid    TEXT    COLLATE NOCASE,
  sl      REAL    DEFAULT 0
);
CREATE INDEX cjphb_phid ON cjphb (phid, cjid);

-- A row's composite override.
CREATE TABLE cjhlb (
  stid    INTEGER PRIMARY KEY AUTOINCREMENT,
  id      INTEGER DEFAULT 0,
  cjid1   TEXT    COLLATE NOCASE,
  cjid    TEXT    COLLATE NOCASE,
  mc      TEXT,
  xhgg    TEXT,
  dw      TEXT,
  dedj    REAL    DEFAULT 0,
  scdj    REAL    DEFAULT 0,
  shl     REAL    DEFAULT 0
);
CREATE INDEX cjhlb_id ON cjhlb (id);

-- Conversion choices of a sub-item, one row per row and kind.
CREATE TABLE hsb (
  stid    INTEGER PRIMARY KEY AUTOINCREMENT,
  id      INTEGER DEFAULT 0,
  lb      INTEGER DEFAULT 0,
  nr      TEXT
);
CREATE INDEX hsb_id ON hsb (id, lb);

-- Labour-material-machine summary, one row per unit project (lb) and code.
CREATE TABLE rcj (
  lb      INTEGER DEFAULT 0,
  cjid    TEXT    COLLATE NOCASE,
  shl     REAL    DEFAULT 0,
  mc      TEXT,
  xhgg    TEXT,
  dw      TEXT,
  dedj    REAL    DEFAULT 0,
  scdj    REAL    DEFAULT 0,
  cjlb    INTEGER DEFAULT 0,
  sc      INTEGER DEFAULT 0,
  xs      REAL    DEFAULT 1,
  zc      INTEGER DEFAULT 0,
  zd      INTEGER DEFAULT 0,
  zcf     TEXT,
  cd      TEXT,
  yq      TEXT,
  cj      TEXT,
  note    TEXT,
  new     INTEGER DEFAULT 0,
  UNIQUE (lb, cjid)
);

-- Scratch tables, emptied before every use.
CREATE TABLE rcjsl (
  cjid    TEXT,
  shl     REAL    DEFAULT 0
);

CREATE TABLE rcjsl1 (
  cjid    TEXT,
  shl     REAL    DEFAULT 0,
  id1     INTEGER DEFAULT 0
);

-- Project-fee adjustment items of sub-items.
CREATE TABLE gcf (
  stid    INTEGER PRIMARY KEY AUTOINCREMENT,
  id      INTEGER DEFAULT 0,
  id1     INTEGER DEFAULT 0,
  lb      TEXT,
  mc      TEXT    COLLATE NOCASE,
  tz      TEXT,
  js      TEXT,
  xs      REAL    DEFAULT 0,
  rgxs    REAL    DEFAULT 0,
  clxs    REAL    DEFAULT 0,
  jxxs    REAL    DEFAULT 0,
  glxs    REAL    DEFAULT 0,
  hj      REAL    DEFAULT 0,
  zj      TEXT,
  rgfhj   REAL    DEFAULT 0,
  clfhj   REAL    DEFAULT 0,
  jxfhj   REAL    DEFAULT 0,
  glfhj   REAL    DEFAULT 0
);
CREATE INDEX gcf_id ON gcf (id);
CREATE INDEX gcf_id1 ON gcf (id1);

-- Price adjustment records: the coefficient of a resource line (hlb.stid) before its first price
-- adjustment over a row's descendants, so that the restore gives it back exactly.
CREATE TABLE tjhlb (
  stid    INTEGER PRIMARY KEY,
  xs      REAL
);

-- Quantity-calculation lines of a row (sy holds a graphic-formula record, not a unit project).
CREATE TABLE gcl (
  stid    INTEGER PRIMARY KEY AUTOINCREMENT,
  id      INTEGER DEFAULT 0,
  "row"   INTEGER DEFAULT 0,
  th      TEXT,
  gs      TEXT,
  gcl     REAL    DEFAULT 0,
  note    TEXT,
  sy      TEXT
);
CREATE INDEX gcl_id ON gcl (id, "row");

-- Characteristic lines of a bill item (also report scratch rows).
CREATE TABLE tznr (
  stid    INTEGER PRIMARY KEY AUTOINCREMENT,
  id      INTEGER DEFAULT 0,
  mc      TEXT,
  dw      TEXT,
  tz      TEXT,
  xs      TEXT,
  sc      INTEGER DEFAULT 0
);
CREATE INDEX tznr_id ON tznr (id);

-- Fee programs: the lines of fee file fy (unit id for sheet 1, unit id + 900 for sheet 10).
-- An empty rate fl means 100, so fl defaults to NULL.
CREATE TABLE zjb (
  fy      TEXT,
  "row"   INTEGER DEFAULT 0,
  dh      TEXT,
  mc      TEXT,
  gs      TEXT,
  fl      REAL    DEFAULT NULL,
  je      REAL    DEFAULT 0,
  mc1     TEXT    COLLATE NOCASE,
  dh1     INTEGER DEFAULT 0,
  note    TEXT,
  sc      INTEGER DEFAULT 0,
  st      INTEGER DEFAULT 0,
  st1     INTEGER DEFAULT 0,
  gs1     TEXT,
  fl1     REAL    DEFAULT 0,
  flxx    TEXT
);
CREATE INDEX zjb_fy ON zjb (fy, "row");

-- Fee rates of a unit project (one row per fee class, one column per rate name) and their
-- parameters. Both are copied "from the fifth / third column on" between units, so the leading
-- columns keep this order.
CREATE TABLE fl (
  sy      INTEGER DEFAULT 0,
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  Code    INTEGER DEFAULT 0,
  mc      TEXT,
  djsg    REAL    DEFAULT 0,
  yjsg    REAL    DEFAULT 0,
  yjsgf   REAL    DEFAULT 0,
  gysg    REAL    DEFAULT 0,
  fssg    REAL    DEFAULT 0,
  yhsg    REAL    DEFAULT 0,
  scgr    REAL    DEFAULT 0,
  aqwm    REAL    DEFAULT 0,
  sgfz    REAL    DEFAULT 0,
  lsss    REAL    DEFAULT 0,
  jbfy    REAL    DEFAULT 0,
  spyf    REAL    DEFAULT 0,
  tqlf    REAL    DEFAULT 0,
  qlpt    REAL    DEFAULT 0,
  gdzy    REAL    DEFAULT 0,
  scglf   REAL    DEFAULT 0,
  cwf     REAL    DEFAULT 0,
  glf     REAL    DEFAULT 0,
  sj      REAL    DEFAULT 0,
  ylbs    REAL    DEFAULT 0,
  sybs    REAL    DEFAULT 0,
  ylbsf   REAL    DEFAULT 0,
  zfgjj   REAL    DEFAULT 0,
  gsbs    REAL    DEFAULT 0,
  jszb    REAL    DEFAULT 0,
  lr      REAL    DEFAULT 0
);
CREATE INDEX fl_sy ON fl (sy, Code);

CREATE TABLE flset (
  sy      INTEGER DEFAULT 0,
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  TableNo INTEGER DEFAULT 0,
  "Row"   INTEGER DEFAULT 0,
  Type    INTEGER DEFAULT 0,
  Name    TEXT,
  PValue  TEXT,
  blz     TEXT
);
CREATE INDEX flset_sy ON flset (sy, "Row");

-- Project information and results per unit project.
CREATE TABLE gcxx (
  sy      INTEGER DEFAULT 0,
  syid    TEXT    COLLATE NOCASE,
  id      INTEGER DEFAULT 0,
  bl      TEXT    COLLATE NOCASE,
  mc      TEXT,
  nr      TEXT
);
CREATE INDEX gcxx_sy ON gcxx (sy, syid, id);
CREATE INDEX gcxx_bl ON gcxx (bl);

-- Project-information page tree (read in stored order).
CREATE TABLE gcxxtree (
  syid    TEXT,
  mc      TEXT,
  path    TEXT,
  nr      TEXT
);

-- Material category tree (read in stored order).
CREATE TABLE cjtree (
  syid    TEXT,
  mc      TEXT
);

-- Project variables, one set for the whole file.
CREATE TABLE xtbl (
  syid    TEXT,
  bl      TEXT    COLLATE NOCASE,
  mc      TEXT,
  je      REAL    DEFAULT 0
);

-- Other-fee tables: measures, other measures, other items, day work.
CREATE TABLE csxmb (
  id      INTEGER DEFAULT 0,
  sy      INTEGER DEFAULT 0,
  bl      TEXT,
  mc      TEXT,
  dw      TEXT,
  lb      TEXT,
  gs      TEXT,
  gs1     TEXT,
  fl      REAL    DEFAULT NULL,
  gcl     REAL    DEFAULT NULL,
  dj      REAL    DEFAULT 0,
  je      REAL    DEFAULT 0,
  rgf     REAL    DEFAULT 0,
  clf     REAL    DEFAULT 0,
  jxf     REAL    DEFAULT 0,
  glf     REAL    DEFAULT 0,
  lr      REAL    DEFAULT 0,
  hj      INTEGER DEFAULT 0,
  note    TEXT,
  st      TEXT
);
CREATE INDEX csxmb_sy ON csxmb (sy, id);

CREATE TABLE qtcsf (
  id      INTEGER DEFAULT 0,
  sy      INTEGER DEFAULT 0,
  bl      TEXT,
  mc      TEXT,
  dw      TEXT,
  lb      TEXT,
  gs      TEXT,
  gs1     TEXT,
  fl      REAL    DEFAULT NULL,
  gcl     REAL    DEFAULT NULL,
  dj      REAL    DEFAULT 0,
  je      REAL    DEFAULT 0,
  rgf     REAL    DEFAULT 0,
  clf     REAL    DEFAULT 0,
  jxf     REAL    DEFAULT 0,
  glf     REAL    DEFAULT 0,
  lr      REAL    DEFAULT 0,
  hj      INTEGER DEFAULT 0,
  note    TEXT,
  st      TEXT
);
CREATE INDEX qtcsf_sy ON qtcsf (sy, id);

CREATE TABLE qtxmf (
  id      INTEGER DEFAULT 0,
  sy      INTEGER DEFAULT 0,
  bl      TEXT,
  mc      TEXT,
  dw      TEXT,
  lb      TEXT,
  gs      TEXT,
  gs1     TEXT,
  fl      REAL    DEFAULT NULL,
  gcl     REAL    DEFAULT NULL,
  dj      REAL    DEFAULT 0,
  je      REAL    DEFAULT 0,
  rgf     REAL    DEFAULT 0,
  clf     REAL    DEFAULT 0,
  jxf     REAL    DEFAULT 0,
  glf     REAL    DEFAULT 0,
  lr      REAL    DEFAULT 0,
  hj      INTEGER DEFAULT 0,
  note    TEXT,
  st      TEXT
);
CREATE INDEX qtxmf_sy ON qtxmf (sy, id);

CREATE TABLE qtgzf (
  id      INTEGER DEFAULT 0,
  sy      INTEGER DEFAULT 0,
  bl      TEXT,
  mc      TEXT,
  dw      TEXT,
  lb      TEXT,
  gs      TEXT,
  gs1     TEXT,
  fl      REAL    DEFAULT NULL,
  gcl     REAL    DEFAULT NULL,
  dj      REAL    DEFAULT 0,
  je      REAL    DEFAULT 0,
  rgf     REAL    DEFAULT 0,
  clf     REAL    DEFAULT 0,
  jxf     REAL    DEFAULT 0,
  glf     REAL    DEFAULT 0,
  lr      REAL    DEFAULT 0,
  hj      INTEGER DEFAULT 0,
  note    TEXT,
  st      TEXT
);
CREATE INDEX qtgzf_sy ON qtgzf (sy, id);

-- Fee summary. Only its first ten columns are copied by a fee-summary reference.
CREATE TABLE hzb (
  id      INTEGER DEFAULT 0,
  sy      INTEGER DEFAULT 0,
  bl      TEXT,
  mc      TEXT,
  gs      TEXT,
  gs1     TEXT,
  fl      REAL    DEFAULT NULL,
  je      REAL    DEFAULT 0,
  hj      INTEGER DEFAULT 0,
  note    TEXT,
  st      TEXT
);
CREATE INDEX hzb_sy ON hzb (sy, id);

-- Grid column layouts, one row per column of a layout (gs of layouts 1 and 19 is a select list).
CREATE TABLE bg (
  bgid    INTEGER DEFAULT 0,
  col     INTEGER DEFAULT 0,
  mc      TEXT,
  gs      TEXT    COLLATE NOCASE,
  xs      TEXT,
  width   INTEGER DEFAULT NULL,
  yc      INTEGER DEFAULT 0,
  lb      INTEGER DEFAULT 0
);
CREATE INDEX bg_layout ON bg (bgid, col);

-- Report tree and stored report designs (copied whole by position).
CREATE TABLE bb (
  syid    TEXT,
  mc      TEXT    COLLATE NOCASE,
  lb      INTEGER DEFAULT 0,
  jjlb    INTEGER DEFAULT 0,
  path    TEXT,
  bb      TEXT    DEFAULT NULL,
  note    TEXT
);

-- Material unit-price calculation, one card per material code.
CREATE TABLE 材料计算 (
  cjid    TEXT    COLLATE NOCASE NOT NULL PRIMARY KEY,
  mc      TEXT,
  dw      TEXT,
  scdj    REAL    DEFAULT 0,
  dd      TEXT,
  dedj    REAL    DEFAULT 0,
  dwyf    REAL    DEFAULT 0,
  dwmz    REAL    DEFAULT 0,
  zs      REAL    DEFAULT 0,
  ycshl   REAL    DEFAULT 0,
  ywshl   REAL    DEFAULT 0,
  ywsh    REAL    DEFAULT 0,
  cgbgfl  REAL    DEFAULT 0,
  cgbgf   REAL    DEFAULT 0,
  bz      REAL    DEFAULT 0
);

-- Freight lines of a material.
CREATE TABLE 运费计算 (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  cjid    TEXT    COLLATE NOCASE,
  dd      TEXT,
  ysgj    TEXT,
  dwyz    REAL    DEFAULT 0,
  yj      REAL    DEFAULT 0,
  zsdj    REAL    DEFAULT 0,
  zssl    REAL    DEFAULT 0,
  qtfy    REAL    DEFAULT 0,
  yjzj    REAL    DEFAULT 0,
  ss      REAL    DEFAULT 0
);
CREATE INDEX 运费计算_cjid ON 运费计算 (cjid);
