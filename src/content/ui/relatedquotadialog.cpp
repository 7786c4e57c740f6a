/*
 * Offers related quotas in one list and, in the main-material mode, materials in a second one, and
 * turns the choice into one document operation. A change of kind, grade or mixer runs xsxgde,
 * which refills quotas_ and the first list together. active_ follows the focus and decides which
 * list the search and OK read. accept() takes the chosen text, closes the dialog through done(),
 * which saves the filter, and then merges, inserts or hands over the materials.
 */
#include "content/ui/relatedquotadialog.h"

#include "calc/operation.h"

#include "store/database.h"
#include "base/ui/dialogbuttons.h"
#include "store/fileerrors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ostrel::content {

namespace {

// The choices of the last use: one dialog serves the program, so they carry over.
RelatedFilter& remembered() {
  // A function-local static is shared by all instances and lives until the program ends, so a
  // newly built dialog also starts from the last choices.
  static RelatedFilter filter;
  return filter;
}

const QString kMainCaption = QStringLiteral("选择相关主材");

}  // namespace

Frmlist::Frmlist(DocSlot& doc, QWidget* parent)
    : QDialog(parent), doc_(doc), search_(new QLineEdit), list_(new QListWidget), list2_(new QListWidget), active_(list_), grade_(new QComboBox),
      mixer_(new QCheckBox(QStringLiteral("搅拌机"))), merge_(new QCheckBox(QStringLiteral("合并定额"))) {
  setFont(QFont(QStringLiteral("宋体"), 9));
  const char* kinds[] = {"普通混凝土", "商品混凝土", "水下混凝土"};
  auto* options = new QHBoxLayout;
  for (int k = 0; k < 3; ++k) {
    kinds_[size_t(k)] = new QRadioButton(QString::fromUtf8(kinds[k]));
    options->addWidget(kinds_[size_t(k)]);
    connect(kinds_[size_t(k)], &QRadioButton::clicked, this, &Frmlist::xsxgde);
  }
  const RelatedFilter& last = remembered();
  // The index is clamped to the three buttons, so one of them is checked whatever kind holds.
  kinds_[size_t(std::clamp(last.kind, 0, 2))]->setChecked(true);
  grade_->addItem(QString());
  for (const char* g : {"C10", "C15", "C20", "C25", "C30", "C35", "C40", "C45", "C50", "C55", "C60"}) grade_->addItem(QString::fromLatin1(g));
  connect(grade_, &QComboBox::activated, this, &Frmlist::xsxgde);
  // Setting the text from code does not emit activated, so no listing runs before the other boxes
  // are restored.
  grade_->setCurrentText(last.grade);
  mixer_->setChecked(last.mixer);
  merge_->setChecked(last.merge);
  connect(mixer_, &QCheckBox::clicked, this, &Frmlist::xsxgde);
  merge_->setToolTip(QStringLiteral("对定额子目合并"));
  options->addWidget(grade_);
  options->addWidget(mixer_);
  options->addWidget(merge_);

  auto* find = new QHBoxLayout;
  find->addWidget(new QLabel(QStringLiteral("查询名称：")));
  find->addWidget(search_);
  connect(search_, &QLineEdit::returnPressed, this, &Frmlist::findNext);
  list2_->setObjectName(QStringLiteral("List1_1"));
  list2_->setSelectionMode(QAbstractItemView::MultiSelection);
  for (QListWidget* l : {list_, list2_}) {
    l->installEventFilter(this);
    connect(l, &QListWidget::itemActivated, this, [this, l](QListWidgetItem* item) {  // Enter or a double click
      active_ = l;
      // accept() passes on only selected materials, so the activated item is selected first in
      // case the click or key left it unselected.
      if (l->selectionMode() == QAbstractItemView::MultiSelection) item->setSelected(true);
      accept();
    });
  }
  auto* lists = new QHBoxLayout;
  lists->addWidget(list_, 3);
  lists->addWidget(list2_, 2);

  QDialogButtonBox* buttons = okCancelButtons(this);
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(find);
  layout->addLayout(lists);
  layout->addLayout(options);
  layout->addWidget(buttons);
  resize(560, 420);
  // Runs last because the listing reads the kind, grade, mixer and merge widgets set up above.
  xsxgde();
}

void Frmlist::setCaptionPart(const QString& part) {
  captionPart_ = part;
  xsxgde();
}

void Frmlist::setMainMaterials(const QString& tag, const QStringList& items) {
  tag_ = tag;
  list2_->clear();
  list2_->addItems(items);
  // NoUpdate makes the first material current without selecting it, so nothing is chosen until the
  // user ticks it.
  if (!items.isEmpty()) list2_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  setWindowTitle(kMainCaption);
  // Up to two of the related quotas may go with the materials: they are ticked in the first list.
  list_->setSelectionMode(QAbstractItemView::MultiSelection);
  // The ordinary listing selects its first quota. Left selected, it would count as ticked and end
  // up in mainTag().
  list_->clearSelection();
  // Set directly, since a dialog that is not yet shown gets no focus event for eventFilter to act
  // on.
  active_ = list2_;
  list2_->setFocus();
}

