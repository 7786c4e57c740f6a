// The bill-rule library window as a cost engineer uses it: a new bill item with a work content, a
// process and a batch of linked quotas; its explanation edited and read again; a chapter's
// explanation saved to its own chapter when another is opened by Enter; an item deleted with
// everything below it.

#include "library/ui/billrulewindow.h"
#include "library/bills/billrules.h"

#include "librarywindowsteps.h"
#include "support/sampleproject.h"

#include <QPlainTextEdit>

using namespace ostrel;
using namespace ostrel::library;
using test::answerMessage;
using test::typeIntoFocus;
using test::whenModal;

class BillRuleWindowTest : public QObject, test::LibraryWindowSteps {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1280, 900)); }
  void cleanupTestCase() { stop(); }

  void theCommandIsOfferedAndOpensTheLibrary();
  void itemWithContentProcessAndLinkedQuotas();
  void chapterExplanationSavedToItsOwnChapter();
  void deletingAnItemTakesItsOutline();

 private:
  Frmqdk* rules() {
    main->dispatch(QStringLiteral("midqdk"));
    auto* w = main->findChild<Frmqdk*>();
    if (w && !w->hasTree()) w->dkdek(test::sampleLibrary(*home));
    return w;
  }
  void answer(const QString& text) {
    whenModal<QInputDialog>(main.get(), [text](QInputDialog* d) {
      d->setTextValue(text);
      d->accept();
    });
  }
  store::Database library() const { return store::Database::open(test::sampleLibrary(*home), Keys::current().library, store::OpenMode::ReadOnly); }
  QString column(const char* sql, const QVariant& key) const { return library().scalar(QString::fromUtf8(sql), {key}).toString(); }
};

void BillRuleWindowTest::theCommandIsOfferedAndOpensTheLibrary() {
  QAction* command = main->tool(QStringLiteral("midqdk"));
  QVERIFY(command && command->isVisible() && command->isEnabled());
  Frmqdk* w = rules();
  QVERIFY(w && w->isVisible());
  QVERIFY(w->hasTree());
  QVERIFY(!w->butcopy->isEnabled());
  QCOMPARE(AppState::instance().dqk, 2);
  // Closing hides the window; the command shows it again.
  w->parentWidget()->close();
  QVERIFY(!w->isVisible());
  QCOMPARE(rules(), w);
  QVERIFY(w->isVisible());
}

void BillRuleWindowTest::itemWithContentProcessAndLinkedQuotas() {
  Frmqdk* w = rules();
  clickTree(w->Tree1, QStringLiteral("203 挖方路基"));
  QCOMPARE(w->chapterShown(), QStringLiteral("0203"));
  const int listed = w->items().rows();
  QVERIFY(listed > 1);

  // 插入清单: a new item whose code is no other item's; its code and name typed in the grid.
  w->butcr->trigger();
  QCOMPARE(w->items().rows(), listed + 1);
  const int row = w->items().row();
  const qint64 xmid = w->currentItem();
  QCOMPARE(w->items().text(row, Frmqdk::kCodeCol), QString::number(xmid));
  QTRY_VERIFY(w->grid(0)->view()->isEditing());
  w->grid(0)->view()->cancelEdit();
  typeCell(w->grid(0)->view(), row, Frmqdk::kCodeCol, QStringLiteral("203-1-d"));
  typeCell(w->grid(0)->view(), row, Frmqdk::kNameCol, QStringLiteral("挖淤泥"));
  QCOMPARE(column("SELECT bh FROM qdxm WHERE xmid = ?", xmid), QStringLiteral("203-1-d"));
  QCOMPARE(column("SELECT mc FROM qdxm WHERE xmid = ?", xmid), QStringLiteral("挖淤泥"));

  // A work content, a process under it, and the quotas 1-1-9-5 and 1-1-9-6 linked to the process.
  answer(QStringLiteral("挖、装、运输"));
  w->butnr->trigger();
  QCOMPARE(w->outline().text(1, Frmqdk::kKindCol), QStringLiteral("内容"));
  QCOMPARE(w->outline().text(1, Frmqdk::kOutlineNameCol), QStringLiteral("挖、装、运输"));
  answer(QStringLiteral("挖掘机挖装淤泥并装车"));
  w->butgx->trigger();
  QCOMPARE(w->outline().row(), 2);
  QCOMPARE(w->outline().text(2, Frmqdk::kKindCol), QStringLiteral("工序"));
  answer(QStringLiteral("1-1-9-5,6"));
  w->butde->trigger();
  QCOMPARE(w->outline().rows(), 5);
  QCOMPARE(w->outline().text(3, Frmqdk::kOutlineNameCol), QStringLiteral("1-1-9-5"));
  QCOMPARE(w->outline().text(4, Frmqdk::kOutlineNameCol), QStringLiteral("1-1-9-6"));
  QCOMPARE(w->outline().text(4, Frmqdk::kQuotaUnitCol), QStringLiteral("1000m3"));
  // 增加工序 on a process row adds nothing.
  clickCell(w->grid(1)->view(), 2, Frmqdk::kProcessCol);
  w->butgx->trigger();
  QCOMPARE(w->outline().rows(), 5);

  // The explanation: typed in the box opened from the rule cell, saved when another item is
  // clicked, shown again from the item's explanation.
  clickCell(w->grid(0)->view(), row, Frmqdk::kRuleCol);
  QCOMPARE(w->items().comboList(), QStringLiteral("..."));
  clickCell(w->grid(0)->view(), row, Frmqdk::kRuleCol, 4);
  QTRY_VERIFY(w->boxShown());
  w->Text1->setFocus();
  typeIntoFocus(QStringLiteral("按挖方断面计算"));
  clickCell(w->grid(0)->view(), 1, Frmqdk::kNameCol);
  QCOMPARE(column("SELECT sm FROM qdxm WHERE xmid = ?", xmid), QStringLiteral("按挖方断面计算"));
  QVERIFY(column("SELECT RULE FROM qdxm WHERE xmid = ?", xmid).isEmpty());
  clickCell(w->grid(0)->view(), row, Frmqdk::kRuleCol);
  clickCell(w->grid(0)->view(), row, Frmqdk::kRuleCol, 4);
  QTRY_VERIFY(w->boxShown());
  QCOMPARE(w->Text1->toPlainText(), QStringLiteral("按挖方断面计算"));
  QCOMPARE(w->outline().text(3, Frmqdk::kOutlineNameCol), QStringLiteral("1-1-9-5"));
}

