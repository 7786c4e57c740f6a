-- Formula library and budget handbook (Ostrel公式.gsk).

-- Graphic quantity formulas, one per name, categories in stored order. jsgs is written in the
-- variables' symbols; bt1 is the variables grid as clip text (tab between cells, carriage
-- return between rows; rows: caption, symbol, value; 15 columns).
CREATE TABLE gs (
  gsid TEXT,                          -- category (first tree level)
  gsmc TEXT UNIQUE,                   -- formula name
  jsgs TEXT,                          -- formula
  bt1 TEXT,                           -- variables grid
  pic BLOB                            -- picture
);

-- Budget handbook pages in stored order. The trimmed length of syid gives the level (4 top,
-- 8, 12, other lengths under the last 12-character page); txt is the page grid as clip text
-- (row 0 and column 0 included); cc the column widths in twips, each followed by "\".
CREATE TABLE yssc (
  syid TEXT,
  mc TEXT,                            -- page name, node key and lookup key
  txt TEXT,
  pic BLOB,
  cc TEXT
);
