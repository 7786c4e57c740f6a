-- Fee summary of the first unit project (sy 2).
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (1, 2, '1', '第100章至第700章清单合计', 'jahj', '各章清单合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (2, 2, '2', '措施项目费', 'qsf', '措施项目费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (3, 2, '3', '工程独立费', 'dlf', '工程独立费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (4, 2, '4', '其他项目费', 'qtf', '暂列金额+计日工', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (5, 2, '', '投标报价', 'f1:f4', '1+2+3+4', NULL, 0, -1, '', '');
