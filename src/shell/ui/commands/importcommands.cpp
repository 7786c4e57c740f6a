// The main window's imports into the current document: outside tables (导入外部工程数据, Frmex),
// rows of another project file (导入公路工程文件 on the estimate sheet, Frmgcl), takeoff files
// (导入Ostrel算量数据, .taj and takeoff databases, also from the command line) and rebar files
// (导入钢筋算量文件).

#include "shell/ui/mainwindow.h"

#include "base/compute.h"
#include "base/programfolder.h"
#include "base/ui/filedialog.h"
#include "base/ui/mainwindowaccess.h"
#include "exchange/ui/sheetimportdialog.h"
#include "exchange/ui/tableimportdialog.h"
#include "content/combination/relatedquotas.h"
#include "content/ui/relatedquotadialog.h"
#include "exchange/import/importsource.h"
#include "exchange/takeoff/takeoff.h"
#include "library/ui/regionpricelistdialog.h"
#include "shell/manager/newproject.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/ui/activesheet.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>

#include <optional>

namespace ostrel {

namespace {

// Brings rows from outside files into the current document and tells the user what arrived.
// Takeoff texts and rebar files are first turned into takeoff lines, which addLines writes as
// sub-items; takeoff databases go through zhwj, which may first create and open a project to
// receive them. Both write inside the window's runCommand, and only after it succeeds are the
// sheets rebuilt and the count shown. The other two imports leave the work to dialogs kept by the
// main window, which are given the current slot and sheet before they open. Without a current
// document, only the takeoff database import goes on.
QString title() { return QApplication::applicationDisplayName(); }

// A file that cannot be opened gives the same empty string as an empty file, so callers get no
// separate read error.
QString readText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? exchange::decodeText(f.readAll()) : QString();
}

// The related-quota step of the takeoff imports: a concrete sub-item offers the related quotas of
// its library (选择相关定额), merged into it (合并定额 ticked) or inserted below it.
exchange::SubItemStep relatedStep(MDIForm1& w, DocSlot& doc, bool merge) {
  // The step holds the slot by reference, so it must not outlive the command it is made for. It
  // answers true only when a quota was really inserted; a row without concrete content answers
  // false before any dialog is made.
  return [&w, &doc, merge](qint64 rowId, const QString& caption) {
    if (content::concreteContent(doc, rowId).content == 0) return false;
    content::Frmlist dialog(doc, &w);
    dialog.setCaptionPart(caption);
    dialog.mergeBox()->setChecked(merge);
    dialog.setRow(rowId, dwxs(doc.gcdb.scalar(QStringLiteral("SELECT dw FROM tjb WHERE id = ?"), {rowId}).toString()));
    bool inserted = false;
    // Each insertion overwrites the flag, so after several the last one decides the answer.
    dialog.insert = [&doc, rowId, &inserted](const content::RelatedQuota& quota) { inserted = exchange::insertRelated(doc, rowId, quota.deh) != 0; };
    dialog.xsxgde();
    dialog.exec();
    return inserted;
  };
}

// After rows were written into the document's sheets (their command computed them): both sheets
// rebuilt.
void afterTakeoff(Fortb& window) {
  window.settjb();
  window.SSTab1_0->setCurrentIndex(Fortb::kEstimatePage);
}

void addLines(MDIForm1& w, Fortb& window, const std::vector<exchange::TakeoffLine>& lines, bool merge) {
  // An empty list ends here silently: no command is run and no message appears.
  if (lines.empty()) return;
  exchange::TakeoffResult result;
  // The result lives outside the lambda because the messages below need it after the command has
  // ended. On failure nothing more is shown here; the text handed over is the lead-in for the
  // failure message.
  if (!window.runCommand([&](DocSlot& doc) { result = exchange::addSubItems(doc, lines, relatedStep(w, doc, merge)); },
                         QStringLiteral("导入失败，工程未作改动："))) {
    return;
  }
  // A message from addSubItems replaces the success report, and the sheets are not rebuilt.
  if (!result.message.isEmpty()) {
    QMessageBox::warning(&w, title(), result.message);
    return;
  }
  afterTakeoff(window);
  QString text = QStringLiteral("共导入子目%1条").arg(result.ids.size());
  // At most twenty missing quotas are named: of 25, the first 20 are listed, while the count
  // before them still covers all imported sub-items.
  if (!result.missing.isEmpty()) text += QStringLiteral("，定额库中没有的定额：") + result.missing.mid(0, 20).join(QStringLiteral("、"));
  QMessageBox::information(&w, title(), text);
}

// MDIForm1.loadtaj: a takeoff text's items as sub-items of the current document.
void loadtaj(MDIForm1& w, const QString& path) {
  // Takeoff texts open the related-quota dialog with merging ticked; the rebar and database
  // imports open it unticked.
  if (Fortb* window = currentWindow(w)) addLines(w, *window, exchange::tajLines(readText(path)), true);
}

// A key of keys.ini named by a rebar configuration; the user is asked when keys.ini has none. A
// file that is no database is named in a message, and nothing is answered.
std::optional<QString> rebarPassword(MDIForm1& w, const QString& keyName, const QString& path) {
  // There are three kinds of answer: no value means stop, an empty string means open without a
  // password, and other text is the password. A stored key is returned at once, without trying it
  // on the file.
  if (!keyName.isEmpty()) {
    const QString stored = QSettings(ProgramFolder::path(QStringLiteral("keys.ini")), QSettings::IniFormat).value(QStringLiteral("keys/") + keyName).toString();
    if (!stored.isEmpty()) return stored;
  }
  // Listing the tables serves as the trial: if it succeeds, no password is needed. Only an error
  // that asks for a password falls through to the prompt.
  try {
    exchange::sourceTables(path);
    return QString();
  } catch (const exchange::SourceError& e) {
    if (!e.needsPassword) {
      QMessageBox::warning(&w, title(), e.message);
      return std::nullopt;
    }
  }
  bool ok = false;
  const QString typed = QInputDialog::getText(&w, title(), QStringLiteral("请输入数据库密码！"), QLineEdit::Password, {}, &ok);
  // Cancel gives no value, whereas OK on an empty field still returns an empty string. The typed
  // password is not tried here; drgj uses it when it reads the database.
  if (!ok) return std::nullopt;
  return typed;
}

// The rebar configuration of the document's library (<library>.sys in the program folder).
QString rebarConfigText(const DocSlot& doc) {
  // The library name becomes part of a path, so it is checked first. A refused name gives the same
  // empty text as a .sys file that cannot be opened.
  if (!isSafeFileName(doc.dekmc)) return {};
  return readText(ProgramFolder::path(doc.dekmc + QStringLiteral(".sys")));
}

// MDIForm1.drgj: a rebar text mapped through 钢筋配置.gj, or a rebar database by the configuration.
void drgj(MDIForm1& w, const QString& path) {
  Fortb* window = currentWindow(w);
  if (!window) return;
  DocSlot& doc = AppState::instance().slot(window->slot());
  if (path.contains(QStringLiteral("qzgj"))) {
    const QString mappingFile = ProgramFolder::path(QStringLiteral("钢筋配置.gj"));
    const exchange::RebarMapping mapping = exchange::rebarMapping(mappingFile, doc.dekmc);
    if (!mapping.message.isEmpty()) {
      QMessageBox::information(&w, title(), mapping.message);
      return;
    }
    addLines(w, *window, exchange::rebarLines(readText(path), mapping), false);
    return;
  }
  const exchange::RebarConfig config = exchange::rebarConfig(rebarConfigText(doc), path);
  // Without rules for this file there is nothing to read, so the import ends before any password
  // is asked for.
  if (config.rules.empty()) return;
  // This tests whether there is an answer, not whether it is empty: the empty string of an
  // unprotected database still goes on to the import.
  if (const std::optional<QString> password = rebarPassword(w, config.keyName, path)) {
    QStringList failed;
    std::vector<exchange::TakeoffLine> lines;
    try {
      lines = exchange::rebarDatabaseLines(path, *password, config, &failed);
    } catch (const exchange::SourceError& e) {
      QMessageBox::warning(&w, title(), e.message);
      return;
    }
    // Rules that failed are only reported; the lines the other rules produced are still imported.
    if (!failed.isEmpty())
      QMessageBox::warning(&w, title(), QStringLiteral("以下钢筋配置规则不能执行，未导入：\n") + failed.join(QLatin1Char('\n')));
    addLines(w, *window, lines, false);
  }
}

// MDIForm1.zhwj: a takeoff database into the current project (after the question) or into a new
// project made from the template the settings map gives its library and kind.
void zhwj(MDIForm1& w, const QString& path, int kind) {
  QStringList libraries;
  // The libraries are read before any question is asked or project made, so an unreadable file
  // changes nothing.
  try {
    libraries = exchange::takeoffLibraries(path);
  } catch (const exchange::SourceError& e) {
    QMessageBox::warning(&w, title(), e.message);
    return;
  }
  AppState& state = AppState::instance();
  Fortb* window = currentWindow(w);
  // An open document that has no project file yet counts as no project, and a new one is created.
  if (!window || state.slot(window->slot()).gcfile.isEmpty()) {
    // Only the first library of the takeoff file chooses the template; value(0) gives an empty
    // name when the list is empty.
    const QString library = libraries.value(0);
    // A closed settings database is treated like a missing entry, with the same message. If
    // several entries match, the one with the lowest rowid wins.
    const auto map = state.setdb.isOpen()
                         ? state.setdb.queryOne(QStringLiteral("SELECT file FROM filegl WHERE dek = ? AND jjlb = ? ORDER BY rowid LIMIT 1"), {library, kind})
                         : std::nullopt;
    if (!map) {
      QMessageBox::warning(&w, title(), QStringLiteral("找不到相关定额库的配置文件无法导入工程量!"));
      return;
    }
    const QString templateName = (*map)[0].toString();
    const QString templateFile = ProgramFolder::path(QStringLiteral("模板文件/") + templateName + QStringLiteral(".qzgl"));
    // The template name comes from the settings database and was joined into a path, so it must
    // pass the name check before the file is looked for.
    if (!isSafeFileName(templateName) || !QFileInfo::exists(templateFile)) {
      QMessageBox::warning(&w, title(), QStringLiteral("计价方式不正确!找不到相关配置文件无法导入工程量!"));
      return;
    }
    const QString name = getfname(path);
    const QString folder = ProgramFolder::path(QStringLiteral("我的工程文件"));
    const QString target = folder + QLatin1Char('/') + name + QStringLiteral(".qzgl");
    if (QFileInfo::exists(target)) {
      if (QMessageBox::question(&w, title(), QStringLiteral("要生成的工程文件[%1]已存在,是否替换?").arg(name)) != QMessageBox::Yes) return;
      QFile::remove(target);
    }
    manager::UnitRequest request;
    request.jjlb = kind;
    request.projectName = name;
    request.unitName = name;
    request.library = library;
    request.templateName = templateName;
    manager::ContentSources sources{state.xtdb, state.setdb, ProgramFolder::path(QStringLiteral("费用文件")), manager::standardRates()};
    const manager::WizardOutcome out = manager::createProject(folder, templateName, request, sources);
    if (!out.ok) {
      QMessageBox::warning(&w, title(), out.message);
      return;
    }
    w.openProjectFile(out.path);
    // Opening the project changes the current window, so it is fetched again; everything below
    // must work on the new document's slot. If no window came up, the import stops.
    window = currentWindow(w);
    if (!window) return;
  } else if (QMessageBox::question(&w, title(), QStringLiteral("是否导入算量数据到当前工程中,选择是替换,否退出")) != QMessageBox::Yes) {
    return;
  }
  DocSlot& doc = state.slot(window->slot());
  library::loaddeml(doc, &w);
  exchange::TakeoffImport result;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool imported = window->runCommand([&](DocSlot& d) { result = exchange::importTakeoff(d, path, kind, relatedStep(w, d, false)); },
                                           QStringLiteral("导入失败，工程未作改动："));
  // The cursor is restored before the outcome is tested, so a failed import does not leave the
  // wait cursor behind.
  QApplication::restoreOverrideCursor();
  if (!imported) return;
  afterTakeoff(*window);
  QString text = QStringLiteral("共导入%1行").arg(result.rows);
  if (!result.skipped.isEmpty()) text += QStringLiteral("，未能导入：") + result.skipped.mid(0, 20).join(QStringLiteral("、"));
  QMessageBox::information(&w, title(), text);
}

}  // namespace

