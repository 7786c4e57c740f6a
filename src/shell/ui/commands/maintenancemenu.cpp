// The commands of the 数据维护 menu: the quota, bill-rule, price and user material libraries
// maintained, and price packages downloaded. The price-file commands are in pricecommands.cpp.

#include "shell/ui/commands/menus.h"

#include "document/openinglists.h"
#include "library/ui/billrulewindow.h"
#include "library/ui/materials/pricelibrarywindow.h"
#include "library/ui/materials/usermaterialswindow.h"
#include "library/ui/prices/pricedownloaddialog.h"
#include "library/ui/quotalibrarywindow.h"
#include "shell/appstate.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>

namespace ostrel {

void registerMaintenanceMenu(MDIForm1& w) {
  // 定额库维护 and 材机库维护: the quota and the price library window in the document area, made
  // once and opened on the library of the library box (MDIForm1.xzdek) while their tree is empty;
  // closing one unloads it.
  auto libraryWindow = [&w]<typename Window>(int kind, Window* window) {
    if (!window) {
      window = new Window;
      QMdiSubWindow* frame = w.mdiArea->addSubWindow(window);
      frame->setAttribute(Qt::WA_DeleteOnClose);
      frame->setWindowTitle(window->windowTitle());
      w.setLibraryWindow(kind, window);
      QObject::connect(window, &QObject::destroyed, &w, [&w, kind] { w.setLibraryWindow(kind, nullptr); });
    }
    w.xzdek();
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    frame->showMaximized();
    w.mdiArea->setActiveSubWindow(frame);
    AppState::instance().dqk = kind;
  };
  w.registerCommand(QStringLiteral("middek"), [&w, libraryWindow] { libraryWindow(1, w.findChild<library::Frmdek*>()); });
  w.registerCommand(QStringLiteral("midjgk"), [&w, libraryWindow] { libraryWindow(3, w.findChild<library::Frmjgk*>()); });

  // 清单库维护: the bill-rule library window, made once; closing it only hides it.
  w.registerCommand(QStringLiteral("midqdk"), [&w] {
    auto* rules = w.findChild<library::Frmqdk*>();
    if (!rules) {
      rules = new library::Frmqdk;
      QMdiSubWindow* frame = w.mdiArea->addSubWindow(rules);
      frame->setAttribute(Qt::WA_DeleteOnClose, false);
      frame->setWindowTitle(rules->windowTitle());
      w.setLibraryWindow(2, rules);
    }
    w.xzdek();
    auto* frame = qobject_cast<QMdiSubWindow*>(rules->parentWidget());
    rules->show();
    frame->showMaximized();
    w.mdiArea->setActiveSubWindow(frame);
    AppState::instance().dqk = 2;
  });

  // 用户材料维护: the user supplementary materials window for maintenance, modeless.
  w.registerCommand(QStringLiteral("midyhk"), [] {
    library::Frmbcjg* materials = library::Frmbcjg::instance();
    materials->setCaption(QStringLiteral("用户补充材料维护"));
    materials->show();
    materials->raise();
    materials->activateWindow();
  });

  // 下载价格文件: the price packages of the web site; installers that arrived refill the price-file
  // box of the current document.
  w.registerCommand(QStringLiteral("middown"), [&w] {
    auto* dialog = new library::Frmdown(library::DownloadKind::PriceFiles, &w, [&w](int installers) {
      if (installers == 0) return;
      Fortb* form = currentWindow(w);
      QComboBox* box = form ? form->ImageCombo1[1] : nullptr;
      if (!box) return;
      const DocSlot& doc = AppState::instance().slot(form->slot());
      const QSignalBlocker quiet(box);
      box->clear();
      box->addItems(document::downloadedPriceFileNames(doc.dekmc));
      box->setCurrentIndex(box->findText(doc.settings.xlmc[1]));
    });
    dialog->exec();
  });
}

}  // namespace ostrel
