-- User settings; keys other than 施工单位, 编制人 and XP are only written into existing rows,
-- so every key has its row from the start.
INSERT INTO "set" (mc, "set") VALUES ('计价方式', '2');
INSERT INTO "set" (mc, "set") VALUES ('定额库', '公路工程预算定额2007');
INSERT INTO "set" (mc, "set") VALUES ('工程类别', '路线工程');
INSERT INTO "set" (mc, "set") VALUES ('保存编号', '1');
INSERT INTO "set" (mc, "set") VALUES ('浏览', '');
INSERT INTO "set" (mc, "set") VALUES ('施工单位', '');
INSERT INTO "set" (mc, "set") VALUES ('编制人', '');
INSERT INTO "set" (mc, "set") VALUES ('XP', '0');
INSERT INTO "set" (mc, "set") VALUES ('备份份数', '10');