// False means that the estimate sheet is not the one in use and nothing was done. Once the dialog
// is involved the answer is true, even if the user picks no file or the file does not load.
bool importProjectRows(MDIForm1& w, Fortb& window) {
  AppState& state = AppState::instance();
  if (window.SSTab1_0->currentIndex() != Fortb::kEstimatePage || state.dqgrid != 1) return false;
  sheet::EstimateSheetView* view = window.mstj(1);
  if (!view) return false;
  // The dialog is a child of the main window and is found again on later calls, so a source it
  // still holds is not asked for twice. Its target is set anew each time because the document may
  // have changed.
  auto* dialog = w.findChild<exchange::Frmgcl*>();
  if (!dialog) dialog = new exchange::Frmgcl(&w);
  const int slot = window.slot();
  // The last of the new rows becomes the current row id; if none were added, the id stays as it
  // was.
  dialog->setTarget(&state.slot(slot), &view->sheet(), [](const std::vector<qint64>& newIds) {
    if (!newIds.empty()) AppState::instance().dqid = newIds.back();
  });
  if (!dialog->hasSource()) {
    const QString path = xzwj({}, QStringLiteral("1"), ProgramFolder::path(QStringLiteral("我的工程文件")), QStringLiteral("导入工程文件"),
                                       QStringLiteral("公路造价文件|*.qzgl|"), QStringLiteral("qzgl"), QStringLiteral("qzgl"));
    if (path.isEmpty() || !dialog->loadgc(path)) return true;
  }
  dialog->exec();
  return true;
}

