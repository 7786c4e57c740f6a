#pragma once
// The commands of the menu bar, one function a menu (each in the file named after it), registered
// by registerCommands with the tool-bar tools of the same kind.

#include <QString>

namespace ostrel {

class MDIForm1;

// 工程 (filemenu.cpp), with the project manager's unit commands.
void registerFileMenu(MDIForm1& w);
// 编辑 (editmenu.cpp); its row and content commands are in documentcommands.cpp, contentcommands.cpp
// and sheetcommands.cpp.
void registerEditMenu(MDIForm1& w);
// 数据维护 (maintenancemenu.cpp); its price-file commands are in pricecommands.cpp.
void registerMaintenanceMenu(MDIForm1& w);
// 工具箱 (toolboxmenu.cpp).
void registerToolboxMenu(MDIForm1& w);
// 窗口 (windowmenu.cpp).
void registerWindowMenu(MDIForm1& w);
// 帮助 (helpmenu.cpp), with the online-service tools.
void registerHelpMenu(MDIForm1& w);

// The command of a tool that names a submenu when run by name: the menu band opened at the pointer.
void popUpBand(MDIForm1& w, const QString& band);

}  // namespace ostrel
