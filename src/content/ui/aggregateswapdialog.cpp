/*
 * Lets the user choose a from and a to aggregate, previews the mix families the swap would reach,
 * and performs the swap on OK. A change of text in either box rebuilds the preview through
 * aggregateFamilies. The grid is display alone: accept reads the two boxes again and hands them to
 * swapAggregates. Both paths put the pair to aggregateRefusal first; the preview stays silent on a
 * refusal, accept shows its text. A swap that changed lines goes to swapped_ before the dialog
 * closes.
 */
#include "content/ui/aggregateswapdialog.h"

#include "base/ui/dialogbuttons.h"
#include "document/projectfile.h"
#include "store/fileerrors.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ostrel::content {

namespace {

QString title() { return QApplication::applicationDisplayName(); }

QTableWidgetItem* cell(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

Frmjl::Frmjl(DocSlot& doc, std::function<void(const AggregateSwap&)> swapped, QWidget* parent)
    : QDialog(parent), doc_(doc), swapped_(std::move(swapped)),
      families_(new QTableWidget(0, 5)) {
  setWindowTitle(QStringLiteral("统一配合比换算"));
  auto* choice = new QGridLayout;
  const char* labels[] = {"把工程的集料:", "更换为此集料:"};
  for (int i = 0; i < 2; ++i) {
    QComboBox* box = combos_[size_t(i)] = new QComboBox;
    box->setObjectName(QStringLiteral("Combo1(%1)").arg(i));
    box->setEditable(true);
    box->addItems({QStringLiteral("碎石"), QStringLiteral("卵石"), QStringLiteral("细砂")});
    box->setCurrentIndex(-1);
    choice->addWidget(new QLabel(QString::fromUtf8(labels[i])), i, 0);
    choice->addWidget(box, i, 1);
    // Connected after the items and the index are set: showFamilies reads both boxes, and during
    // the first pass the second pointer is still null.
    connect(box, &QComboBox::currentTextChanged, this, &Frmjl::showFamilies);
  }
  // The remembered setting is put in with the signal already connected, so this line can run
  // showFamilies before the layout exists; that works because families_ is created in the
  // initializer list.
  if (document::hasSetting(doc_.gcdb, kAggregateSetting)) combos_[1]->setCurrentText(document::readSetting(doc_.gcdb, kAggregateSetting));

  families_->setObjectName(QStringLiteral("families"));
  families_->setHorizontalHeaderLabels({QStringLiteral("原配合比编号"), QStringLiteral("原配合比名称"), QStringLiteral("条数"),
                                        QStringLiteral("更换为编号"), QStringLiteral("更换为名称")});
  families_->verticalHeader()->setVisible(false);
  families_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  families_->setSelectionBehavior(QAbstractItemView::SelectRows);
  families_->horizontalHeader()->setStretchLastSection(true);
  families_->setColumnWidth(1, 220);

  QDialogButtonBox* buttons = okCancelButtons(this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName(QStringLiteral("cmdqd(0)"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choice);
  layout->addWidget(new QLabel(QStringLiteral("工程中使用的配合比:")));
  layout->addWidget(families_);
  layout->addWidget(buttons);
  resize(720, 380);
  showFamilies();
}

// The families the present choice reaches; one the library cannot swap is marked in grey.
void Frmjl::showFamilies() {
  families_->setRowCount(0);
  const QString from = combos_[0]->currentText().trimmed();
  const QString to = combos_[1]->currentText().trimmed();
  // This runs on every change of text, so a refused pair just leaves the grid empty instead of
  // raising a message.
  if (aggregateRefusal(from, to)) return;
  std::vector<AggregateFamily> found;
  try {
    found = aggregateFamilies(doc_, from, to);
  } catch (const std::exception& e) {
    QMessageBox::warning(this, title(), QStringLiteral("读取数据失败：") + store::userMessage(e));
    return;
  }
  for (const AggregateFamily& f : found) {
    const int r = families_->rowCount();
    families_->insertRow(r);
    families_->setItem(r, 0, cell(f.fromCode));
    families_->setItem(r, 1, cell(f.fromName));
    families_->setItem(r, 2, cell(QString::number(f.lines)));
    families_->setItem(r, 3, cell(f.toCode));
    families_->setItem(r, 4, cell(f.complete() ? f.toName : QStringLiteral("定额库中无此配合比，不更换")));
    // The grey pass comes after all five cells are set, since item() returns null for a cell
    // without an item.
    if (f.complete()) continue;
    for (int c = 0; c < families_->columnCount(); ++c) families_->item(r, c)->setForeground(Qt::gray);
  }
}

// Answering No, a refused pair and a failed swap each return without closing, so the choice stays
// in the boxes for another try.
void Frmjl::accept() {
  if (QMessageBox::information(this, title(), QStringLiteral("是否统一对本工程的集料进行调整?"), QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes) {
    return;
  }
  const QString from = combos_[0]->currentText();
  const QString to = combos_[1]->currentText();
  if (const std::optional<QString> refusal = aggregateRefusal(from, to)) {
    QMessageBox::information(this, title(), *refusal);
    return;
  }
  AggregateSwap swap;
  try {
    // Override cursors stack, so this one needs exactly one restore on each way out; the catch
    // restores before its message box, which would otherwise appear under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    swap = swapAggregates(doc_, from, to);
    QApplication::restoreOverrideCursor();
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    QMessageBox::warning(this, title(), QStringLiteral("保存数据失败：") + store::userMessage(e));
    return;
  }
  // A swap that touched 0 lines closes the dialog like any other, but swapped_ is not called, so
  // its receiver gets no empty swap to undo.
  if (swap.lines > 0 && swapped_) swapped_(swap);
  QDialog::accept();
}

}  // namespace ostrel::content
