/*
 * Connects the grids and buttons of the lower pane to the functions that change the document.
 * Moving to a cell first sets what it offers (drop-down list, editable or not), an edit then
 * passes the entry check, and the accepted text goes to the write function of its grid. Writes
 * that change figures run inside a calc::Operation that is committed last, so an exception skips
 * the commit and ends in a message box. Handlers take the target row afresh from the current sheet
 * and mostly end with refresh(), which refills the pane, so grid positions have to be checked
 * again afterwards. The copied quantity lines live in AppState as a file and a row id, and the
 * last review result in reviewed_, which the review grid's rows refer to by index.
 */
#include "sheet/ui/lowerpane/paneediting.h"

#include "exchange/ui/sheetimportdialog.h"
#include "calc/estimate/projectfee.h"
#include "calc/operation.h"
#include "calc/prices/priceadjust.h"
#include "calc/variables/variables.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/lowerpane/adjustmentitems.h"
#include "sheet/lowerpane/components.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/lowerpane/detailedit.h"
#include "sheet/lowerpane/paneactions.h"
#include "sheet/quantities/quantity.h"
#include "sheet/quantities/quantitylines.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/graphicformulawindow.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "base/ui/mainwindowaccess.h"
#include "base/wincolor.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <array>
#include <map>
#include <optional>

