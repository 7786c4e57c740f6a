-- Project-information pages: three rich-text pages, then the data pages whose code is the
-- gcxx group they show ("0104" is the fee-parameter page 文件属性).
INSERT INTO gcxxtree (syid, mc, path, nr) VALUES ('01', '封面', '封面.rtf', NULL);
INSERT INTO gcxxtree (syid, mc, path, nr) VALUES ('02', '填表说明', '填表说明.rtf', NULL);
INSERT INTO gcxxtree (syid, mc, path, nr) VALUES ('03', '总说明', '总说明.rtf', NULL);
INSERT INTO gcxxtree (syid, mc, path, nr) VALUES ('04', '工程信息', NULL, NULL);
INSERT INTO gcxxtree (syid, mc, path, nr) VALUES ('0103', '基本信息', NULL, NULL);
INSERT INTO gcxxtree (syid, mc, path, nr) VALUES ('0104', '文件属性', NULL, NULL);
INSERT INTO gcxxtree (syid, mc, path, nr) VALUES ('0107', '造价指标', NULL, NULL);
