/*
 * Builds a dialog of eight input boxes, four distances and their weights, plus a read-only result,
 * and turns them into one mileage figure. The boxes themselves hold the state: texts() collects
 * them, recompute() passes them to combinedMileage and writes the answer into the result box, and
 * store() hands the same texts to applyMileage. OK closes the dialog only after the write has been
 * committed.
 */
#include "calc/ui/mileagedialog.h"

#include "calc/operation.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ostrel::calc {

Frmlc::Frmlc(DocSlot& doc, int unit, qint64 parameterId, std::optional<int> standard, QWidget* parent)
    : QDialog(parent), doc_(doc), unit_(unit), parameterId_(parameterId), standard_(standard) {
  setObjectName(QStringLiteral("Frmlc"));
  setWindowTitle(QStringLiteral("综合里程计算"));

  const QStringList distances = {QStringLiteral("粮食运距(km):"), QStringLiteral("燃料运距(km):"), QStringLiteral("蔬菜运距(km):"),
                                 QStringLiteral("水运距(km)")};
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("权重"), this), 0, 2);
  // boxes_ holds the distances at 0 to 3 and the weights at 4 to 7, so the distance in box 1 has
  // its weight in box 5; the result has its own place after them.
  for (int i = 0; i < int(boxes_.size()); ++i) {
    boxes_[size_t(i)] = new QLineEdit(this);
    boxes_[size_t(i)]->setObjectName(QStringLiteral("Text1(%1)").arg(i));
  }
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(distances[i], this);
    label->setBuddy(boxes_[size_t(i)]);
    grid->addWidget(label, i + 1, 0);
    grid->addWidget(boxes_[size_t(i)], i + 1, 1);
    grid->addWidget(boxes_[size_t(i + 4)], i + 1, 2);
  }
  auto* resultLabel = new QLabel(QStringLiteral("综合里程(km)"), this);
  QLineEdit* result = boxes_[kMileageResult];
  result->setReadOnly(true);
  resultLabel->setBuddy(result);
  grid->addWidget(resultLabel, 5, 0);
  grid->addWidget(result, 5, 1);

  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  ok->setObjectName(QStringLiteral("cmdqd(0)"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setObjectName(QStringLiteral("cmdqd(1)"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // The defaults stay in the boxes when loading throws, so the dialog remains usable after the
  // warning.
  MileageTexts loaded = defaultMileage();
  try {
    loaded = loadMileage(doc.gcdb);
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), store::userMessage(e));
  }
  for (size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setText(loaded[i]);
  recompute();

  // Connected only after the boxes are filled, so loading costs one recompute() and not one per
  // box. The result box is left out because recompute() itself writes to it.
  for (int i = 0; i < kMileageResult; ++i) {
    connect(boxes_[size_t(i)], &QLineEdit::textChanged, this, &Frmlc::recompute);
    connect(boxes_[size_t(i)], &QLineEdit::editingFinished, this, &Frmlc::recompute);
  }
  connect(ok, &QPushButton::clicked, this, &Frmlc::store);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString Frmlc::mileage() const { return boxes_[kMileageResult]->text(); }

MileageTexts Frmlc::texts() const {
  MileageTexts texts;
  for (size_t i = 0; i < boxes_.size(); ++i) texts[i] = boxes_[i]->text();
  return texts;
}

void Frmlc::recompute() { boxes_[kMileageResult]->setText(numberText(combinedMileage(texts()))); }

// A StoreError from the write or the commit is shown and leaves the dialog open with its entries,
// so OK can be pressed again.
void Frmlc::store() {
  try {
    Operation op(doc_);
    applyMileage(doc_, unit_, parameterId_, texts(), standard_);
    op.commit();
  } catch (const store::StoreError& e) {
    QMessageBox::warning(this, windowTitle(), store::userMessage(e));
    return;
  }
  accept();
}

}  // namespace ostrel::calc
