-- Site clearing (1-1-1: felling, grubbing, weeding and stripping topsoil) and the bill-rule links of
-- the bill items 202-1-a 清理现场 and 202-1-b 砍伐树木 to these quotas, which had no work content
-- and so no quota of their own. Same conventions as 05-quotas.sql, 06-consumption.sql,
-- 07-notes.sql and 09-bill-rules.sql; keys go on from the last ones.

INSERT INTO desyb (id,syid,nodeid,btm,note) VALUES (129,'129','001001009','1-1-1.伐树、挖根、除草、清除表土','1.伐树、挖根按胸径10cm以上的树木计算，胸径10cm以内的灌木按除草计算。'||char(13)||char(10)||'2.清除表土的厚度按设计确定，弃土运输另按运输定额计算。');

INSERT INTO DEB (id,deh,mc,dw,dergf,declf,dejxf,ylglf,elglf,slglf,sl1glf,sybh,QuotaID,QuotaCode,fy,zj,nrid) VALUES (254,'1-1-1-1','人工伐树 胸径10cm以上','10棵',88.56,0,0,0,0,0,0,'129',10254,'101001001',1,'j1','1-1-1-1');
INSERT INTO DEB (id,deh,mc,dw,dergf,declf,dejxf,ylglf,elglf,slglf,sl1glf,sybh,QuotaID,QuotaCode,fy,zj,nrid) VALUES (255,'1-1-1-4','人工挖树根 胸径10cm以上','10棵',127.92,0,0,0,0,0,0,'129',10255,'101001004',1,'j1','1-1-1-4');
INSERT INTO DEB (id,deh,mc,dw,dergf,declf,dejxf,ylglf,elglf,slglf,sl1glf,sybh,QuotaID,QuotaCode,fy,zj,nrid) VALUES (256,'1-1-1-9','人工除草','1000m2',172.2,0,0,0,0,0,0,'129',10256,'101001009',1,'j1','1-1-1-9');
INSERT INTO DEB (id,deh,mc,dw,dergf,declf,dejxf,ylglf,elglf,slglf,sl1glf,sybh,QuotaID,QuotaCode,fy,zj,nrid) VALUES (257,'1-1-1-12','135kW以内推土机清除表土','100m3',49.2,0,293.16,0,0,0,0,'129',10257,'101001012',2,'j1','1-1-1-12');

INSERT INTO decjb (deh,cjid,sl) VALUES ('1-1-1-1','1',1.8);
INSERT INTO decjb (deh,cjid,sl) VALUES ('1-1-1-4','1',2.6);
INSERT INTO decjb (deh,cjid,sl) VALUES ('1-1-1-9','1',3.5);
INSERT INTO decjb (deh,cjid,sl) VALUES ('1-1-1-12','1',1);
INSERT INTO decjb (deh,cjid,sl) VALUES ('1-1-1-12','1108',0.25);

INSERT INTO dePAG (deh,nr,fz,kw) VALUES ('1-1-1-1','1)伐树、截断；2)运至场外堆放。',NULL,NULL);
INSERT INTO dePAG (deh,nr,fz,kw) VALUES ('1-1-1-4','1)挖树根、截断；2)回填树坑；3)运至场外堆放。',NULL,NULL);
INSERT INTO dePAG (deh,nr,fz,kw) VALUES ('1-1-1-9','1)割除杂草、灌木；2)集中堆放或焚烧。',NULL,NULL);
INSERT INTO dePAG (deh,nr,fz,kw) VALUES ('1-1-1-12','1)推除表土；2)集中堆放；3)空回。','弃土需运出场外时，另按运输定额计算。',NULL);

INSERT INTO gznr (nrid,xmid,mc) VALUES (90,12,'清除表土、除草');
INSERT INTO gznr (nrid,xmid,mc) VALUES (91,13,'伐树、挖根');
INSERT INTO zyxm (zyid,nrid,mc) VALUES (107,90,'人工除草');
INSERT INTO zyxm (zyid,nrid,mc) VALUES (108,90,'推土机清除表土');
INSERT INTO zyxm (zyid,nrid,mc) VALUES (109,91,'人工伐树');
INSERT INTO zyxm (zyid,nrid,mc) VALUES (110,91,'人工挖树根');
INSERT INTO qdde (zmid,zyid,deh) VALUES (154,107,'1-1-1-9');
INSERT INTO qdde (zmid,zyid,deh) VALUES (155,108,'1-1-1-12');
INSERT INTO qdde (zmid,zyid,deh) VALUES (156,109,'1-1-1-1');
INSERT INTO qdde (zmid,zyid,deh) VALUES (157,110,'1-1-1-4');
