/*
 * Drives the base formula dialog through its own widgets and checks what reaches the project. Each
 * test opens the dialog on row 3 of a fresh project, changes the formula by double-clicking a
 * listed variable or by typing, and presses a button. The outcome is read in two places: the js
 * stored in tjb and the number of figuresChanged signals. Tests that send mouse events wait until
 * the window is exposed first.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "calc/enginestate.h"
#include "calc/figurechange.h"
#include "calc/ratesfixture.h"
#include "calc/ui/baseformuladialog.h"
#include "support/modal.h"

using ostrel::calc::Frmsetbl;
using ostrel::test::RatesFixture;

class FrmsetblTest : public QObject {
  Q_OBJECT

 private slots:
  // Row 3 is the one edited. Rows 1 and 2 share its sy and carry the names A and B; row 4 is named
  // too, but has sy 3, so it shows whether the list keeps to one unit.
  void init() {
    f_ = std::make_unique<RatesFixture>();
    const QString rows = QStringLiteral("tjb (id, sy, syid, bl, mc, js)");
    RatesFixture::insert(f_->project, rows, {1, 2, 1, QStringLiteral("A"), QStringLiteral("第一部分"), QVariant()});
    RatesFixture::insert(f_->project, rows, {2, 2, 2, QStringLiteral("B"), QStringLiteral("第二部分"), QVariant()});
    RatesFixture::insert(f_->project, rows, {3, 2, 3, QString(), QStringLiteral("建设单位管理费"), QStringLiteral("A*0.95")});
    RatesFixture::insert(f_->project, rows, {4, 3, 1, QStringLiteral("C"), QStringLiteral("别的单位"), QVariant()});
    announced_ = 0;
    told_ = QObject::connect(&ostrel::calc::figureSignals(), &ostrel::calc::FigureSignals::figuresChanged, [this] { ++announced_; });
  }
  void cleanup() {
    // The test object lives on between tests, so a connection left in place would count one signal
    // several times in the next test.
    QObject::disconnect(told_);
    f_.reset();
  }

  void showsTheFormulaAndTheUnitsNamedRows() {
    Frmsetbl dialog(f_->doc, 2, 3);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("设置基数计算式"));
    QCOMPARE(formula(dialog)->text(), QStringLiteral("A*0.95"));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
    // Row 3 has an empty bl and row 4 another sy, which leaves A and B.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("A:第一部分"));
    QCOMPARE(list->currentRow(), 0);  // the formula's variable
  }

  // OK stores the formula as a command: the row is computed with it and the views are told.
  void aDoubleClickedVariableReplacesTheVariablePartAndOkStores() {
    Frmsetbl dialog(f_->doc, 2, 3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    doubleClick(dialog, 1);
    QCOMPARE(formula(dialog)->text(), QStringLiteral("B*0.95"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdex(1)")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f_->project.scalar(QStringLiteral("SELECT js FROM tjb WHERE id = 3")).toString(), QStringLiteral("B*0.95"));
    QVERIFY(ostrel::calc::engine(f_->doc).staleRows.empty());
    QCOMPARE(announced_, 1);
  }

  // In A*0.95 a double click swaps only the A; A+100 has no factor to keep, so B takes the place
  // of the whole text.
  void aTypedFormulaWithoutFactorIsReplacedWhole() {
    Frmsetbl dialog(f_->doc, 2, 3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* text = formula(dialog);
    text->selectAll();
    QTest::keyClicks(text, "A+100");
    doubleClick(dialog, 1);
    QCOMPARE(text->text(), QStringLiteral("B"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdex(2)")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(f_->project.scalar(QStringLiteral("SELECT js FROM tjb WHERE id = 3")).toString(), QStringLiteral("A*0.95"));
    QCOMPARE(announced_, 0);
  }

  // A store that fails is reported, not thrown out of the button's handler; the command keeps
  // nothing and the dialog stays open.
  void aFailureIsReportedAndKeepsNothing() {
    Frmsetbl dialog(f_->doc, 2, 3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    doubleClick(dialog, 1);
    // Set up only now, so the dialog opens normally and the first update of js, made by OK, is
    // aborted by SQLite.
    f_->project.execute(QStringLiteral("CREATE TRIGGER refused BEFORE UPDATE OF js ON tjb BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QString message;
    // Must be arranged before the click, because a modal message box would hold up the click until
    // it is answered.
    ostrel::test::answerMessage(&dialog, QMessageBox::Ok, &message);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdex(1)")), Qt::LeftButton);
    QVERIFY(!message.isEmpty());
    QVERIFY(dialog.isVisible());
    QCOMPARE(f_->project.scalar(QStringLiteral("SELECT js FROM tjb WHERE id = 3")).toString(), QStringLiteral("A*0.95"));
    QCOMPARE(announced_, 0);
  }

 private:
  static QLineEdit* formula(Frmsetbl& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("Text1")); }
  // The item rectangle is in viewport coordinates, so the events go to the viewport and not to the
  // list itself. Rows count from 0: row 1 is B.
  static void doubleClick(Frmsetbl& dialog, int row) {
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }

  std::unique_ptr<RatesFixture> f_;
  // Signals since init: 1 after a successful store, 0 after a cancelled or failed one.
  int announced_ = 0;
  QMetaObject::Connection told_;
};

QTEST_MAIN(FrmsetblTest)
#include "baseformuladialog_test.moc"
