-- User supplementary materials (用户补充材料.clk): materials the user keeps outside any quota
-- library, grouped by chapter. Booleans -1/0; codes compare without regard to case.

-- Materials. Codes made by the program are "B" + the chapter's sybid + "0" + a number.
CREATE TABLE cjb (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cjid TEXT COLLATE NOCASE,           -- material code (duplicates possible)
  mc TEXT,                            -- name
  xhgg TEXT,                          -- model and size
  dw TEXT,                            -- unit
  dedj REAL DEFAULT 0,                -- quota (base) price
  scdj REAL DEFAULT 0,                -- market price
  cj TEXT,                            -- manufacturer
  cjlb INTEGER DEFAULT 0,             -- category (1 labour, 2 material, 3 machinery, ...)
  sybh TEXT COLLATE NOCASE            -- chapter (cjsyb.sybid)
);
CREATE INDEX cjb_sybh ON cjb (sybh);

-- Chapters in stored order: the n-th row has id n; NodeId is the level number itself (1, 2, 3).
CREATE TABLE cjsyb (
  id INTEGER DEFAULT 0,
  sybid TEXT COLLATE NOCASE,          -- chapter id
  lb INTEGER DEFAULT 0,               -- category given to materials added to the chapter
  NodeId INTEGER DEFAULT 0,           -- level 1, 2 or 3
  btm TEXT                            -- title
);
