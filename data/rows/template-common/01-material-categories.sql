-- Category tree of the labour-material-machine summary (node texts select the listing).
INSERT INTO cjtree (syid, mc) VALUES ('01', '全部工料机');
INSERT INTO cjtree (syid, mc) VALUES ('0101', '人工');
INSERT INTO cjtree (syid, mc) VALUES ('0102', '材料');
INSERT INTO cjtree (syid, mc) VALUES ('0103', '机械');
INSERT INTO cjtree (syid, mc) VALUES ('0104', '半成品');
INSERT INTO cjtree (syid, mc) VALUES ('0105', '主材');
INSERT INTO cjtree (syid, mc) VALUES ('0106', '设备');
INSERT INTO cjtree (syid, mc) VALUES ('02', '材料分类');
INSERT INTO cjtree (syid, mc) VALUES ('0201', '主要材料');
INSERT INTO cjtree (syid, mc) VALUES ('0202', '补充材料');
INSERT INTO cjtree (syid, mc) VALUES ('0203', '甲供材');
INSERT INTO cjtree (syid, mc) VALUES ('0204', '评标指定材料');
INSERT INTO cjtree (syid, mc) VALUES ('0205', '暂定材料');
