/*
 * Combines a main quota with up to three auxiliary quotas and writes the result as the content of
 * one estimate row. loadde shows the row's present lines, zhde or the combine button replaces them
 * with a computed Combination, and accept saves it. The grid is filled from a Combination and is
 * not read back; what OK writes is combination_. Its terms tell the two states apart: loadde
 * leaves them empty, so OK straight after loading closes without writing.
 */
#include "content/ui/combinationdialog.h"

#include "calc/operation.h"
#include "store/database.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include "base/ui/dialogbuttons.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ostrel::content {

namespace {

// The column order is fixed by fill, which builds its texts in the same order; columns 5 to 8 are
// the defaults for the four amounts and give way to a combination's own headings.
const QStringList kHeadings{QStringLiteral("序号"),       QStringLiteral("材机编号"),      QStringLiteral("材机名称"),
                            QStringLiteral("单位"),       QStringLiteral("单价"),          QStringLiteral("主定额含量"),
                            QStringLiteral("辅助定额1含量"), QStringLiteral("辅助定额2含量"), QStringLiteral("辅助定额3含量"),
                            QStringLiteral("组合后结果"),  QStringLiteral("类别")};

}  // namespace

Frmdezh::Frmdezh(DocSlot& doc, qint64 rowId, std::function<void(qint64)> applied, QWidget* parent)
    : QDialog(parent), doc_(doc), rowId_(rowId), applied_(std::move(applied)), grid_(new QTableWidget(0, 11)),
      combine_(new QPushButton(QStringLiteral("组合"))) {
  setWindowTitle(QStringLiteral("定额组合"));
  setFont(QFont(QStringLiteral("宋体"), 9));
  auto* terms = new QGridLayout;
  const char* labels[] = {"主定额号", "辅助定额号1", "辅助定额号2", "辅助定额号3"};
  for (int i = 0; i < 7; ++i) boxes_[size_t(i)] = new QLineEdit;
  for (int t = 0; t < 4; ++t) {
    const int column = t * 4;
    terms->addWidget(new QLabel(QString::fromUtf8(labels[t])), 0, column + 1);
    // Box 0 is the main code; auxiliary term t has its code in box 2t-1 and its coefficient in box
    // 2t. For t = 2 that is boxes 3 and 4, at grid columns 9 and 11, with the plus sign at 8 and
    // the multiplication sign at 10.
    terms->addWidget(boxes_[size_t(t == 0 ? 0 : 2 * t - 1)], 1, column + 1);
    if (t == 0) continue;
    terms->addWidget(new QLabel(QStringLiteral("+")), 1, column);
    terms->addWidget(new QLabel(QStringLiteral("系数")), 0, column + 3);
    terms->addWidget(new QLabel(QStringLiteral("×")), 1, column + 2);
    boxes_[size_t(2 * t)]->setFixedWidth(70);
    terms->addWidget(boxes_[size_t(2 * t)], 1, column + 3);
  }
  terms->addWidget(combine_, 1, 16);
  connect(combine_, &QPushButton::clicked, this, &Frmdezh::combinePressed);

  auto* frame = new QGroupBox(QStringLiteral("组合结果"));
  grid_->setHorizontalHeaderLabels(kHeadings);
  grid_->verticalHeader()->setVisible(false);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setColumnWidth(2, 180);
  (new QVBoxLayout(frame))->addWidget(grid_);

  QDialogButtonBox* buttons = okCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(terms);
  layout->addWidget(frame);
  layout->addWidget(buttons);
  resize(900, 460);
}

void Frmdezh::loadde() {
  boxes_[0]->setText(doc_.gcdb.scalar(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {rowId_}).toString());
  // Dropping the earlier combination keeps OK from saving it while the grid shows the row's
  // present lines.
  combination_ = Combination();
  fill(currentContent(doc_, rowId_));
}

void Frmdezh::zhde(const QString& expression) {
  combination_ = combine(doc_, expression, boxes_[0]->text().trimmed());
  fill(combination_);
}

void Frmdezh::combinePressed() {
  // The six auxiliary boxes go in as three pairs of code and coefficient; no value back means an
  // auxiliary code repeats the main one, and the grid and combination_ then stay as they were.
  const std::optional<QString> expression = boxExpression(
      boxes_[0]->text(), {{{boxes_[1]->text(), boxes_[2]->text()}, {boxes_[3]->text(), boxes_[4]->text()}, {boxes_[5]->text(), boxes_[6]->text()}}});
  if (!expression) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("辅助定额号与主定额重复！"));
    return;
  }
  zhde(*expression);
}

void Frmdezh::fill(const Combination& combination) {
  grid_->setRowCount(int(combination.lines.size()));
  for (int c = 5; c <= 8; ++c) {
    const QString heading = combination.headings[size_t(c - 5)];
    // An empty heading falls back to the default, which also clears a heading left by an earlier
    // combination.
    grid_->setHorizontalHeaderItem(c, new QTableWidgetItem(heading.isEmpty() ? kHeadings[c] : heading));
  }
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const CombinedLine& l = combination.lines[size_t(r)];
    QStringList texts{QString::number(r + 1), l.cjid, l.mc, l.dw, formatNumber(l.dedj, QStringLiteral("0.00"))};
    // A zero amount is left blank. The row needs exactly 11 texts: 5 before the amounts, 4
    // amounts, then the total and cjlb.
    for (double amount : l.amounts) texts << (amount == 0 ? QString() : formatNumber(amount, QStringLiteral("0.00")));
    texts << formatNumber(l.total, QStringLiteral("0.00")) << QString::number(l.cjlb);
    for (int c = 0; c < 11; ++c) grid_->setItem(r, c, new QTableWidgetItem(texts[c]));
  }
}

void Frmdezh::accept() {
  const QString main = boxes_[0]->text().trimmed();
  // Without a main code, terms or lines there is nothing to save, and OK just closes the dialog.
  if (!main.isEmpty() && !combination_.terms.empty() && grid_->rowCount() > 0) {
    try {
      calc::Operation op(doc_);
      saveCombination(doc_, rowId_, main, combination_);
      op.commit();
      // Called after the commit, so the callback works on the saved lines; it is still inside the
      // try, so a StoreError from it keeps the dialog open.
      if (applied_) applied_(rowId_);
    } catch (const store::StoreError& e) {
      QMessageBox::warning(this, windowTitle(), QStringLiteral("组合失败：") + store::userMessage(e));
      return;
    }
  }
  QDialog::accept();
}

}  // namespace ostrel::content
