/*
 * Tests the dialog that offers the rates packed into one string, where | separates the options and
 * each option is a number followed by its caption. Choosing an option, by OK or by double-click,
 * closes the dialog and yields the leading number as text. Cancel yields an empty rate.
 */
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "calc/ui/ratechoicedialog.h"

using ostrel::calc::Frmfl;

class FrmflTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheOptionsOfTheRow() {
    Frmfl dialog(QStringLiteral("35一类|30二类|25三类|"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("选择费率"));
    QVERIFY(dialog.findChild<QLabel*>()->text() == QStringLiteral("选择费率:"));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
    // The | at the end of the string closes the third option and must not add an empty fourth.
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->item(2)->text(), QStringLiteral("25三类"));
  }

  void okTakesTheRateOfTheChosenOption() {
    Frmfl dialog(QStringLiteral("35一类|30二类|25三类"));
    dialog.setWindowTitle(QStringLiteral("[安全文明施工费]费率设置"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
    clickItem(list, 1);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Cmdqd(0)")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.isHidden());
    // The number ends where the caption starts: 30二类 gives 30.
    QCOMPARE(dialog.rate(), QStringLiteral("30"));
  }

  void aDoubleClickChoosesToo() {
    // The decimal point counts as part of the number, and everything after it, brackets included,
    // is dropped: 7.5二类[山区] gives 7.5.
    Frmfl dialog(QStringLiteral("35一类|7.5二类[山区]"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.rate(), QStringLiteral("7.5"));
  }

  void anOptionWithoutANumberKeepsTheDialogOpen() {
    Frmfl dialog(QStringLiteral("一类|30二类"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // 一类 has no leading number, so there is no rate to return. OK must then leave the dialog open,
    // and Cancel remains the way out.
    clickItem(dialog.findChild<QListWidget*>(QStringLiteral("List1")), 0);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Cmdqd(0)")), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.rate(), QString());
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Cmdqd(1)")), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.rate(), QString());
  }

 private:
  // The check of the current row makes a click that missed its item fail here instead of showing
  // up later as a wrong rate. A failed QCOMPARE only returns from this helper; the calling test
  // runs on.
  static void clickItem(QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
    QCOMPARE(list->currentRow(), row);
  }
};

QTEST_MAIN(FrmflTest)
#include "ratechoicedialog_test.moc"
