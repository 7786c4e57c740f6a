// The quota library window as a cost engineer uses it: 定额库维护 opens the sample library, a find
// lists 1-1-9 with its consumption, notes and conversion information, prices follow the project
// category; after the login a BC- quota is added in 补充定额, its consumption picked from the
// material picker and typed, its costs computed; two quotas are merged into another one.

#include "library/ui/quotalibrarywindow.h"
#include "library/ui/materials/materialpicker.h"
#include "library/ui/librarygrid.h"
#include "library/quotas/quotatables.h"

#include "librarywindowsteps.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::library;
using test::answerMessage;
using test::typeIntoFocus;
using test::whenModal;

class QuotaLibraryWindowTest : public QObject, test::LibraryWindowSteps {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1280, 900)); }
  void cleanupTestCase() { stop(); }

  void browsingFindsNotesAndConversions();
  void supplementaryQuotaBuiltAndComputed();
  void consumptionLinesDeletedDownward();
  void mergeIntoANewNumber();

 private:
  Frmdek* quotas() {
    main->dispatch(QStringLiteral("middek"));
    return main->findChild<Frmdek*>();
  }
  QuotaLibrary sampleLib() const { return QuotaLibrary::open(test::sampleLibrary(*home)); }
};

void QuotaLibraryWindowTest::browsingFindsNotesAndConversions() {
  Frmdek* w = quotas();
  QVERIFY(w && w->hasTree());
  QCOMPARE(w->libraryTag(), QStringLiteral("公路工程预算定额2007"));
  QCOMPARE(w->windowTitle(), QStringLiteral("定额库"));
  QCOMPARE(AppState::instance().dqk, 1);
  QCOMPARE(w->comgclb->count(), 3);
  QVERIFY(!w->butcr->isEnabled());

  // The tree's nodes carry the chapter code: 1-1-9 is chapter 4.
  const auto chapter = w->Tree1->findItems(QStringLiteral("1-1-9.挖掘机挖装土、石方"), Qt::MatchExactly | Qt::MatchRecursive);
  QCOMPARE(chapter.size(), 1);
  QCOMPARE(chapter.first()->data(0, Qt::UserRole).toString(), QStringLiteral("4"));

  w->findjg->setCurrentText(QStringLiteral("1-1-9"));
  w->findAction->trigger();
  QCOMPARE(w->list().dataRowCount(), 6);  // 1-1-9-5 … 1-1-9-12, and 1-1-1-9 holding the text
  QCOMPARE(w->list().text(1, 1), QStringLiteral("1-1-9-5"));
  QCOMPARE(w->list().text(1, 4), QStringLiteral("2481.10"));  // 196.8 + 0 + 2284.3 + 0
  QCOMPARE(w->consumption().dataRowCount(), 3);
  QCOMPARE(w->consumption().text(1, 1), QStringLiteral("1"));
  QCOMPARE(w->consumption().text(1, 7), QStringLiteral("4"));
  QVERIFY(w->Text1[1]->toPlainText().startsWith(QStringLiteral("1)安设挖掘机")));
  QCOMPARE(w->Text1[2]->toPlainText(), QStringLiteral("装车无推土机配合集土时，扣除定额中推土机台班。"));
  QCOMPARE(w->findjg->count(), 1);

  // Category 二类 prices with elglf.
  QuotaLibrary lib = sampleLib();
  lib.db().execute(QStringLiteral("UPDATE DEB SET ylglf = 10, elglf = 20 WHERE deh = '1-1-9-5'"));
  w->comgclb->setCurrentText(QStringLiteral("二类"));
  QCOMPARE(w->list().text(1, 8), QStringLiteral("20"));
  QCOMPARE(w->list().text(1, 4), QStringLiteral("2501.10"));

  // The conversion information of the current quota: one condition with a resource line.
  w->SSTab1->setCurrentIndex(4);
  QCOMPARE(w->List1[0]->count(), 1);
  QCOMPARE(w->List1[0]->item(0)->text(), QStringLiteral("装车无推土机配合时"));
  w->List1[0]->setCurrentRow(0);
  QCOMPARE(w->Texhs[5]->text(), QStringLiteral("装车无推土机配合时"));
  QCOMPARE(w->List1[1]->count(), 1);
  QCOMPARE(w->List1[1]->item(0)->text(), QStringLiteral("1105||0"));
  // A coefficient typed keeps the resource line.
  w->Texhs[2]->setFocus();
  w->Texhs[2]->selectAll();
  QTest::keyClicks(w->Texhs[2], QStringLiteral("1.2"));
  const auto hsnr = lib.db().scalar(QStringLiteral("SELECT hsnr FROM hsxx WHERE id = 3")).toString();
  QCOMPARE(hsnr, QStringLiteral("装车无推土机配合时rgxs=1.20\r\n1105||0"));
  w->SSTab1->setCurrentIndex(0);
}

