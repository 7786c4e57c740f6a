/*
 * Builds a read-only form once and refills it for each price shown. The constructor creates nine
 * line edits and the note box in label order, and showDetail writes the fields of a
 * GuidePriceDetail into them by the same index. The close button only hides the dialog, so one
 * instance can serve many lookups.
 */
#include "library/ui/prices/guidepricecard.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace ostrel::library {

namespace {

const char* const kLabels[10] = {"指导价格:", "规格型号:", "更新日期:", "单位:", "品牌:", "联系人:", "生产厂家:", "邮政编码:", "联系地址:", "备注:"};

}  // namespace

Frmjgxx::Frmjgxx(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmjgxx"));
  setWindowTitle(QStringLiteral("材料信息"));
  auto* frame = new QGroupBox(QStringLiteral("详细信息"), this);
  auto* form = new QFormLayout(frame);
  for (int i = 0; i < 9; ++i) {
    Text1[i] = new QLineEdit(frame);
    Text1[i]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
    Text1[i]->setReadOnly(true);
    form->addRow(QString::fromUtf8(kLabels[i]), Text1[i]);
  }
  // The price box alone gets the tooltip background colour.
  QPalette tip = Text1[0]->palette();
  tip.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
  Text1[0]->setPalette(tip);
  note = new QPlainTextEdit(frame);
  note->setObjectName(QStringLiteral("Text1(9)"));
  note->setReadOnly(true);
  note->setFixedHeight(70);
  form->addRow(QString::fromUtf8(kLabels[9]), note);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  close->setObjectName(QStringLiteral("Command1"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(close);
  layout->addLayout(row);
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  resize(420, 420);
}

void Frmjgxx::showDetail(const GuidePriceDetail& d) {
  setWindowTitle(d.mc);
  // Same order as kLabels: index 0 is the price, index 8 the address; the tenth label belongs to
  // the note box.
  const QString* values[9] = {&d.je, &d.xhgg, &d.date, &d.dw, &d.brand, &d.person, &d.maker, &d.postcode, &d.address};
  for (int i = 0; i < 9; ++i) Text1[i]->setText(*values[i]);
  note->setPlainText(d.note);
  show();
  // show() does nothing for a card that is already visible, so it has to be raised as well.
  raise();
}

}  // namespace ostrel::library
