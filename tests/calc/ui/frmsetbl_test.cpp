/*
 * Drives the formula dialog of one tjb row through its real widgets. Clicks and key presses go in,
 * and the tests read back the formula box, the dialog's result, the stored js and the ids handed
 * to the recalculation callback. Widgets are found by object name, so List1, Text1 and the cmdex
 * buttons must keep those names. The fixture is rebuilt for each test, so a formula stored by one
 * test is not seen by the next.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "calc/ratesfixture.h"
#include "calc/ui/frmsetbl.h"
#include "support/modal.h"

using ostrel::calc::Frmsetbl;
using ostrel::test::RatesFixture;

class FrmsetblTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    f_ = std::make_unique<RatesFixture>();
    const QString rows = QStringLiteral("tjb (id, sy, syid, bl, mc, js)");
    RatesFixture::insert(f_->project, rows, {1, 2, 1, QStringLiteral("A"), QStringLiteral("第一部分"), QVariant()});
    RatesFixture::insert(f_->project, rows, {2, 2, 2, QStringLiteral("B"), QStringLiteral("第二部分"), QVariant()});
    RatesFixture::insert(f_->project, rows, {3, 2, 3, QString(), QStringLiteral("建设单位管理费"), QStringLiteral("A*0.95")});
    // Belongs to unit 3, so it must not show up in a dialog opened for unit 2.
    RatesFixture::insert(f_->project, rows, {4, 3, 1, QStringLiteral("C"), QStringLiteral("别的单位"), QVariant()});
    // QtTest runs all slots on one object, so ids recorded by an earlier test would otherwise
    // still be here.
    recalculated_.clear();
  }
  void cleanup() { f_.reset(); }

  void showsTheFormulaAndTheUnitsNamedRows() {
    Frmsetbl dialog(f_->doc, 2, 3, {});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("设置基数计算式"));
    QCOMPARE(formula(dialog)->text(), QStringLiteral("A*0.95"));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
    // Of the four rows only 1 and 2 qualify: row 3 has an empty bl and row 4 is another unit's.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("A:第一部分"));
    QCOMPARE(list->currentRow(), 0);  // the formula's variable
  }

  void aDoubleClickedVariableReplacesTheVariablePartAndOkStores() {
    Frmsetbl dialog(f_->doc, 2, 3, [this](qint64 id) { recalculated_ << id; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // List row 1 is B. Only the part before the * is exchanged, so A*0.95 becomes B*0.95 and the
    // factor survives.
    doubleClick(dialog, 1);
    QCOMPARE(formula(dialog)->text(), QStringLiteral("B*0.95"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdex(1)")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f_->project.scalar(QStringLiteral("SELECT js FROM tjb WHERE id = 3")).toString(), QStringLiteral("B*0.95"));
    QCOMPARE(recalculated_, QList<qint64>{3});
  }

  void aTypedFormulaWithoutFactorIsReplacedWhole() {
    Frmsetbl dialog(f_->doc, 2, 3, [this](qint64 id) { recalculated_ << id; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* text = formula(dialog);
    text->selectAll();
    // There is no * here, so no factor is kept: the result is B, not B+100.
    QTest::keyClicks(text, "A+100");
    doubleClick(dialog, 1);
    QCOMPARE(text->text(), QStringLiteral("B"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdex(2)")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(f_->project.scalar(QStringLiteral("SELECT js FROM tjb WHERE id = 3")).toString(), QStringLiteral("A*0.95"));
    QVERIFY(recalculated_.isEmpty());
  }

  // A recalculation that fails after the formula was stored is reported, not thrown out of the
  // button's handler; the formula stays stored.
  void aFailedRecalculationIsReported() {
    Frmsetbl dialog(f_->doc, 2, 3, [](qint64) { throw ostrel::store::StoreError(QStringLiteral("磁盘已满")); });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    doubleClick(dialog, 1);
    QString message;
    // Set up before the click, because a modal message box holds the click until it is answered.
    ostrel::test::answerMessage(&dialog, QMessageBox::Ok, &message);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdex(1)")), Qt::LeftButton);
    QCOMPARE(message, QStringLiteral("磁盘已满"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f_->project.scalar(QStringLiteral("SELECT js FROM tjb WHERE id = 3")).toString(), QStringLiteral("B*0.95"));
  }

 private:
  static QLineEdit* formula(Frmsetbl& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("Text1")); }
  // Needs a shown dialog, since the click point comes from the item's laid-out rectangle. Events
  // go to the viewport, where item views receive the mouse. The plain click comes first so the row
  // is already the pressed one when the double-click arrives.
  static void doubleClick(Frmsetbl& dialog, int row) {
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }

  std::unique_ptr<RatesFixture> f_;
  QList<qint64> recalculated_;
};

QTEST_MAIN(FrmsetblTest)
#include "frmsetbl_test.moc"
