#pragma once
// Applying a project's settings rows (xtxx) to its document slot when the document opens.

#include "document/docslot.h"

namespace ostrel::document {

// Resets the values a freshly loaded document window starts with (amount format "0.00", the
// library's table names, the boxes the settings fill) and sets the opening defaults: library-pane
// page 4, fee-table kind 1, no fee change, stale-view flags 2 and 5 cleared, option flags 5, 7, 12,
// 21 and 25 on; the engine's state of the previous document is dropped. Values the settings keep
// from the slot's previous document are left alone.
void applyOpeningDefaults(DocSlot& slot);

// Applies every settings row of the file whose value is not empty, key by key in this order:
// 计价方式, 清单库, 定额库, 工程类别, 小数位, 利润率, 辅材系数, 编制依据, 选项页, 分项选项页, 其他项目,
// 报表设置, 下拉名称0..3, 设置0..9. Keys not listed (密码 is asked separately; 主材库, 计价模板,
// 报表名称, 价目表 and the others) have no effect. A key whose row is missing leaves its value as it
// was.
void applySettings(const store::Database& db, DocSlot& slot);

// The tab-strip form "captions|flags" (each an item list); each list ends at its first empty item.
// A value without "|" gives nothing.
std::optional<TabStripSetting> parseTabStrip(const QString& value);

}  // namespace ostrel::document
