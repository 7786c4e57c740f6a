-- Item tables by project category and pricing mode (0 招标文件 … 5 建议估算): PType 1 is the
-- estimate item table of the 2007 rules, PType 2 the bill of quantities (chapters 100-700).
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('路线工程', 0, '公路工程标准施工招标文件工程量清单(2009)', 2, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('路线工程', 1, '公路工程标准施工招标文件工程量清单(2009)', 2, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('路线工程', 2, '公路工程概预算项目表(2007)', 1, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('路线工程', 3, '公路工程概预算项目表(2007)', 1, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('路线工程', 4, '公路工程概预算项目表(2007)', 1, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('路线工程', 5, '公路工程概预算项目表(2007)', 1, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('独立桥梁工程', 0, '公路工程标准施工招标文件工程量清单(2009)', 2, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('独立桥梁工程', 1, '公路工程标准施工招标文件工程量清单(2009)', 2, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('独立桥梁工程', 2, '公路工程概预算项目表(2007)', 1, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('独立桥梁工程', 3, '公路工程概预算项目表(2007)', 1, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('独立桥梁工程', 4, '公路工程概预算项目表(2007)', 1, 1);
INSERT INTO 项目表类别 (mc, jjlb, note, wjlb, lb) VALUES ('独立桥梁工程', 5, '公路工程概预算项目表(2007)', 1, 1);