// The window title doubles as the mode flag: xsxgde leaves it alone once it is the main-material
// caption, and any other title change would switch the mode.
bool Frmlist::mainMode() const { return windowTitle() == kMainCaption; }

QString Frmlist::mainTag() const {
  QStringList quotas;
  // Ticks are taken in list order, not in the order of clicking. Quotas with an empty number are
  // passed over and do not use up one of the two places.
  for (int k = 0; k < list_->count() && quotas.size() < 2; ++k) {
    const QString quota = list_->item(k)->text().section(QLatin1Char('\\'), 0, 0);
    if (list_->item(k)->isSelected() && !quota.isEmpty()) quotas << quota;
  }
  if (quotas.isEmpty()) return tag_;
  // "M\q1\q2"; a single quota is closed by its "\" too, so that the rest always holds one.
  return tag_ + QLatin1Char('\\') + quotas.value(0) + QLatin1Char('\\') + quotas.value(1);
}

bool Frmlist::eventFilter(QObject* watched, QEvent* event) {
  // Only records the list; the event still goes on to it through the base class.
  if (event->type() == QEvent::FocusIn && (watched == list_ || watched == list2_)) active_ = static_cast<QListWidget*>(watched);
  return QDialog::eventFilter(watched, event);
}

// QDialog's accept and reject both come through here, so the filter is remembered after Cancel as
// well as after OK.
void Frmlist::done(int result) {
  int kind = 0;
  for (int k = 0; k < 3; ++k)
    if (kinds_[size_t(k)]->isChecked()) kind = k;
  remembered() = {kind, grade_->currentText(), mixer_->isChecked(), merge_->isChecked()};
  QDialog::done(result);
}

void Frmlist::xsxgde() {
  int kind = 0;
  for (int k = 0; k < 3; ++k) {
    if (kinds_[size_t(k)]->isChecked()) kind = k;
  }
  if (!mainMode())
    setWindowTitle(captionPart_.isEmpty() ? QStringLiteral("选择相关定额") : QStringLiteral("选择相关定额[") + captionPart_ + QLatin1Char(']'));
  // quotas_ and the items of list_ are filled in the same order, so a row number in the list is
  // also the index into quotas_; accept() relies on this.
  quotas_ = relatedQuotas(doc_, {kind, grade_->currentText(), mixer_->isChecked(), merge_->isChecked()});
  list_->clear();
  for (const RelatedQuota& q : quotas_) list_->addItem(q.text());
  // In the ordinary mode the first quota is selected, ready for OK; in the main-material mode it
  // only becomes current, as a selection there means a tick. Refilling the list drops earlier
  // ticks.
  if (!quotas_.empty()) list_->setCurrentRow(0, mainMode() ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
}

// Enter in the search box: the next item after the current one whose text holds the search text.
void Frmlist::findNext() {
  const QString text = search_->text().trimmed();
  if (text.isEmpty()) return;
  QListWidget* l = activeList();
  // With no current row, currentRow() is -1 and the search starts at row 0. It ends at the last
  // row without wrapping, and the comparison is case-sensitive.
  for (int r = l->currentRow() + 1; r < l->count(); ++r) {
    if (l->item(r)->text().contains(text)) {
      l->setCurrentRow(r);
      return;
    }
  }
}

void Frmlist::accept() {
  QListWidget* l = activeList();
  const int row = l->currentRow();
  // With no current row the text stays empty and the test for "\" below ends the method once the
  // dialog has closed.
  const QString chosen = row >= 0 ? l->item(row)->text() : QString();
  QDialog::accept();
  if (!chosen.contains(QLatin1Char('\\')) || chosen.section(QLatin1Char('\\'), 0, 0).isEmpty()) return;
  // What is chosen is one command of the document (calc/operation.h).
  try {
    calc::Operation op(doc_);
    if (mainMode()) {
      // Every material chosen up to the current one, and the quotas ticked in the first list.
      QStringList codes;
      // With rows 0, 2 and 4 selected and row 2 current, the codes of rows 0 and 2 are handed over
      // and row 4 is left out.
      for (int k = 0; k <= list2_->currentRow(); ++k)
        if (list2_->item(k)->isSelected()) codes << list2_->item(k)->text().section(QLatin1Char('\\'), 0, 0);
      if (mainMaterials) mainMaterials(mainTag(), codes);
      op.commit();
      return;
    }
    // Outside the main-material mode only the first list can supply a quota.
    if (l != list_ || row >= int(quotas_.size())) return;
    const RelatedQuota chosenQuota = quotas_[size_t(row)];
    if (merge_->isChecked()) {
      // 0 is the initial value of rowId_, so there is no row to merge into until setRow has been
      // called.
      if (rowId_ == 0) return;
      mergeRelated(doc_, rowId_, chosenQuota, unitFactor_);
      op.commit();
      // merged runs after the commit and so sees the finished change, while insert below runs
      // before it, so that its work belongs to the same operation.
      if (merged) merged(rowId_);
    } else if (insert) {
      insert(chosenQuota);
      op.commit();
    }
  } catch (const store::StoreError& e) {
    // The dialog is already closed at this point, so the message is attached to its parent.
    QMessageBox::warning(parentWidget(), windowTitle(), store::userMessage(e));
  }
}

}  // namespace ostrel::content
