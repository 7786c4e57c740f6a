-- Fee summary of the first unit project (sy 2): the summary of the bid as the bill itself sums it,
-- from the estimate's rows named A1-A7 (the chapters' bill items at their unit prices), JRG (day
-- work) and ZLJE (the provisional sum), so that the summary's 投标报价 is the estimate's total, the
-- unit total of the status bar and of 投标报价汇总表.
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (1, 2, '1', '第100章至第700章清单合计', 'a1+a2+a3+a4+a5+a6+a7', '各章清单合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (2, 2, '2', '计日工合计', 'jrg', '计日工合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (3, 2, '3', '暂列金额(不含计日工总额)', 'zlje', '清单合计×5%', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (4, 2, '', '投标报价', 'f1:f3', '1+2+3', NULL, 0, -1, '', '');
