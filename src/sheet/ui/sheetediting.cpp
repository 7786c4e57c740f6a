/*
 * Connects two estimate sheets and the lower pane of one document to the shared program state, the
 * undo lists and the recalculation. A cell move goes through cellChanged, which makes the sheet
 * current (bg_ and AppState), sets the cell's offers and lets the pane follow the row. A committed
 * edit goes through cellEdited: undo entry first, then the consequences inside a calc::Operation,
 * then the pane. The undo and delete commands pick their target by AppState's dqgrid, while pane
 * commands work on the sheet in bg_. Changes to sheet rows and fee lines open a calc::Operation
 * and commit it before their results are used.
 */
#include "sheet/ui/sheetediting.h"

#include "calc/operation.h"
#include "content/ui/conversiondialog.h"
#include "document/gridnumber.h"

#include "sheet/editing/currentrow.h"
#include "sheet/rows/delrow.h"
#include "sheet/editing/entrycheck.h"
#include "sheet/editing/feelines.h"
#include "sheet/rows/moverows.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/editing/undosheet.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/lowerpane/paneediting.h"
#include "sheet/ui/resourcepick.h"
#include "sheet/ui/unitquestion.h"
#include "shell/appstate.h"
#include "grid/ui/gridview.h"
#include "base/ui/mainwindowaccess.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace ostrel::sheet {

namespace {

constexpr int kCharacteristicsGrid = 3;

// Without a main window the call does nothing, so callers need no check of their own.
void setTools(std::initializer_list<const char*> names, bool enabled) {
  MainWindowAccess* main = MainWindowAccess::main();
  if (!main) return;
  for (const char* name : names) main->enableTool(QString::fromLatin1(name), enabled);
}

QString title() { return QApplication::applicationDisplayName(); }

void storeFailed(QWidget* owner, const std::exception& e) {
  QMessageBox::warning(owner, title(), QStringLiteral("保存数据失败：") + store::userMessage(e));
}

}  // namespace

// Both sheets must exist, since attach dereferences them and slot() answers for the whole document
// from sheet1_. Without a pane, paneEditing_ stays null, and the commands that need it test for
// that.
SheetEditing::SheetEditing(EstimateSheetView* sheet1, EstimateSheetView* sheet10, LowerPane* pane, QObject* parent)
    : QObject(parent), sheet1_(sheet1), sheet10_(sheet10), pane_(pane) {
  attach(sheet1_);
  attach(sheet10_);
  DocumentResources::install();
  if (pane_) {
    paneEditing_ = new PaneEditing(*this, *pane_, this);
    for (int i = 0; i < 3; ++i)
      connect(pane_->Command1[size_t(i)], &QPushButton::clicked, this, [this, i] { contentCommand(*this, i); });
    // Activating a pane grid changes dqgrid but not bg_: undo and delete then act on the pane
    // grid, while currentSheet() still answers the sheet whose row the pane shows. A pane of a
    // document that is not current must not touch the shared state.
    connect(pane_, &LowerPane::gridActivated, this, [this](int index) {
      if (!isCurrentDocument()) return;
      AppState::instance().dqgrid = index;
      setUndoTool(index);
    });
  }
}

int SheetEditing::slot() const { return sheet1_->slot(); }

// dqgc is an optional: with no current document it compares unequal to every slot, so the answer
// is false.
bool SheetEditing::isCurrentDocument() const { return AppState::instance().dqgc == slot(); }

// Answers null for the index of a pane grid, so callers must test the result.
EstimateSheetView* SheetEditing::sheet(int bg) const { return bg == kMaterialSheetGrid ? sheet10_ : bg == kEstimateGrid ? sheet1_ : nullptr; }

EstimateSheetView* SheetEditing::currentSheet() const { return sheet(bg_); }

