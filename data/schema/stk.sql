-- Standards database st.stk (定额文件, no key, opened read only): the standard item trees, the
-- fee-rate templates, parameters, codes, standards and values, the project-information template,
-- construction-management fee tiers and the road-maintenance and vehicle-tax tables.

-- Marker written into column 0 of the fee grids' data rows (one row; the first field is read).
CREATE TABLE id (
  mc      TEXT
);

-- Item-table kinds: which standard item tree (wjlb = PType, lb = FType) serves a project category
-- and pricing mode; note is the item-table (bill-rule library) name.
CREATE TABLE 项目表类别 (
  mc      TEXT,
  jjlb    INTEGER DEFAULT 0,
  note    TEXT,
  wjlb    INTEGER DEFAULT 0,
  lb      INTEGER DEFAULT 0
);

-- Standard item trees (order by WBS). Class 1 becomes the total row of a new unit project, Class 2
-- its chapter rows unless the code holds "-".
CREATE TABLE 项目表 (
  id      INTEGER PRIMARY KEY,
  PType   INTEGER DEFAULT 0,
  FType   INTEGER DEFAULT 0,
  Class   INTEGER DEFAULT 0,
  WBS     TEXT,
  Parent  TEXT,
  strMe   TEXT    COLLATE NOCASE,
  intMe   TEXT,
  Name    TEXT,
  Unit    TEXT,
  gs      TEXT,
  bl      TEXT,
  sz      INTEGER DEFAULT 0
);
CREATE INDEX 项目表_tree ON 项目表 (PType, FType, WBS);
CREATE INDEX 项目表_strMe ON 项目表 (strMe);

-- Fee classes of a new unit project by region class (lb).
CREATE TABLE 费率模板 (
  lb      INTEGER DEFAULT 0,
  code    INTEGER DEFAULT 0,
  mc      TEXT
);
CREATE INDEX 费率模板_lb ON 费率模板 (lb, code);

-- Rate parameters: TableNo is a region class (rows become flset) or a 费率类别.wjlb (rows become
-- the "0104" project-information rows, bl naming the variable).
CREATE TABLE 费率属性 (
  TableNo INTEGER DEFAULT 0,
  "Row"   INTEGER DEFAULT 0,
  Type    INTEGER DEFAULT 0,
  Name    TEXT,
  PValue  TEXT,
  bl      TEXT
);
CREATE INDEX 费率属性_table ON 费率属性 (TableNo, "Row");

-- Project-information template, copied into gcxx of every new unit project.
CREATE TABLE 信息模板 (
  syid    TEXT,
  id      INTEGER DEFAULT 0,
  bl      TEXT,
  mc      TEXT,
  nr      TEXT
);

-- Table number of the fee parameters shown as project information, by pricing mode and category.
CREATE TABLE 费率类别 (
  jjlb    INTEGER DEFAULT 0,
  mc      TEXT,
  wjlb    INTEGER DEFAULT 0
);

-- Rate codes: the fl column a parameter sets and its rate item (XM_ID 42: the value is subtracted).
CREATE TABLE 费率代号 (
  Name    TEXT,
  name1   TEXT,
  XM_ID   INTEGER DEFAULT 0,
  UNIQUE (Name)
);

-- Rate values of a standard (fid) and rate item: one row per option or threshold (ascending), the
-- rate of fee classes 1-13 in Value1-Value13; a name holding "每增加" marks an increment row.
CREATE TABLE 费率值 (
  fid     INTEGER DEFAULT 0,
  XM_ID   INTEGER DEFAULT 0,
  name    TEXT,
  PValue  REAL    DEFAULT 0,
  Value1   REAL    DEFAULT 0,
  Value2   REAL    DEFAULT 0,
  Value3   REAL    DEFAULT 0,
  Value4   REAL    DEFAULT 0,
  Value5   REAL    DEFAULT 0,
  Value6   REAL    DEFAULT 0,
  Value7   REAL    DEFAULT 0,
  Value8   REAL    DEFAULT 0,
  Value9   REAL    DEFAULT 0,
  Value10  REAL    DEFAULT 0,
  Value11  REAL    DEFAULT 0,
  Value12  REAL    DEFAULT 0,
  Value13  REAL    DEFAULT 0
);
CREATE INDEX 费率值_item ON 费率值 (fid, XM_ID);

-- Regions with their rainy-season and winter notes, by region class.
CREATE TABLE 地区列表 (
  PValue  INTEGER DEFAULT 0,
  lb      INTEGER DEFAULT 0,
  Tip_YJ  TEXT,
  Tip_DJ  TEXT
);
CREATE INDEX 地区列表_code ON 地区列表 (PValue, lb);

-- Road-maintenance and vehicle-tax standards (IsSys = region class) and their quantities of
-- component 1021 per machine shift.
CREATE TABLE 车船税地区 (
  ResRFeeAName  TEXT,
  ResRFeeAID    INTEGER DEFAULT 0,
  IsUse         INTEGER DEFAULT 0,
  IsSys         INTEGER DEFAULT 0,
  UNIQUE (ResRFeeAID)
);

CREATE TABLE 车船税 (
  ResRFeeAID    INTEGER DEFAULT 0,
  ResID         TEXT,
  QuotaRoadTax  REAL    DEFAULT 0,
  UNIQUE (ResRFeeAID, ResID)
);

-- Construction-management fee tiers: gs = "lower bound in 10,000 yuan,rate %", in row order.
CREATE TABLE 建管费用 (
  fid     INTEGER DEFAULT 0,
  "row"   INTEGER DEFAULT 0,
  gs      TEXT
);
CREATE INDEX 建管费用_fid ON 建管费用 (fid, "row");

-- Construction-management fee standards (offered as "fid)mc").
CREATE TABLE 建管费 (
  fid     INTEGER DEFAULT 0,
  mc      TEXT,
  UNIQUE (fid)
);

-- Option lists: TableNo 0 the region line of the rate parameters, else a 费率类别.wjlb (Row =
-- gcxx.id of the "0104" rows) or a region class (Row = flset.Row).
CREATE TABLE 费率选项 (
  TableNo INTEGER DEFAULT 0,
  "Row"   INTEGER DEFAULT 0,
  PValue  INTEGER DEFAULT 0,
  Name    TEXT
);
CREATE INDEX 费率选项_row ON 费率选项 (TableNo, "Row", PValue);

-- Rate standards (FType 19) of a parameter table (lb); note lists the regions they apply to, or "*".
CREATE TABLE 费率标准 (
  FType   INTEGER DEFAULT 0,
  lb      INTEGER DEFAULT 0,
  fid     INTEGER DEFAULT 0,
  Name    TEXT,
  note    TEXT
);
