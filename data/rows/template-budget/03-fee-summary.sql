-- Fee summary of the first unit project (sy 2). The construction and installation cost (part one)
-- is the estimate's part one (its row named A, whatever rows it sums: sub-items, main materials,
-- fee rows) with the other-fee tables; parts two and three and the basic contingency are the
-- estimate's own parts (its rows named B, C and D: part three holds the standard items the
-- engineer adds, such as the owner's management fee jgf on its progressive scale, supervision and
-- design review as rates of part one; the contingency is the estimate's formula row), so the
-- summary's total is the estimate's total, the unit total of the status bar and of 01表. An amount
-- entered in the other-fee tables would part them and is refused.
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (1, 2, '一', '建筑安装工程费', 'a', '概预算表第一部分', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (2, 2, '二', '技术措施费', 'qsf', '技术措施费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (3, 2, '三', '其他措施费', 'dlf', '其他措施费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (4, 2, '四', '其他项目费', 'qtf', '其他项目费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (5, 2, '五', '零星工作费', 'lxf', '零星工作费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (6, 2, '', '第一部分 建筑安装工程费', 'f1:f5', '一+二+三+四+五', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (7, 2, '', '第二部分 设备及工具、器具购置费', 'b', '概预算表第二部分', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (8, 2, '', '第三部分 工程建设其他费用', 'c', '概预算表第三部分(建设单位管理费、工程监理费等)', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (9, 2, '', '预备费', 'd', '概预算表预备费', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (10, 2, '', '工程总价', 'f6+f7+f8+f9', '第一、二、三部分+预备费', NULL, 0, -1, '', '');
