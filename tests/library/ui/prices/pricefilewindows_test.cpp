// Price files as a cost engineer keeps them: 2017年1季度信息价 made from the sample library in the
// wizard, cement repriced in the price-file window (a price that is no number refused), the changed
// prices exported; the file weighted with the shipped 2016年4季度信息价 into a file applied to the
// open project, whose total changes; and the guide prices of the cement of a sub-item, with the
// maker's card.

#include "library/ui/prices/pricefilewindow.h"
#include "library/ui/prices/guidepricecard.h"
#include "library/ui/prices/priceweightingdialog.h"
#include "library/ui/prices/pricefilewizard.h"
#include "library/ui/prices/guidepricewindow.h"
#include "library/prices/priceimport.h"
#include "library/prices/priceweighting.h"
#include "library/prices/pricefiles.h"

#include "sheet/ui/sheetwindow.h"
#include "base/keys.h"
#include "sheet/lowerpane/detail.h"
#include "sheet/ui/sheetediting.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "store/numbers/values.h"
#include "support/keyboard.h"
#include "support/modal.h"
#include "support/sampleproject.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <xlsxwriter.h>

using namespace ostrel;
using namespace ostrel::library;
using test::answerMessage;
using test::whenModal;

class PriceFileWindowsTest : public QObject, test::SheetWindow {
  Q_OBJECT

 private slots:
  void initTestCase() { start(QSize(1280, 900)); }
  void cleanupTestCase() { stop(); }
  void wizardMakesAFileWhosePricesAreEditedAndExported();
  void anExcelSheetsColumnsAreShownBeforeAnythingIsWritten();
  void aTemplateChosenWithALibraryIsCopied();
  void aWeightedFileIsAppliedToTheProjectAndCementIsLookedUp();
  void weightingFromThePriceFileWindowAsksBeforeTheProjectChanges();

 private:
  // The market price of a code in the price-file window's material grid.
  QString shownPrice(Frmjgwj* prices, const char* code) {
    GridModel& grid = prices->materials();
    const int row = grid.findRow(QString::fromUtf8(code), 1, Frmjgwj::kCode);
    return row > 0 ? grid.text(row, Frmjgwj::kMarketPrice) : QString();
  }
  // Chooses the weighting 2016年4季度信息价 + 2017年1季度信息价 in the open dialog and clicks OK.
  static void weightTheTwoQuarters(Frmjjg* dialog) {
    for (const char* name : {"2016年4季度信息价", "2017年1季度信息价"}) {
      const auto items = dialog->List1->findItems(QString::fromUtf8(name), Qt::MatchExactly);
      QVERIFY(!items.isEmpty());
      QTest::mouseClick(dialog->List1->viewport(), Qt::LeftButton, Qt::NoModifier, dialog->List1->visualItemRect(items.first()).center());
    }
    QVERIFY(dialog->Text1->text().startsWith(QStringLiteral("jgk1+jgk")));
    QTest::mouseClick(dialog->ok, Qt::LeftButton);
  }
  QString priceFile(const QString& name) const { return home->file(QStringLiteral("价格文件/") + name + QStringLiteral(".qzjg")); }
  double filePrice(const QString& path, const QString& code) const {
    return val(store::Database::open(path, Keys::current().price, store::OpenMode::ReadOnly).scalar(QStringLiteral("SELECT scdj FROM jgk WHERE cjid = ?"), {code}));
  }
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
  QCOMPARE(prices->Text1->text(), QStringLiteral("湘交造价〔2017〕1号"));

  GridModel& grid = prices->materials();
  const int cement = grid.findRow(QStringLiteral("833"), 1, Frmjgwj::kCode);
  QVERIFY(cement > 0);
  typeIntoCell(prices->msjg[0], cement, Frmjgwj::kMarketPrice, QStringLiteral("455"));
  QCOMPARE(filePrice(path, QStringLiteral("833")), 455.0);
  QVERIFY(grid.isBold(cement, Frmjgwj::kMarketPrice));