namespace ostrel::sheet {

namespace {

// These are the indexes that LowerPane::grid and LowerPane::view take. kRecordCol among them is a
// column of grid 9, not a grid.
constexpr int kCharacteristics = 3;
constexpr int kContent = 4;
constexpr int kComponents = 5;
constexpr int kAdjustment = 8;
constexpr int kQuantityLines = 9;
constexpr int kRecordCol = 4;  // grid 9: the graphic-formula record (gcl.sy)
constexpr int kPriceAdjustment = 16;
constexpr int kReview = 17;

QString title() { return QApplication::applicationDisplayName(); }


// The question counts as confirmed on Yes alone; dismissing the box with Escape gives No, so the
// callers then leave the document as it is.
bool ask(QWidget* owner, const QString& question) {
  return QMessageBox::question(owner, title(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Reports a failed write. It does not rethrow, so the caller goes on after its catch block and has
// to return itself where the following steps need the write.
void failed(QWidget* owner, const std::exception& e) {
  QMessageBox::warning(owner, title(), QStringLiteral("保存数据失败：") + store::userMessage(e));
}

}  // namespace

// Expects the pane to be built already: the grids are wired once here, and buttons created later
// would stay unconnected. The pane and the SheetEditing are held by reference and must outlive
// this object.
PaneEditing::PaneEditing(SheetEditing& editing, LowerPane& pane, QObject* parent)
    : QObject(parent), editing_(editing), pane_(pane) {
  for (const int index : {kCharacteristics, kContent, kComponents, kAdjustment, kQuantityLines, kPriceAdjustment, kReview}) {
    attach(index);
  }
  connect(pane_.view(kContent), &GridView::cellButtonClicked, this, [this] {
    // The "..." button of a code replaces the material through the picker, when the pane has it.
    if (QPushButton* replace = pane_.Command1[2]) replace->click();
  });
  // The pane leaves entries of Command1 and cmdqd null where it has no such button, so each is
  // tested before it is connected.
  const auto on = [this](QPushButton* b, void (PaneEditing::*action)()) {
    if (b) connect(b, &QPushButton::clicked, this, action);
  };
  on(pane_.Command1[3], &PaneEditing::deleteContentLine);
  on(pane_.Command1[5], &PaneEditing::insertQuantityLine);
  on(pane_.Command1[6], &PaneEditing::deleteQuantityLines);
  on(pane_.Command1[13], &PaneEditing::runReview);
  on(pane_.Command1[20], &PaneEditing::copyQuantityLines);
  on(pane_.Command1[21], &PaneEditing::pasteQuantityLines);
  on(pane_.Command1[15], &PaneEditing::referenceQuantityLines);
  on(pane_.Command1[14], &PaneEditing::graphicFormula);
  on(pane_.cmdqd[2], &PaneEditing::runProjectFee);
  on(pane_.cmdqd[3], &PaneEditing::cancelAdjustmentItems);
  on(pane_.cmdqd[4], &PaneEditing::addAdjustmentItem);
  on(pane_.cmdqd[5], &PaneEditing::deleteAdjustmentItem);
  on(pane_.cmdqd[6], &PaneEditing::adjustPrices);
  on(pane_.cmdqd[7], &PaneEditing::restorePrices);
  on(pane_.cmdqd[8], &PaneEditing::restoreReviewed);
  on(pane_.cmdqd[9], &PaneEditing::adoptWorkContent);
  updateButtons();
}

// Needs an index for which the pane has both a grid and a view, as both are used without a null
// test. The index is captured by the handlers, which is how one set of methods serves all the
// grids.
void PaneEditing::attach(int index) {
  GridModel& g = *pane_.grid(index);
  GridView* view = pane_.view(index);
  // The component grid is editable while it shows a composition (the pane decides).
  if (index != kComponents) g.setEditable(true);
  connect(&g, &GridModel::currentCellChanged, this, [this, index](int row, int col) { cellChanged(index, row, col); });
  view->setBeforeEdit([this, index](int row, int col) { return beforeEdit(index, row, col); });
  // Returning false refuses the entry. Columns 5 and up of the component grid share the check of
  // the content grid; grids without a check here, such as the characteristics, accept whatever is
  // typed.
  view->setEditValidator([this, index](int, int col, QString& text) {
    std::optional<QString> refusal;
    // The market price and the quantity of a component are numbers as the content line's are.
    if (index == kContent || (index == kComponents && col >= 5)) refusal = contentEntryRefusal(col, text);
    if (index == kAdjustment) refusal = adjustmentEntryRefusal(col, text);
    if (index == kQuantityLines) refusal = quantityEntryRefusal(col, text);
    if (refusal) QMessageBox::warning(owner(index), title(), *refusal);
    return !refusal;
  });
  connect(view, &GridView::cellEdited, this,
          [this, index](int row, int col, const QString& oldText) { cellEdited(index, row, col, oldText); });
}

// Null when there is no current sheet, so handlers test the result before they use it.
EstimateSheetView* PaneEditing::sheetView() const { return editing_.currentSheet(); }

QWidget* PaneEditing::owner(int index) const { return pane_.view(index); }

void PaneEditing::refresh() { editing_.refreshPane(); }

// Pasting is possible while AppState names a file to copy from. Called after each change of that
// name made here, and once at construction because a copy may already be waiting.
void PaneEditing::updateButtons() {
  if (QPushButton* paste = pane_.Command1[21]) paste->setEnabled(!AppState::instance().fzgc.isEmpty());
}

// What the cell offers: whether it may be edited and its drop-down list.
void PaneEditing::cellChanged(int index, int row, int col) {
  GridModel& g = *pane_.grid(index);
  EstimateSheetView* view = sheetView();
  // Header rows and a grid without a current column have nothing to offer.
  if (!view || row < g.fixedRows() || col < 0) return;
  // Moving through the review results (not their refill) shows each result's row in its sheet.
  if (index == kReview && pane_.view(kReview)->hasFocus()) {
    // Column 0 of a result holds the id of its row as text. A text that is no number, or 0, names
    // no row and falls through to the ordinary offer.
    bool number = false;
    const qint64 id = g.text(row, 0).toLongLong(&number);
    if (number && id != 0) {
      emit reviewedRowChosen(id);
      return;
    }
  }
  const SheetGrid& sheet = view->sheet();
  const int sheetRow = sheet.grid().row();
  const qint64 id = sheet.rowId(sheetRow);
  // When reading fails, the offer stays as constructed here and is still applied below, so the
  // drop-down list of the cell left behind does not linger.
  DetailOffer offer;
  try {
    switch (index) {
      case kCharacteristics: offer = characteristicOffer(view->doc(), g, id, row, col); break;
      // Above the first data row the kind is passed as empty, since a header row has none.
      case kContent: offer = contentOffer(sheetRow >= kFirstDataRow ? sheet.kind(sheetRow) : QString(), g.comboList(), col); break;
      case kAdjustment: offer = adjustmentOffer(view->doc(), g, id, row, col); break;
      case kComponents: offer = {col == 0 || col == 5 || col == 6, {}}; break;
      // Columns 0 to 3 are typed in; column 4 holds the graphic-formula record, which
      // graphicFormula writes.
      case kQuantityLines: offer = {col <= 3, {}}; break;
      // Opttj[0] means adjusting by amount, so the same column can be open or closed depending on
      // the radio button.
      case kPriceAdjustment: offer = priceAdjustmentOffer(pane_.Opttj[0]->isChecked(), col); break;
      // Column 12 is the tick that restoreReviewed reads; the other columns are results.
      case kReview: offer = {col == 12, {}}; break;
      default: break;
    }
  } catch (const std::exception& e) {
    QMessageBox::warning(owner(index), title(), QStringLiteral("读取数据失败：") + store::userMessage(e));
  }
  // The list belongs to the whole grid and the editable flag to the whole column, not to a cell.
  // Both therefore have to be set again on each move, even within one column.
  g.setComboList(offer.comboList);
  g.setColEditable(col, offer.editable);
}

// The code cell of a content line: the button first, plain editing once the user types or opens it.
bool PaneEditing::beforeEdit(int index, int, int col) {
  // Clearing the "..." list turns the button cell into a plain text cell for this edit;
  // cellChanged sets the list again on the next move. The answer is the column flag that
  // cellChanged left.
  GridModel& g = *pane_.grid(index);
  if (index == kContent && col == 0 && g.comboList() == QStringLiteral("...")) g.setComboList(QString());
  return g.isColEditable(col);
}

// Writes an accepted edit to the document. The grid already shows the new text, so the old one
// comes as a parameter. Adjustment items take their own path; the other grids run inside one
// operation, and messages wait until it has ended.
void PaneEditing::cellEdited(int index, int row, int col, const QString& oldText) {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  GridModel& g = *pane_.grid(index);
  DocSlot& doc = view->doc();
  if (!doc.gcdb.isOpen()) return;  // a cell left open while the document closes
  SheetGrid& sheet = view->sheet();
  const int sheetRow = sheet.grid().row();
  const qint64 id = sheet.rowId(sheetRow);
  // Without a data row that has an id there is nothing the edit could be stored under.
  if (sheetRow < kFirstDataRow || id == 0) return;
  // Not a general exit: the content and component grids get unchanged entries too, together with
  // the old text, and decide for themselves.
  const bool changed = g.text(row, col) != oldText;
  // The adjustment items, the price-adjustment percentages and the characteristics change no
  // figure; the other grids are commands of the write path.
  if (index == kAdjustment) {
    if (changed) adjustmentLineEdited(row, col);
    return;
  }
  QString message;
  bool keepCell = false;
  try {
    calc::Operation op(doc);
    switch (index) {
      case kCharacteristics:
        // Column 4 is passed on even when its text is the same as before; the other columns need a
        // real change.
        if (changed || col == 4) characteristicEdited(doc, g, id, row, col);
        break;
      case kContent:
        contentEdited(doc, sheet, sheetRow, g, row, col, oldText);
        break;
      case kComponents:
        // The content lines show the mix's components as now expanded (the pane follows the
        // commit); the cell edited stays current.
        keepCell = componentEdited(doc, sheet.bg(), g, *pane_.grid(kContent), pane_.grid(kContent)->row(), row, col, oldText);
        break;
      case kQuantityLines: {
        if (!changed) break;
        // Row, column and old text are what undoQuantityLine needs to put the cell back. The slot
        // and grid number say which grid the step belongs to.
        UndoEntry entry;
        entry.slot = view->slot();
        entry.grid = kQuantityLines;
        entry.row = row;
        entry.col = col;
        entry.oldText = oldText;
        undoLists().record(entry);
        SheetEditing::setUndoTool(kQuantityLines);
        message = quantityLineEdited(doc, sheet, sheetRow, g, row, col, oldText);
        // Column 1 is the one insertQuantityLine opens for typing; after an edit there, columns 0
        // to 3 are fitted to their new texts.
        if (col == 1) {
          for (int c = 0; c <= 3; ++c) pane_.view(index)->autoSizeColumn(c);
        }
        break;
      }
      case kPriceAdjustment:
        if (changed) priceAdjustmentEdited(g, row, col);
        break;
      default:
        break;
    }
    op.commit();
  } catch (const std::exception& e) {
    failed(owner(index), e);
  }
  // The refill that follows the commit can move the current cell and can leave fewer rows, hence
  // the range test before going back.
  if (keepCell && row < g.rows()) g.setCurrent(row, col);
  // Shown after the try block, where the operation no longer exists, so it is not held open while
  // the user reads.
  if (!message.isEmpty()) QMessageBox::information(owner(index), title(), message);
}

// Called from cellEdited, which has already made sure of the sheet, the open database and a row
// id. Ends with a refill of the pane in each case, since a choice can change more than the edited
// line.
void PaneEditing::adjustmentLineEdited(int row, int col) {
  EstimateSheetView* view = sheetView();
  GridModel& g = *pane_.grid(kAdjustment);
  DocSlot& doc = view->doc();
  const qint64 id = view->sheet().rowId(view->sheet().grid().row());
  // Column 2 is where an entry is picked; edits in other columns change the values of the line.
  const bool chosen = col == 2;
  if (chosen && !rateEntryChosen(doc, g, id, row, g.text(row, 2))) {
    refresh();  // an entry the library does not know for the chapter changes nothing
    return;
  }
  // A choice (or the first edit of the library's offer) changes the current sub-item; its lines
  // reach the other selected sub-items (replacing their own items) only when the user says so.
  const bool offered = chosen || !g.rowData(row).isValid();
  const std::vector<qint64> selected = offered ? selectedRows(true) : std::vector<qint64>{};
  // With one sub-item or none selected no question is asked. Example: three are selected and an
  // offered line is edited. Yes stores the grid's items for all three; No leaves toSelection
  // false, the line has no row data, and they are stored for the current row alone.
  const bool toSelection =
      selected.size() > 1 && ask(owner(kAdjustment), QStringLiteral("是否把当前子目的工程费调整项目设置到选择的全部%1条子目?\n"
                                                                    "(选择的子目原有的调整项目将被替换)")
                                                         .arg(selected.size()));
  if (toSelection) {
    storeItems(doc, g, selected);
  } else if (g.rowData(row).isValid()) {
    adjustmentEdited(doc, g, id, row);
  } else {
    storeItems(doc, g, {id});
  }
  refresh();
  // The refilled grid may be shorter. With 4 rows left and row 5 edited, min(5, 3) makes row 3
  // current.
  if (g.rows() > g.fixedRows()) g.setCurrent(std::min(row, g.rows() - 1), col);
}

// Returns the ids of the selected sheet rows in sheet order; with subItems, just those of kind 子目.
// The range is cut to the data rows, and rows with id 0 are left out, so the result can be empty.
std::vector<qint64> PaneEditing::selectedRows(bool subItems) const {
  std::vector<qint64> ids;
  EstimateSheetView* view = sheetView();
  if (!view) return ids;
  const SheetGrid& sheet = view->sheet();
  const GridRange selection = sheet.grid().selectedRange();
  for (int r = std::max(selection.row1, kFirstDataRow); r <= selection.row2 && r < sheet.grid().rows(); ++r) {
    if (subItems && sheet.kind(r) != QStringLiteral("子目")) continue;
    if (const qint64 id = sheet.rowId(r)) ids.push_back(id);
  }
  return ids;
}

// Applies the adjustment items to the estimate, with the bases at market price if Check1_1 is
// ticked. Without items it tells the user and changes no display.
void PaneEditing::runProjectFee() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  QWidget* parent = owner(kAdjustment);
  try {
    if (calc::jsgcftz(view->doc(), pane_.Check1_1->isChecked()).noItems) {
      QMessageBox::information(parent, title(), QStringLiteral("对不起！你还没有设置工程费调整项目！"));
      return;
    }
  } catch (const std::exception& e) {
    QMessageBox::warning(parent, title(), QStringLiteral("工程费调整失败，原有的调整保持不变：") + store::userMessage(e));
    return;
  }
  // The adjustment writes rows of its own: the sheets are built again.
  for (const int bg : {1, 10}) {
    // Either sheet may be absent, so each is looked up and tested.
    if (EstimateSheetView* sheet = editing_.sheet(bg)) sheet->rexmb(0);
  }
  refresh();
}

// Passes selectedRows(false), so the ids of selected rows of other kinds go along with those of
// the sub-items.
void PaneEditing::cancelAdjustmentItems() {
  EstimateSheetView* view = sheetView();
  if (!view || !ask(owner(kAdjustment), QStringLiteral("是否要取消选中子目的工程费设置？"))) return;
  try {
    cancelItems(view->doc(), selectedRows(false));
  } catch (const std::exception& e) {
    failed(owner(kAdjustment), e);
  }
  refresh();
}

void PaneEditing::addAdjustmentItem() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  try {
    // False means that no item could be added because none has been chosen yet; the user is told
    // so and the pane is not refilled.
    if (!addItem(view->doc(), view->sheet().rowId(view->sheet().grid().row()))) {
      QMessageBox::information(owner(kAdjustment), title(), QStringLiteral("对不起！你先选择工程费调整项目！"));
      return;
    }
  } catch (const std::exception& e) {
    failed(owner(kAdjustment), e);
  }
  refresh();
}

void PaneEditing::deleteAdjustmentItem() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  const GridModel& g = *pane_.grid(kAdjustment);
  // An empty name stands for "no current line"; hasItem then decides, as it does for a name that
  // is not stored for the row.
  const QString name = g.row() >= g.fixedRows() && g.row() < g.rows() ? g.text(g.row(), 1) : QString();
  const qint64 id = view->sheet().rowId(view->sheet().grid().row());
  try {
    // Tested before the question, so that the user is not asked to confirm a deletion that has no
    // object.
    if (!hasItem(view->doc(), id, name)) {
      QMessageBox::information(owner(kAdjustment), title(), QStringLiteral("对不起！没有可删除的工程费项目！"));
      return;
    }
    if (!ask(owner(kAdjustment), QStringLiteral("是否要删除[") + name + QStringLiteral("]的工程费项目？"))) return;
    deleteItem(view->doc(), id, name);
  } catch (const std::exception& e) {
    failed(owner(kAdjustment), e);
  }
  refresh();
}

// Applies the percentages typed in the price-adjustment grid to the current row. The edits in that
// grid are merely entries; the prices change here.
void PaneEditing::adjustPrices() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  const qint64 id = view->sheet().rowId(view->sheet().grid().row());
  if (id == 0) return;
  const GridModel& g = *pane_.grid(kPriceAdjustment);
  calc::PriceAdjustment p;
  // Grid rows 2, 3 and 4 map to these pointers by r - 2. With "5" in column 3 of row 3, index 1 is
  // written and material becomes 5. A text that is not numeric leaves its percentage unset, which
  // differs from setting it to 0.
  std::array<std::optional<double>*, 3> percents{&p.labour, &p.material, &p.machinery};
  for (int r = 2; r <= 4 && r < g.rows(); ++r) {
    if (isNumeric(g.text(r, 3))) *percents[size_t(r - 2)] = val(g.text(r, 3));
  }
  try {
    calc::Operation op(view->doc());
    calc::adjustPrices(view->doc(), id, p);
    op.commit();
  } catch (const std::exception& e) {
    failed(owner(kPriceAdjustment), e);
    return;
  }
  // Reached after a successful commit, so there is now an adjustment to restore.
  if (pane_.cmdqd[7]) pane_.cmdqd[7]->setEnabled(true);
  refresh();
}

