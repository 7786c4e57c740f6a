-- Templates of the wizard by project category and pricing mode (0 招标文件, 1 投标文件 price by
-- bill; 2 预算编制, 3 概算编制, 4 可行估算, 5 建议估算 by quotas), then the templates of the
-- takeoff imports of the library (kind 1 .slqd, 2 .slbj, 3 .slys).
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 0, '公路工程量清单2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 1, '公路工程量清单2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 2, '公路工程概预算2007');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 2, '公路工程概预算2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 3, '公路工程概预算2007');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 3, '公路工程概预算2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 4, '公路工程概预算2007');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 4, '公路工程概预算2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 5, '公路工程概预算2007');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 5, '公路工程概预算2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 0, '公路工程量清单2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 1, '公路工程量清单2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 2, '公路工程概预算2007');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 2, '公路工程概预算2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 3, '公路工程概预算2007');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 3, '公路工程概预算2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 4, '公路工程概预算2007');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 4, '公路工程概预算2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 5, '公路工程概预算2007');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 5, '公路工程概预算2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('公路工程预算定额2007', 1, '公路工程量清单2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('公路工程预算定额2007', 2, '公路工程量清单2016营改增');
INSERT INTO filegl (dek, jjlb, file) VALUES ('公路工程预算定额2007', 3, '公路工程概预算2016营改增');
-- Current practice (value-added tax 9 %) for the quota-priced modes.
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 2, '公路工程概预算2019增值税');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 3, '公路工程概预算2019增值税');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 4, '公路工程概预算2019增值税');
INSERT INTO filegl (dek, jjlb, file) VALUES ('路线工程', 5, '公路工程概预算2019增值税');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 2, '公路工程概预算2019增值税');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 3, '公路工程概预算2019增值税');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 4, '公路工程概预算2019增值税');
INSERT INTO filegl (dek, jjlb, file) VALUES ('独立桥梁工程', 5, '公路工程概预算2019增值税');