void SheetEditing::attach(EstimateSheetView* view) {
  GridModel& grid = view->sheet().grid();
  grid.setEditable(true);
  connect(&grid, &GridModel::currentCellChanged, this,
          [this, view](int row, int col, int oldRow, int) { cellChanged(view, row, col, oldRow); });
  connect(view->view(), &GridView::cellEdited, this,
          [this, view](int row, int col, const QString& oldText) { cellEdited(view, row, col, oldText); });
  view->view()->installEventFilter(this);
  // A row dragged by its row header onto another row moves there with its subtree.
  view->view()->setRowDragging(true);
  view->view()->setRowDrop([this, view](int from, int target) { dropRow(view, from, target); });
  // Ctrl+C on one cell copies its text; with rows selected the row commands copy the rows. Ctrl+V
  // pastes rows while the clipboard holds what their copy put there, else the text into the cell.
  view->view()->setCellClipboard([view](int key) {
    if (key == Qt::Key_C) {
      const GridRange r = view->sheet().grid().selectedRange();
      return r.row1 == r.row2 && r.col1 == r.col2;
    }
    // Answers true when Ctrl+V is to paste plain text into the cell. Example: rows are copied
    // here, then a word is copied in another program; the clipboard text no longer equals
    // clip.text, so the word is pasted and not the rows. Rows copied from the fee program count as
    // text here too.
    const RowClipboard& clip = rowClipboard();
    return clip.empty() || clip.grid == kFeeProgramGrid || QGuiApplication::clipboard()->text() != clip.text;
  });
  // A wrong number is refused with a message before anything is stored; the cell keeps its value.
  view->view()->setEditValidator([view](int row, int col, QString& text) {
    const std::optional<QString> refusal = entryRefusal(view->doc(), col, text, view->sheet().rowId(row));
    if (refusal) QMessageBox::warning(view, title(), *refusal);
    return !refusal;
  });
}

// A click or Tab back into a sheet makes it the active grid again, also when its current cell
// stays where it was.
bool SheetEditing::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed and goes on to the base class, so the view still handles its focus
  // itself. cellChanged cannot do this work alone, because returning to the same cell changes no
  // current cell.
  if (event->type() == QEvent::FocusIn && isCurrentDocument()) {
    for (EstimateSheetView* view : {sheet1_, sheet10_}) {
      if (watched != view->view() || !view->isVisible()) continue;
      AppState::instance().dqgrid = view->sheet().bg();
      setUndoTool(view->sheet().bg());
      setTools({"miEinsert"}, true);
    }
  }
  return QObject::eventFilter(watched, event);
}

// Reads the list of the current document, not of a particular SheetEditing. It has to be called
// after each record or pop, since the lists do not update the tool in this code.
void SheetEditing::setUndoTool(int grid) {
  const std::optional<int> current = AppState::instance().dqgc;
  setTools({"miEundo"}, current && undoLists().hasEntry(grid, *current));
}

void SheetEditing::setQuotaTools(bool enabled) { setTools({"miEhs", "miEdezh", "miEqx"}, enabled); }

