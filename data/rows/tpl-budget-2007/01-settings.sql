-- Settings rows of the template 公路工程概预算2007.
INSERT INTO xtxx (mc, nr) VALUES ('密码', '');
INSERT INTO xtxx (mc, nr) VALUES ('计价方式', '2');
INSERT INTO xtxx (mc, nr) VALUES ('清单库', '公路工程概预算项目表(2007)');
INSERT INTO xtxx (mc, nr) VALUES ('定额库', '公路工程预算定额2007');
INSERT INTO xtxx (mc, nr) VALUES ('主材库', '');
INSERT INTO xtxx (mc, nr) VALUES ('计价模板', '公路工程概预算2007');
INSERT INTO xtxx (mc, nr) VALUES ('工程类别', '路线工程');
INSERT INTO xtxx (mc, nr) VALUES ('小数位', '0.00');
INSERT INTO xtxx (mc, nr) VALUES ('利润率', '7');
INSERT INTO xtxx (mc, nr) VALUES ('辅材系数', '');
INSERT INTO xtxx (mc, nr) VALUES ('报表名称', '公路工程概预算报表');
INSERT INTO xtxx (mc, nr) VALUES ('编制依据', '《公路工程基本建设项目概算预算编制办法》(JTG B06-2007)、《公路工程预算定额》(JTG/T B06-02-2007)、《公路工程机械台班费用定额》(JTG/T B06-03-2007)');
INSERT INTO xtxx (mc, nr) VALUES ('选项页', '基本信息\套用子目\设置费率\其他项目\工料机分析\工程总价表\报表输出\自采材料计算\|True\True\True\True\True\True\True\True\');
INSERT INTO xtxx (mc, nr) VALUES ('分项选项页', '项目指引\项目特征\子目说明\子目工料机\定额子目调整\工程取费及费用设置\子目增加费\子目工程量表\工程调价策略\工程审查\|True\False\True\True\True\True\True\True\True\True\');
INSERT INTO xtxx (mc, nr) VALUES ('其他项目', '技术措施费\其他措施费\其他项目费\零星工作费\|True\True\True\True\');
INSERT INTO xtxx (mc, nr) VALUES ('报表设置', '0\0\0\0\0\1\0\1\0\0\0\0\1\0\0\0\0\0\0\0\0\0\0\0\0\1\0\0\0\0\');
INSERT INTO xtxx (mc, nr) VALUES ('下拉名称0', '公路工程概预算2007');
INSERT INTO xtxx (mc, nr) VALUES ('下拉名称1', '');
INSERT INTO xtxx (mc, nr) VALUES ('下拉名称2', '公路工程概预算2007');
INSERT INTO xtxx (mc, nr) VALUES ('下拉名称3', '');
INSERT INTO xtxx (mc, nr) VALUES ('价目表', '');
INSERT INTO xtxx (mc, nr) VALUES ('设置0', '');
INSERT INTO xtxx (mc, nr) VALUES ('设置1', '');
INSERT INTO xtxx (mc, nr) VALUES ('设置2', '');
INSERT INTO xtxx (mc, nr) VALUES ('设置3', '编制：[#bjy#]');
INSERT INTO xtxx (mc, nr) VALUES ('设置4', '复核：[#fhr#]');
INSERT INTO xtxx (mc, nr) VALUES ('设置5', '');
INSERT INTO xtxx (mc, nr) VALUES ('设置6', '0');
INSERT INTO xtxx (mc, nr) VALUES ('设置7', '0');
INSERT INTO xtxx (mc, nr) VALUES ('设置8', '0');
INSERT INTO xtxx (mc, nr) VALUES ('设置9', '1');
INSERT INTO xtxx (mc, nr) VALUES ('单价分析', '3|1');
INSERT INTO xtxx (mc, nr) VALUES ('里程计算', '0\0\0\0\0.06\0.09\0.15\0.7\0\');
INSERT INTO xtxx (mc, nr) VALUES ('更换集料', '碎石');
INSERT INTO xtxx (mc, nr) VALUES ('地区类别', '');
-- Fee parameters this template declares (bl=value items): the 2007 rules charge profit 7 % and the
-- business tax (营业税 with its surcharges) at the combined rate of 3.41 %, which a project that
-- takes this template over gets again in place of a later standard's value-added tax.
INSERT INTO xtxx (mc, nr) VALUES ('取费参数', 'lr=7|sj=3.41|');
