-- Sample user supplementary materials: chapters (NodeId = level 1 to 3, lb = category of new
-- materials) and materials coded "B" + chapter + "0" + number.

INSERT INTO cjsyb (id,sybid,lb,NodeId,btm) VALUES (1,'1',2,1,'地方材料');
INSERT INTO cjsyb (id,sybid,lb,NodeId,btm) VALUES (2,'11',2,2,'砂石料');
INSERT INTO cjsyb (id,sybid,lb,NodeId,btm) VALUES (3,'111',2,3,'机制砂石');
INSERT INTO cjsyb (id,sybid,lb,NodeId,btm) VALUES (4,'12',2,2,'外购构件');
INSERT INTO cjsyb (id,sybid,lb,NodeId,btm) VALUES (5,'2',2,1,'交通安全设施材料');
INSERT INTO cjsyb (id,sybid,lb,NodeId,btm) VALUES (6,'21',2,2,'标志标线');
INSERT INTO cjsyb (id,sybid,lb,NodeId,btm) VALUES (7,'3',3,1,'自有及租赁机械');
INSERT INTO cjsyb (id,sybid,lb,NodeId,btm) VALUES (8,'31',3,2,'租赁机械');

INSERT INTO cjb (id,cjid,mc,xhgg,dw,dedj,scdj,cj,cjlb,sybh) VALUES (1,'B1101','天然砂砾','最大粒径60mm','m3',35,48,'本地河滩料场',2,'11');
INSERT INTO cjb (id,cjid,mc,xhgg,dw,dedj,scdj,cj,cjlb,sybh) VALUES (2,'B1102','级配碎石','0~31.5mm','m3',62,86,'坪塘石料场',2,'11');
INSERT INTO cjb (id,cjid,mc,xhgg,dw,dedj,scdj,cj,cjlb,sybh) VALUES (3,'B11101','机制砂','细度模数2.6~3.0','m3',70,92,'坪塘石料场',2,'111');
INSERT INTO cjb (id,cjid,mc,xhgg,dw,dedj,scdj,cj,cjlb,sybh) VALUES (4,'B1201','预制混凝土路缘石','C30 100×30×15cm','m',28,35,'城东构件厂',2,'12');
INSERT INTO cjb (id,cjid,mc,xhgg,dw,dedj,scdj,cj,cjlb,sybh) VALUES (5,'B1202','钢筋混凝土圆管','Φ1.0m II级管','m',420,480,'城东构件厂',2,'12');
INSERT INTO cjb (id,cjid,mc,xhgg,dw,dedj,scdj,cj,cjlb,sybh) VALUES (6,'B2101','热熔标线涂料','反光型','kg',6.8,9.2,'顺通交通设施有限公司',2,'21');
INSERT INTO cjb (id,cjid,mc,xhgg,dw,dedj,scdj,cj,cjlb,sybh) VALUES (7,'B2102','反光标志板','铝合金3mm 四类反光膜','m2',360,420,'顺通交通设施有限公司',2,'21');
INSERT INTO cjb (id,cjid,mc,xhgg,dw,dedj,scdj,cj,cjlb,sybh) VALUES (8,'B3101','25t以内汽车式起重机(租赁)',NULL,'台班',1250,1400,'市政机械租赁站',3,'31');
