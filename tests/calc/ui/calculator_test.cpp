/*
 * Types expressions into the calculator and checks its three text boxes: the expression line, the
 * result and the tape of past entries. Each test gets a new calculator under a new main window,
 * and most go through type(), which replaces the expression and presses Return. Selecting on the
 * tape is tested with real mouse positions, so the window has to be exposed before a test starts.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

#include "calc/ui/calculator.h"

using ostrel::calc::Frmjsq;

class FrmjsqTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    owner_ = new QMainWindow;
    owner_->show();
    jsq_ = new Frmjsq(owner_);
    jsq_->show();
    QVERIFY(QTest::qWaitForWindowExposed(jsq_));
    expression_ = jsq_->findChild<QLineEdit*>("Text1(1)");
    result_ = jsq_->findChild<QLineEdit*>("Text1(2)");
    tape_ = jsq_->findChild<QPlainTextEdit*>("Text1(0)");
    // A failure here makes Qt Test skip the test function, so no test uses a null box.
    QVERIFY(expression_ && result_ && tape_);
  }
  // Only the owner is deleted; the calculator was handed to it in init and goes with it.
  void cleanup() { delete owner_; }

  void captions() {
    QCOMPARE(jsq_->windowTitle(), QStringLiteral("表达式计算器"));
    QStringList labels;
    for (const QLabel* label : jsq_->findChildren<QLabel*>()) labels << label->text();
    QVERIFY(labels.contains(QStringLiteral("简简单单,只在结果,但需注意过程......")));
    QVERIFY(labels.contains(QStringLiteral("过程:")));
    QCOMPARE(expression_->font().family(), QStringLiteral("宋体"));
    QCOMPARE(expression_->font().pointSize(), 9);
  }

  void enterEvaluatesAndKeepsTheTape() {
    // Equal operators work from the left: 12/3 is 4, times 2 is 8. Grouping from the right would
    // give 2.
    type("12/3*2");
    QCOMPARE(result_->text(), QStringLiteral("8"));
    QCOMPARE(tape_->toPlainText(), QStringLiteral("\t12/3*2"));

    // The same expression again does not repeat on the tape.
    QTest::keyClick(expression_, Qt::Key_Enter);
    QCOMPARE(tape_->toPlainText(), QStringLiteral("\t12/3*2"));

    type("(1+2)*(3+4)");
    QCOMPARE(result_->text(), QStringLiteral("21"));
    QCOMPARE(tape_->toPlainText(), QStringLiteral("\t12/3*2\t(1+2)*(3+4)"));

    type("10/3");
    QCOMPARE(result_->text(), QStringLiteral("3.3333"));
    // An expression that is not valid leaves the result empty and says so in the box.
    for (const char* wrong : {"2+a", "2^3"}) {
      type(wrong);
      QCOMPARE(result_->text(), QString());
      QCOMPARE(result_->placeholderText(), QStringLiteral("公式有错误"));
    }
    type("2*2*2");
    QCOMPARE(result_->placeholderText(), QString());
    type("2+a");
    // The second 2+a adds nothing although two other entries came after the first, so a repeat is
    // looked for on the whole tape, not just at its end. Invalid expressions are kept too.
    QCOMPARE(tape_->toPlainText(), QStringLiteral("\t12/3*2\t(1+2)*(3+4)\t10/3\t2+a\t2^3\t2*2*2"));
  }

  void selectingOnTheTapeEvaluatesTheSelection() {
    type("(1+2)*(3+4)");
    // Moves the result to 5, so that the 21 below can only come from the selection.
    type("7-2");
    QCOMPARE(result_->text(), QStringLiteral("5"));
    // Drag the mouse over "(1+2)*(3+4)" on the tape.
    const QString text = tape_->toPlainText();
    // The tape begins with a tab, so from is 1 and, with 11 characters, to is 12.
    const int from = text.indexOf('(');
    const int to = from + QStringLiteral("(1+2)*(3+4)").size();
    QWidget* viewport = tape_->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(from));
    // The move reports the left button as held, without which the text box would not extend the
    // selection.
    QMouseEvent move(QEvent::MouseMove, pointAt(to), viewport->mapToGlobal(pointAt(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(to));
    QCOMPARE(tape_->textCursor().selectedText(), QStringLiteral("(1+2)*(3+4)"));
    QCOMPARE(result_->text(), QStringLiteral("21"));

    // A click without a selection leaves the result.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(1));
    QCOMPARE(result_->text(), QStringLiteral("21"));
  }

  void closingOnlyHides() {
    type("2*3");
    // Turns null if closing destroys the window.
    QPointer<Frmjsq> guard(jsq_);
    QVERIFY(jsq_->close() == false);  // the close is refused ...
    QVERIFY(guard);
    QVERIFY(jsq_->isHidden());  // ... and the window hidden
    jsq_->show();
    QCOMPARE(tape_->toPlainText(), QStringLiteral("\t2*3"));
    QCOMPARE(result_->text(), QStringLiteral("6"));
  }

 private:
  void type(const QString& text) {
    expression_->clear();
    QTest::keyClicks(expression_, text);
    QTest::keyClick(expression_, Qt::Key_Return);
  }
  // cursorRect answers in viewport coordinates, which is why the mouse events above are sent to
  // the viewport.
  QPoint pointAt(int position) {
    QTextCursor cursor(tape_->document());
    cursor.setPosition(position);
    return tape_->cursorRect(cursor).center();
  }

  QMainWindow* owner_ = nullptr;
  // This and the boxes below belong to the window tree under owner_ and dangle after cleanup until
  // init sets them again.
  Frmjsq* jsq_ = nullptr;
  QLineEdit* expression_ = nullptr;
  QLineEdit* result_ = nullptr;
  QPlainTextEdit* tape_ = nullptr;
};

QTEST_MAIN(FrmjsqTest)
#include "calculator_test.moc"
