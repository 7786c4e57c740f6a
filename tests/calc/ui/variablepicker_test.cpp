/*
 * Tests the picker that lists a project's xtbl variables in a table. A choice, by double-click or
 * OK, emits chosen with the variable's name and hides the picker; values and captions edited in
 * the cells go back to the table. The list stays bound to one project file until the picker closes
 * or another file is loaded. The window is made active before each test because editing goes
 * through the focused widget.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "calc/ratesfixture.h"
#include "calc/ui/variablepicker.h"

using ostrel::calc::Frmgcbl;
using ostrel::test::RatesFixture;

class FrmgcblTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    f_ = std::make_unique<RatesFixture>();
    // Drops the variables the fixture brings along, so that row numbers and counts below depend on
    // these three rows alone.
    f_->project.execute(QStringLiteral("DELETE FROM xtbl"));
    const QString columns = QStringLiteral("xtbl (syid, bl, mc, je)");
    RatesFixture::insert(f_->project, columns, {QStringLiteral("0101"), QStringLiteral("zdj"), QStringLiteral("定额直接费"), 1500});
    RatesFixture::insert(f_->project, columns, {QStringLiteral("0201"), QStringLiteral("djsg"), QStringLiteral("冬季施工"), 12.25});
    RatesFixture::insert(f_->project, columns, {QStringLiteral("0501"), QStringLiteral("yh"), QStringLiteral("用户值"), QVariant()});
    picker_ = std::make_unique<Frmgcbl>();
    picker_->loadbl(f_->doc);
    picker_->show();
    QVERIFY(QTest::qWaitForWindowExposed(picker_.get()));
    // Without an active window QApplication::focusWidget() is null, and the editing helpers would
    // have nowhere to send their keys.
    picker_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(picker_.get()));
    list_ = picker_->findChild<QTableWidget*>(QStringLiteral("VSbl"));
    QVERIFY(list_);
  }
  void cleanup() {
    // The picker goes first, while the project it is bound to still exists.
    picker_.reset();
    f_.reset();
  }

  void listsTheProjectsVariablesWithValues() {
    QCOMPARE(picker_->windowTitle(), QStringLiteral("系统宏变量"));
    QCOMPARE(picker_->findChild<QLabel*>()->text(), QStringLiteral("系统宏变量让你运用更灵活"));
    QCOMPARE(list_->rowCount(), 3);
    QCOMPARE(list_->item(1, 1)->text(), QStringLiteral("djsg"));
    QCOMPARE(list_->item(1, 2)->text(), QStringLiteral("冬季施工"));
    QCOMPARE(list_->item(1, 3)->text(), QStringLiteral("12.25"));
    // A NULL je shows as an empty cell, not as 0.
    QCOMPARE(list_->item(2, 3)->text(), QString());
  }

  void aDoubleClickChoosesTheVariable() {
    QSignalSpy chosen(picker_.get(), &Frmgcbl::chosen);
    // The click lands on the caption in column 2, yet the choice must carry the name from column
    // 1.
    const QPoint at = list_->visualRect(list_->model()->index(1, 2)).center();
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list_->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("djsg"));
    QCOMPARE(picker_->chosenName(), QStringLiteral("djsg"));
    QCOMPARE(picker_->result(), int(QDialog::Accepted));
    QVERIFY(picker_->isHidden());
  }

  void okChoosesTheCurrentRowAndCancelNothing() {
    QSignalSpy chosen(picker_.get(), &Frmgcbl::chosen);
    list_->setCurrentCell(0, 0);
    // A row is current at this point, so the zero count below shows that Cancel ignores it.
    QTest::mouseClick(picker_->findChild<QPushButton*>(QStringLiteral("cmdqd(1)")), Qt::LeftButton);
    QCOMPARE(picker_->result(), int(QDialog::Rejected));
    QCOMPARE(chosen.count(), 0);
    // Row 0 is still current after the picker was hidden and shown again, so OK picks zdj without
    // a new selection.
    picker_->show();
    QTest::mouseClick(picker_->findChild<QPushButton*>(QStringLiteral("cmdqd(0)")), Qt::LeftButton);
    // The spy counts from the start of the test: one signal in all means Cancel sent none.
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(picker_->chosenName(), QStringLiteral("zdj"));
  }

  void typedValuesAreStored() {
    edit(2, 3, "88.5");
    QTRY_COMPARE(f_->project.scalar(QStringLiteral("SELECT je FROM xtbl WHERE bl = 'yh'")).toDouble(), 88.5);
    QVERIFY(picker_->isVisible());  // Enter only ends the editing
    edit(2, 3, "8x");  // not a number: the stored value comes back
    QTRY_COMPARE(list_->item(2, 3)->text(), QStringLiteral("88.5"));
    QCOMPARE(f_->project.scalar(QStringLiteral("SELECT je FROM xtbl WHERE bl = 'yh'")).toDouble(), 88.5);
    // A caption in Chinese, typed character by character.
    list_->setCurrentCell(2, 2);
    list_->setFocus();
    const QString caption = QStringLiteral("用户变量");
    // The first character opens the editor with it; the rest go to the editor.
    for (const QChar ch : caption) {
      // The focus widget is asked for anew on each pass, since the first character moves the focus
      // from the table to the editor. The characters have no key code of their own, so the text
      // travels in the event.
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(f_->project.scalar(QStringLiteral("SELECT mc FROM xtbl WHERE bl = 'yh'")).toString(), caption);
  }

  void theListStaysBoundUntilThePickerCloses() {
    RatesFixture::insert(f_->project, QStringLiteral("xtbl (syid, bl)"), {QStringLiteral("0502"), QStringLiteral("new")});
    picker_->loadbl(f_->doc);
    // The row inserted above is in the table already, but loading the same file again does not
    // list it.
    QCOMPARE(list_->rowCount(), 3);  // bound to this file already: the rows stay
    picker_->close();
    QCOMPARE(list_->rowCount(), 0);
    picker_->loadbl(f_->doc);
    // Closing released the file, so this load reads it afresh: three rows and the new one.
    QCOMPARE(list_->rowCount(), 4);
    // Another document's file.
    RatesFixture other;
    other.project.execute(QStringLiteral("DELETE FROM xtbl"));
    RatesFixture::insert(other.project, QStringLiteral("xtbl (syid, bl)"), {QStringLiteral("0101"), QStringLiteral("only")});
    picker_->loadbl(other.doc);
    // A different file replaces the list at once, without the picker being closed in between.
    QCOMPARE(list_->rowCount(), 1);
    QCOMPARE(list_->item(0, 1)->text(), QStringLiteral("only"));
  }

 private:
  void edit(int row, int column, const char* text) {
    list_->setCurrentCell(row, column);
    list_->setFocus();
    // F2 opens the cell's editor, which then takes the focus.
    QTest::keyClick(list_, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    // If no editor opened, the keys would go to the table and the test would fail for an unclear
    // reason.
    QVERIFY(editor && editor != list_);
    QVERIFY(!QTest::currentTestFailed());
    // Selects the old value so that the typed text replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
  }

  std::unique_ptr<RatesFixture> f_;
  std::unique_ptr<Frmgcbl> picker_;
  // Belongs to picker_, so it is valid only from init to cleanup.
  QTableWidget* list_ = nullptr;
};

QTEST_MAIN(FrmgcblTest)
#include "variablepicker_test.moc"
