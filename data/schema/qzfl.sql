-- Fee-rate file (.qzfl), keyed with the project key: the fl and flset tables of a project file,
-- with exactly the columns of the project file in the same order (rows are copied by position).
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
