-- Quotas of 23-growth-quotas.sql linked to processes of the bill-rule library where they price the
-- same work.

INSERT INTO qdde (zmid,zyid,deh) VALUES (139,5,'1-1-22-3');
INSERT INTO qdde (zmid,zyid,deh) VALUES (140,8,'1-1-20-1');
INSERT INTO qdde (zmid,zyid,deh) VALUES (141,24,'2-2-11-8');
INSERT INTO qdde (zmid,zyid,deh) VALUES (142,42,'4-6-1-15');
INSERT INTO qdde (zmid,zyid,deh) VALUES (143,44,'4-6-1-15');
INSERT INTO qdde (zmid,zyid,deh) VALUES (144,56,'7-1-5-8');
INSERT INTO qdde (zmid,zyid,deh) VALUES (145,58,'5-1-2-3');
INSERT INTO qdde (zmid,zyid,deh) VALUES (146,58,'5-1-2-1');
INSERT INTO qdde (zmid,zyid,deh) VALUES (147,70,'5-1-10-5');
INSERT INTO qdde (zmid,zyid,deh) VALUES (148,72,'5-1-13-5');
INSERT INTO qdde (zmid,zyid,deh) VALUES (149,77,'3-1-8-5');
INSERT INTO qdde (zmid,zyid,deh) VALUES (150,80,'3-1-6-7');
INSERT INTO qdde (zmid,zyid,deh) VALUES (151,88,'3-1-11-3');
INSERT INTO qdde (zmid,zyid,deh) VALUES (152,89,'3-1-11-10');
INSERT INTO qdde (zmid,zyid,deh) VALUES (153,97,'6-1-7-5');
