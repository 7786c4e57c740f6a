-- Report tree (report kind 5: shown for every pricing mode).
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('01', '封面及说明', 2, 5, NULL, NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0101', '封面', 1, 5, '\公路报表\封面.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0102', '总说明', 1, 5, '\公路报表\总说明.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('02', '概预算表', 2, 5, NULL, NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0201', '总预算书', 1, 5, '\公路概预算\总预算书.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0202', '总预算汇总表', 1, 5, '\公路概预算\总预算汇总表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0203', '人工、主要材料、机械台班数量汇总表', 1, 5, '\公路概预算\人工主要材料机械台班数量汇总表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0204', '建筑安装工程费计算数据表', 1, 5, '\公路概预算\建筑安装工程费计算数据表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0205', '其他直接费统计表', 1, 5, '\公路概预算\其他直接费统计表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0206', '分部分项预算表', 1, 5, '\公路概预算\分部分项预算表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0207', '单价分析表', 1, 5, '\公路概预算\单价分析表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('03', '基础数据表', 2, 5, NULL, NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0301', '机械台班单价计算表', 1, 5, '\公路概预算\机械台班单价计算表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0302', '自采材料料场价格计算表', 1, 5, '\公路概预算\自采材料料场价格计算表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0303', '辅助生产工、料、机械台班单位数量表', 1, 5, '\公路概预算\辅助生产工料机械台班单位数量表.glbb', NULL, NULL);
INSERT INTO bb (syid, mc, lb, jjlb, path, bb, note) VALUES ('0304', '单方造价表', 1, 5, '\公路概预算\单方造价表.glbb', NULL, NULL);
