/*
 * Asks for a resource category, a factor and a mode, and keeps the answers in its widgets until
 * the caller reads them after exec(). The accessors translate widget state on each call, so they
 * need the dialog object to be alive still. OK runs through accept(), which lets factorRefusal
 * judge the factor before the dialog may close.
 */
#include "calc/ui/pricecoefficientdialog.h"

#include "calc/prices/marketprice.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace ostrel::calc {

namespace {

// The two arrays run in parallel and the radio button's index joins them: button 2, 材料, answers
// category "2", while button 4, 主材, answers "5". A change in one needs the same change in the
// other.
const char* const kOptions[5] = {"全部", "人工", "材料", "机械", "主材"};
const char* const kCategories[5] = {"*", "1", "2", "3", "5"};

}  // namespace

Frmxs::Frmxs(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmxs"));
  setWindowTitle(QStringLiteral("市场价系数"));
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("选择调整类型:"), this), 0, 0, 1, 5);
  for (int i = 0; i < 5; ++i) {
    Option1[i] = new QRadioButton(QString::fromUtf8(kOptions[i]), this);
    Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    layout->addWidget(Option1[i], 1, i);
  }
  Option1[0]->setChecked(true);
  layout->addWidget(new QLabel(QStringLiteral("请输入市场价系数:"), this), 2, 0, 1, 2);
  Text1 = new QLineEdit(QStringLiteral("1"), this);
  Text1->setObjectName(QStringLiteral("Text1"));
  layout->addWidget(Text1, 2, 2, 1, 3);
  Check1 = new QCheckBox(QStringLiteral("调整市场价格"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setToolTip(QStringLiteral("市场价*调整系数"));
  Check1->setChecked(true);
  layout->addWidget(Check1, 3, 0, 1, 5);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("cmdqd(0)"));
  ok->setToolTip(QStringLiteral("确定"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("cmdqd(1)"));
  cancel->setToolTip(QStringLiteral("取消"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, 4, 0, 1, 5);
  connect(ok, &QPushButton::clicked, this, &Frmxs::accept);
  connect(cancel, &QPushButton::clicked, this, &Frmxs::reject);
  setFixedSize(sizeHint());
}

int Frmxs::mode() const { return Check1->isChecked() ? 1 : 0; }

// accept() checks this same trimmed text, so the caller gets exactly what was checked.
QString Frmxs::factor() const { return Text1->text().trimmed(); }

QString Frmxs::category() const {
  for (int i = 0; i < 5; ++i) {
    if (Option1[i]->isChecked()) return QString::fromLatin1(kCategories[i]);
  }
  return QStringLiteral("*");
}

// An empty refusal means the factor is acceptable. Otherwise the base accept() is not reached, and
// the dialog stays open with the typed text.
void Frmxs::accept() {
  const QString refusal = factorRefusal(factor());
  if (!refusal.isEmpty()) {
    QMessageBox::information(this, QGuiApplication::applicationDisplayName(), refusal);
    return;
  }
  QDialog::accept();
}

}  // namespace ostrel::calc
