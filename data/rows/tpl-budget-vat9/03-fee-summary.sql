-- Fee summary of the first unit project (sy 2) for current practice: the construction and installation
-- cost (part one), equipment (part two), other construction costs (part three: the owner's management
-- fee jgf on its progressive scale of part one, the estimate's variable A, with the tiers of the
-- unit's standard 建设单位(业主)管理费; supervision and design review as rates of part one) and the
-- basic contingency. Rates are typical values.
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (1, 2, '一', '建筑安装工程费', 'jahj', '各分项建筑安装工程费之和', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (2, 2, '二', '技术措施费', 'qsf', '技术措施费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (3, 2, '三', '其他措施费', 'dlf', '其他措施费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (4, 2, '四', '其他项目费', 'qtf', '其他项目费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (5, 2, '五', '零星工作费', 'lxf', '零星工作费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (6, 2, '', '第一部分 建筑安装工程费', 'f1:f5', '一+二+三+四+五', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (7, 2, '', '第二部分 设备及工具、器具购置费', '', '按设计清单另计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (8, 2, '', '第三部分 工程建设其他费用', 'f9:f11', '六+七+八', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (9, 2, '六', '建设单位(业主)管理费', 'jgf', '第一部分建筑安装工程费×累进费率', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (10, 2, '七', '工程监理费', 'f6', '第一部分×费率', 2, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (11, 2, '八', '设计文件审查费', 'f6', '第一部分×费率', 0.1, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (12, 2, '九', '预备费(基本预备费)', 'f6+f7+f8', '(第一、二、三部分之和)×费率', 3, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (13, 2, '', '工程总价', 'f6+f7+f8+f12', '第一、二、三部分+预备费', NULL, 0, -1, '', '');
