// Price files as a cost engineer keeps them: 2017年1季度信息价 made from the sample library in the
// wizard, cement repriced in the price-file window (a price that is no number refused), the changed
// prices exported; the file weighted with the shipped 2016年4季度信息价 into a file applied to the
// open project, whose total changes; and the guide prices of the cement of a sub-item, with the
// maker's card.

#include "library/ui/frmjgwj.h"
#include "library/ui/frmjgxx.h"
#include "library/ui/frmjjg.h"
#include "library/ui/frmnewjg.h"
#include "library/ui/frmzdj.h"
#include "library/pricefiles.h"

#include "../../sheet/ui/sheetwindow.h"
#include "base/keys.h"
#include "sheet/detail.h"
#include "sheet/ui/sheetediting.h"
#include "sheet/ui/lowerpane.h"
#include "store/values.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "support/sampleproject.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::library;
using test::answerMessage;
using test::whenModal;

// The tests build on each other in the order of their slots: the first makes 2017年1季度信息价 and sets
// its cement to 455, the second copies that file, and the third weights it. Neither of the later
// two can run without the first.
class PriceFileWindowsTest : public QObject, test::SheetWindow {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1280, 900)); }
  void cleanupTestCase() { stop(); }
  void wizardMakesAFileWhosePricesAreEditedAndExported();
  void aTemplateChosenWithALibraryIsCopied();
  void aWeightedFileIsAppliedToTheProjectAndCementIsLookedUp();

 private:
  // A price file is named by its bare name: 2017年1季度调价 becomes 价格文件/2017年1季度调价.qzjg under the home
  // folder.
  QString priceFile(const QString& name) const { return home->file(QStringLiteral("价格文件/") + name + QStringLiteral(".qzjg")); }
  // Opens the file anew for each reading, with the key for price files and read-only, so the
  // result is what is stored on disk and not what a window shows.
  double filePrice(const QString& path, const QString& code) const {
    return val(store::Database::open(path, Keys::current().price, store::OpenMode::ReadOnly).scalar(QStringLiteral("SELECT scdj FROM jgk WHERE cjid = ?"), {code}));
  }
  // Goes through mouse and keyboard as a user would. The cell is scrolled into view before its
  // rectangle is taken, as scrolling moves it, and the current row is checked so that the text
  // cannot land in another one. Return goes to the editor, which exists only once typing has
  // begun, hence the check of isEditing.
  void typeIntoCell(GridView* v, int row, int col, const QString& text) {
    activate();
    v->showCell(row, col);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, v->cellRect(row, col).center());
    QCOMPARE(v->model()->row(), row);
    test::typeIntoFocus(text);
    QVERIFY(v->isEditing());
    QTest::keyClick(v->editor(), Qt::Key_Return);
  }
};

