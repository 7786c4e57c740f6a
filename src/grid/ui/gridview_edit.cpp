// In-place editing of a GridView: line edits, drop-down lists and check boxes.

#include "grid/ui/gridview.h"

#include "grid/ui/comboentries.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace ostrel {

// Runs one in-place edit at a time over a cell of the model, from opening the editor to writing
// its text back. startEdit places a combo box or line edit on the viewport, and eventFilter
// watches it to turn keys and lost focus into commitEdit or cancelEdit. commitEdit closes the
// editor through cancelEdit before it runs the validator, writes the model and emits cellEdited.
// toggleCheck takes the same hook, validator, write and signal steps without an editor. editor_,
// editRow_ and editCol_ describe the running edit and are set and cleared together.
bool GridView::startEdit(int row, int col, const QString* initial) {
  if (!model_) return false;
  if (row < 0) {
    row = model_->row();
    col = model_->col();
  }
  // Asking again for the cell being edited keeps its editor and ignores initial. For another cell
  // the old edit is committed first, so the checks below see the model as the cellEdited handlers
  // left it.
  if (editor_) {
    if (row == editRow_ && col == editCol_) return true;
    commitEdit();
  }
  if (!model_->isCellEditable(row, col) || !model_->isRowVisible(row)) return false;
  if (model_->hasCheckBox(row, col)) return false;
  if (beforeEdit_ && !beforeEdit_(row, col)) return false;
  model_->setCurrent(row, col);
  showCell(row, col);

  const QString text = initial ? *initial : model_->text(row, col);
  // Read after beforeEdit_, which may have set the list for this cell.
  const QString list = model_->cellComboList(row, col);
  QWidget* editor = nullptr;
  if (!list.isEmpty() && list != QLatin1String("...")) {
    bool typed = false;
    auto* combo = new QComboBox(viewport());
    for (const QString& item : GridModel::comboItems(list, &typed)) {
      combo->addItem(comboEntryCaption(item), comboEntryValue(item));
    }
    combo->setEditable(typed);
    // The lookup goes by the entry's value, not its caption. A text that matches no value is kept
    // in a list that allows typing; otherwise index -1 keeps the first entry from looking chosen.
    const int found = combo->findData(text);
    if (found >= 0) combo->setCurrentIndex(found);
    else if (typed) combo->setEditText(text);
    else combo->setCurrentIndex(-1);
    connect(combo, &QComboBox::activated, this, [this] { commitEdit(); });
    if (combo->lineEdit()) combo->lineEdit()->installEventFilter(this);
    editor = combo;
  } else {
    auto* line = new QLineEdit(viewport());
    line->setFrame(false);
    line->setText(text);
    // With initial the cursor stays behind the text, so the next key appends; otherwise the first
    // key replaces the whole text.
    if (initial) line->deselect();
    else line->selectAll();
    editor = line;
  }
  // Set before updateEditorGeometry, which finds the cell through them.
  editRow_ = row;
  editCol_ = col;
  editor_ = editor;
  editor->installEventFilter(this);
  updateEditorGeometry();
  editor->show();
  editor->setFocus(Qt::OtherFocusReason);
  return true;
}

void GridView::updateEditorGeometry() {
  if (!editor_ || !model_) return;
  const QRect rect = cellRect(editRow_, editCol_);
  if (rect.isEmpty()) return;
  // Leaves the cell's last pixel column and row uncovered: an 80 by 20 cell gets a 79 by 19
  // editor.
  editor_->setGeometry(rect.adjusted(0, 0, -1, -1));
}

void GridView::commitEdit() {
  if (!editor_ || closingEditor_) return;
  QString text;
  if (auto* combo = qobject_cast<QComboBox*>(editor_.data())) {
    // The value of the entry chosen, unless other text was typed over it.
    const int i = combo->currentIndex();
    text = i >= 0 && combo->itemText(i) == combo->currentText() ? combo->itemData(i).toString() : combo->currentText();
  }
  else if (auto* line = qobject_cast<QLineEdit*>(editor_.data())) text = line->text();
  // Copied because cancelEdit resets both to -1.
  const int row = editRow_, col = editCol_;
  cancelEdit();
  if (!model_) return;
  if (validator_ && !validator_(row, col, text)) return;
  // Read after the validator and just before the write. The signal follows even when the text did
  // not change.
  const QString oldText = model_->text(row, col);
  model_->setText(row, col, text);
  emit cellEdited(row, col, oldText);
}

