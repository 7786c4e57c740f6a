// The document window's commands on the estimate as a whole: the pricing-mode conversion and the
// chapter rows of a sheet.

#include "shell/ui/documentwindow/documentwindow.h"

#include "calc/rates/feerates.h"
#include "calc/ui/feeratepage.h"
#include "document/gridnumber.h"
#include "document/roworder.h"
#include "document/setup.h"
#include "sheet/rows/chapterrows.h"
#include "sheet/rows/pricingconversion.h"
#include "sheet/editing/undo.h"
#include "sheet/ui/lowerpane/librarypane.h"
#include "sheet/ui/lowerpane/paneediting.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/ui/mainwindow.h"
#include "store/fileerrors.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QTabWidget>

namespace ostrel {

namespace {

QString caption() { return QGuiApplication::applicationDisplayName(); }

}  // namespace

// The returns for a closed document, a No and an absent template all come before the first write.
// Only once the conversion has succeeded are undo, setup, rates and panes brought into line with
// the new rows.
void Fortb::convertToQuotaPricing() {
  AppState& app = AppState::instance();
  DocSlot& doc = app.slot(slot());
  // Only a bill-priced document (招标文件, 投标文件) is converted.
  if (!doc.gcdb.isOpen() || doc.zblx.value_or(0) > 1) return;
  if (QMessageBox::warning(main_, caption(), QStringLiteral("是否转换清单计价为定额计价,转换时系统会自动删除清单？"),
                           QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  const std::optional<QString> path = sheet::conversionTemplate(doc.dekmc);
  if (!path) return;
  try {
    // The conversion is handed the document, not the grid, so the row order on screen is stored
    // first. When the function is unset, or answers nullopt because the estimate sheet is hidden,
    // the stored order stands.
    if (estimateRowIds) {
      if (const auto ids = estimateRowIds()) document::storeRowOrder(doc.gcdb, *ids);
    }
    // The backup path is derived from gcfile, or from workfile while gcfile is empty.
    sheet::convertToQuotaPricing(doc, *path, sheet::conversionBackupPath(doc.gcfile.isEmpty() ? doc.workfile : doc.gcfile));
  } catch (const store::StoreError& e) {
    QMessageBox::warning(main_, caption(), QStringLiteral("转换失败，工程未作改动：") + store::userMessage(e));
    return;
  }
  // The undo entries of this slot belong to the rows before the conversion. The catch above
  // returns earlier, so a failed conversion keeps them.
  sheet::undoLists().forget(slot());
  // This runs before the refreshes because the library message and the item tables used below come
  // from its result.
  const document::DocumentSetup setup = document::setjjlb(app, slot());
  calc::rereadRates(doc);
  if (!setup.libraryMessage.isEmpty()) QMessageBox::warning(main_, caption(), setup.libraryMessage);
  settjb();
  if (libraryPane_) {
    if (setup.itemTables) libraryPane_->documentOpened(setup.itemTables->notes, setup.itemTables->current);
    else libraryPane_->documentOpened({}, -1);
  }
  if (ratePage_) ratePage_->setjjlb();
  afterFeeSide();
  mainTabClicked(SSTab1_0->currentIndex());
  // The project-fee adjustments follow the converted rows.
  if (editing_ && editing_->paneEditing() && doc.gcdb.scalar(QStringLiteral("select count(*) from gcf")).toInt() > 0)
    editing_->paneEditing()->runProjectFee();
}

void Fortb::generateChapterRows() {
  AppState& app = AppState::instance();
  DocSlot& doc = app.slot(slot());
  const int page = SSTab1_0->currentIndex();
  if (!doc.gcdb.isOpen() || (page != kEstimatePage && page != kSelfMaterialPage)) return;
  // The check above lets only two pages through, so whatever is not the estimate page is sheet 10.
  const int sheet = page == kEstimatePage ? 1 : 10;
  // Answering No does not cancel the command: generateChapterRows still runs, with insertRows
  // false. Off the estimate grid the question is skipped and insertRows is false as well.
  const bool insertRows = sheet == kEstimateGrid && QMessageBox::information(main_, caption(), QStringLiteral("是否自动产生章节行？"),
                                                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  const bool done = runCommand([&](DocSlot& d) {
    if (estimateRowIds) {
      if (const auto ids = estimateRowIds()) document::storeRowOrder(d.gcdb, *ids);
    }
    sheet::generateChapterRows(d, sheet, insertRows);
  }, QStringLiteral("产生章节行失败："));
  if (done) settjb();
}

// Unlike generateChapterRows this asks nothing and stores no row order first; the sheets are
// reloaded only when runCommand answers true.
void Fortb::removeChapterRows() {
  AppState& app = AppState::instance();
  DocSlot& doc = app.slot(slot());
  const int page = SSTab1_0->currentIndex();
  if (!doc.gcdb.isOpen() || (page != kEstimatePage && page != kSelfMaterialPage)) return;
  const int sheet = page == kEstimatePage ? 1 : 10;
  if (runCommand([&](DocSlot& d) { sheet::removeChapterRows(d, sheet); }, QStringLiteral("删除章节行失败："))) settjb();
}

}  // namespace ostrel