// Has two modes. With a box ticked, the reset functions get the document and no row id; with
// neither ticked, the recorded adjustment of the current row is undone.
void PaneEditing::restorePrices() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  const qint64 id = view->sheet().rowId(view->sheet().grid().row());
  if (id == 0) return;
  DocSlot& doc = view->doc();
  bool restored = true;
  try {
    calc::Operation op(doc);
    // Both boxes may be ticked, and then both resets run in one operation. The "no record" message
    // belongs to the single-row mode, as restored stays true in the other.
    const bool toQuota = pane_.Check1_2->isChecked(), toOne = pane_.Check1_3->isChecked();
    if (toQuota) calc::resetToQuotaPrices(doc);
    if (toOne) calc::resetCoefficients(doc);
    if (!toQuota && !toOne) restored = calc::restorePrices(doc, id);
    op.commit();
  } catch (const std::exception& e) {
    failed(owner(kPriceAdjustment), e);
    return;
  }
  if (!restored) QMessageBox::information(owner(kPriceAdjustment), title(), QStringLiteral("当前项目没有调价记录,不能还原!"));
  refresh();
}

// Puts the old text of a quantity cell back and runs it through the same write function as an
// edit, so the row's quantity follows. No new undo entry is recorded here.
void PaneEditing::undoQuantityLine(const UndoEntry& entry) {
  GridModel& g = *pane_.grid(kQuantityLines);
  EstimateSheetView* view = sheetView();
  // The grid may have been refilled since the entry was recorded, so its row and column are
  // checked against the present size.
  if (!view || entry.row < g.fixedRows() || entry.row >= g.rows() || entry.col < 0 || entry.col >= g.cols()) return;
  const QString current = g.text(entry.row, entry.col);
  if (!ask(owner(kQuantityLines), undoQuestion(current, entry.oldText))) return;
  g.setText(entry.row, entry.col, entry.oldText);
  QString message;
  try {
    calc::Operation op(view->doc());
    // The roles are swapped: the text just replaced is now the old one, as quantityLineEdited
    // expects the new text in the grid and the former one as its argument.
    message = quantityLineEdited(view->doc(), view->sheet(), view->sheet().grid().row(), g, entry.row, entry.col, current);
    op.commit();
  } catch (const std::exception& e) {
    failed(owner(kQuantityLines), e);
  }
  if (!message.isEmpty()) QMessageBox::information(owner(kQuantityLines), title(), message);
}

