-- Chapters of the quotas of 23-growth-quotas.sql (same rules as 02-chapters.sql), and the system
-- value naming the id range of the concrete mixing, ready-mixed transport and pumping quotas that the
-- related-quota dialog lists (the last row of xtb).

INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (103,'103','001001007','1-1-20.冲击碾压路基',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (104,'104','001001008','1-1-22.液压破碎锤破碎石方',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (105,'105','001002002','1-2-5.混凝土预制块边沟、排水沟',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (106,'106','001003005','1-3-12.粉喷桩及CFG桩',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (107,'107','001003006','1-3-15.强夯',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (108,'108','002002005','2-2-17.旧沥青路面铣刨',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (109,'109','003001008','3-1-2.超前支护',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (110,'110','003001009','3-1-13.施工通风',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (111,'111','003002002','3-2-2.明洞衬砌',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (112,'112','004002003','4-4-6.冲击钻机钻孔',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (113,'113','004006006','4-6-10.现浇箱梁',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (114,'114','004004','第四节 桥面防水','桥面防水层的工程量按设计图示面积计算，不扣除泄水管所占面积。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (115,'115','004004001','4-10-1.桥面防水层',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (116,'116','004005','第五节 混凝土拌和及运输','1.本节定额适用于混凝土另行拌和或外购商品混凝土时，按混凝土实体数量加损耗计算。'||char(13)||char(10)||'2.商品混凝土运距超过1km时，按每增运0.5km定额累加计算。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (117,'117','004005001','4-11-11.混凝土拌和',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (118,'118','004005002','4-11-12.混凝土运输及泵送',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (119,'119','004007','第七节 涵洞工程','圆管涵按设计管节长度计算，基础及洞口另按有关定额计算。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (120,'120','004007001','4-8-2.钢筋混凝土圆管涵',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (121,'121','005001007','5-1-2.三维植被网及客土喷播',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (122,'122','005001008','5-1-3.栽植灌木',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (123,'123','005001009','5-1-11.加筋土挡土墙',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (124,'124','005001010','5-1-20.柔性防护网',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (125,'125','006001006','6-1-1.混凝土护栏',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (126,'126','006002002','6-2-1.照明设施',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (127,'127','007001006','7-1-9.临时房屋',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (128,'128','008001006','8-1-7.机制砂加工',NULL);

INSERT INTO xtb (id,xt1,xt2,xt3,xt4,QuotaPrefix,xtmc1) VALUES (4,NULL,NULL,'混凝土拌和及运输|178-186',NULL,NULL,NULL);
