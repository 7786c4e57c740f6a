// The commands of the main window's tools. Every tool whose command exists is registered here, by
// its tool name; tools not registered stay disabled. A part that builds a command adds its line.

#include "shell/ui/mdiform1.h"

#include "shell/appstate.h"
#include "shell/common/programfolder.h"

#include <QFileInfo>

namespace ostrel {

void registerCommands(MDIForm1& w) {
  // Window menu and the window tool bar.
  w.registerCommand(QStringLiteral("miWss"), [&w] { w.arrangess(); });
  w.registerCommand(QStringLiteral("miWzy"), [&w] { w.arrangezy(); });
  w.registerCommand(QStringLiteral("miWcd"), [&w] { w.arrangecd(); });
  w.registerCommand(QStringLiteral("miWzc"), [&w] { w.arrangezc(); });

  // File menu.
  w.registerCommand(QStringLiteral("miFExit"), [&w] { w.close(); });

  // Help menu and the help tool bar.
  w.registerCommand(QStringLiteral("miHbz"), [&w] { w.openhelp(0); });
  w.registerCommand(QStringLiteral("miHwz"), [] { MDIForm1::shellOpen(AppState::instance().wzurl + QStringLiteral("/")); });
  w.registerCommand(QStringLiteral("miHabout"), [&w] { w.about(); });
  w.registerCommand(QStringLiteral("miEvcd"), [] {
    const QString tutorial = ProgramFolder::path(QStringLiteral("公路造价学习教程.exe"));
    if (QFileInfo(tutorial).isFile()) MDIForm1::shellOpen(tutorial);
  });
}

}  // namespace ostrel
