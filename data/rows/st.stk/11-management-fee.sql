-- Construction-management fee standards and their progressive tiers: "lower bound in 10,000
-- yuan,rate %", the first bound 0.
INSERT INTO 建管费 (fid, mc) VALUES (1, '建设单位(业主)管理费(JTG B06-2007)');
INSERT INTO 建管费 (fid, mc) VALUES (2, '工程监理费(示例标准)');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (1, 1, '0,3.48');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (1, 2, '500,2.73');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (1, 3, '1000,2.18');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (1, 4, '5000,1.84');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (1, 5, '10000,1.52');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (1, 6, '50000,1.27');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (1, 7, '100000,0.94');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (1, 8, '150000,0.76');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (1, 9, '200000,0.59');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (1, 10, '300000,0.43');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (2, 1, '0,2.5');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (2, 2, '500,2.18');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (2, 3, '1000,1.86');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (2, 4, '5000,1.55');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (2, 5, '10000,1.27');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (2, 6, '50000,1.04');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (2, 7, '100000,0.83');
INSERT INTO 建管费用 (fid, "row", gs) VALUES (2, 8, '200000,0.68');
