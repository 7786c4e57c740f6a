/*
 * Lists the quotas related to the chosen concrete kind, grade and mixer option, and inserts the
 * selected one or merges it into a row. xsxgde is the one place that queries: it refills quotas_
 * and list_ together, so a list row is also the index into quotas_, which accept depends on.
 * accept closes the dialog first and then either calls mergeRelated and the merged callback or
 * hands the quota to insert.
 */
#include "content/ui/frmlist.h"

#include "store/database.h"
#include "base/ui/dialogbuttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ostrel::content {

Frmlist::Frmlist(DocSlot& doc, QWidget* parent)
    : QDialog(parent), doc_(doc), search_(new QLineEdit), list_(new QListWidget), grade_(new QComboBox),
      mixer_(new QCheckBox(QStringLiteral("搅拌机"))), merge_(new QCheckBox(QStringLiteral("合并定额"))) {
  setFont(QFont(QStringLiteral("宋体"), 9));
  const char* kinds[] = {"普通混凝土", "商品混凝土", "水下混凝土"};
  auto* options = new QHBoxLayout;
  for (int k = 0; k < 3; ++k) {
    kinds_[size_t(k)] = new QRadioButton(QString::fromUtf8(kinds[k]));
    options->addWidget(kinds_[size_t(k)]);
    // clicked and activated fire for user actions alone, so the initial settings made here in code
    // run no query; the call at the end of the constructor makes the first one.
    connect(kinds_[size_t(k)], &QRadioButton::clicked, this, &Frmlist::xsxgde);
  }
  kinds_[0]->setChecked(true);
  // The empty first entry is current at the start, so the first query runs with an empty grade
  // text.
  grade_->addItem(QString());
  for (const char* g : {"C10", "C15", "C20", "C25", "C30", "C35", "C40", "C45", "C50", "C55", "C60"}) grade_->addItem(QString::fromLatin1(g));
  connect(grade_, &QComboBox::activated, this, &Frmlist::xsxgde);
  mixer_->setChecked(true);
  connect(mixer_, &QCheckBox::clicked, this, &Frmlist::xsxgde);
  merge_->setToolTip(QStringLiteral("对定额子目合并"));
  options->addWidget(grade_);
  options->addWidget(mixer_);
  options->addWidget(merge_);

  auto* find = new QHBoxLayout;
  find->addWidget(new QLabel(QStringLiteral("查询名称：")));
  find->addWidget(search_);
  connect(search_, &QLineEdit::returnPressed, this, &Frmlist::findNext);
  connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);  // Enter or a double click

  QDialogButtonBox* buttons = okCancelButtons(this);
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(find);
  layout->addWidget(list_);
  layout->addLayout(options);
  layout->addWidget(buttons);
  resize(560, 420);
  xsxgde();
}

// Refreshes everything, not just the title: the quotas are queried again and the selection returns
// to the first row.
void Frmlist::setCaptionPart(const QString& part) {
  captionPart_ = part;
  xsxgde();
}

void Frmlist::xsxgde() {
  int kind = 0;
  for (int k = 0; k < 3; ++k) {
    if (kinds_[size_t(k)]->isChecked()) kind = k;
  }
  setWindowTitle(captionPart_.isEmpty() ? QStringLiteral("选择相关定额") : QStringLiteral("选择相关定额[") + captionPart_ + QLatin1Char(']'));
  quotas_ = relatedQuotas(doc_, {kind, grade_->currentText(), mixer_->isChecked(), merge_->isChecked()});
  list_->clear();
  for (const RelatedQuota& q : quotas_) list_->addItem(q.text());
  // clear() leaves no current row, and accept does nothing without one, so the first quota is
  // selected to let OK work at once.
  if (!quotas_.empty()) list_->setCurrentRow(0);
}

// Enter in the search box: the next item after the current one whose text holds the search text.
void Frmlist::findNext() {
  const QString text = search_->text().trimmed();
  if (text.isEmpty()) return;
  // Starts below the current row, or at row 0 when none is current (-1 + 1). The search is
  // case-sensitive and does not wrap: without a match further down the selection stays.
  for (int r = list_->currentRow() + 1; r < list_->count(); ++r) {
    if (list_->item(r)->text().contains(text)) {
      list_->setCurrentRow(r);
      return;
    }
  }
}

void Frmlist::accept() {
  const int row = list_->currentRow();
  // The window closes before the work starts, so listeners of accepted run before the insertion or
  // merge, and the warning below takes the parent widget as its owner.
  QDialog::accept();
  // With no current row, or an entry whose deh is empty, the dialog closes and nothing is inserted
  // or merged.
  if (row < 0 || row >= int(quotas_.size()) || quotas_[size_t(row)].deh.isEmpty()) return;
  // A copy stays valid even if a callback leads back to xsxgde, which replaces quotas_.
  const RelatedQuota chosen = quotas_[size_t(row)];
  try {
    if (merge_->isChecked()) {
      // A rowId_ of 0 means there is no row to merge into.
      if (rowId_ == 0) return;
      mergeRelated(doc_, rowId_, chosen, unitFactor_);
      if (merged) merged(rowId_);
    } else if (insert) {
      insert(chosen);
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(parentWidget(), windowTitle(), e.message());
  }
}

}  // namespace ostrel::content