void registerImportCommands(MDIForm1& w) {
  // The dialog is kept between uses, so reopening it shows the last source.
  auto* importDialog = new exchange::Frmex(&w);
  w.registerCommand(QStringLiteral("miFex"), [&w, importDialog] {
    AppState& state = AppState::instance();
    Fortb* window = currentWindow(w);
    if (!window) return;
    // Only 10 selects the second sheet; every other value of dqbg falls back to sheet 1.
    const int bg = state.dqbg == 10 ? 10 : 1;
    const int slot = window->slot();
    // The callback keeps the slot number instead of the window pointer and looks the window up
    // when it runs, so a window that is gone gives null and is skipped.
    importDialog->setTarget(&state.slot(slot), bg, state.dqid, [&w, slot, bg](const exchange::ImportResult&) {
      Fortb* target = w.gcform(slot);
      if (!target) return;
      if (sheet::EstimateSheetView* view = target->mstj(bg)) AppState::instance().dqid = view->rexmb(0);
    });
    importDialog->exec();
  });

  w.setTakeoffImporter([&w](const QString& path, std::optional<int> kind) { zhwj(w, path, kind.value_or(exchange::takeoffKind(path))); });
  w.registerCommand(QStringLiteral("miFsl"), [&w] {
    const QString path = QFileDialog::getOpenFileName(&w, QStringLiteral("导入钢筋及工程量算量数据"), {},
                                                      QStringLiteral("钢筋及工程量文件 (*.taj *.slqd *.slbj *.slys)"));
    if (path.isEmpty()) return;
    // Kind 0 is read as a takeoff text into the current document; any other kind is passed on as a
    // database and also selects the template.
    const int kind = exchange::takeoffKind(path);
    if (kind == 0) loadtaj(w, path);
    else zhwj(w, path, kind);
  });
  w.registerCommand(QStringLiteral("miFgj"), [&w] {
    Fortb* window = currentWindow(w);
    if (!window) return;
    // The empty path is enough here, because only the file filter is taken from the configuration;
    // drgj reads it again with the chosen file to get the rules.
    QString filter = exchange::rebarConfig(rebarConfigText(AppState::instance().slot(window->slot())), {}).filter;
    // The fallback is written in the configuration's form so that the same conversion fits both:
    // it becomes 钢筋算量文件 (*.qzgj *.ggj).
    if (filter.isEmpty()) filter = QStringLiteral("钢筋算量文件|*.qzgj;*.ggj");
    // "caption|*.a;*.b" in the dialog's own form.
    const QString dialogFilter = filter.section(QLatin1Char('|'), 0, 0) + QStringLiteral(" (") +
                                 filter.section(QLatin1Char('|'), 1, 1).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    const QString path = QFileDialog::getOpenFileName(&w, QStringLiteral("导入钢筋算量文件[纵横钢筋]"), {}, dialogFilter);
    if (!path.isEmpty()) drgj(w, path);
  });
}

}  // namespace ostrel
