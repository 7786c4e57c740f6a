/*
 * Asks which parts to print, in how many copies and whether to collate, and keeps the answers for
 * the caller; it does no printing itself. prepare() has to run before each showing, as it supplies
 * the part count and current part the choices rest on and resets widgets and results. OK leads to
 * onOk, which checks the input and fills copies_ and parts_ before it accepts.
 */
#include "report/ui/printdialog.h"

#include "report/output/reportoutput.h"
#include "store/numbers/values.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ostrel::report {

Frmdy::Frmdy(QWidget* parent)
    : QDialog(parent),
      Text1_2(new QLineEdit(this)),
      Option1_0(new QRadioButton(QStringLiteral("全部(&A)"), this)),
      Option1_1(new QRadioButton(QStringLiteral("当前页(&E)"), this)),
      Option1_2(new QRadioButton(QStringLiteral("页面范围(&G)"), this)),
      Text1_1(new QLineEdit(this)),
      Text1_0(new QLineEdit(this)),
      Check1(new QCheckBox(QStringLiteral("逐份打印(&T)"), this)),
      cmdqd_0(new QPushButton(QStringLiteral("确定"), this)),
      cmdqd_1(new QPushButton(QStringLiteral("取消"), this)) {
  setObjectName(QStringLiteral("Frmdy"));
  setWindowTitle(QStringLiteral("打印"));
  setModal(true);
  Text1_2->setObjectName(QStringLiteral("Text1_2"));
  Text1_2->setReadOnly(true);
  Option1_0->setObjectName(QStringLiteral("Option1_0"));
  Option1_1->setObjectName(QStringLiteral("Option1_1"));
  Option1_2->setObjectName(QStringLiteral("Option1_2"));
  Text1_1->setObjectName(QStringLiteral("Text1_1"));
  Text1_0->setObjectName(QStringLiteral("Text1_0"));
  Check1->setObjectName(QStringLiteral("Check1"));
  cmdqd_0->setObjectName(QStringLiteral("cmdqd_0"));
  cmdqd_1->setObjectName(QStringLiteral("cmdqd_1"));
  cmdqd_0->setDefault(true);

  auto* printer = new QHBoxLayout;
  printer->addWidget(new QLabel(QStringLiteral("打印机:"), this));
  printer->addWidget(Text1_2, 1);

  auto* range = new QGroupBox(QStringLiteral("页面范围"), this);
  auto* rangeLayout = new QGridLayout(range);
  rangeLayout->addWidget(Option1_0, 0, 0);
  rangeLayout->addWidget(Option1_1, 1, 0);
  rangeLayout->addWidget(Option1_2, 2, 0);
  rangeLayout->addWidget(Text1_1, 2, 1);

  auto* copies = new QGroupBox(QStringLiteral("副本"), this);
  auto* copiesLayout = new QGridLayout(copies);
  copiesLayout->addWidget(new QLabel(QStringLiteral("打印份数:"), copies), 0, 0);
  copiesLayout->addWidget(Text1_0, 0, 1);
  copiesLayout->addWidget(Check1, 1, 0, 1, 2);

  auto* boxes = new QHBoxLayout;
  boxes->addWidget(range, 1);
  boxes->addWidget(copies, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdqd_0);
  buttons->addWidget(cmdqd_1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(printer);
  layout->addLayout(boxes);
  layout->addLayout(buttons);

  // Turning this option on fills in the full range as a starting point, 1-12 for twelve parts. The
  // count is read at that moment, so it is the one from the latest prepare(); a range typed
  // earlier is overwritten when the option is chosen again.
  connect(Option1_2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) Text1_1->setText(QStringLiteral("1-%1").arg(partCount_));
  });
  // OK goes through onOk and not straight to accept(), so that wrong input can keep the dialog
  // open.
  connect(cmdqd_0, &QPushButton::clicked, this, &Frmdy::onOk);
  connect(cmdqd_1, &QPushButton::clicked, this, &QDialog::reject);
}

void Frmdy::prepare(int partCount, int currentPart, const QString& printerName, bool collate) {
  partCount_ = partCount;
  currentPart_ = currentPart;
  setProperty("tag", QString::number(partCount));
  Text1_2->setText(printerName);
  Check1->setChecked(collate);
  Text1_0->setText(QStringLiteral("1"));
  Text1_1->clear();
  // The three options exclude each other, so this turns the page range off. Choosing it later then
  // fires toggled again and fills in the new count.
  Option1_0->setChecked(true);
  parts_.clear();
  copies_ = 1;
}

bool Frmdy::collate() const { return Check1->isChecked(); }

// Sets the results from the widgets and closes the dialog only when the copies and the range can
// both be used.
void Frmdy::onOk() {
  const QString caption = QGuiApplication::applicationDisplayName();
  if (!isNumeric(Text1_0->text())) {
    QMessageBox::information(this, caption, QStringLiteral("输入打印份数有错！"));
    Text1_0->setText(QStringLiteral("1"));
    return;
  }
  // The fraction is cut off and the result raised to at least 1: a value of 2.7 gives 2 copies,
  // and 0 or -3 gives 1.
  copies_ = std::max(1, static_cast<int>(val(Text1_0->text())));
  // The branches below append or assign, so the list is emptied first; otherwise a second OK
  // without prepare() in between would list the parts twice.
  parts_.clear();
  if (Option1_0->isChecked()) {
    // Parts are numbered from 1: a count of 3 gives 1, 2, 3, and a count of 0 leaves the list
    // empty.
    for (int p = 1; p <= partCount_; ++p) parts_ << p;
  } else if (Option1_1->isChecked()) {
    parts_ << currentPart_;
  } else {
    const PartChoice choice = partsOfRange(Text1_1->text(), partCount_);
    // A message from partsOfRange means the range was not accepted. The typed text stays for
    // correction and parts_ stays empty, though copies_ already holds the new number.
    if (!choice.message.isEmpty()) {
      QMessageBox::information(this, caption, choice.message);
      return;
    }
    parts_ = choice.parts;
  }
  accept();
}

}  // namespace ostrel::report
