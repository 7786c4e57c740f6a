-- Project-information rows of every new unit project: "0103" the information page, "0107"
-- the results written by the calculation and the fee tables.
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0103', 1, 'XMMC', '建设项目名称', '');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0103', 2, 'YSMC', '单位(合同段)工程名称', '');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0103', 3, 'jsdw', '建设单位', '');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0103', 4, 'qzzh', '起讫桩号', '');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0103', 5, 'tbr', '编制单位', '');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0103', 6, 'bjy', '编制人', '');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0103', 7, 'fhr', '复核人', '');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0103', 8, 'bzrq', '编制日期', '');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0103', 9, 'jzmj', '房屋建筑面积(m2)', '0');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0107', 1, 'zzj', '工程总造价(元)', '0');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0107', 2, 'zzjdx', '工程总造价(大写)', '');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0107', 3, 'jjzb', '技术经济指标(元/公里)', '0');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0107', 4, 'zjf', '直接费(元)', '0');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0107', 5, 'glf', '技术措施费(元)', '0');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0107', 6, 'gf', '其他措施费(元)', '0');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0107', 7, 'qtf', '其他项目费(元)', '0');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0107', 8, 'lxf', '零星工作费(元)', '0');
INSERT INTO 信息模板 (syid, id, bl, mc, nr) VALUES ('0107', 9, 'zj', '工程总价表合计(元)', '0');
