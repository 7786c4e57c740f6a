-- Report scheme (.qzfa), keyed with the scheme key: one table bb, a full copy of a project's
-- report tree with the same columns in the same order.
CREATE TABLE bb (
  syid    TEXT,
  mc      TEXT    COLLATE NOCASE,
  lb      INTEGER DEFAULT 0,
  jjlb    INTEGER DEFAULT 0,
  path    TEXT,
  bb      TEXT    DEFAULT NULL,
  note    TEXT
);
