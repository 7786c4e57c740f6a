#include "shell/ui/feesheetbrowser.h"

#include "base/compute.h"
#include "base/programfolder.h"
#include "calc/feetables/feesheetfile.h"
#include "calc/ui/feefilebrowser.h"
#include "calc/ui/feetablepage.h"
#include "shell/appstate.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"

#include <QComboBox>
#include <QDir>

namespace ostrel {

void openFeeSheet(MDIForm1& w, calc::FeeTablePage& fees) {
  const DocSlot& doc = AppState::instance().slot(*AppState::instance().dqgc);
  const calc::FeeSheetKind* kind = calc::feeSheetKind(fees.gridNumber(), doc.fylx);
  if (!kind) return;
  // The browser is one window for the whole run: a fee summary opens again in the folder last used
  // while that folder is the library's own.
  static QString lastSummaryFolder;
  QString folder = ProgramFolder::path(QStringLiteral("费用文件"));
  if (fees.gridNumber() == 13 && !doc.dekmc.isEmpty() && isSafeFileName(doc.dekmc)) {
    const QDir library(folder + QLatin1Char('/') + doc.dekmc);
    if (lastSummaryFolder.contains(doc.dekmc) && QDir(lastSummaryFolder).exists()) {
      folder = lastSummaryFolder;
    } else if (!library.entryList({QStringLiteral("*.qzjf")}, QDir::Files).isEmpty()) {
      folder = library.path();
    }
  }
  calc::Frmfs browser(*kind, folder, [&fees](const GridModel& sheet) { return fees.applySheet(sheet); }, &w);
  const bool applied = browser.exec() == QDialog::Accepted;
  if (fees.gridNumber() != 13) return;
  lastSummaryFolder = browser.folder();
  // The fee-summary box names the summary applied: the next 保存为 proposes it.
  Fortb* window = w.gcform(*AppState::instance().dqgc);
  if (!applied || !window || !window->ImageCombo1[2] || browser.fileName().isEmpty()) return;
  const QString base = getfname(browser.fileName());
  QComboBox* box = window->ImageCombo1[2];
  const QSignalBlocker quiet(box);
  if (box->findText(base) < 0) box->addItem(base);
  box->setCurrentIndex(box->findText(base));
}

}  // namespace ostrel
