#include "sheet/ui/typingcontroller.h"

#include "calc/operation.h"
#include "content/ui/conversiondialog.h"
#include "document/gridnumber.h"

#include "grid/ui/gridview.h"
#include "sheet/editing/celledit.h"
#include "sheet/editing/typing.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/quantities/quantity.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/librarypane.h"
#include "sheet/ui/sheetediting.h"
#include "sheet/ui/unitquestion.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace ostrel::sheet {

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

TypingController::TypingController(EstimateSheetView& view, LibraryPane* pane, QObject* parent)
    : QObject(parent), view_(view), pane_(pane) {
  GridView* grid = view.view();
  connect(grid, &GridView::editKeyDown, this, [this](int row, int col, int key, Qt::KeyboardModifiers) { editKeyDown(row, col, key); });
  connect(grid, &GridView::editKeyPress, this, [this](int, int col, const QString&) {
    if (col == kCodeCol) listTypedAhead();
  });
  // A code pasted into the code cell is taken as if it were typed and Enter pressed.
  grid->setCellPaste([this](int row, int col, const QString& text) {
    if (col != kCodeCol) return false;
    if (view_.view()->startEdit(row, col, &text)) enterInCode(row);
    return true;
  });
  // A sub-item row opened for a number, after a quantity or from the insert tools, goes again when
  // the cursor leaves it empty.
  connect(&view, &EstimateSheetView::rowInserted, this, [this](int row, qint64 id) {
    if (view_.sheet().kind(row) == QStringLiteral("子目")) opened_ = id;
  });
  connect(&view.sheet().grid(), &GridModel::currentCellChanged, this, [this](int row, int, int oldRow, int) {
    marker_ = 0;
    // Checked once the move has finished: the row goes from under the click or key that left it.
    if (opened_ != 0 && row != oldRow) QTimer::singleShot(0, this, &TypingController::currentRowLeft);
  });
}

void TypingController::currentRowLeft() {
  SheetGrid& sheet = view_.sheet();
  if (opened_ == 0 || sheet.rowId(sheet.grid().row()) == opened_) return;
  const qint64 id = opened_;
  opened_ = 0;
  try {
    calc::Operation op(view_.doc());
    dropOpenedRow(view_.doc(), sheet, id);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(&view_, QApplication::applicationDisplayName(), QStringLiteral("删除空行失败：") + store::userMessage(e));
  }
}

void TypingController::editKeyDown(int row, int col, int key) {
  if (col == kCodeCol && key == Qt::Key_Backspace) listTypedAhead();
  if (!isEnter(key)) return;
  if (col == kCodeCol) enterInCode(row);
  else if (col == kFormulaCol || col == kQuantityCol) enterInQuantity(row);
}

void TypingController::quantityEntry(int row, int col, const QString& text) {
  try {
    calc::Operation op(view_.doc());
    jsgclzm(view_.doc(), view_.sheet(), row, text, col);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(&view_, QApplication::applicationDisplayName(), QStringLiteral("保存工程量失败：") + store::userMessage(e));
  }
}

void TypingController::enterInCode(int row) {
  GridView* grid = view_.view();
  SheetGrid& sheet = view_.sheet();
  GridModel& model = sheet.grid();
  DocSlot& doc = view_.doc();
  const QString oldCode = model.text(row, kCodeCol);
  grid->commitEdit();
  model.setCurrent(row, kQuantityCol);
  const QString code = model.text(row, kCodeCol).trimmed();
  bool mark = false;
  try {
    calc::Operation op(doc);
    bool replace = false;
    bool go = !code.isEmpty();
    if (go && asksToReplace(oldCode, model.text(row, kNameCol))) {
      const auto answer = QMessageBox::question(&view_, QApplication::applicationDisplayName(),
                                                replaceQuestion(oldCode, sheet.kind(row)), QMessageBox::Yes | QMessageBox::No);
      replace = answer == QMessageBox::Yes;
      go = replace;
      // No: the row keeps its code and its content.
      if (!replace) savecell(doc, sheet, row, sheet.rowId(row), kCodeCol, oldCode);
    }
    if (go) {
      content::FillHooks hooks;
      hooks.rerow = [&doc, &sheet](qint64 id) { rerow(doc.gcdb, sheet, -1, id); };
      hooks.seletab = seletab;
      hooks.unitsDiffer = askWhenUnitsDiffer(&view_);
      // A new sub-item whose quota has conversion rules opens the conversion dialog (a part of this
      // command: the row is costed as converted).
      hooks.conversion = [this, &doc](qint64 id) { content::Forhs::convert(doc, id, {}, &view_); };
      const bool subItem = sheet.kind(row) == QStringLiteral("子目");
      if (!applyTypedCode(doc, sheet, row, code, replace, hooks) && subItem) {
        // A number the library does not have leaves the sub-item as it was.
        savecell(doc, sheet, row, sheet.rowId(row), kCodeCol, oldCode);
        op.commit();
        QMessageBox::warning(&view_, QApplication::applicationDisplayName(), unknownCodeMessage(code));
        model.setCurrent(row, kCodeCol);
        grid->showCell(row, kCodeCol);
        grid->setFocus();
        return;
      }
      mark = !replace && !isCombinedCode(code);
      // The row holds its quota now: its tools are offered without a click on the row.
      if (subItem) SheetEditing::setQuotaTools(sheet.kind(row) == QStringLiteral("子目"));
    }
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(&view_, QApplication::applicationDisplayName(), QStringLiteral("填写子目失败：") + store::userMessage(e));
  }
  model.setCurrent(row, kQuantityCol);
  grid->showCell(row, kQuantityCol);
  grid->setFocus();
  if (mark) marker_ = row;
}

void TypingController::enterInQuantity(int row) {
  GridView* grid = view_.view();
  SheetGrid& sheet = view_.sheet();
  GridModel& model = sheet.grid();
  const bool marked = pane_ && pane_->addMode() && marker_ == row && row != 0;
  grid->commitEdit();
  if (marked) marker_ = 0;
  const AfterQuantity next = afterQuantity(sheet, row, marked);
  if (next.row >= 0 && next.row != model.row()) model.setRow(next.row);
  if (next.insert) view_.insrow(5);
  const int current = model.row();
  if (current < kFirstDataRow) return;
  grid->showCell(current, model.col());
  if (model.text(current, kCodeCol).isEmpty()) {
    model.setCol(kCodeCol);
    grid->startEdit(current, kCodeCol);
  }
}

void TypingController::listTypedAhead() {
  if (view_.sheet().bg() != kEstimateGrid || !pane_ || !pane_->isVisible()) return;
  // The editor holds the key once it has handled it.
  QTimer::singleShot(0, this, [this] {
    auto* editor = qobject_cast<QLineEdit*>(view_.view()->editor());
    if (!editor) return;
    if (const auto filter = typedAheadFilter(editor->text())) pane_->listde(*filter);
  });
}

}  // namespace ostrel::sheet
