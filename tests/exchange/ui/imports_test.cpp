// The imports of the main window on an open sample project: 导入外部工程数据 shows the client's
// workbook with its roles and kinds, 确定 asks before it replaces the rows below the total row and
// the sheet then shows the chapters, items and priced sub-items with the unit's total; a takeoff
// database given on the command line replaces the estimate after the question; rows of another
// project are copied through Frmgcl.

#include "document/files/saving.h"
#include "exchange/importsources.h"
#include "support/sampleproject.h"
#include "support/testhome.h"
#include "exchange/ui/sheetimportdialog.h"
#include "exchange/ui/tableimportdialog.h"
#include "grid/gridmodel.h"
#include "grid/ui/gridview.h"
#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/commandline.h"
#include "shell/slottable.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "support/modal.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QFile>
#include <QFontMetrics>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace ostrel;

class ImportsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    home = std::make_unique<test::TestHome>();
    store::Database db = test::makeSampleProject(*home);
    project = home->file(QStringLiteral("我的工程文件/示例.qzgl"));
    document::writeProjectCopy(db, project);
    db.close();
    QFile::remove(home->file(QStringLiteral("~$示例公路工程.qzgl")));
    main = std::make_unique<MDIForm1>(loadBranding());
    main->show();
    main->openProjectFile(project);
    QTRY_VERIFY(AppState::instance().dqgc.has_value());
  }

  void workbookRowsArePricedInTheSheet() {
    const QString book = home->file(QStringLiteral("清单.xlsx"));
    test::writeBillXlsx(book, test::sampleBill());
    QAction* command = main->tool(QStringLiteral("miFex"));
    QVERIFY(command->isEnabled());
    auto* watch = new QObject(this);
    QString summary;
    test::whenModal<exchange::Frmex>(watch, [&summary, &book, watch](exchange::Frmex* dialog) {
      QVERIFY(dialog->openSource(book));
      GridModel& g = dialog->grid();
      QCOMPARE(g.text(1, 0), QStringLiteral("设置"));
      QCOMPARE(g.text(1, 1), QStringLiteral("编码"));
      QCOMPARE(g.text(1, 4), QStringLiteral("数量"));
      QCOMPARE(g.text(2, 0), QStringLiteral("分部"));
      QCOMPARE(g.text(5, 0), QStringLiteral("子目"));
      QCOMPARE(dialog->Combo1->count(), 2);
      // The code column shows the deepest code whole: a sub-item's, indented one step (14 px) for
      // each of its five levels and one for the node buttons.
      const int deepest = QFontMetrics(dialog->msex->font()).horizontalAdvance(QStringLiteral("1-1-11-9换")) + 6 * 14;
      QVERIFY2(dialog->msex->columnWidth(1) >= deepest, qPrintable(QString::number(dialog->msex->columnWidth(1))));
      bool asked = false;
      dialog->confirmReplace = [&asked] { return asked = true; };
      test::answerMessage(watch, QMessageBox::Ok, &summary, dialog);
      QTest::mouseClick(dialog->cmdex[1], Qt::LeftButton);
      QVERIFY(asked);
      dialog->reject();
    });
    command->trigger();
    delete watch;
    QVERIFY2(summary.startsWith(QStringLiteral("共成功导入9条")), qPrintable(summary));
    DocSlot& doc = AppState::instance().slot(*AppState::instance().dqgc);
    QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2 AND bg = 1 AND lb = '子目'")).toInt(), 3);
    QVERIFY(doc.gcdb.scalar(QStringLiteral("SELECT hj FROM tjb WHERE id = 1")).toDouble() > 0);
    // The sheet shows them.
    Fortb* window = main->gcform(*AppState::instance().dqgc);
    const GridModel& sheet = window->mstj(1)->sheet().grid();
    QStringList codes;
    for (int r = 2; r < sheet.rows(); ++r) codes << sheet.text(r, 2);
    QVERIFY2(codes.contains(QStringLiteral("1-1-15-24")), qPrintable(codes.join(' ')));
  }

  void rowsOfAnotherProject() {
    // A second project with one chapter and an item; its two rows copied under the total row.
    store::Database other = test::makeSampleProject(*home);
    // A sub-item at depth 5 (under a bill item's own bill item) is coloured as a sub-item.
    other.execute(QStringLiteral("UPDATE tjb SET lbid = 5 WHERE id = (SELECT max(id) FROM tjb WHERE sy = 2 AND bg = 1 AND lbid = 4)"));
    const qint64 deep = other.scalar(QStringLiteral("SELECT id FROM tjb WHERE lbid = 5")).toLongLong();
    const QString otherFile = home->file(QStringLiteral("我的工程文件/其他.qzgl"));
    document::writeProjectCopy(other, otherFile);
    other.close();
    Fortb* window = main->gcform(*AppState::instance().dqgc);
    DocSlot& doc = AppState::instance().slot(window->slot());
    sheet::SheetGrid& sheet = window->mstj(1)->sheet();
    const int chapters = doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2 AND lb = '分部'")).toInt();
    sheet.grid().setRow(sheet.findRow(doc.gcdb.scalar(QStringLiteral("SELECT id FROM tjb WHERE sy = 2 AND lb = '分部' ORDER BY syid LIMIT 1")).toLongLong()));
    exchange::Frmgcl dialog(main.get());
    std::vector<qint64> pasted;
    dialog.setTarget(&doc, &sheet, [&pasted](const std::vector<qint64>& ids) { pasted = ids; });
    dialog.loadgc(otherFile);
    QVERIFY(dialog.hasSource());
    const GridModel& list = *dialog.VS1->model();
    QCOMPARE(list.rows(), 5);  // heading and four rows
    QCOMPARE(list.text(2, 3), QStringLiteral("路基工程"));
    bool coloured = false;
    for (int g = 1; g < list.rows(); ++g) {
      if (list.text(g, 8).toLongLong() != deep) continue;
      const unsigned c = doc.shared().rowcolor[3];
      QCOMPARE(list.rowBackColor(g), QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
      coloured = true;
    }
    QVERIFY(coloured);
    const_cast<GridModel&>(list).setRow(2);  // the chapter, with its item and sub-item
    auto* watch = new QObject(this);
    QString message;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    test::whenModal<QMessageBox>(watch, [&](QMessageBox* box) {
      message = box->text();
      icon = box->icon();
      box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(dialog.cmdqd_0, Qt::LeftButton);
    delete watch;
    QCOMPARE(message, QStringLiteral("共成功导入子目！计[3]条"));
    QCOMPARE(icon, QMessageBox::Information);  // a success is no warning
    QCOMPARE(pasted.size(), size_t(3));
    QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2 AND lb = '分部'")).toInt(), chapters + 1);
    dialog.reject();
    QVERIFY(!dialog.hasSource());
  }

  void takeoffDatabaseFromTheCommandLine() {
    const QString takeoff = home->file(QStringLiteral("路基.slqd"));
    {
      store::Database t = store::Database::open(takeoff, {}, store::OpenMode::Create);
      t.executeScript(QStringLiteral(
          "CREATE TABLE 定额信息 (xh INTEGER, mc TEXT); INSERT INTO 定额信息 VALUES (1, '公路工程预算定额2007');"
          "CREATE TABLE 分部分项 (bg INTEGER, lbid INTEGER, deid INTEGER, debh TEXT, deh TEXT, lbmc TEXT, mc TEXT, zj TEXT, dw TEXT, gcl REAL, syid INTEGER);"
          "INSERT INTO 分部分项 VALUES (1, 2, NULL, 'A', '', '', '路基工程', '', 'km', 5, 1);"
          "INSERT INTO 分部分项 VALUES (1, 3, 1, 'A', '203-1', '', '挖土方', '', 'm3', 1000, 2);"
          "INSERT INTO 分部分项 VALUES (1, 5, 1, 'A', '1-1-9-5', '子目', '挖装土', '', '1000m3', 1, 3);"));
    }
    // The question answered Yes, then every other dialog (the price-list choice, the summary) accepted.
    auto* watch = new QObject(this);
    QString question;
    auto* timer = new QTimer(watch);
    timer->setInterval(20);
    connect(timer, &QTimer::timeout, [&question] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box && box->text().contains(QStringLiteral("是否导入"))) {
        question = box->text();
        box->button(QMessageBox::Yes)->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->accept();
      }
    });
    timer->start();
    CommandLine line;
    line.kind = CommandLine::Kind::Takeoff;
    line.path = takeoff;
    line.takeoffKind = 1;
    main->handleCommandLine(line);
    delete watch;
    QCOMPARE(question, QStringLiteral("是否导入算量数据到当前工程中,选择是替换,否退出"));
    DocSlot& doc = AppState::instance().slot(*AppState::instance().dqgc);
    QCOMPARE(doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2 AND bg = 1")).toInt(), 4);
    QVERIFY(doc.gcdb.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = 2 AND lbid = 1")).toDouble() > 0);
  }

  void cleanupTestCase() {
    for (int s = kSlotCount - 1; s >= 0; --s) {
      if (Fortb* w = main->gcform(s)) {
        w->closeQuery = [] { return true; };
        w->unload();
      }
    }
    QTRY_VERIFY(!SlotTable(AppState::instance()).anyOpen());
    main.reset();
  }

 private:
  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<MDIForm1> main;
  QString project;
};

QTEST_MAIN(ImportsTest)
#include "imports_test.moc"
