-- Fee summary of the first unit project (sy 2).
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (1, 2, '一', '建筑安装工程费', 'jahj', '各分项建筑安装工程费之和', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (2, 2, '二', '技术措施费', 'qsf', '技术措施费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (3, 2, '三', '其他措施费', 'dlf', '其他措施费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (4, 2, '四', '其他项目费', 'qtf', '其他项目费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (5, 2, '五', '零星工作费', 'lxf', '零星工作费合计', NULL, 0, 0, '', '');
INSERT INTO hzb (id, sy, bl, mc, gs, gs1, fl, je, hj, note, st) VALUES (6, 2, '', '工程总价', 'f1:f5', '一+二+三+四+五', NULL, 0, -1, '', '');
