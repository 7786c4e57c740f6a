-- Fee-rate file of a WCT exchange package (数据接口/fl.mdb, no key), one per unit project.

CREATE TABLE FileName (
  FID       INTEGER PRIMARY KEY AUTOINCREMENT,
  FType     INTEGER DEFAULT 0,
  Name      TEXT,
  UserName  TEXT
);

-- Rate parameters; Row matches flset.Row of the project. The template's rows decide which
-- parameters are exported.
CREATE TABLE Propertys (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  FID       INTEGER DEFAULT 0,
  "Row"     INTEGER DEFAULT 0,
  Name      TEXT,
  PValue    TEXT
);

-- Rates by fee class: Value1x other direct costs (ZJFL their sum), Value2x site costs (XCFL),
-- Value3x indirect costs (JJFL).
CREATE TABLE List_FL (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  FID       INTEGER DEFAULT 0,
  Code      INTEGER DEFAULT 0,
  Name      TEXT,
  Value11   REAL,
  Value12   REAL,
  Value13   REAL,
  Value14   REAL,
  Value15   REAL,
  Value16   REAL,
  Value17   REAL,
  ZJFL      REAL,
  Value21   REAL,
  Value22   REAL,
  Value23   REAL,
  Value24   REAL,
  Value25   REAL,
  Value26   REAL,
  XCFL      REAL,
  Value31   REAL,
  Value32   REAL,
  JJFL      REAL
);
