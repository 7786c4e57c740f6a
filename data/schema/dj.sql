-- Price file of a WCT exchange package (数据接口/dj.mdb, no key): resources with quota and
-- market prices.

CREATE TABLE FileName (
  FID       INTEGER PRIMARY KEY AUTOINCREMENT,
  FType     INTEGER DEFAULT 0,
  Name      TEXT,
  UserName  TEXT
);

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

-- Market price of each resource of List_DEDJ.
CREATE TABLE List_DJ (
  ID        INTEGER PRIMARY KEY AUTOINCREMENT,
  FID       INTEGER DEFAULT 0,
  Code      TEXT,
  Value     REAL    DEFAULT 0
);