void PaneEditing::deleteContentLine() {
  EstimateSheetView* view = sheetView();
  GridModel& g = *pane_.grid(kContent);
  const int line = g.row();
  // The row data is the id of the stored content line; a line without it has nothing to delete.
  if (!view || line < g.fixedRows() || line >= g.rows() || !g.rowData(line).isValid()) return;
  if (!ask(owner(kContent), deleteContentLineQuestion(g.text(line, 0)))) return;
  SheetGrid& sheet = view->sheet();
  try {
    calc::Operation op(view->doc());
    // The sheet:: qualifier is needed: inside the class the plain name would find the member
    // function with the same name. The local variable sheet does not get in the way, because
    // lookup before :: ignores variables.
    sheet::deleteContentLine(view->doc(), sheet.bg(), sheet.rowId(sheet.grid().row()), g.rowData(line).toLongLong());
    op.commit();
  } catch (const std::exception& e) {
    failed(owner(kContent), e);
  }
  refresh();
  if (g.rows() > g.fixedRows()) g.setRow(std::clamp(line - 1, g.fixedRows(), g.rows() - 1));
}

void PaneEditing::insertQuantityLine() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  const SheetGrid& sheet = view->sheet();
  const qint64 id = sheet.rowId(sheet.grid().row());
  if (id == 0) return;
  GridModel& g = *pane_.grid(kQuantityLines);
  // -1 tells insertPosition that the grid has no current line, as when the row has no quantity
  // lines yet.
  const int current = g.rows() > g.fixedRows() && g.row() >= 0 ? g.row() : -1;
  int line = 0;
  try {
    line = sheet::insertQuantityLine(view->doc().gcdb, id, insertPosition(current));
  } catch (const std::exception& e) {
    failed(owner(kQuantityLines), e);
    return;
  }
  refresh();
  // The returned line is used as a grid row, which exists only once refresh() has refilled the
  // grid; the new line is then opened for typing in column 1.
  if (line < g.rows()) {
    g.setCurrent(line, 1);
    pane_.view(kQuantityLines)->startEdit(line, 1);
  }
}

