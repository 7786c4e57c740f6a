-- Progress file (.qzjd, progress key) and its template 进度管理.qzjd. A new progress file is a copy
-- of the empty template; dividing the project into periods fills gcxx, xmb and tjb, and the period
-- quantities go into jdsl, one row per period and estimate row.

-- One row: key "gcmc" and the full path of the project file (read by position).
CREATE TABLE xtb (
  mc      TEXT,
  nr      TEXT
);

-- One row per period; syid is the period's number and its key in jdsl, mc its name.
CREATE TABLE gcxx (
  syid    INTEGER PRIMARY KEY,
  lb      INTEGER DEFAULT 0,
  mc      TEXT,
  zj      REAL    DEFAULT 0,
  jd      REAL    DEFAULT 0,
  gq      REAL    DEFAULT 0,
  bf      REAL    DEFAULT 0,
  fk      REAL    DEFAULT 0,
  sk      REAL    DEFAULT 0,
  kgrq    TEXT,
  jhcb    REAL    DEFAULT 0,
  sjcb    REAL    DEFAULT 0,
  note    TEXT
);

-- The unit projects of the project at division (id = the project's xmb.id = tjb.sy).
CREATE TABLE xmb (
  id      INTEGER PRIMARY KEY,
  mc      TEXT
);

-- The estimate rows of the project at division: every unit project, both sheets.
CREATE TABLE tjb (
  id      INTEGER PRIMARY KEY,
  sy      INTEGER,
  bg      INTEGER,
  syid    INTEGER,
  zj      TEXT,
  lbid    INTEGER,
  debh    TEXT,
  deh     TEXT,
  lb      TEXT,
  mc      TEXT,
  dw      TEXT,
  gcl     REAL
);
CREATE INDEX tjb_order ON tjb (sy, bg, syid);
CREATE INDEX tjb_chapter ON tjb (sy, bg, zj);

-- Period quantities: the quantity of estimate row id (of unit sy) in period jdid (gcxx.syid).
-- A missing row is an empty quantity.
CREATE TABLE jdsl (
  jdid    INTEGER NOT NULL,
  id      INTEGER NOT NULL,
  sy      INTEGER,
  sl      REAL,
  PRIMARY KEY (jdid, id)
);