void BillRuleWindowTest::chapterExplanationSavedToItsOwnChapter() {
  Frmqdk* w = rules();
  clickTree(w->Tree1, QStringLiteral("第200章 路基"));
  QVERIFY(w->boxShown());
  QVERIFY(w->butsm->isChecked());
  QVERIFY(w->Text1->toPlainText().startsWith(QStringLiteral("1.本章包括场地清理")));
  w->Text1->setFocus();
  QTest::keyClick(w->Text1, Qt::Key_End, Qt::ControlModifier);
  typeIntoFocus(QStringLiteral("补充"));
  const QString edited = w->Text1->toPlainText();
  // Enter on another chapter: the edit goes to the chapter it was made in.
  const auto next = w->Tree1->findItems(QStringLiteral("第300章 路面"), Qt::MatchExactly | Qt::MatchRecursive);
  w->Tree1->setCurrentItem(next.first());
  w->Tree1->setFocus();
  QTest::keyClick(w->Tree1, Qt::Key_Return);
  QTRY_COMPARE(w->chapterShown(), QStringLiteral("03"));
  QCOMPARE(column("SELECT sm FROM qdzj WHERE ID = ?", QStringLiteral("02")), edited);
  QVERIFY(column("SELECT sm FROM qdzj WHERE ID = ?", QStringLiteral("03")).isEmpty());
  QVERIFY(w->Text1->toPlainText().startsWith(QStringLiteral("1.本章包括水泥稳定土")));
  // Back on the first chapter the box shows the explanation, no longer the rule.
  clickTree(w->Tree1, QStringLiteral("第200章 路基"));
  QCOMPARE(w->Text1->toPlainText(), edited);
  // The toggle hides the box.
  w->butsm->trigger();
  QVERIFY(!w->boxShown());
}

void BillRuleWindowTest::deletingAnItemTakesItsOutline() {
  Frmqdk* w = rules();
  clickTree(w->Tree1, QStringLiteral("203 挖方路基"));
  const int row = rowOf(w->items(), QStringLiteral("203-1-a"), Frmqdk::kCodeCol);
  QVERIFY(row > 0);
  clickCell(w->grid(0)->view(), row, Frmqdk::kNameCol);
  const qint64 xmid = w->currentItem();
  QVERIFY(w->outline().rows() > 2);
  // A linked quota first, from the outline.
  const int quotaRow = rowOf(w->outline(), QStringLiteral("1-1-9-5"), Frmqdk::kOutlineNameCol);
  QVERIFY(quotaRow > 0);
  clickCell(w->grid(1)->view(), quotaRow, Frmqdk::kProcessCol);
  QString asked;
  answerMessage(main.get(), QMessageBox::Yes, &asked);
  w->butsc->trigger();
  QCOMPARE(asked, QStringLiteral("是否删除[") + QStringLiteral("1.0m3以内挖掘机挖装普通土") + QStringLiteral("]的项目?"));
  QCOMPARE(rowOf(w->outline(), QStringLiteral("1-1-9-5"), Frmqdk::kOutlineNameCol), -1);

  clickCell(w->grid(0)->view(), row, Frmqdk::kNameCol);
  answerMessage(main.get(), QMessageBox::Yes, &asked);
  w->butsc->trigger();
  QCOMPARE(asked, QStringLiteral("是否删除清单编号为[203-1-a]的清单项目?"));
  QCOMPARE(rowOf(w->items(), QStringLiteral("203-1-a"), Frmqdk::kCodeCol), -1);
  QCOMPARE(library().scalar(QStringLiteral("SELECT count(*) FROM gznr WHERE xmid = ?"), {xmid}).toInt(), 0);
  QCOMPARE(library().scalar(QStringLiteral("SELECT count(*) FROM zyxm WHERE nrid NOT IN (SELECT nrid FROM gznr)")).toInt(), 0);
  QCOMPARE(library().scalar(QStringLiteral("SELECT count(*) FROM qdde WHERE zyid NOT IN (SELECT zyid FROM zyxm)")).toInt(), 0);
}

QTEST_MAIN(BillRuleWindowTest)
#include "billrulewindow_test.moc"