void PaneEditing::deleteQuantityLines() {
  EstimateSheetView* view = sheetView();
  GridModel& g = *pane_.grid(kQuantityLines);
  if (!view || g.row() < g.fixedRows() || g.row() >= g.rows()) return;
  if (!ask(owner(kQuantityLines), QStringLiteral("是否删除当前行？"))) return;
  const GridRange range = g.selectedRange();
  // The selection can reach into the header or past the end, so it is cut to the data rows before
  // the ids are read.
  const int first = std::max(range.row1, g.fixedRows());
  const int last = std::min(range.row2, g.rows() - 1);
  std::vector<qint64> stids;
  // Collected from the bottom up. With rows 4 to 6 selected the ids come in the order 6, 5, 4, and
  // row 3 becomes current afterwards.
  for (int r = last; r >= first; --r) {
    if (g.rowData(r).isValid()) stids.push_back(g.rowData(r).toLongLong());
  }
  SheetGrid& sheet = view->sheet();
  const int sheetRow = sheet.grid().row();
  const qint64 id = sheet.rowId(sheetRow);
  try {
    calc::Operation op(view->doc());
    sheet::deleteQuantityLines(view->doc().gcdb, id, stids);
    // The row's quantity is worked out again from the lines that remain, in the same operation, so
    // lines and quantity are committed together.
    jsgcl(view->doc(), sheet, sheetRow, quantityLineSum(view->doc().gcdb, id));
    op.commit();
  } catch (const std::exception& e) {
    failed(owner(kQuantityLines), e);
  }
  refresh();
  if (g.rows() > g.fixedRows()) {
    const int line = std::clamp(first - 1, g.fixedRows(), g.rows() - 1);
    g.setCurrent(line, std::max(g.col(), 0));
  }
}