void PriceFileWindowsTest::wizardMakesAFileWhosePricesAreEditedAndExported() {
  QString refusal;
  whenModal<Frmnewjg>(this, [this, &refusal](Frmnewjg* w) {
    QAbstractButton* ok = w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    answerMessage(this, QMessageBox::Ok, &refusal, w);
    // The first OK comes with the name still empty: the wizard must refuse and stay open, so that
    // the fields can be filled and OK clicked again.
    QTest::mouseClick(ok, Qt::LeftButton);
    test::typeText(w->nameBox, QStringLiteral("2017年1季度信息价"));
    w->libraryBox->setCurrentText(QStringLiteral("公路工程预算定额2007"));
    w->basisBox->setPlainText(QStringLiteral("湘交造价〔2017〕1号"));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("midjgwj"));
  QCOMPARE(refusal, QStringLiteral("请输入价格文件名称！"));
  auto* prices = main->findChild<Frmjgwj*>();
  QVERIFY(prices);
  QTRY_VERIFY(prices->isVisible());
  const QString path = priceFile(QStringLiteral("2017年1季度信息价"));
  QCOMPARE(prices->windowTitle(), QStringLiteral("价格文件-") + path);
  // The basis typed in the wizard comes back from the new file in the window.
  QCOMPARE(prices->Text1->text(), QStringLiteral("湘交造价〔2017〕1号"));

  GridModel& grid = prices->materials();
  const int cement = grid.findRow(QStringLiteral("833"), 1, Frmjgwj::kCode);
  QVERIFY(cement > 0);
  typeIntoCell(prices->msjg[0], cement, Frmjgwj::kMarketPrice, QStringLiteral("455"));
  // The price is in the file as soon as Return is pressed, with no saving step between. The bold
  // text marks it as changed.
  QCOMPARE(filePrice(path, QStringLiteral("833")), 455.0);
  QVERIFY(grid.isBold(cement, Frmjgwj::kMarketPrice));

  QString message;
  answerMessage(this, QMessageBox::Ok, &message);
  typeIntoCell(prices->msjg[0], cement, Frmjgwj::kMarketPrice, QStringLiteral("abc"));
  QTRY_COMPARE(message, QStringLiteral("输入有误,请输入数字!"));
  // Both places keep the last good price: the cell goes back to 455 and the file was not touched.
  QCOMPARE(grid.text(cement, Frmjgwj::kMarketPrice), QStringLiteral("455"));
  QCOMPARE(filePrice(path, QStringLiteral("833")), 455.0);

  const QString exported = priceFile(QStringLiteral("2017年1季度调价"));
  // Called directly with a path, so no file dialog has to be answered.
  prices->exportTo(exported);
  QCOMPARE(filePrice(exported, QStringLiteral("833")), 455.0);
  const auto equalCodes = store::Database::open(exported, Keys::current().price, store::OpenMode::ReadOnly)
                              .scalar(QStringLiteral("SELECT count(*) FROM jgk WHERE cjid = '996'"));
  QCOMPARE(equalCodes.toInt(), 0);  // 996 其他材料费 keeps its quota price: not exported
}

// The file of the first quarter chosen in the list as the template, a library chosen as well: the
// new file is its copy, with its cement price, not the library's prices.
void PriceFileWindowsTest::aTemplateChosenWithALibraryIsCopied() {
  whenModal<Frmnewjg>(this, [](Frmnewjg* w) {
    w->TabStrip1->setCurrentIndex(0);
    w->nameBox->setText(QStringLiteral("2017年2季度信息价"));
    w->libraryBox->setCurrentText(QStringLiteral("公路工程预算定额2007"));
    const QList<QListWidgetItem*> found = w->ListV1->findItems(QStringLiteral("2017年1季度信息价"), Qt::MatchExactly);
    // Exactly one match also proves that the file made by the first test is offered as a template.
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(w->ListV1->viewport(), Qt::LeftButton, Qt::NoModifier, w->ListV1->visualItemRect(found[0]).center());
    QVERIFY(found[0]->isSelected());
    QTest::mouseClick(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("midjgwj"));
  const QString copy = priceFile(QStringLiteral("2017年2季度信息价"));
  QVERIFY(QFileInfo::exists(copy));
  QCOMPARE(filePrice(copy, QStringLiteral("833")), 455.0);
  // The copy keeps the name stored inside the template; its file name alone is new.
  QCOMPARE(readPriceFileInfo(copy).mc, QStringLiteral("2017年1季度信息价"));
}

void PriceFileWindowsTest::aWeightedFileIsAppliedToTheProjectAndCementIsLookedUp() {
  const QString quarter = priceFile(QStringLiteral("2017年1季度信息价"));
  QVERIFY(QFile::exists(quarter));
  // Written straight into the file to give the weighting a known second price for 832.
  store::Database::open(quarter, Keys::current().price, store::OpenMode::ReadWrite)
      .execute(QStringLiteral("UPDATE jgk SET scdj = 400 WHERE cjid = '832'"));
  QString work;
  {
    // The block closes the database before the window opens the same project. The added sub-item
    // has a content line with cement 832, which the second half of the test looks up.
    store::Database d = test::makeSampleProject(*home);
    work = d.path();
    test::makeCementSubItem(d);
  }
  open(work);
  const double before = number("hj", 1);

  // 2016年4季度信息价 is jgk1 (832 at 365), 2017年1季度信息价 jgk2 (832 at 400): 382.5 in the result.
  QString done;
  whenModal<Frmjjg>(this, [this, &done](Frmjjg* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("加权价格文件"));
    // The order of the clicks gives the files their numbers in the formula: the first becomes
    // jgk1, the second jgk2.
    const auto clickItem = [dialog](const QString& name) {
      const auto items = dialog->List1->findItems(name, Qt::MatchExactly);
      QVERIFY(!items.isEmpty());
      QTest::mouseClick(dialog->List1->viewport(), Qt::LeftButton, Qt::NoModifier, dialog->List1->visualItemRect(items.first()).center());
    };
    clickItem(QStringLiteral("2016年4季度信息价"));
    clickItem(QStringLiteral("2017年1季度信息价"));
    QCOMPARE(dialog->Text1->text(), QStringLiteral("jgk1+jgk2"));
    answerMessage(this, QMessageBox::Ok, &done);
    QTest::mouseClick(dialog->ok, Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("midjq"));
  QTRY_VERIFY(done.startsWith(QStringLiteral("应用价格文件成功")));
  // The result is named after jgk1 with 加权指导价 added. Both files count alike: (365 + 400) / 2 =
  // 382.5 for cement, and (95 + 92.8) / 2 = 93.9 for labour.
  const QString result = priceFile(QStringLiteral("2016年4季度信息价加权指导价"));
  QCOMPARE(filePrice(result, QStringLiteral("832")), 382.5);
  // Labour: 95 in 2016年4季度信息价, the library's 92.8 in 2017年1季度信息价. The result carries no
  // alternative prices, so cement takes its weighted price without a choice.
  QCOMPARE(val(db().scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '1'"))), 93.9);
  QCOMPARE(val(db().scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '832'"))), 382.5);
  QVERIFY(number("hj", 1) != before);
  // The project window must name the applied file as its current price file.
  QCOMPARE(window()->ImageCombo1[1]->currentText(), QStringLiteral("2016年4季度信息价加权指导价"));

  // The cement line of the sub-item looked up among the guide prices.
  window()->SSTab1_0->setCurrentIndex(Fortb::kEstimatePage);
  grid().outline(-1);
  clickCell(4, 4);
  sheet::LowerPane* pane = window()->editing()->pane();
  pane->strip()->setCurrentIndex(sheet::kContentTab);
  QTRY_COMPARE(pane->strip()->currentIndex(), int(sheet::kContentTab));
  GridView* content = pane->view(4);
  QTRY_VERIFY(content->isVisible());
  GridModel* lines = pane->grid(4);
  // The content grid has its codes in column 0; the search begins at row 1, below the heading.
  const int line = lines->findRow(QStringLiteral("832"), 1, 0);
  QVERIFY(line > 0);
  activate();
  content->showCell(line, 1);
  QTest::mouseClick(content->viewport(), Qt::LeftButton, Qt::NoModifier, content->cellRect(line, 1).center());
  // The click makes the content grid, number 4, the active one. The command must not be sent
  // before that, as the lookup starts from the current content line: its name is what findName
  // shows below.
  QTRY_COMPARE(AppState::instance().dqgrid, 4);
  main->dispatch(QStringLiteral("midxj"));
  auto* guide = main->findChild<Frmzdj*>();
  QVERIFY(guide);
  QTRY_VERIFY(guide->isVisible());
  QVERIFY(!guide->webMode());
  QCOMPARE(guide->findName->currentText(), QStringLiteral("32.5级水泥"));
  GridModel& found = guide->results();
  QCOMPARE(found.dataRowCount(), 4);
  QCOMPARE(found.text(1, 8), QStringLiteral("皖江水泥有限公司"));
  // The double click is on row 2, whose maker differs from that of row 1 checked above, so the
  // card is seen to follow the clicked row.
  QTest::mouseDClick(guide->Grid1->viewport(), Qt::LeftButton, Qt::NoModifier, guide->Grid1->cellRect(2, 3).center());
  QTRY_VERIFY(guide->card()->isVisible());
  QCOMPARE(guide->card()->windowTitle(), QStringLiteral("普通硅酸盐水泥"));
  QCOMPARE(guide->card()->Text1[5]->text(), QStringLiteral("李志明"));
  QCOMPARE(guide->card()->Text1[6]->text(), QStringLiteral("楚天水泥股份有限公司"));
  guide->card()->hide();
  guide->hide();

  // A question asked on closing gets No, so that it cannot hold up the end of the test.
  answerMessage(this, QMessageBox::No);
  close();
}

QTEST_MAIN(PriceFileWindowsTest)
#include "pricefilewindows_test.moc"
