// The commands of the 工具箱 menu: the calculator, the graphic formulas, the handbooks and the
// tool bars' look.

#include "shell/ui/commands/menus.h"

#include "calc/ui/calculator.h"
#include "library/ui/handbooks/budgethandbookwindow.h"
#include "library/ui/handbooks/hardwarehandbookwindow.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/ui/graphicformulawindow.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/lowerpane/paneediting.h"
#include "sheet/ui/sheetediting.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"

#include <QTabWidget>

namespace ostrel {

void registerToolboxMenu(MDIForm1& w) {
  // The calculator, modeless and hidden when closed.
  auto* calculator = new calc::Frmjsq(&w);
  w.registerCommand(QStringLiteral("mifjsq"), [calculator] {
    calculator->show();
    calculator->raise();
    calculator->activateWindow();
  });

  // 简图工程量计算: the graphic-formula window; while a document shows its quantity lines, the result
  // goes into the current line as the tab's 图形计算 does.
  w.registerCommand(QStringLiteral("mifgs"), [&w] {
    Fortb* form = currentWindow(w);
    sheet::LowerPane* pane = form ? form->lowerPane() : nullptr;
    if (pane && form->editing() && form->editing()->paneEditing() && pane->strip()->currentIndex() == sheet::kQuantityTab) {
      form->editing()->paneEditing()->graphicFormula();
      return;
    }
    sheet::Forgs::instance(&w)->exec();
  });

  // 预算五金手册速查: the hardware handbook, modal.
  w.registerCommand(QStringLiteral("miHys"), [&w] {
    library::Frmwj handbook(&w);
    if (handbook.openHandbook()) handbook.exec();
  });
  // 预算手册速查: the budget handbook, made once; closing it only hides it.
  w.registerCommand(QStringLiteral("miHyssc"), [&w] {
    auto* handbook = w.findChild<library::Frmys*>();
    if (!handbook) handbook = new library::Frmys(&w);
    handbook->show();
    handbook->raise();
    handbook->activateWindow();
  });

  // 设置为XP菜单 switches the tool bars' look; the project manager keeps the choice as setting XP.
  w.registerCommand(QStringLiteral("mifxp"), [&w] { w.setXpLook(!w.xpLook()); });
}

}  // namespace ostrel
