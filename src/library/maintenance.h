#pragma once
// The maintenance login of the library windows (price library and quota library): two
// administration passwords, kept in keys.ini as salted hashes and compared by hash, and the
// window captions that tell each window's mode.

#include "base/keys.h"

#include <QString>

namespace ostrel::library {

// Browse: no maintenance; System, User: entered by the login; Supplementary: choosing a
// supplementary chapter (价格管理 in the price library, 定额管理 in the quota library).
enum class MaintenanceMode { Browse, System, User, Supplementary };

// The mode a typed password opens: System or User, Browse for any other text (an empty one too).
MaintenanceMode maintenanceLogin(const QString& typed, const Keys& keys);
MaintenanceMode maintenanceLogin(const QString& typed);

// "价格库", "价格库-系统管理", "价格库-用户管理", "价格库-价格管理".
QString priceLibraryCaption(MaintenanceMode mode);
// "定额库", "定额库-系统管理", "定额库-用户管理", "定额库-定额管理".
QString quotaLibraryCaption(MaintenanceMode mode);
// The mode a library window's caption tells (a caption containing "管理" is a maintenance mode).
MaintenanceMode modeOfCaption(const QString& caption);

// The refusal of a text typed where a number belongs: "[" + text + "]不是数字,没有保存".
QString notANumberMessage(const QString& text);

}  // namespace ostrel::library
