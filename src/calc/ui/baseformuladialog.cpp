/*
 * Edits the base formula of one estimate row as text, next to a list of the unit's named rows that
 * can supply its variable. The constructor builds the widgets, fills them from the database and
 * selects the list entry that matches the variable in the formula. A double click rewrites only
 * the text in the box. The document is written in store() alone, inside an Operation, and the
 * dialog closes once the commit has gone through.
 */
#include "calc/ui/baseformuladialog.h"

#include "calc/operation.h"
#include "calc/variables/variablesbaseformula.h"
#include "store/fileerrors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::calc {

Frmsetbl::Frmsetbl(DocSlot& doc, int unit, qint64 rowId, QWidget* parent) : QDialog(parent), doc_(doc), rowId_(rowId) {
  setObjectName(QStringLiteral("Frmsetbl"));
  setWindowTitle(QStringLiteral("设置基数计算式"));

  auto* formulaLabel = new QLabel(QStringLiteral("计算基数"), this);
  formula_ = new QLineEdit(this);
  formula_->setObjectName(QStringLiteral("Text1"));
  formulaLabel->setBuddy(formula_);
  auto* listLabel = new QLabel(QStringLiteral("相关变量"), this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  listLabel->setBuddy(list_);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("cmdex(1)"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("cmdex(2)"));

  auto* formulaRow = new QHBoxLayout;
  formulaRow->addWidget(formulaLabel);
  formulaRow->addWidget(formula_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(formulaRow);
  layout->addWidget(listLabel);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(380, 320);

  try {
    formula_->setText(baseFormulaOf(doc.gcdb, rowId));
    list_->addItems(namedRowItems(doc.gcdb, unit));
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), store::userMessage(e));
  }
  // The match is made once, from the formula as stored. A formula that yields no variable name
  // leaves the list without a selection.
  const QString current = baseFormulaVariable(formula_->text());
  for (int i = 0; i < list_->count(); ++i) {
    if (!current.isEmpty() && namedRowItemName(list_->item(i)->text()) == current) {
      list_->setCurrentRow(i);
      break;
    }
  }

  connect(list_, &QListWidget::itemDoubleClicked, this, &Frmsetbl::takeVariable);
  connect(ok, &QPushButton::clicked, this, &Frmsetbl::store);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Works on the text now in the box, including anything typed since the dialog opened, not on the
// stored formula.
void Frmsetbl::takeVariable(QListWidgetItem* item) {
  formula_->setText(replaceBaseFormulaVariable(formula_->text(), namedRowItemName(item->text())));
}

void Frmsetbl::store() {
  try {
    Operation op(doc_);
    setBaseFormula(doc_, rowId_, formula_->text());
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), store::userMessage(e));
    // Leaving without accept() keeps the dialog open with the typed text, so it can be corrected
    // and stored again.
    return;
  }
  accept();
}

}  // namespace ostrel::calc
