-- Template map gdsd.sys (program folder, no key): the conversion template (模板文件\<file>.qzys)
-- of each quota library for the conversion from bill pricing to quota pricing (jjlb 3).
CREATE TABLE filegl (
  dek     TEXT    COLLATE NOCASE,
  jjlb    INTEGER DEFAULT 0,
  file    TEXT
);
CREATE INDEX filegl_dek ON filegl (dek, jjlb);
