-- Road-maintenance fee and vehicle tax per shift of the road vehicles added to the sample library
-- (standards as in 12-vehicle-tax.sql: 北京 0.85 and 江苏 0.9 of the 2007 quantity).

INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (1, '1237', 26);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (1, '1239', 32);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (1, '1242', 45);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (1, '1329', 38);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (1, '1333', 52);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (1, '1341', 24);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (1, '1343', 18);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (2, '1237', 22.1);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (2, '1239', 27.2);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (2, '1242', 38.25);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (2, '1329', 32.3);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (2, '1333', 44.2);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (2, '1341', 20.4);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (2, '1343', 15.3);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (3, '1237', 23.4);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (3, '1239', 28.8);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (3, '1242', 40.5);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (3, '1329', 34.2);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (3, '1333', 46.8);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (3, '1341', 21.6);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (3, '1343', 16.2);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (9, '1237', 26);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (9, '1239', 32);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (9, '1242', 45);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (9, '1329', 38);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (9, '1333', 52);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (9, '1341', 24);
INSERT INTO 车船税 (ResRFeeAID, ResID, QuotaRoadTax) VALUES (9, '1343', 18);
