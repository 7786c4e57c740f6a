// The commands of the main window's tools. Every tool whose command exists is registered here, by
// its tool name; tools not registered stay disabled.

#include "shell/ui/mainwindow.h"

#include "calc/feetables/feesheetfile.h"
#include "calc/ui/baseformuladialog.h"
#include "calc/ui/calculator.h"
#include "calc/ui/feefilebrowser.h"
#include "calc/ui/feetablepage.h"
#include "calc/ui/variablepicker.h"
#include "document/gridnumber.h"
#include "exchange/bidcopy.h"
#include "exchange/ui/bidcopydialog.h"
#include "exchange/ui/excelexportdialog.h"
#include "exchange/ui/wctexportdialog.h"
#include "library/ui/billrulewindow.h"
#include "library/ui/handbooks/budgethandbookwindow.h"
#include "library/ui/handbooks/hardwarehandbookwindow.h"
#include "library/ui/materials/pricelibrarywindow.h"
#include "library/ui/materials/usermaterialswindow.h"
#include "library/ui/prices/pricedownloaddialog.h"
#include "library/ui/quotalibrarywindow.h"
#include "progress/ui/progresswindow.h"
#include "report/ui/reporttab.h"
#include "sheet/ui/cellundo.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/feeprogramediting.h"
#include "sheet/ui/graphicformulawindow.h"
#include "sheet/ui/projectsettingsdialog.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/ui/lowerpane/paneediting.h"
#include "sheet/ui/sheetediting.h"
#include "document/openinglists.h"
#include "shell/appstate.h"
#include "base/compute.h"
#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "calc/ui/resourcepage.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/feesheetbrowser.h"
#include "shell/ui/projectmanager/projectmanager.h"
#include "shell/ui/updater.h"
#include "store/fileerrors.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QCursor>
#include <QMenu>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTabWidget>

