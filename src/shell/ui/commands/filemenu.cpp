// The commands of the 工程 menu, the project manager's unit commands and their tools on the table
// tool bar: projects made, opened, saved and closed, the project settings, other projects and
// templates taken in, the exports and the bid copy, the progress window.

#include "shell/ui/commands/menus.h"

#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "exchange/bidcopy.h"
#include "exchange/ui/bidcopydialog.h"
#include "exchange/ui/excelexportdialog.h"
#include "exchange/ui/wctexportdialog.h"
#include "progress/ui/progresswindow.h"
#include "report/ui/reporttab.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/projectsettingsdialog.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/projectmanager/projectmanager.h"
#include "store/fileerrors.h"

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTabWidget>

#include <array>

namespace ostrel {

namespace {

// 打开: a project file chosen in the program's file dialog, starting in 我的工程文件.
void openFileCommand(MDIForm1& w) {
  const QString path = xzwj({}, QStringLiteral("1"), ProgramFolder::path(QStringLiteral("我的工程文件")),
                                     QStringLiteral("打开工程文件"), QStringLiteral("造价文件|*.qzgl|"),
                                     QStringLiteral("qzgl"), QStringLiteral("qzgl"));
  if (!path.isEmpty()) w.openProjectFile(path);
}

}  // namespace

void registerFileMenu(MDIForm1& w) {
  // Project documents opened, saved, saved under another name; the project tree's unit commands.
  w.registerCommand(QStringLiteral("miFopenfile"), [&w] { openFileCommand(w); });
  w.registerCommand(QStringLiteral("miFSave"), [&w] {
    if (Fortb* doc = currentWindow(w)) doc->save(1);
  });
  w.registerCommand(QStringLiteral("miFSaveAs"), [&w] { w.saveas(); });
  w.registerCommand(QStringLiteral("miFname"), [&w] {
    if (Fortb* doc = currentWindow(w)) doc->SSTab1_0->setCurrentIndex(Fortb::kInfoPage);
  });
  w.registerCommand(QStringLiteral("miFopendb"), [&w] {
    if (Fortb* doc = currentWindow(w)) doc->opendb();
  });
  w.registerCommand(QStringLiteral("miFdeldb"), [&w] {
    if (Fortb* doc = currentWindow(w)) doc->deleteSelectedUnit();
  });
  w.registerCommand(QStringLiteral("miFpasedb"), [&w] {
    if (Fortb* doc = currentWindow(w)) doc->copySelectedUnit();
  });
  w.registerCommand(QStringLiteral("miFExit"), [&w] { w.close(); });
  // 导入公路工程文件 (引用文件): rows or settings of another project by the page and grid in use;
  // 更换工程模板: the fee side of a template chosen under 模板文件.
  w.registerCommand(QStringLiteral("miFyy"), [&w] {
    Fortb* doc = currentWindow(w);
    if (doc && !importProjectRows(w, *doc)) doc->referenceCommand();
  });
  w.registerCommand(QStringLiteral("miFmb"), [&w] {
    Fortb* doc = currentWindow(w);
    if (!doc) return;
    const QString path = xzwj({}, QStringLiteral("1"), ProgramFolder::path(QStringLiteral("模板文件")), QStringLiteral("打开工程文件"),
                                       QStringLiteral("造价文件|*.qzgl|"), QStringLiteral("qzgl"), QStringLiteral("qzgl"));
    if (!path.isEmpty()) doc->openmbfile(path);
  });
  auto* manager = new Frmxd(&w);
  w.setProjectManager(manager);
  w.registerCommand(QStringLiteral("miFnew"), [manager] { manager->showNew(); });
  w.registerCommand(QStringLiteral("miFopen"), [manager] { manager->showOpen(); });
  w.registerCommand(QStringLiteral("miFnewdb"), [manager] { manager->showNewUnit(); });

  // The WCT exchange package and the bid copy, written as a new file and opened. The package is read
  // from the open document, so the project file is not saved first: it changes only by the user's
  // 保存 (an untitled project is given its name, which the package takes).
  w.registerCommand(QStringLiteral("miFdctb"), [&w] {
    Fortb* window = currentWindow(w);
    if (!window || !window->bringUpToDate(true, true) || !window->saveNamed()) return;
    exchange::Frmwct dialog(AppState::instance().slot(window->slot()), ProgramFolder::path(QStringLiteral("数据接口")), &w);
    dialog.finished = [](const QString& folder) { MDIForm1::shellOpen(folder); };
    dialog.load();
    dialog.exec();
  });
  // The Excel estimate export from the workbook templates (导出预算文件, and 导出Excel on the tool
  // bar), with the unit's results brought up to date first.
  const auto excelExport = [&w] {
    Fortb* window = currentWindow(w);
    if (!window || !window->bringUpToDate(true, true)) return;
    DocSlot& doc = AppState::instance().slot(window->slot());
    exchange::Frmdcwj dialog(doc, doc.shared(), ProgramFolder::path(QStringLiteral("导出格式/清单计价")), &w);
    dialog.openFile = [](const QString& path) { MDIForm1::shellOpen(path); };
    dialog.exec();
  };
  w.registerCommand(QStringLiteral("miEex"), excelExport);
  w.registerCommand(QStringLiteral("miFdcwj"), excelExport);
  auto* bidCopy = new exchange::Frmdcbs(&w);
  w.registerCommand(QStringLiteral("miFdc"), [&w, bidCopy] {
    Fortb* window = currentWindow(w);
    if (!window || bidCopy->exec() != QDialog::Accepted || !window->bringUpToDate(true, true)) return;
    // The bid copy is named after the project: an untitled one is given its file first.
    if (!window->saveNamed()) return;
    const DocSlot& doc = AppState::instance().slot(window->slot());
    const QString target = exchange::bidCopyPath(doc.gcfile, ProgramFolder::path(QStringLiteral("我的工程文件")));
    const QString name = QFileInfo(target).fileName();
    if (QFileInfo::exists(target) &&
        QMessageBox::question(&w, bidCopy->windowTitle(), QStringLiteral("文件[%1]已存在，是否替换?").arg(name)) != QMessageBox::Yes)
      return;
    try {
      exchange::writeBidCopy(doc.gcdb, doc.gcfile, target, bidCopy->options());
    } catch (const store::StoreError& e) {
      QMessageBox::warning(&w, bidCopy->windowTitle(), store::userMessage(e));
      return;
    }
    QMessageBox::information(&w, bidCopy->windowTitle(), QStringLiteral("已生成投标文件[%1]!").arg(name));
    w.openProjectFile(target);
  });

  // 工程进度管理: the progress window in the document area, made once and shown again; the period
  // copy of 工期修改 opens as a project document.
  w.registerCommand(QStringLiteral("miFjdgl"), [&w] {
    auto* progress = w.findChild<progress::Frmjdgl*>();
    if (!progress) {
      progress = new progress::Frmjdgl;
      progress->openProject = [&w](const QString& path) { w.openProjectFile(path); };
      QMdiSubWindow* frame = w.mdiArea->addSubWindow(progress);
      frame->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    progress->parentWidget()->show();
    progress->show();
    w.mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(progress->parentWidget()));
  });

  // 操作设置选项: the project settings of the current document.
  w.registerCommand(QStringLiteral("mifycl"), [&w] {
    Fortb* doc = currentWindow(w);
    if (!doc || !doc->editing()) return;
    sheet::Frmycl dialog(doc->slot(), &w);
    const auto sheets = [doc] { return std::array{doc->mstj(1), doc->mstj(10)}; };
    dialog.coloursChanged = [sheets] {
      for (sheet::EstimateSheetView* view : sheets()) view->rexmb(0);
    };
    dialog.regenerated = [sheets] {
      for (sheet::EstimateSheetView* view : sheets()) view->rexmb(2);
    };
    dialog.switchesApplied = [doc] {
      if (report::ReportTab* reports = doc->reportTab()) {
        reports->applyOptionSwitches();
        if (reports->isVisible()) reports->refresh();
      }
    };
    dialog.exec();
    doc->editing()->refreshPane();
  });
}

}  // namespace ostrel
