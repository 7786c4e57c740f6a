-- Settings database glzj.sys (program folder, no key): user settings, the region class of each
-- quota library, project categories, the template map of the new-project wizard, recent projects
-- and the chapter-name tables used when chapter rows are generated.

-- User settings, one row per key.
CREATE TABLE "set" (
  mc      TEXT    COLLATE NOCASE,
  "set"   TEXT,
  UNIQUE (mc)
);

-- Region class of each quota library (order by syid; the library name is the second column).
CREATE TABLE dqmc (
  syid          INTEGER DEFAULT 0,
  mc            TEXT    COLLATE NOCASE,
  lb            INTEGER DEFAULT 0,
  Tip_YJ        TEXT,
  ResRFeeAName  TEXT,
  UNIQUE (mc)
);

-- Project categories offered by the wizard.
CREATE TABLE demc (
  mc      TEXT,
  lb      TEXT,
  syid    TEXT
);

-- Templates: wizard rows (dek = project category, jjlb = pricing mode 0-5) and takeoff rows
-- (dek = quota-library name, jjlb = takeoff kind 1-3); file = base name under 模板文件.
CREATE TABLE filegl (
  dek     TEXT    COLLATE NOCASE,
  jjlb    INTEGER DEFAULT 0,
  file    TEXT
);
CREATE INDEX filegl_dek ON filegl (dek, jjlb);

-- Recent projects, one row per project file (keyed by its full path; mc is its base name).
CREATE TABLE filelist (
  id      INTEGER DEFAULT 0,
  mc      TEXT    COLLATE NOCASE,
  path    TEXT,
  timer   TEXT,
  UNIQUE (path)
);

-- Chapter names of bill items: syid = the first four characters of a bill number.
CREATE TABLE qdfb (
  syid    TEXT,
  mc      TEXT,
  lb      TEXT
);
CREATE INDEX qdfb_syid ON qdfb (syid);

-- Chapter names of quotas: syid = the part of a quota number before its first "-".
CREATE TABLE defb (
  syid    TEXT,
  mc      TEXT,
  lb      TEXT
);
CREATE INDEX defb_syid ON defb (syid);
CREATE INDEX defb_lb ON defb (lb);
