// The project menu's exchange commands on an open two-unit tender: 导出同望WCT文件 runs the export
// from its dialog without writing the project file and opens the package folder; 生成电子招标文件 writes the
// bid copy beside the project and opens it, while the tender stays as it was; 导出Excel writes the
// ticked estimate templates into one workbook and opens it; 取消 in its progress dialog leaves no
// workbook.

#include "base/keys.h"
#include "document/files/saving.h"
#include "exchange/tenderfixture.h"
#include "exchange/ui/bidcopydialog.h"
#include "exchange/ui/excelexportdialog.h"
#include "exchange/import/xlsxreader.h"
#include "exchange/ui/wctexportdialog.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/slottable.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "support/filenametyping.h"
#include "support/modal.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QTimer>
#include <QToolButton>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace ostrel;

// Qt Test runs the private slots in the order they are declared, and these share one window, one
// project file and one list of opened URLs. The order matters: the first test reads the URL list
// without clearing it, and the bid copy test expects its copy to be the second document window.
class ExchangeCommandsTest : public QObject {
  Q_OBJECT

 public slots:
  // Stands in for the desktop's file handler, so a test can see what would be opened. It is a slot
  // because Qt calls the handler by name, and public because private slots are run as tests.
  void openUrl(const QUrl& url) { opened << url; }

 private slots:
  void initTestCase() {
    home = std::make_unique<test::TestHome>();
    project = test::writeTenderProject(*home);
    // Registered before the window exists, so no command can start a real program for a file URL.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    main = std::make_unique<MDIForm1>(loadBranding());
    main->show();
    main->openProjectFile(project);
    // Opening may finish in the event loop, so the check is retried until the current document is
    // set.
    QTRY_VERIFY(AppState::instance().dqgc.has_value());
  }

  // The dialog writes the package from the open document, asking nothing: the project file is
  // written only by the user's 保存.
  void exportLeavesTheProjectFileAndOpensThePackage() {
    QAction* command = main->tool(QStringLiteral("miFdctb"));
    QVERIFY(command->isEnabled() && command->isVisible());
    const QDateTime saved = QFileInfo(project).lastModified();
    // Without this pause a rewrite could carry the same time stamp as the earlier save and go
    // unnoticed in the comparison below.
    QTest::qWait(20);
    // Owner of the watchers for this test; deleting it ends those still waiting, so they cannot
    // answer a dialog of a later test.
    auto* watch = new QObject(this);
    // A question before the dialog is noted and answered No; the watch ends when the dialog shows.
    auto* beforeDialog = new QObject(this);
    QString question;
    test::whenModal<QMessageBox>(beforeDialog, [&question](QMessageBox* box) {
      question = box->text();
      box->done(QMessageBox::No);
    });
    test::whenModal<exchange::Frmwct>(watch, [watch, beforeDialog](exchange::Frmwct* dialog) {
      // From here on a message box is the export's own. The early watcher must go first, or it
      // would take that message for a question and answer No.
      delete beforeDialog;
      // Armed before the click, because the click does not return until the message has been
      // answered.
      test::answerMessage(watch, QMessageBox::Ok, nullptr, dialog);
      QTest::mouseClick(dialog->Cmdsd_0, Qt::LeftButton);
    });
    // The modal dialog runs inside this call, so everything that reacts to it has to be set up
    // above; the checks below run after it has closed.
    command->trigger();
    const QString package = home->file(QStringLiteral("数据接口/两段公路"));
    // value(0) gives an empty URL when nothing was opened, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(opened.value(0).toLocalFile(), package);
    QCOMPARE(QDir(package).entryList(QDir::Files).size(), 6);
    QVERIFY2(question.isEmpty(), qPrintable(question));
    QCOMPARE(QFileInfo(project).lastModified(), saved);
    delete watch;
  }