// Notes where the lines are, not the lines themselves; they are fetched from that document when
// pasting, which is why it must still be open then.
void PaneEditing::copyQuantityLines() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  const SheetGrid& sheet = view->sheet();
  const qint64 id = sheet.rowId(sheet.grid().row());
  if (id == 0) return;
  AppState& app = AppState::instance();
  const DocSlot& doc = view->doc();
  // A document without a work file is identified by its database path. pasteQuantityLines builds
  // the name by the same rule, and the two must stay alike or the source is not found.
  app.fzgc = doc.workfile.isEmpty() ? doc.gcdb.path() : doc.workfile;
  app.fzid = id;
  updateButtons();
}

// Appends the lines of the copied row to the current one. A source no longer open leaves the
// result at Nothing, and the copy is then dropped; a source that is open but gave no lines keeps
// it.
void PaneEditing::pasteQuantityLines() {
  AppState& app = AppState::instance();
  EstimateSheetView* view = sheetView();
  if (!view || app.fzgc.isEmpty()) return;
  if (!ask(owner(kQuantityLines), QStringLiteral("是否粘贴追加公式到当前计算表中?"))) return;
  SheetGrid& sheet = view->sheet();
  const int sheetRow = sheet.grid().row();
  const qint64 id = sheet.rowId(sheetRow);
  if (id == 0) return;
  // The document the lines came from, by its file; a document closed since pastes nothing.
  DocSlot* source = nullptr;
  for (int s = 0; s < kSlotCount; ++s) {
    DocSlot& candidate = app.slot(s);
    const QString file = candidate.workfile.isEmpty() ? candidate.gcdb.path() : candidate.workfile;
    if (candidate.gcdb.isOpen() && file == app.fzgc) source = &candidate;
  }
  DocSlot& doc = view->doc();
  QuantityPaste result = QuantityPaste::Nothing;
  try {
    calc::Operation op(doc);
    // The third argument says whether source and target are the same document: row ids are
    // compared within one document, since equal ids in two documents mean different rows.
    if (source) result = sheet::pasteQuantityLines(source->gcdb, app.fzid, source == &doc, doc, id);
    if (result == QuantityPaste::Pasted) jsgcl(doc, sheet, sheetRow, quantityLineSum(doc.gcdb, id));
    op.commit();
  } catch (const std::exception& e) {
    failed(owner(kQuantityLines), e);
    updateButtons();
    refresh();
    return;
  }
  if (result == QuantityPaste::SameRow) {
    QMessageBox::warning(owner(kQuantityLines), title(), QStringLiteral("请注意,导入工程量子目相同!"));
    return;
  }
  // A copied row without lines pastes nothing and its copy stays for another try.
  if (result == QuantityPaste::Nothing && source) return;
  // A copy serves for one paste: clearing the file name disables the paste button until lines are
  // copied again.
  app.fzgc.clear();
  updateButtons();
  refresh();
}