void GridView::cancelEdit() {
  if (!editor_ || closingEditor_) return;
  closingEditor_ = true;
  QWidget* editor = editor_;
  const int row = editRow_;
  const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
  // Cleared before the focus moves, so that eventFilter no longer takes the editor's events for
  // those of a running edit.
  editor_ = nullptr;
  editRow_ = editCol_ = -1;
  editor->removeEventFilter(this);
  // The grid takes the focus before the editor goes, so that hiding the editor does not hand it to
  // the next widget of the window first (which would repaint both).
  if (hadFocus) setFocus(Qt::OtherFocusReason);
  editor->hide();
  // The edit may be ending inside the editor's own signal or key event, so the object must outlive
  // this call.
  editor->deleteLater();
  closingEditor_ = false;
  updateRows(row, row);
}

// Writes "0" over a checked cell and "-1" over an unchecked one, unless the validator changes the
// text.
void GridView::toggleCheck(int row, int col) {
  if (!model_ || !model_->isCellEditable(row, col)) return;
  if (beforeEdit_ && !beforeEdit_(row, col)) return;
  QString text = model_->isChecked(row, col) ? QStringLiteral("0") : QStringLiteral("-1");
  if (validator_ && !validator_(row, col, text)) return;
  const QString oldText = model_->text(row, col);
  model_->setText(row, col, text);
  emit cellEdited(row, col, oldText);
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  const bool fromEditor = editor_ && widget && (widget == editor_ || editor_->isAncestorOf(widget));
  if (!fromEditor) return QAbstractScrollArea::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = editRow_, col = editCol_;
    const QPointer<QWidget> editor = editor_;
    emit editKeyDown(row, col, key->key(), key->modifiers());
    if (!key->text().isEmpty() && key->text().at(0).isPrint()) emit editKeyPress(row, col, key->text());
    // The guarded pointer turns null if the editor was deleted; the comparison catches one that
    // was closed or replaced.
    if (!editor || editor != editor_) return true;  // a handler ended the edit
    switch (key->key()) {
      case Qt::Key_Escape: cancelEdit(); return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: commitEdit(); return true;
      case Qt::Key_Tab: commitEdit(); moveCurrent(0, 1); return true;
      case Qt::Key_Backtab: commitEdit(); moveCurrent(0, -1); return true;
      case Qt::Key_Up:
      case Qt::Key_Down: {
        const int step = key->key() == Qt::Key_Up ? -1 : 1;
        if (auto* box = qobject_cast<QComboBox*>(editor_.data())) {
          // A closed list steps through its entries without committing each one (the combo box
          // itself would report every step as a choice); Enter or a choice in the open list commits.
          if (key->modifiers() & Qt::AltModifier) break;
          const QSignalBlocker quiet(box);
          // With three entries, Down on index 2 stays at 2; with nothing chosen (-1), either key
          // lands on 0.
          box->setCurrentIndex(std::clamp(box->currentIndex() + step, 0, box->count() - 1));
          return true;
        }
        commitEdit();
        moveCurrent(step, 0);
        return true;
      }
      default: break;
    }
  } else if (event->type() == QEvent::FocusOut) {
    auto* focus = static_cast<QFocusEvent*>(event);
    QWidget* now = QApplication::focusWidget();
    // A drop-down list's open popup is a window of its own: the focus that goes into it stays in
    // the edit.
    auto* box = qobject_cast<QComboBox*>(editor_.data());
    const bool inPopup = box && now && box->view() && (now == box->view() || box->view()->window()->isAncestorOf(now));
    const bool stillInside = now && (now == editor_ || editor_->isAncestorOf(now) || inPopup);
    // Opening the list moves the focus with the popup reason and keeps the edit. Focus going
    // anywhere else, or to no widget at all, commits.
    if (focus->reason() != Qt::PopupFocusReason && !stillInside) commitEdit();
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

}  // namespace ostrel