  void excelExportWritesTheTickedTemplatesAndOpensTheWorkbook() {
    QAction* command = main->tool(QStringLiteral("miEex"));
    QVERIFY(command->isEnabled());
    QVERIFY(main->tool(QStringLiteral("miFdcwj"))->isEnabled());
    // Drops the package folder left by the previous test, so that entry 0 is the workbook.
    opened.clear();
    QString proposed;
    QString notice;
    bool closed = false;
    auto* watch = new QObject(this);
    test::whenModal<exchange::Frmdcwj>(watch, [&, watch](exchange::Frmdcwj* dialog) {
      QListWidget* list = dialog->List1;
      QTest::mouseClick(dialog->Command1_2, Qt::LeftButton);
      for (int i = 0; i < list->count(); ++i) QCOMPARE(list->item(i)->checkState(), Qt::Checked);
      // Undoes the tick-all just checked; otherwise the workbook would hold more than the three
      // sheets chosen below.
      QTest::mouseClick(dialog->Command1_3, Qt::LeftButton);
      for (int i = 0; i < list->count(); ++i) {
        const QString name = list->item(i)->text();
        if (name == QStringLiteral("工程量清单") || name == QStringLiteral("综合单价分析表") || name == QStringLiteral("材料价差表")) {
          list->item(i)->setCheckState(Qt::Checked);
        }
      }
      // Replaces the file chooser: the proposed path is noted and accepted unchanged.
      dialog->choosePath = [&proposed](const QString& path) {
        proposed = path;
        return path;
      };
      test::answerMessage(watch, QMessageBox::Ok, &notice, dialog);
      QTest::mouseClick(dialog->Command1_0, Qt::LeftButton);
      closed = !dialog->isVisible();
      // A dialog still open would keep the command from returning, so it is left here and the
      // failure shows in the check of closed.
      if (!closed) QTest::mouseClick(dialog->Command1_1, Qt::LeftButton);
    });
    command->trigger();
    delete watch;
    const QString workbook = home->file(QStringLiteral("导出格式/两段公路.xlsx"));
    QCOMPARE(proposed, workbook);
    // Done is said, the dialog closes and the workbook opens.
    QCOMPARE(notice, QStringLiteral("导出Excel文件完成：\n") + QDir::toNativeSeparators(workbook));
    QVERIFY(closed);
    QCOMPARE(opened.value(0).toLocalFile(), workbook);
    const auto book = exchange::readXlsx(workbook);
    QVERIFY(book);
    QCOMPARE(book->sheets.size(), 3);
    // In list order.
    QCOMPARE(book->sheets[0].name, QStringLiteral("材料价差表"));
    QCOMPARE(book->sheets[1].name, QStringLiteral("工程量清单"));
    QCOMPARE(book->sheets[2].name, QStringLiteral("综合单价分析表"));
    // 200 is the deh of the first 分部 row in the fixture, which shows that the sheet holds the
    // tender's own rows.
    QCOMPARE(book->sheets[1].cell(5, 1).toString(), QStringLiteral("200"));
  }

