// The commands of the 帮助 menu and of the help and online-service tools of the tool bars.

#include "shell/ui/commands/menus.h"

#include "base/programfolder.h"
#include "calc/ui/feetablepage.h"
#include "calc/ui/variablepicker.h"
#include "shell/appstate.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/updater.h"

#include <QFileInfo>
#include <QMessageBox>

namespace ostrel {

void registerHelpMenu(MDIForm1& w) {
  // The help, the web site and the about box, on the menu and the help tool bar.
  w.registerCommand(QStringLiteral("miHbz"), [&w] { w.openhelp(0); });
  w.registerCommand(QStringLiteral("miHwz"), [] { MDIForm1::shellOpen(AppState::instance().wzurl + QStringLiteral("/")); });
  w.registerCommand(QStringLiteral("miHabout"), [&w] { w.about(); });
  // 各省编制办法及补充规定 opens its submenu of help documents (each opens with the desktop's program)
  // at the pointer.
  w.registerCommand(QStringLiteral("miHdoc1"), [&w] { popUpBand(w, QStringLiteral("filelist")); });

  // 宏变量 on the help tool bar: the variable list of the current document.
  w.registerCommand(QStringLiteral("miHbl"), [&w] {
    Fortb* window = currentWindow(w);
    if (!window) return;
    calc::Frmgcbl picker(&w);
    picker.loadbl(AppState::instance().slot(window->slot()));
    if (picker.exec() != QDialog::Accepted) return;
    // On a fee page the chosen name goes into the current row's base cell.
    if (calc::FeeTablePage* fees = window->feePage(AppState::instance().dqgrid)) fees->takeVariable(picker.chosenName());
  });

  // Online services: the news, the update check and the online-service page (in the browser).
  w.registerCommand(QStringLiteral("miHjc"), [&w] { w.openhelp(1); });
  w.registerCommand(QStringLiteral("miHlive"), [&w] { w.updater()->sj(1); });
  w.registerCommand(QStringLiteral("miEwt"), [&w] {
    const QString page = AppState::instance().serviceUrl;
    if (page.isEmpty()) {
      QMessageBox::information(&w, AppState::instance().apptitle, QStringLiteral("没有设置在线服务的网址!"));
      return;
    }
    MDIForm1::shellOpen(page);
  });
  // 软件学习教程 on the table tool bar: the tutorial program of the program folder.
  w.registerCommand(QStringLiteral("miEvcd"), [] {
    const QString tutorial = ProgramFolder::path(QStringLiteral("公路造价学习教程.exe"));
    if (QFileInfo(tutorial).isFile()) MDIForm1::shellOpen(tutorial);
  });
}

}  // namespace ostrel
