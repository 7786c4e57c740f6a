/*
 * Shows the variables of one project file in a table, writes each cell edit back at once, and
 * emits the name of a chosen row. loadbl keeps the database handle that store writes through, and
 * closeEvent drops it together with the rows. Cells carry their record's rowid, so an edit finds
 * its record without relying on the row's position. filling_ is raised while code sets cell texts,
 * because the table reports those through the same signal as typing.
 */
#include "calc/ui/variablepicker.h"

#include "calc/variables/variablespicker.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ostrel::calc {

namespace {

// Column 1 holds bl, the text choose passes on; column 2, headed 名称, holds mc.
constexpr int kNameColumn = 1;
constexpr int kValueColumn = 3;

QString valueText(const QVariant& value) { return value.isNull() ? QString() : numberText(val(value)); }

}  // namespace

Frmgcbl::Frmgcbl(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmgcbl"));
  setWindowTitle(QStringLiteral("系统宏变量"));
  auto* heading = new QLabel(QStringLiteral("系统宏变量让你运用更灵活"), this);

  // The headings below and the texts in loadbl must keep the order of kVariableColumns, since
  // store picks the field by column number.
  list_ = new QTableWidget(0, int(kVariableColumns.size()), this);
  list_->setObjectName(QStringLiteral("VSbl"));
  list_->setHorizontalHeaderLabels({QStringLiteral("分组"), QStringLiteral("变量"), QStringLiteral("名称"), QStringLiteral("数值")});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Double click is left out of the triggers because it chooses the row.
  list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("cmdqd(0)"));
  ok->setToolTip(QStringLiteral("确定"));
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("cmdqd(1)"));
  cancel->setToolTip(QStringLiteral("取消"));

  // Enter belongs to the list's editing, not to the buttons.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  resize(460, 360);

  connect(ok, &QPushButton::clicked, this, &Frmgcbl::choose);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QTableWidget::cellDoubleClicked, this, &Frmgcbl::choose);
  connect(list_, &QTableWidget::itemChanged, this, &Frmgcbl::store);
}

void Frmgcbl::loadbl(DocSlot& doc) {
  if (db_.isOpen() && db_.path() == doc.gcdb.path()) return;
  db_ = doc.gcdb;
  filling_ = true;
  list_->setRowCount(0);
  try {
    // Read before the rows are created, so a failed read leaves the list empty.
    const std::vector<VariableRow> rows = variableRows(db_);
    list_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
      const VariableRow& v = rows[size_t(r)];
      const QStringList texts = {v.syid, v.bl, v.mc, valueText(v.je)};
      for (int c = 0; c < texts.size(); ++c) {
        auto* item = new QTableWidgetItem(texts[c]);
        item->setData(Qt::UserRole, v.rowid);
        if (c == kValueColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        list_->setItem(r, c, item);
      }
    }
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), store::userMessage(e));
  }
  filling_ = false;
  // With a current row 确定 works at once; in an empty list currentRow is -1 and choose does
  // nothing.
  if (list_->rowCount() > 0) list_->selectRow(0);
}

void Frmgcbl::choose() {
  const int row = list_->currentRow();
  if (row < 0 || !list_->item(row, kNameColumn)) return;
  // Set before the signal, so a listener that asks chosenName gets the new name.
  chosen_ = list_->item(row, kNameColumn)->text();
  emit chosen(chosen_);
  accept();
}

void Frmgcbl::store(QTableWidgetItem* item) {
  if (filling_ || !db_.isOpen()) return;
  const qint64 rowid = item->data(Qt::UserRole).toLongLong();
  // Stays false on a refusal and on an exception, so both go on to restore the cell.
  bool stored = false;
  try {
    stored = storeVariableCell(db_, rowid, kVariableColumns[item->column()], item->text());
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), store::userMessage(e));
  }
  if (stored) return;
  // A refused value: the cell shows the stored one again.
  filling_ = true;
  try {
    for (const VariableRow& v : variableRows(db_)) {
      // If the rowid is gone, nothing matches and the cell keeps the typed text.
      if (v.rowid != rowid) continue;
      const QStringList texts = {v.syid, v.bl, v.mc, valueText(v.je)};
      item->setText(texts[item->column()]);
    }
  } catch (const store::StoreError&) {
    // The message about the file was shown above.
  }
  filling_ = false;
}

void Frmgcbl::closeEvent(QCloseEvent* event) {
  // Without an open database loadbl can't return early, so the next call reads the values afresh.
  db_ = store::Database();
  list_->setRowCount(0);
  QDialog::closeEvent(event);
}

}  // namespace ostrel::calc