  void excelExportCancelledWritesNoWorkbook() {
    QAction* command = main->tool(QStringLiteral("miFdcwj"));
    opened.clear();
    const QString workbook = home->file(QStringLiteral("导出格式/取消.xlsx"));
    // A workbook left from before would make the check for its absence meaningless.
    QFile::remove(workbook);
    QString notice, progressText;
    auto* watch = new QObject(this);
    test::whenModal<exchange::Frmdcwj>(watch, [&, watch](exchange::Frmdcwj* dialog) {
      QTest::mouseClick(dialog->Command1_2, Qt::LeftButton);
      dialog->choosePath = [&workbook](const QString&) { return workbook; };
      // The export is taken as long at once, so the progress dialog shows; the user presses its 取消.
      dialog->watchExport = [dialog, own = dialog->watchExport, &progressText] {
        return [watch = own(), dialog, &progressText](qint64 ms) {
          // Adds a second to the elapsed time, so a step at 0 ms is reported as 1000 ms. A false
          // answer means stop and is passed on.
          if (!watch(ms + 1000)) return false;
          for (auto* shown : dialog->findChildren<QProgressDialog*>(QStringLiteral("workProgress"))) {
            if (!shown->isVisible()) continue;
            progressText = shown->labelText();
            if (auto* cancel = shown->findChild<QPushButton*>()) QTest::mouseClick(cancel, Qt::LeftButton);
          }
          // Asked again after the press, so the cancel can be answered in this same step.
          return watch(ms + 1000);
        };
      };
      test::answerMessage(watch, QMessageBox::Ok, &notice, dialog);
      QTest::mouseClick(dialog->Command1_0, Qt::LeftButton);
      // Leaves the dialog after the cancelled export, so that the command returns.
      QTest::mouseClick(dialog->Command1_1, Qt::LeftButton);
    });
    command->trigger();
    delete watch;
    QCOMPARE(progressText, QStringLiteral("正在导出Excel文件……"));
    QCOMPARE(notice, QStringLiteral("导出已取消，没有写入文件。"));
    QVERIFY(!QFileInfo::exists(workbook));
    QVERIFY(opened.isEmpty());
    // No temporary file may stay in the target folder either.
    QCOMPARE(QDir(QFileInfo(workbook).absolutePath()).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
  }

  void bidCopyIsANewFileAndOpens() {
    QAction* command = main->tool(QStringLiteral("miFdc"));
    QVERIFY(command->isEnabled());
    const QDateTime tenderWritten = QFileInfo(project).lastModified();
    QTest::qWait(20);
    auto* watch = new QObject(this);
    test::whenModal<exchange::Frmdcbs>(watch, [watch](exchange::Frmdcbs* dialog) {
      test::answerMessage(watch, QMessageBox::Ok, nullptr, dialog);
      QTest::mouseClick(dialog->cmdqd_0, Qt::LeftButton);
    });
    command->trigger();
    const QString copy = home->file(QStringLiteral("我的工程文件/两段公路(投标文件).qzgl"));
    QVERIFY(QFileInfo::exists(copy));
    // The tender's window and the copy's; the second may appear only after further events.
    QTRY_COMPARE(main->mdiArea->subWindowList().size(), 2);
    const store::Database bid = store::Database::open(copy, Keys::current().project, store::OpenMode::ReadOnly);
    QCOMPARE(bid.scalar(QStringLiteral("SELECT COUNT(*) FROM tjb WHERE hj<>0 OR dj<>0")).toInt(), 0);
    // The fixture has three such rows, 4, 5 and 32, so zero shows they were removed from both unit
    // projects.
    QCOMPARE(bid.scalar(QStringLiteral("SELECT COUNT(*) FROM tjb WHERE lb='子目'")).toInt(), 0);
    // The tender keeps its amounts, brought up to date before the copy, and its file is not written.
    const double shown = AppState::instance().slot(0).gcdb.scalar(QStringLiteral("SELECT hj FROM tjb WHERE id=1")).toDouble();
    // Only tested for non-zero, because the total may be recalculated from the fixture's 10000.
    QVERIFY(shown != 0);
    QCOMPARE(QFileInfo(project).lastModified(), tenderWritten);
    delete watch;
  }

  void untitledProjectIsNamedBeforeItsBidCopy() {
    const QString untitled = home->file(QStringLiteral("我的工程文件/未命名工程.qzgl"));
    QVERIFY(QFile::copy(project, untitled));
    main->openProjectFile(untitled);
    QTRY_COMPARE(AppState::instance().current()->gcfile, untitled);
    auto* watch = new QObject(this);
    QString notice;
    test::whenModal<exchange::Frmdcbs>(watch, [watch, &notice](exchange::Frmdcbs* dialog) {
      // Both answers are armed before the click: first the name for the untitled project, then the
      // closing message.
      test::typeFileName(watch, QStringLiteral("东段.qzgl"));
      test::answerMessage(watch, QMessageBox::Ok, &notice, dialog);
      QTest::mouseClick(dialog->cmdqd_0, Qt::LeftButton);
    });
    main->tool(QStringLiteral("miFdc"))->trigger();
    delete watch;
    QVERIFY(QFileInfo::exists(home->file(QStringLiteral("我的工程文件/东段.qzgl"))));
    QVERIFY(QFileInfo::exists(home->file(QStringLiteral("我的工程文件/东段(投标文件).qzgl"))));
    // The copy takes its name from the newly given one, not from the untitled file.
    QVERIFY(!QFileInfo::exists(home->file(QStringLiteral("我的工程文件/未命名工程(投标文件).qzgl"))));
    QCOMPARE(notice, QStringLiteral("已生成投标文件[东段(投标文件).qzgl]!"));
  }

  void cleanupTestCase() {
    // The documents closed without the question, their working copies released.
    for (int s = kSlotCount - 1; s >= 0; --s) {
      if (Fortb* w = main->gcform(s)) {
        // Replaces the window's own close query, which could otherwise wait for an answer nobody
        // gives.
        w->closeQuery = [] { return true; };
        w->unload();
      }
    }
    // The window is destroyed only once the slots are empty and its timer has stopped.
    QTRY_VERIFY(!SlotTable(AppState::instance()).anyOpen());
    QTRY_VERIFY(!main->Timer2->isActive());
    main.reset();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  }

 private:
  // Declared before main, so it is destroyed after it and the folder outlives the window.
  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<MDIForm1> main;
  QString project;
  QList<QUrl> opened;
};

QTEST_MAIN(ExchangeCommandsTest)
#include "exchangecommands_test.moc"
