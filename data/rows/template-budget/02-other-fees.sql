-- Other-fee tables of the first unit project (sy 2). A budget's construction and installation cost
-- is the estimate's part one; the insurance is listed without a rate on it, so the fee summary's
-- part one stays the estimate's part one unless the engineer enters an amount.
INSERT INTO csxmb (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (1, 2, '1', '大型机械设备进出场及安拆费', '项', '费用', '', '按施工组织设计计列', NULL, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO csxmb (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (2, 2, '2', '施工排水降水费', '项', '费用', '', '按施工组织设计计列', NULL, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO csxmb (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (3, 2, '', '技术措施费合计', '', '', 'f1:f2', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, -1, '', '');
INSERT INTO qtcsf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (1, 2, '1', '工程保险费', '项', '费用', '', '按合同约定计列', NULL, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtcsf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (2, 2, '2', '施工场地租用费', '项', '费用', '', '按实计列', NULL, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtcsf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (3, 2, '', '其他措施费合计', '', '', 'f1:f2', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, -1, '', '');
INSERT INTO qtxmf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (1, 2, '1', '暂列金额', '项', '费用', '', '按招标人要求计列', NULL, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtxmf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (2, 2, '', '其他项目费合计', '', '', 'f1', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, -1, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (1, 2, '1', '人工', '工日', '费用', '', '普工', NULL, 0, 120, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (2, 2, '2', '施工机械', '台班', '费用', '', '装载机', NULL, 0, 900, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (3, 2, '', '零星工作费合计', '', '', 'f1:f2', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, -1, '', '');
