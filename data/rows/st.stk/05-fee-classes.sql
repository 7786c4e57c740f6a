-- Fee classes (work classes) of a new unit project: region class 1 (the national standard of
-- the sample library) and the generic class 99 used for libraries without a region.
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 1, '人工土方');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 2, '机械土方');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 3, '汽车运输');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 4, '人工石方');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 5, '机械石方');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 6, '高级路面');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 7, '其他路面');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 8, '构造物I');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 9, '构造物II');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 10, '构造物III');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 11, '技术复杂大桥');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 12, '隧道');
INSERT INTO 费率模板 (lb, code, mc) VALUES (1, 13, '钢材及钢结构');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 1, '人工土方');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 2, '机械土方');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 3, '汽车运输');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 4, '人工石方');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 5, '机械石方');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 6, '高级路面');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 7, '其他路面');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 8, '构造物I');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 9, '构造物II');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 10, '构造物III');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 11, '技术复杂大桥');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 12, '隧道');
INSERT INTO 费率模板 (lb, code, mc) VALUES (99, 13, '钢材及钢结构');
