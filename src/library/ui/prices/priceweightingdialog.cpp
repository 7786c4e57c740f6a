/*
 * Turns a formula over the listed price files into a new price file and passes its path on. The
 * list order is the numbering of the formula: files_ is read once in the constructor, and both the
 * click handler and compute count from it. compute parses, asks before replacing, writes, and then
 * either applies the result or offers to open it.
 */
#include "library/ui/prices/priceweightingdialog.h"

#include "base/programfolder.h"
#include "library/prices/priceweighting.h"
#include "store/database.h"
#include "store/fileerrors.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::library {

Frmjjg::Frmjjg(const QString& caption, QWidget* parent) : QDialog(parent), folder_(ProgramFolder::path(QStringLiteral("价格文件"))) {
  setObjectName(QStringLiteral("Frmjjg"));
  setWindowTitle(caption);
  QFont font(QStringLiteral("宋体"), 9);
  auto* layout = new QVBoxLayout(this);
  auto* listLabel = new QLabel(QStringLiteral("选择相关价格文件"), this);
  listLabel->setFont(font);
  layout->addWidget(listLabel);
  List1 = new QListWidget(this);
  List1->setObjectName(QStringLiteral("List1"));
  List1->setFont(font);
  files_ = weightingFiles(folder_);
  List1->addItems(files_);
  layout->addWidget(List1, 1);
  auto* hint = new QLabel(QStringLiteral("公式示例：jgk1*1.2+jgk2"), this);
  hint->setFont(font);
  layout->addWidget(hint);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setFont(font);
  layout->addWidget(Text1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("cmdex(1)"));
  ok->setToolTip(QStringLiteral("确定"));
  cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("cmdex(2)"));
  cancel->setToolTip(QStringLiteral("取消"));
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(420, 360);

  connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // Formula numbers start at 1, so a click on row 0 appends the token for file 1.
    Text1->setText(appendFileToken(Text1->text(), List1->row(item) + 1));
  });
  connect(ok, &QPushButton::clicked, this, &Frmjjg::compute);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The mode hangs on the window title: any caption but this one means weighting, so the title must
// not change while the dialog is in use.
bool Frmjjg::merged() const { return windowTitle() == QStringLiteral("合并价格文件"); }

void Frmjjg::compute() {
  const WeightFormula formula = parseWeightFormula(Text1->text(), int(files_.size()));
  if (!formula.refusal.isEmpty()) {
    QMessageBox::information(this, windowTitle(), formula.refusal);
    return;
  }
  if (formula.terms.empty()) return;
  QStringList paths;
  // Every listed file goes in, used or not, so that item n of the formula stays at index n - 1.
  for (const QString& name : files_) paths << folder_ + QLatin1Char('/') + name + QStringLiteral(".qzjg");
  // The first term names the result: if its item is 2, that is files_.at(1). The check for empty
  // terms above keeps front() valid.
  const QString target = weightingResultPath(folder_, files_.at(formula.terms.front().item - 1), merged());
  if (QFileInfo::exists(target) &&
      QMessageBox::question(this, windowTitle(), QStringLiteral("价格文件[%1]已存在，是否替换?").arg(QFileInfo(target).completeBaseName()),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  try {
    weightPriceFiles(paths, formula, merged(), target);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("生成价格文件失败：") + store::userMessage(e));
    return;
  }
  // Set only after a successful write; a failed run keeps the previous path.
  result_ = target;
  // An unset confirmApply counts as consent. The dialog is closed before the hook runs.
  if (apply && (!confirmApply || confirmApply(target))) {
    accept();
    apply(target);
    return;
  }
  // On No the dialog stays open for another formula, and the file just written remains.
  if (QMessageBox::question(this, windowTitle(), weightingDoneQuestion(merged()), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return;
  accept();
  if (open) open(target);
}

}  // namespace ostrel::library