void PaneEditing::referenceQuantityLines() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  SheetGrid& sheet = view->sheet();
  const int sheetRow = sheet.grid().row();
  const qint64 id = sheet.rowId(sheetRow);
  if (id == 0) return;
  DocSlot& doc = view->doc();
  exchange::Frmgcl dialog(owner(kQuantityLines));
  // The callback gives the row its new quantity from the sum of its lines. It captures locals by
  // reference, which holds because the dialog lives and runs within this call.
  dialog.showLines(doc, sheet, id, [&doc, &sheet, sheetRow, id] {
    calc::Operation op(doc);
    jsgcl(doc, sheet, sheetRow, quantityLineSum(doc.gcdb, id));
    op.commit();
  });
  dialog.exec();
  refresh();
}

// Opens the shared graphic-formula window on the current quantity line and stores its result
// there. With no lines the window opens without a target being set.
void PaneEditing::graphicFormula() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  GridModel& g = *pane_.grid(kQuantityLines);
  Forgs* window = Forgs::instance(MainWindowAccess::owner());
  const bool hasLine = g.rows() > g.fixedRows();
  // Clamping picks the first line when the current row lies in the header and the last when it
  // lies past the end.
  const int line = hasLine ? std::clamp(g.row(), g.fixedRows(), g.rows() - 1) : -1;
  if (hasLine) {
    window->restore(g.text(line, kRecordCol), g.text(line, 1), g.text(line, 2));
    DocSlot& doc = view->doc();
    SheetGrid& sheet = view->sheet();
    const int sheetRow = sheet.grid().row();
    const qint64 id = sheet.rowId(sheetRow);
    // The line's id is taken now rather than its grid row, so the result reaches the right line
    // even if the grid is refilled while the window is open.
    const QVariant stid = g.rowData(line);
    window->setTarget(
        [this, &doc, &sheet, sheetRow, id, stid](const GraphicLine& result) {
          try {
            calc::Operation op(doc);
            sheet::storeGraphicLine(doc.gcdb, stid.toLongLong(), result.process, val(result.result), result.name,
                                    result.record);
            jsgcl(doc, sheet, sheetRow, quantityLineSum(doc.gcdb, id));
            op.commit();
          } catch (const std::exception& e) {
            failed(owner(kQuantityLines), e);
          }
        },
        calc::formulaDecimals(kQuantityLines));
  }
  window->exec();
  // The window is a shared instance that goes on existing, while the callback refers to this
  // document and sheet; dropping it keeps a later use from writing through stale references.
  window->setTarget(nullptr);
  refresh();
  if (hasLine && line < g.rows()) g.setCurrent(line, 1);
}

// Reads the settings from the pane, keeps the results in reviewed_ and fills the grid from them.
// The limits are passed on as typed text.
void PaneEditing::runReview() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  ReviewSettings settings;
  settings.kind = pane_.Combo1_2->currentText();
  settings.priceLimit = pane_.Text3[0]->text();
  settings.quantityLimit = pane_.Text3[1]->text();
  settings.totalLimit = pane_.Text3[2]->text();
  settings.analyseBase = pane_.Check2[0]->isChecked();
  settings.analyseContent = pane_.Check2[1]->isChecked();
  settings.problemsOnly = pane_.Check2[2]->isChecked();
  if (pane_.cmdqd[8]) pane_.cmdqd[8]->setEnabled(true);
  try {
    reviewed_ = review(view->doc(), settings);
  } catch (const std::exception& e) {
    QMessageBox::warning(owner(kReview), title(), QStringLiteral("读取数据失败：") + store::userMessage(e));
    // The grid is filled from the emptied list, so it shows no results of an earlier run whose
    // indexes would no longer fit.
    reviewed_.clear();
  }
  fillReviewGrid(*pane_.grid(kReview), reviewed_);
  pane_.view(kReview)->autoSizeColumn(11);
}