  QString message;
  answerMessage(this, QMessageBox::Ok, &message);
  typeIntoCell(prices->msjg[0], cement, Frmjgwj::kMarketPrice, QStringLiteral("abc"));
  QTRY_COMPARE(message, QStringLiteral("输入有误,请输入数字!"));
  QCOMPARE(grid.text(cement, Frmjgwj::kMarketPrice), QStringLiteral("455"));
  QCOMPARE(filePrice(path, QStringLiteral("833")), 455.0);

  const QString exported = priceFile(QStringLiteral("2017年1季度调价"));
  prices->exportTo(exported);
  QCOMPARE(filePrice(exported, QStringLiteral("833")), 455.0);
  const auto equalCodes = store::Database::open(exported, Keys::current().price, store::OpenMode::ReadOnly)
                              .scalar(QStringLiteral("SELECT count(*) FROM jgk WHERE cjid = '996'"));
  QCOMPARE(equalCodes.toInt(), 0);  // 996 其他材料费 keeps its quota price: not exported
}

// A 信息价 sheet numbering its rows in 序号: the dialog offers the 材料编号 column as the code and
// 市场价 as the price before anything is written; cancelled, nothing changes. The user then takes
// the 信息价 column instead: cement gets that price, 人工 (code 1, the running number of the cement
// row) keeps its own, and the code the library lacks is reported.
void PriceFileWindowsTest::anExcelSheetsColumnsAreShownBeforeAnythingIsWritten() {
  auto* prices = main->findChild<Frmjgwj*>();
  QVERIFY(prices);
  const QString path = prices->path();
  const QString workbook = home->file(QStringLiteral("信息价.xlsx"));
  {
    lxw_workbook* book = workbook_new(QFile::encodeName(workbook).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    const char* header[] = {"序号", "材料编号", "材料名称", "单位", "信息价", "市场价"};
    for (int c = 0; c < 6; ++c) worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
    const char* codes[] = {"832", "X999"};
    const double listed[] = {400, 7}, market[] = {410, 8};
    for (int r = 0; r < 2; ++r) {
      worksheet_write_number(sheet, lxw_row_t(r + 1), 0, r + 1, nullptr);
      worksheet_write_string(sheet, lxw_row_t(r + 1), 1, codes[r], nullptr);
      worksheet_write_string(sheet, lxw_row_t(r + 1), 2, r == 0 ? "32.5级水泥" : "外购材料", nullptr);
      worksheet_write_string(sheet, lxw_row_t(r + 1), 3, "t", nullptr);
      worksheet_write_number(sheet, lxw_row_t(r + 1), 4, listed[r], nullptr);
      worksheet_write_number(sheet, lxw_row_t(r + 1), 5, market[r], nullptr);
    }
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
  }
  const QVariant cement = store::Database::open(path, Keys::current().price, store::OpenMode::ReadOnly).scalar(QStringLiteral("SELECT scdj FROM jgk WHERE cjid = '832'"));
  const QString labour = shownPrice(prices, "1");
  QVERIFY(!labour.isEmpty());
  const auto unchanged = [&] {
    QCOMPARE(store::Database::open(path, Keys::current().price, store::OpenMode::ReadOnly).scalar(QStringLiteral("SELECT scdj FROM jgk WHERE cjid = '832'")), cement);
    QCOMPARE(shownPrice(prices, "1"), labour);
  };

  QStringList offered;
  whenModal<QDialog>(this, [&](QDialog* dialog) {
    QCOMPARE(dialog->objectName(), QStringLiteral("priceColumns"));
    auto* code = dialog->findChild<QComboBox*>(QStringLiteral("codeColumn"));
    auto* price = dialog->findChild<QComboBox*>(QStringLiteral("priceColumn"));
    QVERIFY(code && price);
    offered = {code->currentText(), price->currentText()};
    QCOMPARE(code->itemText(0), QStringLiteral("A 序号"));
    unchanged();
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  prices->importFrom(workbook);
  QCOMPARE(offered, (QStringList{QStringLiteral("B 材料编号"), QStringLiteral("F 市场价")}));
  unchanged();

  QString question, report;
  whenModal<QDialog>(this, [&](QDialog* dialog) {
    auto* price = dialog->findChild<QComboBox*>(QStringLiteral("priceColumn"));
    QVERIFY(price);
    price->setFocus();
    QTest::keyClick(price, Qt::Key_Up);
    QCOMPARE(price->currentText(), QStringLiteral("E 信息价"));
    unchanged();
    // A box closed by the click is no longer the active modal widget; the next is awaited after it.
    whenModal<QMessageBox>(this, [this, &question, &report](QMessageBox* box) {
      question = box->text();
      QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
      answerMessage(this, QMessageBox::Ok, &report);
    });
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  prices->importFrom(workbook);
  QCOMPARE(question, restoreQuestion());
  QCOMPARE(report, QStringLiteral("以下1个编号在定额库中没有，未导入：\nX999"));
  QCOMPARE(filePrice(path, QStringLiteral("832")), 400.0);
  QCOMPARE(shownPrice(prices, "832"), QStringLiteral("400"));
  QCOMPARE(shownPrice(prices, "1"), labour);
  QCOMPARE(filePrice(path, QStringLiteral("833")), 455.0);
  QCOMPARE(store::Database::open(path, Keys::current().price, store::OpenMode::ReadOnly).scalar(QStringLiteral("SELECT count(*) FROM jgk WHERE cjid = 'X999'")).toInt(), 0);
}

// The file of the first quarter chosen in the list as the template, a library chosen as well: the
// new file is its copy, with its cement price, not the library's prices.
void PriceFileWindowsTest::aTemplateChosenWithALibraryIsCopied() {
  whenModal<Frmnewjg>(this, [](Frmnewjg* w) {
    w->TabStrip1->setCurrentIndex(0);
    w->nameBox->setText(QStringLiteral("2017年2季度信息价"));
    w->libraryBox->setCurrentText(QStringLiteral("公路工程预算定额2007"));
    const QList<QListWidgetItem*> found = w->ListV1->findItems(QStringLiteral("2017年1季度信息价"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(w->ListV1->viewport(), Qt::LeftButton, Qt::NoModifier, w->ListV1->visualItemRect(found[0]).center());
    QVERIFY(found[0]->isSelected());
    QTest::mouseClick(w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  main->dispatch(QStringLiteral("midjgwj"));
  const QString copy = priceFile(QStringLiteral("2017年2季度信息价"));
  QVERIFY(QFileInfo::exists(copy));
  QCOMPARE(filePrice(copy, QStringLiteral("833")), 455.0);
  QCOMPARE(readPriceFileInfo(copy).mc, QStringLiteral("2017年1季度信息价"));
}

void PriceFileWindowsTest::aWeightedFileIsAppliedToTheProjectAndCementIsLookedUp() {
  const QString quarter = priceFile(QStringLiteral("2017年1季度信息价"));
  QVERIFY(QFile::exists(quarter));
  store::Database::open(quarter, Keys::current().price, store::OpenMode::ReadWrite)
      .execute(QStringLiteral("UPDATE jgk SET scdj = 400 WHERE cjid = '832'"));
  QString work;
  {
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
  const QString result = priceFile(QStringLiteral("2016年4季度信息价加权指导价"));
  QCOMPARE(filePrice(result, QStringLiteral("832")), 382.5);
  // Labour: 95 in 2016年4季度信息价, the library's 92.8 in 2017年1季度信息价. The result carries no
  // alternative prices, so cement takes its weighted price without a choice.
  QCOMPARE(val(db().scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '1'"))), 93.9);
  QCOMPARE(val(db().scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '832'"))), 382.5);
  QVERIFY(number("hj", 1) != before);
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
  const int line = lines->findRow(QStringLiteral("832"), 1, 0);
  QVERIFY(line > 0);
  activate();
  content->showCell(line, 1);
  QTest::mouseClick(content->viewport(), Qt::LeftButton, Qt::NoModifier, content->cellRect(line, 1).center());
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
  QTest::mouseDClick(guide->Grid1->viewport(), Qt::LeftButton, Qt::NoModifier, guide->Grid1->cellRect(2, 3).center());
  QTRY_VERIFY(guide->card()->isVisible());
  QCOMPARE(guide->card()->windowTitle(), QStringLiteral("普通硅酸盐水泥"));
  QCOMPARE(guide->card()->Text1[5]->text(), QStringLiteral("李志明"));
  QCOMPARE(guide->card()->Text1[6]->text(), QStringLiteral("楚天水泥股份有限公司"));
  guide->card()->hide();
  guide->hide();

  answerMessage(this, QMessageBox::No);
  close();
}

// 加权价格文件 started while the price-file window is the active one: the open project is not the
// one the user works in, so the result is applied only after a question naming the project and
// the file; refused, the project keeps its prices; agreed, they change and the change is reported.
void PriceFileWindowsTest::weightingFromThePriceFileWindowAsksBeforeTheProjectChanges() {
  QString work;
  {
    store::Database d = test::makeSampleProject(*home);
    work = d.path();
    test::makeCementSubItem(d);
  }
  // An answer left waiting by an earlier test (its closing asked nothing) would take a question here.
  qDeleteAll(findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly));
  open(work);
  const double before = number("hj", 1);
  const QVariant cement = db().scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '832'"));
  auto* prices = main->findChild<Frmjgwj*>();
  QVERIFY(prices);
  auto* frame = qobject_cast<QMdiSubWindow*>(prices->parentWidget());
  QVERIFY(frame);
  main->mdiArea->setActiveSubWindow(frame);
  QCOMPARE(main->mdiArea->activeSubWindow(), frame);

  const QString project = QFileInfo(AppState::instance().slot(slot).gcfile).completeBaseName();
  const QString expected = QStringLiteral("是否把价格文件[2016年4季度信息价加权指导价]的市场价格应用到工程[%1]？").arg(project);
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    QStringList said;
    whenModal<Frmjjg>(this, [this, answer, &said](Frmjjg* dialog) {
      // The result of the earlier weighting is replaced; then the question; then, refused, the
      // offer to open the result, or, agreed, the report.
      // Each box is answered by a click that closes it, and the next is awaited after that.
      whenModal<QMessageBox>(this, [this, answer, &said, dialog](QMessageBox* replace) {
        said << replace->text();
        QTest::mouseClick(replace->button(QMessageBox::Yes), Qt::LeftButton);
        whenModal<QMessageBox>(this, [this, answer, &said, dialog](QMessageBox* asked) {
          said << asked->text();
            // A box without the answer (a report where the question belongs) is closed, and the
          // texts compared below tell what was shown.
          QAbstractButton* button = asked->button(answer);
          QTest::mouseClick(button ? button : asked->buttons().first(), Qt::LeftButton);
          whenModal<QMessageBox>(this, [&said, dialog](QMessageBox* last) {
            said << last->text();
            QAbstractButton* no = last->button(QMessageBox::No);
            QTest::mouseClick(no ? no : last->button(QMessageBox::Ok), Qt::LeftButton);
            // Not applied and not opened: the dialog stays until it is closed.
            if (no) QTimer::singleShot(0, dialog, [dialog] { QTest::mouseClick(dialog->cancel, Qt::LeftButton); });
          });
        });
      });
      weightTheTwoQuarters(dialog);
    });
    main->dispatch(QStringLiteral("midjq"));
    QTRY_COMPARE(said.size(), 3);
    QCOMPARE(said[0], QStringLiteral("价格文件[2016年4季度信息价加权指导价]已存在，是否替换?"));
    QCOMPARE(said[1], expected);
    if (answer == QMessageBox::No) {
      QCOMPARE(said[2], weightingDoneQuestion(false));
      QCOMPARE(db().scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '832'")), cement);
      QCOMPARE(number("hj", 1), before);
    } else {
      QVERIFY2(said[2].startsWith(QStringLiteral("应用价格文件成功！共更新[")), qPrintable(said[2]));
      QCOMPARE(val(db().scalar(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = '832'"))), 382.5);
      QVERIFY(number("hj", 1) != before);
    }
  }
  answerMessage(this, QMessageBox::No);
  close();
}

QTEST_MAIN(PriceFileWindowsTest)
#include "pricefilewindows_test.moc"
