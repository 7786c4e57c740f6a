-- Guide-price file (.zdj): published material guide prices with brands and makers.

-- Guide prices. pid is the category's position (from 0) in the stored order of cjsyb.
CREATE TABLE jgk (
  id INTEGER PRIMARY KEY,             -- row number (序号)
  cjid TEXT,                          -- material code (材机编码)
  mc TEXT,                            -- name (材料名称)
  xhgg TEXT,                          -- model and size (型号规格)
  je REAL DEFAULT 0,                  -- guide price (指导价格)
  dw TEXT,                            -- unit (单位)
  Name TEXT,                          -- brand (品牌)
  cid INTEGER DEFAULT 0,              -- maker (Factory.id)
  pid INTEGER DEFAULT 0,              -- category number
  note TEXT,                          -- remark (备注)
  date TEXT                           -- date (日期), "YYYY-MM-DD HH:MM:SS"
);
CREATE INDEX jgk_pid ON jgk (pid);

-- Makers.
CREATE TABLE Factory (
  id INTEGER PRIMARY KEY,
  Name TEXT,                          -- maker (生产厂家)
  Person TEXT,                        -- contact (联系人)
  Phone TEXT,                         -- telephone (联系电话)
  Address TEXT,                       -- address (地址)
  Code TEXT                           -- postcode (邮编)
);

-- Material categories in display order: name and level 1 to 5.
CREATE TABLE cjsyb (
  mc TEXT,
  tn INTEGER DEFAULT 0
);