namespace ostrel {

namespace {

// 打开: a project file chosen in the program's file dialog, starting in 我的工程文件.
void openFileCommand(MDIForm1& w) {
  const QString path = xzwj({}, QStringLiteral("1"), ProgramFolder::path(QStringLiteral("我的工程文件")),
                                     QStringLiteral("打开工程文件"), QStringLiteral("造价文件|*.qzgl|"),
                                     QStringLiteral("qzgl"), QStringLiteral("qzgl"));
  if (!path.isEmpty()) w.openProjectFile(path);
}

// 保存为: the fee grid of the page as a fee-sheet file of its kind under 费用文件.
void saveFeeSheetCommand(MDIForm1& w, calc::FeeTablePage& fees) {
  const int slot = *AppState::instance().dqgc;
  const DocSlot& doc = AppState::instance().slot(slot);
  const calc::FeeSheetKind* kind = calc::feeSheetKind(fees.gridNumber(), doc.fylx);
  if (!kind) return;
  // A fee summary is proposed under the name of the project's current fee summary.
  QString name;
  if (Fortb* window = w.gcform(slot); window && fees.gridNumber() == 13 && window->ImageCombo1[2]) {
    name = window->ImageCombo1[2]->currentText();
  }
  const QString path = xzwj(name, QStringLiteral("0"), ProgramFolder::path(QStringLiteral("费用文件")), kind->saveTitle,
                                     kind->filter, kind->suffix, kind->suffix);
  if (path.isEmpty()) return;
  QString error;
  if (!calc::saveFeeSheet(fees.grid(), path, &error)) QMessageBox::warning(&w, kind->saveTitle, QStringLiteral("保存失败：") + error);
}

}  // namespace

void registerCommands(MDIForm1& w) {
  registerDocumentCommands(w);

  // Window menu and the window tool bar.
  w.registerCommand(QStringLiteral("miWss"), [&w] { w.arrangess(); });
  w.registerCommand(QStringLiteral("miWzy"), [&w] { w.arrangezy(); });
  w.registerCommand(QStringLiteral("miWcd"), [&w] { w.arrangecd(); });
  w.registerCommand(QStringLiteral("miWzc"), [&w] { w.arrangezc(); });

  // Edit menu: rows inserted into the current document (kind codes 1 合计, 2 分部, 3 清单/分项,
  // 5 子目; miEzc the main-material row). On a fee page 插入子目 inserts a fee row; off the sheet
  // pages a row goes to the page's own grid; on them 插入子目 goes to the characteristics grid while
  // that grid is in use (it takes no rows yet), else to the current sheet.
  const auto document = [&w]() -> Fortb* {
    const AppState& state = AppState::instance();
    return state.dqgc ? w.gcform(*state.dqgc) : nullptr;
  };
  const auto onSheetPage = [](const Fortb& doc) {
    const int page = doc.SSTab1_0->currentIndex();
    return page == Fortb::kEstimatePage || page == Fortb::kSelfMaterialPage;
  };
  const auto insert = [document, onSheetPage](int code, bool activeGrid) {
    Fortb* doc = document();
    if (!doc) return;
    const AppState& state = AppState::instance();
    // On a fee page a fee row goes in before the current row (or after the last).
    if (calc::FeeTablePage* fees = doc->feePage(state.dqgrid); fees && activeGrid) {
      fees->insertRow();
      return;
    }
    // In the fee program of the lower pane a program line goes in before the current line.
    if (state.dqgrid == 6 && activeGrid && doc->feeProgram()) {
      doc->feeProgram()->insertLine();
      return;
    }
    // In the characteristics grid of a bill item a characteristic line goes in.
    if (state.dqgrid == 3 && activeGrid && doc->editing()) {
      doc->editing()->insertCharacteristicLine();
      return;
    }
    if (!onSheetPage(*doc)) doc->insrow(code, state.dqgrid);
    else doc->insrow(code, state.dqbg);
  };
  w.registerCommand(QStringLiteral("miEgc"), [insert] { insert(1, false); });
  w.registerCommand(QStringLiteral("miEfb"), [insert] { insert(2, false); });
  w.registerCommand(QStringLiteral("miEqd"), [insert] { insert(3, false); });
  w.registerCommand(QStringLiteral("miEinsert"), [insert] { insert(5, true); });
  w.registerCommand(QStringLiteral("miEzc"), [document, onSheetPage] {
    if (Fortb* doc = document(); doc && onSheetPage(*doc)) doc->insertMainMaterial();
  });

  // 造价计算, by the grid in use: the other-fee (11) and fee-summary (13) pages compute the fee
  // tables (and the totals that read them); the summary page (12) rebuilds the summary; anywhere
  // else every figure of the unit is computed again, the summary first. Each through the one path.
  w.registerCommand(QStringLiteral("miEzjs"), [document] {
    Fortb* window = document();
    if (!window) return;
    AppState& state = AppState::instance();
    if (calc::FeeTablePage* fees = window->feePage(state.dqgrid)) {
      fees->recompute();
    } else if (state.dqgrid == 12) {
      window->showResourcePage(true);
    } else {
      window->recalculateAll();
    }
  });

  // 设置基数计算: the base formula of the current estimate row, then the row and the unit recomputed.
  w.registerCommand(QStringLiteral("miEbl"), [&w, document] {
    Fortb* window = document();
    AppState& state = AppState::instance();
    if (!window || state.dqid == 0) return;
    DocSlot& doc = state.slot(window->slot());
    calc::Frmsetbl dialog(doc, doc.dqsy, state.dqid, &w);
    dialog.exec();
  });

  // Tools: the calculator (modeless, hidden when closed) and the variable list.
  auto* calculator = new calc::Frmjsq(&w);
  w.registerCommand(QStringLiteral("mifjsq"), [calculator] {
    calculator->show();
    calculator->raise();
    calculator->activateWindow();
  });
  w.registerCommand(QStringLiteral("miHbl"), [&w, document] {
    Fortb* window = document();
    if (!window) return;
    calc::Frmgcbl picker(&w);
    picker.loadbl(AppState::instance().slot(window->slot()));
    if (picker.exec() != QDialog::Accepted) return;
    // On a fee page the chosen name goes into the current row's base cell.
    if (calc::FeeTablePage* fees = window->feePage(AppState::instance().dqgrid)) fees->takeVariable(picker.chosenName());
  });

  // Edit menu: undo of cell edits and deletion, on the grid in use.
  w.registerCommand(QStringLiteral("miEundo"), [document] {
    Fortb* doc = document();
    if (!doc) return;
    const int grid = AppState::instance().dqgrid;
    if (calc::FeeTablePage* fees = doc->feePage(grid)) {
      sheet::undoCellEdit(fees, doc->slot(), grid, fees->shown(), fees->grid(), [fees](int, int, const QString&) { fees->storeAndCompute(); });
    } else if (grid == kFeeProgramGrid && doc->feeProgram()) {
      doc->feeProgram()->undo();
    } else if (doc->editing()) {
      doc->editing()->undo();
    }
  });
  // 还原定额: the current sub-item back to its library quota.
  w.registerCommand(QStringLiteral("miEqx"), [document] {
    if (Fortb* doc = document(); doc && doc->editing() && doc->editing()->paneEditing()) doc->editing()->paneEditing()->restoreQuota();
  });
  w.registerCommand(QStringLiteral("miEDelete"), [document] {
    Fortb* doc = document();
    if (!doc) return;
    if (calc::FeeTablePage* fees = doc->feePage(AppState::instance().dqgrid)) {
      fees->deleteRow();
    } else if (AppState::instance().dqgrid == 6 && doc->feeProgram()) {
      doc->feeProgram()->deleteLine();
    } else if (AppState::instance().dqgrid == 12 && doc->resourcePage()) {
      doc->resourcePage()->deleteCalculation();
    } else if (doc->editing()) {
      doc->editing()->deleteCurrent();
    }
  });

  // Edit menu on a fee page or the fee program: the fee grid saved as a fee-sheet file, or one
  // opened into it.
  w.registerCommand(QStringLiteral("miEbc"), [&w, document] {
    Fortb* doc = document();
    if (doc && AppState::instance().dqgrid == 6 && doc->feeProgram()) {
      doc->feeProgram()->saveSheet();
      return;
    }
    calc::FeeTablePage* fees = doc ? doc->feePage(AppState::instance().dqgrid) : nullptr;
    if (fees) saveFeeSheetCommand(w, *fees);
  });
  w.registerCommand(QStringLiteral("miEopen"), [&w, document] {
    Fortb* doc = document();
    if (doc && AppState::instance().dqgrid == 6 && doc->feeProgram()) {
      doc->feeProgram()->openSheet();
      return;
    }
    calc::FeeTablePage* fees = doc ? doc->feePage(AppState::instance().dqgrid) : nullptr;
    if (fees) openFeeSheet(w, *fees);
  });

  // Project menu: the project settings of the current document.
  w.registerCommand(QStringLiteral("mifycl"), [&w, document] {
    Fortb* doc = document();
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

  // File menu and the project manager: project documents opened, saved, saved under another name;
  // the project tree's unit commands.
  w.registerCommand(QStringLiteral("miFopenfile"), [&w] { openFileCommand(w); });
  w.registerCommand(QStringLiteral("miFSave"), [document] {
    if (Fortb* doc = document()) doc->save(1);
  });
  w.registerCommand(QStringLiteral("miFSaveAs"), [&w] { w.saveas(); });
  w.registerCommand(QStringLiteral("miFname"), [document] {
    if (Fortb* doc = document()) doc->SSTab1_0->setCurrentIndex(Fortb::kInfoPage);
  });
  w.registerCommand(QStringLiteral("miFopendb"), [document] {
    if (Fortb* doc = document()) doc->opendb();
  });
  w.registerCommand(QStringLiteral("miFdeldb"), [document] {
    if (Fortb* doc = document()) doc->deleteSelectedUnit();
  });
  w.registerCommand(QStringLiteral("miFpasedb"), [document] {
    if (Fortb* doc = document()) doc->copySelectedUnit();
  });
  w.registerCommand(QStringLiteral("miFExit"), [&w] { w.close(); });
  // 导入公路工程文件 (引用文件): rows or settings of another project by the page and grid in use;
  // 更换工程模板: the fee side of a template chosen under 模板文件.
  w.registerCommand(QStringLiteral("miFyy"), [&w, document] {
    Fortb* doc = document();
    if (doc && !importProjectRows(w, *doc)) doc->referenceCommand();
  });
  w.registerCommand(QStringLiteral("miFmb"), [document] {
    Fortb* doc = document();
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

  // Project menu: the WCT exchange package and the bid copy, written as a new file and opened. The
  // package is read from the open document, so the project file is not saved first: it changes only
  // by the user's 保存 (an untitled project is given its name, which the package takes).
  w.registerCommand(QStringLiteral("miFdctb"), [&w, document] {
    Fortb* window = document();
    if (!window || !window->bringUpToDate(true, true) || !window->saveNamed()) return;
    exchange::Frmwct dialog(AppState::instance().slot(window->slot()), ProgramFolder::path(QStringLiteral("数据接口")), &w);
    dialog.finished = [](const QString& folder) { MDIForm1::shellOpen(folder); };
    dialog.load();
    dialog.exec();
  });
  // The Excel estimate export from the workbook templates, with the unit's results brought up to
  // date first.
  const auto excelExport = [&w, document] {
    Fortb* window = document();
    if (!window || !window->bringUpToDate(true, true)) return;
    DocSlot& doc = AppState::instance().slot(window->slot());
    exchange::Frmdcwj dialog(doc, doc.shared(), ProgramFolder::path(QStringLiteral("导出格式/清单计价")), &w);
    dialog.openFile = [](const QString& path) { MDIForm1::shellOpen(path); };
    dialog.exec();
  };
  w.registerCommand(QStringLiteral("miEex"), excelExport);
  w.registerCommand(QStringLiteral("miFdcwj"), excelExport);
  auto* bidCopy = new exchange::Frmdcbs(&w);
  w.registerCommand(QStringLiteral("miFdc"), [&w, document, bidCopy] {
    Fortb* window = document();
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

  // 用户材料维护: the user supplementary materials window for maintenance, modeless.
  w.registerCommand(QStringLiteral("midyhk"), [] {
    library::Frmbcjg* materials = library::Frmbcjg::instance();
    materials->setCaption(QStringLiteral("用户补充材料维护"));
    materials->show();
    materials->raise();
    materials->activateWindow();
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
      box->setCurrentIndex(box->findText(doc.xlmc[1]));
    });
    dialog->exec();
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

  // Help menu and the help tool bar.
  w.registerCommand(QStringLiteral("miHbz"), [&w] { w.openhelp(0); });
  w.registerCommand(QStringLiteral("miHwz"), [] { MDIForm1::shellOpen(AppState::instance().wzurl + QStringLiteral("/")); });
  w.registerCommand(QStringLiteral("miHabout"), [&w] { w.about(); });
  // Tools that name a submenu open it at the pointer when run by name: 各省编制办法及补充规定 the help
  // documents (each opens with the desktop's program), 排序 the chapter-row commands.
  const auto popupBand = [&w](const QString& band) {
    if (QMenu* menu = w.menuBand(band)) menu->popup(QCursor::pos());
  };
  w.registerCommand(QStringLiteral("miHdoc1"), [popupBand] { popupBand(QStringLiteral("filelist")); });
  w.registerCommand(QStringLiteral("miEsort"), [popupBand] { popupBand(QStringLiteral("popsort")); });

  // 设置为XP菜单 switches the tool bars' look; the project manager keeps the choice as setting XP.
  w.registerCommand(QStringLiteral("mifxp"), [&w] { w.setXpLook(!w.xpLook()); });
  w.registerCommand(QStringLiteral("miEvcd"), [] {
    const QString tutorial = ProgramFolder::path(QStringLiteral("公路造价学习教程.exe"));
    if (QFileInfo(tutorial).isFile()) MDIForm1::shellOpen(tutorial);
  });

  registerContentCommands(w);
  registerImportCommands(w);
  registerSheetCommands(w);
  registerPriceCommands(w);
}

}  // namespace ostrel
