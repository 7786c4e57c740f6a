#include "calc/ui/calculator.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <functional>

#include "calc/expression/evalgs.h"

namespace ostrel::calc {

namespace {

// The tape reports the release of the mouse, after the text box has settled its selection.
class Tape : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  std::function<void()> released;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QPlainTextEdit::mouseReleaseEvent(event);
    if (released) released();
  }
};

QString selectionOf(const QPlainTextEdit* edit) {
  QString text = edit->textCursor().selectedText();
  text.replace(QChar::ParagraphSeparator, u'\n');
  return text;
}

}  // namespace

Frmjsq::Frmjsq(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(QStringLiteral("Frmjsq"));
  setWindowTitle(QStringLiteral("表达式计算器"));

  heading_ = new QLabel(QStringLiteral("简简单单,只在结果,但需注意过程......"), this);
  processLabel_ = new QLabel(QStringLiteral("过程:"), this);
  expression_ = new QLineEdit(this);
  expression_->setObjectName(QStringLiteral("Text1(1)"));
  processLabel_->setBuddy(expression_);
  result_ = new QLineEdit(this);
  result_->setObjectName(QStringLiteral("Text1(2)"));
  result_->setReadOnly(true);
  auto* tape = new Tape(this);
  tape->setObjectName(QStringLiteral("Text1(0)"));
  tape->released = [this] { calculateSelection(); };
  tape_ = tape;

  const QFont font(QStringLiteral("宋体"), 9);
  for (QWidget* w : {static_cast<QWidget*>(heading_), static_cast<QWidget*>(processLabel_),
                     static_cast<QWidget*>(expression_), static_cast<QWidget*>(result_),
                     static_cast<QWidget*>(tape_)}) {
    w->setFont(font);
  }

  auto* process = new QHBoxLayout;
  process->addWidget(processLabel_);
  process->addWidget(expression_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading_);
  layout->addLayout(process);
  layout->addWidget(result_);
  layout->addWidget(tape_, 1);
  resize(360, 280);

  connect(expression_, &QLineEdit::returnPressed, this, &Frmjsq::calculate);
}

// Enter in the expression box: show the result and put the expression on the tape once.
void Frmjsq::calculate() {
  const QString text = expression_->text();
  showResult(text);
  if (tape_->toPlainText().contains(text)) return;
  QTextCursor cursor = tape_->textCursor();
  cursor.insertText(selectionOf(tape_) + u'\t' + text);
  tape_->setTextCursor(cursor);
}

void Frmjsq::calculateSelection() {
  const QString text = selectionOf(tape_);
  if (!text.isEmpty()) showResult(text);
}

// An expression that is not valid leaves the result empty; the empty box says why.
void Frmjsq::showResult(const QString& expression) {
  const QString result = evalgs(expression);
  result_->setText(result);
  result_->setPlaceholderText(result.isEmpty() ? QStringLiteral("公式有错误") : QString());
}

// Closing only hides the calculator (its tape stays) and gives the focus back to the owner, whose
// active document window takes it when there is one.
void Frmjsq::closeEvent(QCloseEvent* event) {
  event->ignore();
  hide();
  if (QWidget* owner = parentWidget()) owner->activateWindow();
}

}  // namespace ostrel::calc