void QuotaLibraryWindowTest::supplementaryQuotaBuiltAndComputed() {
  Frmdek* w = quotas();
  login(w->butedit, QStringLiteral("1234"));
  QCOMPARE(w->windowTitle(), QStringLiteral("定额库"));
  login(w->butedit, QStringLiteral("wobelut"));
  QCOMPARE(w->windowTitle(), QStringLiteral("定额库-系统管理"));
  QVERIFY(w->butcr->isEnabled());

  clickTree(w->Tree1, QStringLiteral("第十章 补充定额"));
  QCOMPARE(w->windowTitle(), QStringLiteral("定额库-定额管理"));
  QVERIFY(w->butdr->isEnabled());
  QCOMPARE(w->list().text(1, 1), QStringLiteral("BC-001"));

  clickCell(w->grid(0)->view(), 1, 2);
  w->butcr->trigger();
  QCOMPARE(w->currentQuota(), QStringLiteral("BC-002"));
  typeCell(w->grid(0)->view(), w->list().row(), 2, QStringLiteral("挖掘机挖装土方"));
  QCOMPARE(QuotaTable(sampleLib()).find(QStringLiteral("BC-002"))->mc, QStringLiteral("挖掘机挖装土方"));

  // A cost that is no number is refused and nothing is stored.
  QString refusal;
  answerMessage(this, QMessageBox::Ok, &refusal);
  typeCell(w->grid(0)->view(), w->list().row(), 5, QStringLiteral("abc"));
  QTRY_COMPARE(refusal, QStringLiteral("[abc]不是数字,没有保存"));
  QCOMPARE(QuotaTable(sampleLib()).find(QStringLiteral("BC-002"))->dergf, 0.0);

  // Three resources: labour, an excavator shift and the mix 1801 (counted as material).
  const struct {
    const char* code;
    const char* sl;
  } resources[] = {{"1", "4.5"}, {"1135", "2.1"}, {"1801", "1.02"}};
  for (const auto& r : resources) {
    const int empty = rowOf(w->consumption(), QString());
    QVERIFY(empty > 0);
    pickInto(w->grid(1), 1, empty, QString::fromLatin1(r.code));
    const int row = rowOf(w->consumption(), QString::fromLatin1(r.code));
    QVERIFY(row > 0);
    typeCell(w->grid(1)->view(), row, 7, QString::fromLatin1(r.sl));
    clickCell(w->grid(1)->view(), row, 2);
    w->butcr->trigger();  // an empty line for the next resource
  }
  QCOMPARE(sampleLib().db().scalar(QStringLiteral("SELECT count(*) FROM decjb WHERE deh = 'BC-002'")).toInt(), 3);

  // 计算: labour 49.2 × 4.5 = 221.40; machinery 790.68 × 2.1 = 1660.43; the mix at its quota price.
  const double mix = sampleLib().db().scalar(QStringLiteral("SELECT dedj FROM cjb WHERE cjid = '1801'")).toDouble();
  w->butjs->trigger();
  const auto q = QuotaTable(sampleLib()).find(QStringLiteral("BC-002"));
  QCOMPARE(q->dergf, 221.4);
  QCOMPARE(q->dejxf, 1660.43);
  QCOMPARE(q->declf, roundHalfAway(mix * 1.02, 2));
  const int row = rowOf(w->list(), QStringLiteral("BC-002"));
  QCOMPARE(w->list().text(row, 5), QStringLiteral("221.4"));
  QCOMPARE(w->list().text(row, 4), formatNumber(221.4 + 1660.43 + q->declf, QStringLiteral("0.00")));
}

// Consumption lines go from the current line down to the end of the selection; a selection that
// runs upward from the current line deletes nothing.
void QuotaLibraryWindowTest::consumptionLinesDeletedDownward() {
  Frmdek* w = quotas();
  clickCell(w->grid(0)->view(), rowOf(w->list(), QStringLiteral("BC-002")), 2);
  QCOMPARE(w->consumption().dataRowCount(), 3);
  const auto lines = [this] {
    return sampleLib().db().scalar(QStringLiteral("SELECT count(*) FROM decjb WHERE deh = 'BC-002'")).toInt();
  };
  const struct {
    int current, selectionEnd, left;
  } cases[] = {{3, 2, 3}, {2, 3, 1}};
  for (const auto& c : cases) {
    clickCell(w->grid(1)->view(), c.current, 2);
    w->consumption().setSelection(c.selectionEnd, 2);
    answerMessage(this, QMessageBox::Yes);
    w->butsc->trigger();
    QCOMPARE(lines(), c.left);
    QCOMPARE(w->consumption().dataRowCount(), c.left);
  }
}

void QuotaLibraryWindowTest::mergeIntoANewNumber() {
  Frmdek* w = quotas();
  QCOMPARE(w->windowTitle(), QStringLiteral("定额库-定额管理"));
  w->buthb->trigger();
  QVERIFY(w->hbBand->isVisible());
  w->hb1->setText(QStringLiteral("1-1-9-5*2+1-1-9-6"));
  w->hbdeh->setText(QStringLiteral("BC-003"));
  w->buthb->trigger();
  QCOMPARE(w->currentQuota(), QStringLiteral("BC-003"));
  QCOMPARE(w->consumption().dataRowCount(), 3);
  const auto q = QuotaTable(sampleLib()).find(QStringLiteral("BC-003"));
  QVERIFY(q);
  QVERIFY(qAbs(q->dejxf - 7185.41) < 1e-9);

  // Again into the same number: asked first; No leaves it.
  QString question;
  answerMessage(this, QMessageBox::No, &question);
  w->hb1->setText(QStringLiteral("1-1-9-5"));
  w->buthb->trigger();
  QCOMPARE(question, QStringLiteral("你要合并的定额编号已经存在，是否替换？"));
  QVERIFY(qAbs(QuotaTable(sampleLib()).find(QStringLiteral("BC-003"))->dejxf - 7185.41) < 1e-9);

  w->parentWidget()->close();
  QTRY_VERIFY(!main->findChild<Frmdek*>());
}

QTEST_MAIN(QuotaLibraryWindowTest)
#include "quotalibrarywindow_test.moc"
