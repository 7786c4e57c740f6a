// The commands of the 窗口 menu and the window tool bar: the document windows arranged.

#include "shell/ui/commands/menus.h"

#include "shell/ui/mainwindow.h"

namespace ostrel {

void registerWindowMenu(MDIForm1& w) {
  w.registerCommand(QStringLiteral("miWss"), [&w] { w.arrangess(); });
  w.registerCommand(QStringLiteral("miWzy"), [&w] { w.arrangezy(); });
  w.registerCommand(QStringLiteral("miWcd"), [&w] { w.arrangecd(); });
  w.registerCommand(QStringLiteral("miWzc"), [&w] { w.arrangezc(); });
}

}  // namespace ostrel
