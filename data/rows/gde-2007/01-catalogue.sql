-- Sample quota library 公路工程预算定额2007: regional price lists, system values and resource
-- categories. Resource codes: see 03-resources.sql.

INSERT INTO 定额目录 (bh,demc) VALUES (0,'部颁2007基价');

INSERT INTO xtb (id,xt1,xt2,xt3,xt4,QuotaPrefix,xtmc1) VALUES (1,NULL,NULL,'35','24','部07','公路工程预算定额(2007)');
INSERT INTO xtb (id,xt1,xt2,xt3,xt4,QuotaPrefix,xtmc1) VALUES (2,'一类','二类','三类',NULL,NULL,NULL);
INSERT INTO xtb (id,xt1,xt2,xt3,xt4,QuotaPrefix,xtmc1) VALUES (3,NULL,NULL,'现浇混凝土|43-52',NULL,NULL,NULL);

INSERT INTO clspt (cjlb,mc) VALUES (1,'人工');
INSERT INTO clspt (cjlb,mc) VALUES (2,'材料');
INSERT INTO clspt (cjlb,mc) VALUES (3,'机械');
INSERT INTO clspt (cjlb,mc) VALUES (4,'配合比');
INSERT INTO clspt (cjlb,mc) VALUES (5,'主材');
INSERT INTO clspt (cjlb,mc) VALUES (6,'设备');
