-- Sample guide-price file 2016年12月材料指导价: categories in display order (jgk.pid = position
-- from 0), makers and guide prices.

INSERT INTO cjsyb (mc,tn) VALUES ('建筑材料',1);
INSERT INTO cjsyb (mc,tn) VALUES ('水泥',2);
INSERT INTO cjsyb (mc,tn) VALUES ('钢材',2);
INSERT INTO cjsyb (mc,tn) VALUES ('螺纹钢',3);
INSERT INTO cjsyb (mc,tn) VALUES ('圆钢',3);
INSERT INTO cjsyb (mc,tn) VALUES ('砂石料',2);
INSERT INTO cjsyb (mc,tn) VALUES ('沥青',2);
INSERT INTO cjsyb (mc,tn) VALUES ('木材',2);
INSERT INTO cjsyb (mc,tn) VALUES ('交通安全设施',1);
INSERT INTO cjsyb (mc,tn) VALUES ('标志标牌',2);

INSERT INTO Factory (id,Name,Person,Phone,Address,Code) VALUES (1,'皖江水泥有限公司','王建华','0553-5812301','安徽省芜湖市江北工业园区','241000');
INSERT INTO Factory (id,Name,Person,Phone,Address,Code) VALUES (2,'楚天水泥股份有限公司','李志明','027-8562310','湖北省武汉市江夏区经济开发区','430200');
INSERT INTO Factory (id,Name,Person,Phone,Address,Code) VALUES (3,'湘中钢铁有限公司','张卫东','0731-5826513','湖南省湘潭市岳塘区钢城路','411101');
INSERT INTO Factory (id,Name,Person,Phone,Address,Code) VALUES (4,'江南钢铁集团有限公司','赵永强','0512-5856217','江苏省张家港市锦丰镇','215625');
INSERT INTO Factory (id,Name,Person,Phone,Address,Code) VALUES (5,'华东石化沥青有限公司','刘海洋','0532-8631052','山东省青岛市黄岛区石化路','266500');
INSERT INTO Factory (id,Name,Person,Phone,Address,Code) VALUES (6,'坪塘石料场','陈国刚','0731-8851206','湖南省长沙市岳麓区坪塘镇','410208');
INSERT INTO Factory (id,Name,Person,Phone,Address,Code) VALUES (7,'顺通交通设施有限公司','周晓燕','0731-8420515','湖南省长沙市雨花区环保工业园','410116');
INSERT INTO Factory (id,Name,Person,Phone,Address,Code) VALUES (8,'湘南木材经营部','黄立新','0735-2233108','湖南省郴州市北湖区木材市场','423000');

INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (1,'832','普通硅酸盐水泥','P.O 32.5 散装',355,'t','皖江',1,1,'到场价','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (2,'832','普通硅酸盐水泥','P.O 32.5 袋装',375,'t','楚天',2,1,'到场价','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (3,'833','普通硅酸盐水泥','P.O 42.5 散装',398,'t','皖江',1,1,'到场价','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (4,'833','普通硅酸盐水泥','P.O 42.5 袋装',415,'t','楚天',2,1,'到场价','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (5,'182','工字钢','I20a',3420,'t','江南',4,2,NULL,'2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (6,'112','热轧带肋钢筋','HRB400 Φ12~25',3180,'t','湘中',3,3,NULL,'2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (7,'112','热轧带肋钢筋','HRB400 Φ28~32',3210,'t','江南',4,3,NULL,'2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (8,'111','热轧光圆钢筋','HPB300 Φ6~10',3050,'t','湘中',3,4,'盘圆','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (9,'111','热轧光圆钢筋','HPB300 Φ12~22',3080,'t','江南',4,4,NULL,'2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (10,'952','碎石','4cm',88,'m3','坪塘',6,5,'出场价','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (11,'951','碎石','2cm',92,'m3','坪塘',6,5,'出场价','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (12,'899','中(粗)砂','河砂',96,'m3','坪塘',6,5,'出场价','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (13,'851','道路石油沥青','70号A级',3480,'t','华东',5,6,'到场价','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (14,'852','SBS改性沥青','I-D',4950,'t','华东',5,6,'到场价','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (15,'853','乳化沥青','PC-3',3380,'t','华东',5,6,'到场价','2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (16,'102','锯材','杉木 二等',1820,'m3','湘南',8,7,NULL,'2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (17,'B2101','热熔标线涂料','反光型',9.2,'kg','顺通',7,8,NULL,'2016-12-01 00:00:00');
INSERT INTO jgk (id,cjid,mc,xhgg,je,dw,Name,cid,pid,note,date) VALUES (18,'B2102','反光标志板','铝合金3mm 四类反光膜',420,'m2','顺通',7,9,'含安装','2016-12-01 00:00:00');
