-- Hardware handbook (五金手册.wjk): reference tables described by two metadata tables, so that a
-- table can be added without a change to the program. Booleans -1/0.

-- Tree of tables: top nodes have ParentID -1; grouping nodes have no TableName.
CREATE TABLE tabStructure (
  NodeID INTEGER DEFAULT 0,
  ParentID INTEGER DEFAULT 0,
  ordNo INTEGER DEFAULT 0,            -- order among siblings
  Describe TEXT,                      -- node text and lookup key
  TableName TEXT,                     -- data table of the node
  TableID INTEGER DEFAULT 0           -- key of its fields in fieldtable
);

-- Fields of each data table.
CREATE TABLE fieldtable (
  TableID INTEGER DEFAULT 0,
  FieldName TEXT,                     -- column of the data table
  FieldDescribe TEXT,                 -- caption
  LResult INTEGER DEFAULT 0,          -- boolean: result field
  UseToLocate INTEGER DEFAULT 0,      -- boolean: locating field
  CanBeShow INTEGER DEFAULT 0,        -- boolean: shown column
  ordNo INTEGER DEFAULT 0
);

-- Data tables of the shipped handbook (named by tabStructure.TableName, fields in fieldtable);
-- records are ordered by ordNo.

-- 热轧光圆钢筋
CREATE TABLE rzgy (
  ordNo INTEGER DEFAULT 0,
  ph TEXT,                            -- 牌号
  zj REAL,                            -- 公称直径 mm
  jmmj REAL,                          -- 公称截面面积 mm2
  llzl REAL                           -- 理论重量 kg/m
);
-- 热轧带肋钢筋
CREATE TABLE rzdl (
  ordNo INTEGER DEFAULT 0,
  ph TEXT,
  zj REAL,
  jmmj REAL,
  llzl REAL
);
-- 热轧等边角钢
CREATE TABLE dbjg (
  ordNo INTEGER DEFAULT 0,
  xh TEXT,                            -- 型号
  bk REAL,                            -- 边宽 mm
  bh REAL,                            -- 边厚 mm
  jmmj REAL,                          -- 截面面积 cm2
  llzl REAL                           -- 理论重量 kg/m
);
-- 热轧工字钢
CREATE TABLE gzg (
  ordNo INTEGER DEFAULT 0,
  xh TEXT,                            -- 型号
  gd REAL,                            -- 高度 mm
  tk REAL,                            -- 腿宽 mm
  yh REAL,                            -- 腰厚 mm
  jmmj REAL,                          -- 截面面积 cm2
  llzl REAL                           -- 理论重量 kg/m
);
-- 焊接钢管
CREATE TABLE hjgg (
  ordNo INTEGER DEFAULT 0,
  gckj TEXT,                          -- 公称口径
  wj REAL,                            -- 外径 mm
  bh REAL,                            -- 壁厚 mm
  llzl REAL                           -- 理论重量 kg/m
);
-- 镀锌铁丝
CREATE TABLE dxts (
  ordNo INTEGER DEFAULT 0,
  xh TEXT,                            -- 线号
  zj REAL,                            -- 直径 mm
  llzl REAL                           -- 理论重量 kg/km
);
-- 六角头螺栓
CREATE TABLE ljls (
  ordNo INTEGER DEFAULT 0,
  gg TEXT,                            -- 螺纹规格
  cd REAL,                            -- 公称长度 mm
  qjzl REAL                           -- 每千件重量 kg
);
