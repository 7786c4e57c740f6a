#pragma once
// 定额计价: a project priced by bill items (清单计价) turned into one priced by quotas. The bill
// items of every unit's estimate sheet go (their sub-items and other rows below them move up one
// level into the bill item's place, so that no row is left without its parent), with all bill
// characteristics; the fee programs, fee tables and reports become those of the conversion
// template of the document's library; the pricing mode becomes the template's; the option
// switches keep the document's values but 分部分项单价按市场价计算, which is cleared; the day-work
// table (计日工) stays the project's, as its total 计日工合计 in the estimate. The
// self-procured material sheet holds no bill items and is left as it is. A backup of the project
// as it was is written first.
//
// The backup is a keyed copy of the working copy written beside its target and renamed over it
// once complete. The conversion itself and the template run in one transaction: a failure leaves
// the working copy as it was.

#include "document/docslot.h"

#include <QString>

#include <optional>

namespace ostrel::sheet {

// The conversion template (模板文件\<file>.qzys) that gdsd.sys names for the library (kind 3);
// none when the map has no row for it, names an unsafe file, or the file is missing.
std::optional<QString> conversionTemplate(const QString& dekmc);

// 备份文件\<project file name without extension>-旧.qzgl under the program folder.
QString conversionBackupPath(const QString& projectFile);

// Writes the backup, then converts (see above). The document's settings (pricing mode, option
// switches, tabs) are taken from the project again; the caller re-lays the window out and
// recalculates. A failure raises store::StoreError; the working copy is then unchanged.
void convertToQuotaPricing(DocSlot& doc, const QString& templatePath, const QString& backupPath);

}  // namespace ostrel::sheet