void SheetEditing::cellChanged(EstimateSheetView* view, int row, int col, int oldRow) {
  // Only the sheet on show follows the user; a sheet rebuilt out of sight changes nothing.
  if (!isCurrentDocument() || !view->isVisible()) return;
  AppState& app = AppState::instance();
  SheetGrid& sheet = view->sheet();
  GridModel& grid = sheet.grid();
  // The sheet becomes the current one even when no data row is current; the active grid and dqid
  // then keep their earlier values because of the return below.
  app.dqbg = sheet.bg();
  bg_ = sheet.bg();
  if (row < kFirstDataRow) return;
  app.dqgrid = sheet.bg();
  setUndoTool(sheet.bg());
  setTools({"miEinsert"}, true);
  // Copied rows can be pasted again at the new row.
  if (row != oldRow) setTools({"miEPaste"}, !rowClipboard().empty());
  DocSlot& doc = view->doc();
  const qint64 id = sheet.rowId(row);
  app.dqid = id;
  try {
    // A fee change not yet computed is followed by the question on the next move, within the row
    // too; a "no" leaves it to the next page, report or save that reads the figures.
    const bool stale = calc::isStale(doc, doc.dqsy, calc::Derived::Estimate);
    if (stale && !feeQuestionAsked_) {
      // Set before the question is shown, because the message box runs its own event loop and a
      // cell change during it must not ask again. Example: a move finds stale figures and asks;
      // after a "no" the next moves find them still stale but stay silent; the first move that
      // finds them fresh clears the flag, so a later fee change asks anew.
      feeQuestionAsked_ = true;
      if (QMessageBox::question(view, title(), feeChangedQuestion(), QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
        calc::Operation(doc).commit();
      }
    }
    if (!stale) feeQuestionAsked_ = false;
    const CellOffer offer = cellOffer(doc, sheet, row, col);
    grid.setComboList(offer.comboList);
    view->view()->setToolTip(offer.toolTip);
    // An empty optional leaves the quota tools as they are; only a definite true or false switches
    // them.
    if (offer.subItemTools) setQuotaTools(*offer.subItemTools);
  } catch (const std::exception& e) {
    QMessageBox::warning(view, title(), QStringLiteral("读取数据失败：") + store::userMessage(e));
  }
  // Stands outside the try block, so the pane follows the row even when reading the cell's offer
  // failed. A move within the row needs no refill.
  if (row != oldRow) refreshPane();
}

void SheetEditing::cellEdited(EstimateSheetView* view, int row, int col, const QString& oldText) {
  SheetGrid& sheet = view->sheet();
  DocSlot& doc = view->doc();
  // A cell left open while the document closes goes with its window.
  if (!doc.gcdb.isOpen()) return;
  // The grid already holds the new text here; oldText is the only record of what stood in the
  // cell. The undo entry must be made before afterEdit, which may change other cells of the row
  // such as the quantity.
  const bool changed = sheet.grid().text(row, col) != oldText;
  if (changed && col == kFormulaCol && oldText.trimmed().isEmpty()) {
    // A formula typed where there was none replaces the quantity: undoing restores that quantity.
    undoLists().record(sheetUndoEntry(slot(), sheet, row, kQuantityCol, sheet.grid().text(row, kQuantityCol)));
  } else if (changed) {
    // A formula that is changed or cleared lands here as well: its old text is not empty, so it is
    // recorded under its own column and undoing brings the formula back.
    undoLists().record(sheetUndoEntry(slot(), sheet, row, col, oldText));
  }
  try {
    calc::Operation op(doc);
    // Runs for unchanged text too; only the undo entry and the pane refresh depend on a real
    // change.
    const SheetEdit edit = afterEdit(doc, sheet, row, col, oldText, quantityEntry);
    op.commit();
    if (edit.autoSizeName) view->view()->autoSizeColumn(kNameCol);
  } catch (const std::exception& e) {
    storeFailed(view, e);
  }
  setUndoTool(sheet.bg());
  if (changed) refreshPane();
  emit cellCommitted(sheet.bg(), row, col);
}

// settabmc gets the row's kind before seletab gets the sheet. With no data row current, the pane
// is set up as for a 类别 row.
void SheetEditing::refreshPane() {
  EstimateSheetView* view = currentSheet();
  if (!pane_ || !view) return;
  const SheetGrid& sheet = view->sheet();
  const int row = sheet.grid().row();
  pane_->settabmc(row >= kFirstDataRow ? sheet.kind(row) : QStringLiteral("类别"));
  pane_->seletab(sheet);
  if (paneEditing_) paneEditing_->updateButtons();
}

TakenEntries SheetEditing::loaddown(const LookupList& list) {
  EstimateSheetView* view = currentSheet();
  if (!view) return {};
  SheetGrid& s = view->sheet();
  content::FillHooks hooks;
  // The hooks capture the local view by reference, so they are valid only during this call and
  // must not be kept by anyone.
  hooks.rerow = [&view](qint64 id) { rerow(view->doc().gcdb, view->sheet(), -1, id); };
  hooks.unitsDiffer = askWhenUnitsDiffer(view);
  // A sub-item taken with a quota that has conversion rules opens the conversion dialog (the rows
  // taken are costed below).
  hooks.conversion = [&view](qint64 id) { content::Forhs::convert(view->doc(), id, {}, view); };
  TakenEntries taken;
  try {
    calc::Operation op(view->doc());
    // The sheet:: prefix is needed: inside the class the plain name finds this member and hides
    // the free function.
    taken = sheet::loaddown(view->doc(), s, list, hooks);
    op.commit();
  } catch (const std::exception& e) {
    storeFailed(view, e);
  }
  // Messages and the opened editor wait until the operation has ended, so no dialog or typing
  // happens in the middle of it. An editRow of 0 means that no row waits for a quantity.
  for (const QString& message : taken.messages) QMessageBox::information(view, title(), message);
  if (taken.editRow > 0) {
    s.grid().setCurrent(taken.editRow, kQuantityCol);
    view->view()->startEdit(taken.editRow, kQuantityCol);
  }
  refreshPane();
  return taken;
}

// Takes the newest entry off the active grid's list and handles it in one of three ways: quantity
// lines go to the pane, an entry with its own revert function runs that, and a plain cell entry is
// put back through undoSheetCell.
void SheetEditing::undo() {
  const int grid = AppState::instance().dqgrid;
  const std::optional<UndoEntry> entry = undoLists().pop(grid, slot());
  setUndoTool(grid);
  if (!entry) return;
  if (grid == kQuantityGrid && paneEditing_) {
    paneEditing_->undoQuantityLine(*entry);
    return;
  }
  EstimateSheetView* view = sheet(grid);
  if (!view) return;
  if (entry->revert) {
    if (QMessageBox::question(view, title(), entry->question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
      // pop has already removed the entry, so a "no" records it again and the tool is set to
      // match.
      undoLists().record(*entry);
      setUndoTool(grid);
      return;
    }
    try {
      entry->revert();
    } catch (const std::exception& e) {
      storeFailed(view, e);
    }
    setUndoTool(grid);
    refreshPane();
    return;
  }
  SheetGrid& s = view->sheet();
  const auto cell = locateUndo(s, *entry);
  // The entry names a cell that may no longer be in the sheet; it is then dropped without a
  // question, having been popped above.
  if (!cell) return;
  const QString current = s.grid().text(cell->first, cell->second);
  if (QMessageBox::question(view, title(), undoQuestion(current, entry->oldText), QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes) {
    return;
  }
  s.grid().setCurrent(cell->first, cell->second);
  view->view()->showCell(cell->first, cell->second);
  try {
    calc::Operation op(view->doc());
    undoSheetCell(view->doc(), s, *entry, quantityEntry);
    op.commit();
  } catch (const std::exception& e) {
    storeFailed(view, e);
  }
  setUndoTool(grid);
  refreshPane();
}

// The active grid decides: 1 and 10 are the sheets, 3 the characteristics, 6 the fee program. On
// other grids the command does nothing.
void SheetEditing::deleteCurrent() {
  switch (AppState::instance().dqgrid) {
    case 1:
    case 10:
      if (EstimateSheetView* view = sheet(AppState::instance().dqgrid)) deleteSheetRows(view);
      break;
    case kCharacteristicsGrid: deleteCharacteristicLine(); break;
    case 6: deleteFeeLine(); break;
    default: break;
  }
}

void SheetEditing::deleteSheetRows(EstimateSheetView* view) {
  SheetGrid& s = view->sheet();
  const DeleteQuestion q = deleteQuestion(s);
  DeleteScope scope = DeleteScope::Row;
  if (q.kind == DeleteQuestion::Kind::None) return;
  if (q.kind == DeleteQuestion::Kind::ThreeWay) {
    const auto answer = QMessageBox::warning(view, title(), q.text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape) return;
    // Yes takes the rows below along, No deletes the row alone. The plain two-way question keeps
    // the initial scope, Row.
    scope = answer == QMessageBox::Yes ? DeleteScope::Below : DeleteScope::Row;
  } else if (QMessageBox::warning(view, title(), q.text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
    return;
  }
  try {
    calc::Operation op(view->doc());
    const DeleteResult result = deleteRows(view->doc(), s, scope);
    op.commit();
    // dqid is shared by all documents, so only the current one may write it.
    if (isCurrentDocument()) AppState::instance().dqid = result.currentId;
  } catch (const std::exception& e) {
    QMessageBox::warning(view, title(), QStringLiteral("删除数据失败：") + store::userMessage(e));
    view->rexmb(0);
  }
  refreshPane();
  view->view()->setFocus();
}

void SheetEditing::dropRow(EstimateSheetView* view, int from, int target) {
  SheetGrid& s = view->sheet();
  DocSlot& doc = view->doc();
  try {
    calc::Operation op(doc);
    // Qualified for the same reason as in loaddown. The result has three outcomes: a message
    // (refused, shown to the user), not moved without a message (nothing to do), or moved with the
    // id of the row to make current.
    const DropResult moved = sheet::dropRow(doc, s, from, target);
    op.commit();
    if (!moved.message.isEmpty()) {
      QMessageBox::information(view, title(), moved.message);
      return;
    }
    if (!moved.moved) return;
    if (isCurrentDocument()) AppState::instance().dqid = moved.id;
  } catch (const store::StoreError& e) {
    QMessageBox::warning(view, title(), QStringLiteral("移动失败：") + store::userMessage(e));
    view->rexmb(0);
  }
  refreshPane();
}

void SheetEditing::deleteFeeLine() {
  EstimateSheetView* view = currentSheet();
  GridModel* g = pane_ ? pane_->grid(6) : nullptr;
  if (!view || !g || g->row() < g->fixedRows()) return;
  QWidget* owner = pane_->view(6);
  if (QMessageBox::question(owner, title(), QStringLiteral("是否删除当前行？"), QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes) {
    return;
  }
  DocSlot& doc = view->doc();
  // The line is identified by the number in column 0, while position is the grid row, kept only to
  // restore the cursor after the refill.
  const int line = g->text(g->row(), 0).toInt();
  const int position = g->row();
  try {
    calc::Operation op(doc);
    const FeeLineDeletion d = deleteFeeProgramLine(doc, feeFile(doc.dqsy, view->sheet().bg()), line);
    op.commit();
    if (!d.deleted) {
      // A line that others refer to is kept, and the message names them; without such references a
      // line not deleted ends silently.
      if (!d.referencedBy.isEmpty()) QMessageBox::warning(owner, title(), referencedLineMessage(d.referencedBy));
      return;
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(owner, title(), QStringLiteral("删除数据失败：") + store::userMessage(e));
    return;
  }
  pane_->seletab(view->sheet());
  // Puts the cursor on the line that moved up. Example: row 4 of 5 rows (0 to 4) is deleted, 4
  // rows remain, 4 < 4 fails, and the cursor stays where seletab left it.
  if (position < g->rows()) g->setRow(position);
}

void SheetEditing::insertCharacteristicLine() {
  EstimateSheetView* view = currentSheet();
  GridModel* g = pane_ ? pane_->grid(kCharacteristicsGrid) : nullptr;
  if (!view || !g) return;
  const SheetGrid& s = view->sheet();
  const qint64 id = s.rowId(s.grid().row());
  const store::Database& db = view->doc().gcdb;
  try {
    // With no stored line for this id the grid only gains an empty row and nothing is written;
    // otherwise the new line is stored first and the pane refilled from it.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM tznr WHERE id = ?"), {id}).toInt() == 0) {
      g->addRow();
      return;
    }
    insertCharacteristic(db, id);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(pane_->view(kCharacteristicsGrid), title(), QStringLiteral("保存数据失败：") + store::userMessage(e));
    return;
  }
  pane_->seletab(s);
}

void SheetEditing::deleteCharacteristicLine() {
  EstimateSheetView* view = currentSheet();
  GridModel* g = pane_ ? pane_->grid(3) : nullptr;
  if (!view || !g || g->row() < g->fixedRows()) return;
  const QVariant stid = g->rowData(g->row());
  // The row data holds the stored line's id. A row without one has nothing in the database, so
  // removing it from the grid is enough.
  if (!stid.isValid()) {
    g->removeDataRows(g->row());
    return;
  }
  try {
    deleteCharacteristic(view->doc().gcdb, stid.toLongLong());
  } catch (const store::StoreError& e) {
    QMessageBox::warning(pane_->view(3), title(), QStringLiteral("删除数据失败：") + store::userMessage(e));
    return;
  }
  pane_->seletab(view->sheet());
}

}  // namespace ostrel::sheet
