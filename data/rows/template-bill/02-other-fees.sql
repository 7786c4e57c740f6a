-- Other-fee tables of the first unit project (sy 2).
-- 清单合计 is the bills of chapters 100-700 at their own unit prices (the estimate's rows A1-A7);
-- 暂列金额 is the estimate's own row ZLJE, which the 投标报价汇总 takes too.
INSERT INTO csxmb (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (1, 2, '1', '安全生产费', '项', '费用', 'a1+a2+a3+a4+a5+a6+a7', '清单合计×1.5%', 1.5, 1, 0, 0, 0, 0, 0, 0, 0, 0, '已在102-3计列时不再计取', '_1');
INSERT INTO csxmb (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (2, 2, '2', '文明施工及环境保护费', '项', '费用', 'a1+a2+a3+a4+a5+a6+a7', '清单合计×费率', 0.8, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', '1一类|0.8二类|0.6三类');
INSERT INTO csxmb (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (3, 2, '', '措施项目费合计', '', '', 'f1:f2', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, -1, '', '');
INSERT INTO qtcsf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (1, 2, '1', '工程一切险', '项', '费用', 'a1+a2+a3+a4+a5+a6+a7', '清单合计×0.3%', 0.3, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtcsf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (2, 2, '2', '第三方责任险', '项', '费用', '', '按招标文件规定', NULL, 1, 50000, 50000, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtcsf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (3, 2, '', '工程独立费合计', '', '', 'f1:f2', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, -1, '', '');
INSERT INTO qtxmf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (1, 2, '1', '暂列金额', '项', '费用', 'zlje', '估价表暂列金额(ZLJE)', NULL, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtxmf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (2, 2, '2', '计日工', '项', '费用', 'lxf', '计日工合计', NULL, 1, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtxmf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (3, 2, '', '其他项目费合计', '', '', 'f1:f2', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, -1, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (1, 2, '1', '劳务', '', '', '', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (2, 2, '101', '普工', '工日', '费用', '', '', NULL, 100, 120, 12000, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (3, 2, '102', '技工', '工日', '费用', '', '', NULL, 50, 180, 9000, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (4, 2, '2', '材料', '', '', '', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (5, 2, '201', '32.5级水泥', 't', '费用', '', '', NULL, 10, 450, 4500, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (6, 2, '202', '碎石(4cm)', 'm3', '费用', '', '', NULL, 20, 90, 1800, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (7, 2, '3', '施工机械', '', '', '', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (8, 2, '301', '2.0m3以内轮胎式装载机', '台班', '费用', '', '', NULL, 5, 900, 4500, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (9, 2, '302', '10t以内自卸汽车', '台班', '费用', '', '', NULL, 5, 750, 3750, 0, 0, 0, 0, 0, 0, '', '');
INSERT INTO qtgzf (id, sy, bl, mc, dw, lb, gs, gs1, fl, gcl, dj, je, rgf, clf, jxf, glf, lr, hj, note, st) VALUES (10, 2, '', '计日工合计', '', '', 'f2+f3+f5+f6+f8+f9', '', NULL, NULL, 0, 0, 0, 0, 0, 0, 0, -1, '', '');
