-- Quota chapters (parents first; nodeid of 3, 6, 9, 12 or 15 characters gives the level) and
-- chapter codes. Chapter codes "j" + chapter number are carried by DEB.zj.

INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (1,'1','001','第一章 路基工程','1.本章定额包括路基土、石方工程和排水工程等项目。'||char(13)||char(10)||'2.土壤岩石类别划分：土壤分为松土、普通土、硬土三类；岩石分为软石、次坚石、坚石三类。'||char(13)||char(10)||'3.土方挖方按天然密实体积计算，填方按压实后的体积计算；石方爆破按天然密实体积计算。'||char(13)||char(10)||'4.本章定额中的土方运输按天然密实方计算，填方利用土方需按压实方与天然密实方的换算系数换算。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (2,'2','001001','第一节 路基土、石方工程','1.人工挖运土方、推土机推运土方的运距按挖方中心至填方中心的距离计算。'||char(13)||char(10)||'2.自卸汽车运输土、石方的运距超过第一个1km时，其超过部分按每增运0.5km定额累加计算；不足0.5km的余数按0.5km计。'||char(13)||char(10)||'3.机械碾压路基定额已综合了填前压实以外的全部压实工作。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (3,'3','001001001','1-1-6.人工挖运土方',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (4,'4','001001002','1-1-9.挖掘机挖装土、石方',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (5,'5','001001003','1-1-11.自卸汽车运土、石方',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (6,'6','001001004','1-1-12.推土机推运土方',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (7,'7','001001005','1-1-15.开炸石方',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (8,'8','001001006','1-1-18.机械碾压路基',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (9,'9','001002','第二节 排水工程','1.本节定额中砌筑工程的砂浆按设计强度等级选用，设计与定额不同时可以换算。'||char(13)||char(10)||'2.砌筑工程的工程量按砌体实体积计算，不扣除沉降缝、泄水孔所占体积。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (10,'10','001002001','1-2-3.浆砌片石边沟、排水沟、截水沟',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (11,'11','002','第二章 路面工程','1.本章定额包括路面基层及垫层、路面面层等项目。'||char(13)||char(10)||'2.路面基层及面层的工程量按设计面积或设计体积计算。'||char(13)||char(10)||'3.压实厚度与定额不同时，按每增减1cm定额调整。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (12,'12','002001','第一节 路面基层及垫层','1.稳定土基层定额中的水泥剂量按设计配合比确定，与定额不同时按配合比换算。'||char(13)||char(10)||'2.厂拌基层混合料的运输按实际运距套用运输定额。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (13,'13','002001001','2-1-7.厂拌基层稳定土混合料',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (14,'14','002001002','2-1-8.厂拌基层稳定土混合料运输',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (15,'15','002001003','2-1-9.机械铺筑厂拌基层稳定土混合料',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (16,'16','002002','第二节 路面面层','1.沥青混合料拌和、运输、摊铺定额的工程量按路面实体体积计算。'||char(13)||char(10)||'2.沥青用量与定额不同时，可按设计用量调整。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (17,'17','002002001','2-2-11.沥青混合料拌和',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (18,'18','002002002','2-2-13.沥青混合料运输',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (19,'19','002002003','2-2-14.沥青混合料摊铺',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (20,'20','002002004','2-2-16.透层、粘层',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (21,'21','004','第四章 桥涵工程','1.本章定额包括开挖基坑和现浇混凝土及钢筋混凝土等项目。'||char(13)||char(10)||'2.混凝土工程量按设计图示尺寸以实体积计算，不扣除钢筋、预埋件所占体积。'||char(13)||char(10)||'3.钢筋工程量按设计图示尺寸以重量计算，定额中已包括钢筋的制作损耗。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (22,'22','004001','第一节 开挖基坑','1.基坑开挖的工程量按基坑容积计算。'||char(13)||char(10)||'2.湿处挖基坑已包括排水工作。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (23,'23','004001001','4-1-3.挖掘机挖基坑土、石方',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (24,'24','004006','第六节 现浇混凝土及钢筋混凝土','1.混凝土定额中已包括混凝土的拌和、运输、浇筑和养护。'||char(13)||char(10)||'2.混凝土配合比按附录采用，设计强度等级与定额不同时可以换算。'||char(13)||char(10)||'3.钢筋定额按光圆钢筋和带肋钢筋综合编制，其比例与设计不同时可以调整。');
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (25,'25','004006001','4-6-1.基础、承台及支撑梁',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (26,'26','004006002','4-6-2.墩、台身',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (27,'27','004006002001','1.实体式墩、台',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (28,'28','004006002001001','(1).高度10m以内',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (29,'29','004006002001002','(2).高度20m以内',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (30,'30','004006002002','2.柱式墩、台',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (31,'31','004006002003','3.墩、台身钢筋',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (32,'32','004006003','4-6-3.墩、台帽及盖梁',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (33,'33','004006004','4-6-8.现浇板上部构造',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (34,'34','004006005','4-6-13.盖板涵',NULL);
INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (35,'35','010','第十章 补充定额','本章为补充定额，由使用单位根据工程实际补充编制，经审定后使用。');

INSERT INTO fbmc (fbid,syid,mc) VALUES ('j1','1','路基工程');
INSERT INTO fbmc (fbid,syid,mc) VALUES ('j2','11','路面工程');
INSERT INTO fbmc (fbid,syid,mc) VALUES ('j4','21','桥涵工程');
