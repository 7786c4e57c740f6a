-- Report tree (report kind 5: shown for every pricing mode).
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('01', '封面及说明', 2, 5, NULL, NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0101', '封面', 1, 5, '\公路报表\封面.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0102', '总说明', 1, 5, '\公路报表\总说明.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('02', '投标报价表', 2, 5, NULL, NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0201', '投标报价汇总表', 1, 5, '\公路清单\投标报价汇总表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0202', '工程量清单', 1, 5, '\公路清单\工程量清单.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0203', '计日工表', 1, 5, '\公路清单\计日工表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0204', '综合单价分析表', 1, 5, '\公路清单\综合单价分析表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0205', '单价分析表', 1, 5, '\公路清单\单价分析表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0206', '综合单价分析表(格式一)', 1, 5, '\公路清单\综合单价分析表格式一.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0207', '综合单价分析表[分类显示]', 1, 5, '\公路清单\综合单价分析表分类显示.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0208', '工程项目单价构成表', 1, 5, '\公路概预算\工程项目单价构成表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('03', '工料机汇总', 2, 5, NULL, NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0301', '人工、主要材料、机械台班数量汇总表', 1, 5, '\公路清单\人工主要材料机械台班数量汇总表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0302', '材料价差表', 1, 5, '\公路清单\材料价差表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0303', '人工材料机械分类汇总表', 1, 5, '\公路清单\人工材料机械分类汇总表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0304', '主要工料机用量分析表', 1, 5, '\公路概预算\主要工料机用量分析表.glbb', NULL, NULL);
