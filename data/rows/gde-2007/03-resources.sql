-- Material chapters and resources with quota (dedj), market (scdj) and internal (nbdj) prices.
-- Composite prices (machines, mixes) are the sums of their breakdowns in 04-compositions.sql.
-- Resource codes of this library (CJB.cjid; national-style numeric codes of the 2007 quota book):
--   1 人工 (工日); machine operators are counted with the same code.
--   101-102 timber, 111 光圆钢筋, 112 带肋钢筋, 182 型钢, 211-213 drill steel and bits, 231 电焊条,
--   651 铁件, 656 20~22号铁丝, 832 32.5级水泥, 833 42.5级水泥, 841/842/845 explosives, fuses,
--   detonators, 851 石油沥青, 852 改性沥青, 853 乳化沥青, 866 水, 891 矿粉, 897 细砂, 899 中(粗)砂,
--   911 石屑, 931 片石, 942 卵石(4cm), 951 碎石(2cm), 952 碎石(4cm), 958 碎石 (graded),
--   996 其他材料费 (元), 1051 汽油, 1052 柴油, 1061 电.
--   Machine-shift components: 1003 不变费用 (fixed part of a shift, 元), 1021 养路费车船税 (元).
--   1998 小型机具使用费 (元, machinery without breakdown).
--   Machines (category 3, breakdown in cjphb): 1105-1191 earthwork and rollers, 1205-1235 pavement
--   plant, 1271/1281 mixers, 1381-1385 dump trucks, 1451 truck crane, 1501-1512 welding and bar
--   machines, 1601 rock drill, 1651 air compressor.
--   Mixes (category 4, per m3, breakdown in cjphb): 1801 M7.5 and 1802 M10 水泥砂浆, 1811-1813
--   C20/C25/C30 混凝土 (碎石4cm), 1822/1823 pebble and 1832/1833 fine-sand variants.
--   Supplementary materials: BCL + number (BCL001 土工格栅).

INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('1','001','人工');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('2','002','材料');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('3','002001','木材');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('4','002002','钢材及钢制品');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('5','002003','五金及其他材料');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('6','002004','水泥');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('7','002005','沥青');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('8','002006','砂石料');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('9','002007','爆破材料');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('10','002008','燃料及动力');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('11','003','机械');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('12','003001','土石方机械');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('13','003002','路面机械');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('14','003003','混凝土及钢筋加工机械');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('15','003004','运输及起重机械');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('16','003005','其他机械');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('17','003006','台班费用组成');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('18','004','混合料配合比');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('19','004001','水泥砂浆');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('20','004002','水泥混凝土');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('21','004002001','碎石混凝土');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('22','004002002','卵石混凝土');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('23','004002003','细砂混凝土');
INSERT INTO cjsyb (sybid,NodeId,btm) VALUES ('24','005','补充材料');

INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1','人工',NULL,'工日',49.2,92.8,49.2,1,0,1,NULL,'1','1001001',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('101','原木',NULL,'m3',1120,1350,1120,2,0,1,NULL,'3','4003001',750,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('102','锯材',NULL,'m3',1350,1750,1350,2,0,1,NULL,'3','4003002',650,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('111','光圆钢筋','HPB300','t',3300,3680,3300,2,0,1,NULL,'4','2001001',1000,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('112','带肋钢筋','HRB400','t',3400,3750,3400,2,0,1,NULL,'4','2001002',1000,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('182','型钢','工字钢、角钢','t',3700,3900,3700,2,0,1,NULL,'4','2003004',1000,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('211','钢钎','Φ22~25mm','kg',5.62,6.2,5.62,2,0,1,NULL,'4','2009002',1,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('212','空心钢','Φ22~25mm','kg',7,7.8,7,2,0,1,NULL,'4','2009003',1,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('213','合金钻头','Φ38~43mm','个',27,30,27,2,0,1,NULL,'5','2009004',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('231','电焊条','结422(502、506)','kg',4.9,6.5,4.9,2,0,1,NULL,'5','2009011',1,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('651','铁件',NULL,'kg',4.4,5.2,4.4,2,0,1,NULL,'5','2009028',1,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('656','20~22号铁丝',NULL,'kg',6.4,6.8,6.4,2,0,1,NULL,'5','2001022',1,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('832','32.5级水泥','P.O 32.5','t',320,380,320,2,0,1,NULL,'6','5509001',1000,1);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('833','42.5级水泥','P.O 42.5','t',350,420,350,2,0,1,NULL,'6','5509002',1000,1);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('841','硝铵炸药','2号岩石','kg',6,9.8,6,2,0,1,NULL,'9','5005002',1,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('842','导火线',NULL,'m',0.8,1.1,0.8,2,0,1,NULL,'9','5005006',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('845','普通雷管',NULL,'个',0.7,1.2,0.7,2,0,1,NULL,'9','5005008',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('851','石油沥青','70号A级道路石油沥青','t',3800,4200,3800,2,0,1,NULL,'7','3001001',1000,2);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('852','改性沥青','SBS改性沥青(I-D)','t',4800,5600,4800,2,0,1,NULL,'7','3001003',1000,2);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('853','乳化沥青','阳离子乳化沥青','t',3300,3900,3300,2,0,1,NULL,'7','3001005',1000,2);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('866','水',NULL,'m3',0.5,2,0.5,2,0,1,NULL,'10','3005004',1000,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('891','矿粉',NULL,'t',90,160,90,2,0,1,NULL,'8','5503001',1000,1.5);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('897','细砂',NULL,'m3',50,75,50,2,0,1,NULL,'8','5503004',1450,2.5);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('899','中(粗)砂',NULL,'m3',60,95,60,2,0,1,NULL,'8','5503005',1500,2.5);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('911','石屑',NULL,'m3',50,75,50,2,0,1,NULL,'8','5503014',1450,1);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('931','片石',NULL,'m3',45,65,45,2,0,1,NULL,'8','5505005',1600,1);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('942','卵石(4cm)','最大粒径40mm','m3',48,70,48,2,0,1,NULL,'8','5505009',1600,1);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('951','碎石(2cm)','最大粒径20mm','m3',55,90,55,2,0,1,NULL,'8','5505012',1500,1);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('952','碎石(4cm)','最大粒径40mm','m3',55,88,55,2,0,1,NULL,'8','5505013',1500,1);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('958','碎石','级配碎石','m3',55,85,55,2,0,1,NULL,'8','5505016',1500,1);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('996','其他材料费',NULL,'元',1,1,1,2,0,1,NULL,'5','7801001',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1003','不变费用','折旧、大修、经修、安拆费','元',1,1,1,3,0,1,NULL,'17','8099011',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1021','养路费车船税',NULL,'元',1,1,1,3,0,1,NULL,'17','8099012',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1051','汽油','93号','kg',5.2,8.9,5.2,2,0,1,NULL,'10','3003001',1,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1052','柴油','0号','kg',4.9,7.4,4.9,2,0,1,NULL,'10','3003002',1,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1061','电',NULL,'kW·h',0.55,0.85,0.55,2,0,1,NULL,'10','3005002',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1998','小型机具使用费',NULL,'元',1,1,1,3,0,1,NULL,'16','8099001',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('BCL001','土工格栅','双向 TGSG30-30','m2',8.5,8.5,8.5,2,-1,1,NULL,'24',NULL,0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1105','75kW以内履带式推土机',NULL,'台班',603.63,806.56,603.63,3,0,1,NULL,'12','8001002',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1107','105kW以内履带式推土机',NULL,'台班',854.21,1103.61,854.21,3,0,1,NULL,'12','8001004',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1135','1.0m3以内履带式单斗挖掘机',NULL,'台班',790.68,1035.88,790.68,3,0,1,NULL,'12','8001027',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1137','2.0m3以内履带式单斗挖掘机',NULL,'台班',1413.73,1796.78,1413.73,3,0,1,NULL,'12','8001030',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1155','3.0m3以内轮胎式装载机',NULL,'台班',834.8,1106.4,834.8,3,0,1,NULL,'12','8001049',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1166','120kW以内自行式平地机',NULL,'台班',874.17,1130.97,874.17,3,0,1,NULL,'12','8001058',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1177','12~15t光轮压路机',NULL,'台班',426.7,570.3,426.7,3,0,1,NULL,'12','8001081',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1187','15t以内振动压路机',NULL,'台班',815.69,1048.39,815.69,3,0,1,NULL,'12','8001088',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1191','16~20t轮胎式压路机',NULL,'台班',507.07,648.17,507.07,3,0,1,NULL,'13','8001092',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1205','300t/h以内稳定土厂拌设备',NULL,'台班',1961.1,2533.7,1961.1,3,0,1,NULL,'13','8003013',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1213','9.5m以内稳定土摊铺机',NULL,'台班',1423.2,1700.4,1423.2,3,0,1,NULL,'13','8003021',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1221','160t/h以内沥青混合料拌和设备',NULL,'台班',16625.2,21051.8,16625.2,3,0,1,NULL,'13','8003042',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1225','12.5m以内沥青混合料摊铺机',NULL,'台班',3294.2,3666.4,3294.2,3,0,1,NULL,'13','8003060',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1231','6000L以内洒水汽车',NULL,'台班',424.2,615.8,424.2,3,0,1,NULL,'15','8007043',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1235','4000L以内沥青洒布车',NULL,'台班',411.9,573.9,411.9,3,0,1,NULL,'13','8003035',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1271','250L以内强制式混凝土搅拌机',NULL,'台班',116.47,170.44,116.47,3,0,1,NULL,'14','8005002',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1281','200L以内灰浆搅拌机',NULL,'台班',73.75,119.93,73.75,3,0,1,NULL,'14','8005009',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1381','8t以内自卸汽车',NULL,'台班',427.43,581.03,427.43,3,0,1,NULL,'15','8007013',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1383','12t以内自卸汽车',NULL,'台班',585.78,770.2,585.78,3,0,1,NULL,'15','8007015',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1385','15t以内自卸汽车',NULL,'台班',706.11,912.46,706.11,3,0,1,NULL,'15','8007016',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1451','12t以内汽车式起重机',NULL,'台班',644.53,820.48,644.53,3,0,1,NULL,'15','8009027',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1501','32kV·A以内交流电弧焊机',NULL,'台班',65.88,94.84,65.88,3,0,1,NULL,'14','8015028',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1511','Φ40mm以内钢筋切断机',NULL,'台班',84.33,137.56,84.33,3,0,1,NULL,'14','8015001',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1512','Φ40mm以内钢筋弯曲机',NULL,'台班',65.81,113.25,65.81,3,0,1,NULL,'14','8015003',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1601','手持式风动凿岩机',NULL,'台班',13.59,13.59,13.59,3,0,1,NULL,'16','8001102',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1651','9m3/min以内机动空气压缩机',NULL,'台班',525.43,704.46,525.43,3,0,1,NULL,'16','8017049',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1801','M7.5水泥砂浆','32.5级水泥','m3',150.66,205.19,150.66,4,0,1,NULL,'19','1501002',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1802','M10水泥砂浆','32.5级水泥','m3',163.54,220.01,163.54,4,0,1,NULL,'19','1501003',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1811','C20水泥混凝土','碎石4cm,32.5级水泥','m3',182.89,248.13,182.89,4,0,1,NULL,'21','1503015',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1812','C25水泥混凝土','碎石4cm,32.5级水泥','m3',192.98,259.41,192.98,4,0,1,NULL,'21','1503016',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1813','C30水泥混凝土','碎石4cm,42.5级水泥','m3',204.79,275.06,204.79,4,0,1,NULL,'21','1503017',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1822','C25水泥混凝土','卵石4cm,32.5级水泥','m3',179.77,235.34,179.77,4,0,1,NULL,'22','1503036',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1823','C30水泥混凝土','卵石4cm,42.5级水泥','m3',190.85,249.93,190.85,4,0,1,NULL,'22','1503037',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1832','C25水泥混凝土','细砂,碎石4cm,32.5级水泥','m3',194.84,258.02,194.84,4,0,1,NULL,'23','1503056',0,0);
INSERT INTO CJB (cjid,mc,xhgg,dw,dedj,scdj,nbdj,cjlb,sc,xs,cj,sybh,cjid1,UnitWt,RateWaste1) VALUES ('1833','C30水泥混凝土','细砂,碎石4cm,42.5级水泥','m3',207.35,274.67,207.35,4,0,1,NULL,'23','1503057',0,0);
