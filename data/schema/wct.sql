-- Index of a WCT exchange package (数据接口/wct.mdb, no key): the project and the list of the
-- package's data files. The export copies this template and appends rows; it never adds a table.

CREATE TABLE Project (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Name      TEXT,
  UserName  TEXT,
  LastDate  TEXT,
  LastTime  REAL    DEFAULT 0
);

-- One row per data file of the package; FType 8 price file, 9 fee-rate file, 12 bid-section file.
CREATE TABLE FileName (
  FID       INTEGER PRIMARY KEY AUTOINCREMENT,
  FType     INTEGER DEFAULT 0,
  Name      TEXT,
  UserName  TEXT
);

-- Membership of the files in the project (PID 10 is the project).
CREATE TABLE Proj_File (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  PID       INTEGER DEFAULT 0,
  FID       INTEGER DEFAULT 0,
  FType     INTEGER DEFAULT 0,
  SumFlag   INTEGER DEFAULT 0
);

-- Resources with quota prices; isKey main material, isNew new resource (-1/0).
CREATE TABLE List_DEDJ (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  FID       INTEGER DEFAULT 0,
  Code      TEXT,
  Name      TEXT,
  Unit      TEXT,
  Value     REAL    DEFAULT 0,
  isKey     INTEGER DEFAULT 0,
  isNew     INTEGER DEFAULT 0
);
