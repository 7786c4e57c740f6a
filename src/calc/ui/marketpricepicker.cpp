/*
 * Lets the user take one price for a single choice from a frameless list. pick() fills the list,
 * blocks in exec() and returns taken_, which take() sets on a double click or Enter. List and
 * result are reset on every call, so one dialog can serve several choices in turn.
 */
#include "calc/ui/marketpricepicker.h"

#include "store/numbers/values.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ostrel::calc {

Frmscdj::Frmscdj(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("Frmscdj"));
  setWindowTitle(QStringLiteral("选择市场价格"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  Frame2 = new QGroupBox(QStringLiteral("选择市场价格"), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Frame2->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; } QGroupBox::title { color: red; }"));
  auto* inner = new QVBoxLayout(Frame2);
  List2 = new QListWidget(Frame2);
  List2->setObjectName(QStringLiteral("List2"));
  QFont fixed = List2->font();
  fixed.setStyleHint(QFont::Monospace);
  fixed.setFamily(QStringLiteral("monospace"));
  List2->setFont(fixed);
  inner->addWidget(List2);
  layout->addWidget(Frame2);
  connect(List2, &QListWidget::itemDoubleClicked, this, &Frmscdj::take);
  resize(320, 200);
}

std::optional<int> Frmscdj::pick(const PriceChoice& choice) {
  Frame2->setTitle(choice.name);
  List2->clear();
  int inUse = -1, own = -1;
  for (size_t i = 0; i < choice.alternatives.size(); ++i) {
    const PriceAlternative& a = choice.alternatives[i];
    List2->addItem(alternativeText(a));
    // Here -1 means no match, because row 0 is already a real alternative.
    if (inUse < 0 && std::abs(a.scdj - choice.current) < 1e-9) inUse = int(i);
    if (own < 0 && choice.filePrice && std::abs(a.scdj - *choice.filePrice) < 1e-9) own = int(i);
  }
  // If neither price matches, max turns -1 into row 0, so pressing Enter at once takes the first
  // alternative.
  List2->setCurrentRow(inUse >= 0 ? inUse : std::max(own, 0));
  List2->setFocus();
  // Without this reset, Esc would return the row taken in an earlier call.
  taken_.reset();
  exec();
  return taken_;
}

// The price is the line's text before its first blank; a line whose price is no number only
// closes the picker.
void Frmscdj::take(QListWidgetItem* line) {
  if (line) {
    const QString text = line->text();
    const int blank = text.indexOf(QLatin1Char(' '));
    // The row serves as the index into the alternatives because pick() adds one line for each, in
    // order.
    if (isNumeric(blank < 0 ? text : text.left(blank))) taken_ = List2->row(line);
  }
  accept();
}

void Frmscdj::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // In an empty list the current item is null; take() then just closes the dialog and pick()
    // returns none.
    take(List2->currentItem());
    return;
  }
  QDialog::keyPressEvent(event);  // Esc rejects: the material keeps its price
}

}  // namespace ostrel::calc