// Restores the ticked results, takes their lines out of the grid and redraws the restored rows in
// the sheets. reviewed_ keeps its entries, so the indexes held by the remaining lines stay valid.
void PaneEditing::restoreReviewed() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  if (!ask(owner(kReview), restoreReviewedQuestion())) return;
  if (pane_.cmdqd[8]) pane_.cmdqd[8]->setEnabled(false);
  GridModel& g = *pane_.grid(kReview);
  std::vector<ReviewRow> ticked;
  std::vector<int> rows;
  for (int r = g.fixedRows(); r < g.rows(); ++r) {
    // The row data is an index into reviewed_, not a row id. A negative value becomes a huge
    // size_t and fails the range test below.
    const size_t i = size_t(g.rowData(r).toLongLong());
    if (!g.isChecked(r, 12) || i >= reviewed_.size()) continue;
    ReviewRow row = reviewed_[i];
    row.marked = true;
    ticked.push_back(row);
    rows.push_back(r);
  }
  std::vector<qint64> restored;
  try {
    calc::Operation op(view->doc());
    restored = sheet::restoreReviewed(view->doc(), ticked);
    op.commit();
  } catch (const std::exception& e) {
    failed(owner(kReview), e);
    // The list may already be filled when the commit throws; emptied, it makes showRestored redraw
    // no sheet rows.
    restored.clear();
  }
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) g.removeDataRows(*it);
  showRestored(restored);
}

void PaneEditing::restoreQuota() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  const SheetGrid& sheet = view->sheet();
  const qint64 id = sheet.rowId(sheet.grid().row());
  if (!ask(view, restoreQuotaQuestion())) return;
  bool restored = false;
  RowSnapshot before;
  try {
    // The snapshot has to be read before restoreQuota changes the row, as the undo step writes
    // this state back.
    before = readRows(view->doc().gcdb, {id});
    calc::Operation op(view->doc());
    restored = sheet::restoreQuota(view->doc(), sheet.bg(), id);
    op.commit();
  } catch (const std::exception& e) {
    failed(view, e);
    return;
  }
  // False means the quota was not found; no undo step is recorded then.
  if (!restored) {
    QMessageBox::information(view, title(), missingQuotaMessage());
    return;
  }
  showRestored({id});
  // One undo step puts the row back with its conversions and content.
  UndoEntry entry;
  entry.slot = view->slot();
  entry.grid = sheet.bg();
  entry.question = QStringLiteral("是否撤消还原定额?");
  // The step may run long after this call, so it holds a QPointer and looks the sheet up again by
  // its number. If the editing object or the sheet is gone, it does nothing.
  entry.revert = [e = QPointer<SheetEditing>(&editing_), bg = sheet.bg(), id, before = std::move(before)] {
    EstimateSheetView* v = e ? e->sheet(bg) : nullptr;
    if (!v) return;
    DocSlot& doc = v->doc();
    calc::Operation op(doc);
    putRowsBack(doc, bg, before);
    op.commit();
    rerow(doc.gcdb, v->sheet(), -1, id);
  };
  undoLists().record(entry);
  SheetEditing::setUndoTool(sheet.bg());
}

// Redraws the given rows in both sheets, each in its own try block, so a failure in one does not
// keep the other or the pane from being updated.
void PaneEditing::showRestored(const std::vector<qint64>& ids) {
  for (const int bg : {1, 10}) {
    EstimateSheetView* v = editing_.sheet(bg);
    if (!v) continue;
    try {
      for (const qint64 id : ids) rerow(v->doc().gcdb, v->sheet(), -1, id);
    } catch (const std::exception& e) {
      failed(v, e);
    }
  }
  refresh();
}

void PaneEditing::adoptWorkContent() {
  EstimateSheetView* view = sheetView();
  if (!view) return;
  SheetGrid& sheet = view->sheet();
  const int row = sheet.grid().row();
  if (row < kFirstDataRow) return;
  try {
    sheet::adoptWorkContent(view->doc(), sheet, row, pane_.Text1_1->toPlainText());
  } catch (const std::exception& e) {
    failed(view, e);
    return;
  }
  // Reached after the text has been stored without an exception, so the colour marks adopted
  // content; a failure returns earlier and leaves the field as it was.
  pane_.Text1_1->setStyleSheet(QStringLiteral("background-color: %1").arg(winColor(0xFFF8F0).name()));
}

}  // namespace ostrel::sheet
