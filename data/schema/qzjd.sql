-- Progress file (.qzjd, no key) and its template 进度管理.qzjd. A new progress file is a copy of
-- the empty template; the progress table tjb (one column per period) is added when the project is
-- divided into periods.

-- One row: key "gcmc" and the full path of the project file (read by position).
CREATE TABLE xtb (
  mc      TEXT,
  nr      TEXT
);

-- One row per period; mc is the period name and the name of its column in tjb.
CREATE TABLE gcxx (
  syid    INTEGER DEFAULT 0,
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
