// The commands of the main window's tools. Every tool whose command exists is registered from here,
// by its tool name, through the function of its menu or of its kind of command; tools not
// registered stay disabled.

#include "shell/ui/commands/menus.h"

#include "shell/ui/mainwindow.h"

#include <QCursor>
#include <QMenu>

namespace ostrel {

void popUpBand(MDIForm1& w, const QString& band) {
  if (QMenu* menu = w.menuBand(band)) menu->popup(QCursor::pos());
}

void registerCommands(MDIForm1& w) {
  registerDocumentCommands(w);
  registerFileMenu(w);
  registerEditMenu(w);
  registerMaintenanceMenu(w);
  registerToolboxMenu(w);
  registerWindowMenu(w);
  registerHelpMenu(w);
  registerContentCommands(w);
  registerImportCommands(w);
  registerSheetCommands(w);
  registerPriceCommands(w);
}

}  // namespace ostrel
