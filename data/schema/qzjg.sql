-- Price file (.qzjg): one set of market prices for the resources of one quota library.

-- Market prices, one per resource code (made from the library's CJB).
CREATE TABLE jgk (
  cjid TEXT COLLATE NOCASE UNIQUE,    -- resource code of the library
  scdj REAL DEFAULT 0                 -- market price
);

-- Alternative prices: several rows for one code; a row whose cjid1 names a code follows that
-- code's market price. Rows whose cjid1 is "tz" + one character are auxiliary-material
-- coefficients (scdj = coefficient, note = its description).
CREATE TABLE jgsy (
  cjid TEXT(20) COLLATE NOCASE,
  cjid1 TEXT(20) COLLATE NOCASE,
  scdj REAL DEFAULT 0,
  note TEXT(60)                       -- source or supplier, or the coefficient's description
);
CREATE INDEX jgsy_cjid ON jgsy (cjid);
CREATE INDEX jgsy_cjid1 ON jgsy (cjid1);

-- Exactly one row describing the file.
CREATE TABLE xt (
  mc TEXT(50),                        -- name of the price file
  yj TEXT(50),                        -- compilation basis; NULL when none
  Version TEXT(10),                   -- format version "V2.0"
  zy TEXT(40)                         -- quota library the codes belong to
);
