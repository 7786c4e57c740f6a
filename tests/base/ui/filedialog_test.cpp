// The program's file dialog driven as a user would: typing a name, pressing Enter, answering the
// program's messages.

#include "base/ui/filedialog.h"
#include "support/filenametyping.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using ostrel::test::answerMessage;
using ostrel::test::typeFileName;
using ostrel::test::typeText;
using ostrel::test::whenModal;

namespace {

// Owner of the watching timers of one test; deleting it stops those that never fired.
QObject* watchers = nullptr;

// Has to be called before xzwj, which does not return until its dialog is closed; the typing is
// done by a watcher while the dialog is open.
void chooseFile(const QString& name) { typeFileName(watchers, name); }

void writeFile(const QString& path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// Caption and pattern are each closed by a bar; the dialog shows the pair as 造价文件 (*.qzgl).
const QString kFilter = QStringLiteral("造价文件|*.qzgl|");
const QString kQzgl = QStringLiteral("qzgl");

}  // namespace

// Each test sets its watchers first and then calls xzwj, which blocks until they have answered the
// dialog and any message. The second argument is "1" in the tests that open a file and "2" in
// those that save one. An empty answer stands for a cancelled or refused choice.
class FileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before each test function and cleanup after it, so no watcher is shared
  // between tests.
  void init() {
    QVERIFY(dir_.isValid());
    watchers = new QObject;
  }

  void cleanup() {
    // A watcher whose message did not appear is still waiting here. Left alive, it could answer a
    // message of the next test and write into a local variable that no longer exists.
    delete watchers;
    watchers = nullptr;
  }

  void showsTitleAndFilter() {
    QString title;
    QStringList filters;
    // Title and filters are copied out while the dialog is open, as it can no longer be asked once
    // xzwj has returned.
    whenModal<QFileDialog>(watchers, [&](QFileDialog* dialog) {
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      dialog->reject();
    });
    const QString path = ostrel::xzwj(QString(), QStringLiteral("1"), dir_.path(), QStringLiteral("打开工程文件"),
                                       kFilter, kQzgl, QString());
    QCOMPARE(path, QString());
    QCOMPARE(title, QStringLiteral("打开工程文件"));
    QCOMPARE(filters, QStringList{QStringLiteral("造价文件 (*.qzgl)")});
  }

  void cancelAnswersEmptyText() {
    whenModal<QFileDialog>(watchers, [](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    // The proposed name a.qzgl must not come back when the dialog is cancelled.
    QCOMPARE(ostrel::xzwj(QStringLiteral("a.qzgl"), QStringLiteral("2"), dir_.path(), QString(), kFilter, kQzgl,
                           QString()),
             QString());
  }

  void savesANewFileWithAnUpperCaseExtension() {
    QString unexpected;
    chooseFile(QStringLiteral("new.QZGL"));
    // No message is expected here. Should one appear, it is answered so that the test does not
    // hang, and its text makes the comparison at the end fail.
    answerMessage(watchers, QMessageBox::Ok, &unexpected);
    const QString path = ostrel::xzwj(QString(), QStringLiteral("2"), dir_.path(), QString(), kFilter, kQzgl,
                                       QString());
    // The extension is matched without regard to case, and the path keeps the capitals as they
    // were typed.
    QCOMPARE(path, dir_.filePath(QStringLiteral("new.QZGL")));
    QCOMPARE(unexpected, QString());
  }

  // The same existing file is chosen twice: No gives an empty answer, Yes gives the path.
  void asksBeforeReplacingAnExistingFile() {
    writeFile(dir_.filePath(QStringLiteral("old.qzgl")));
    QString message;
    chooseFile(QStringLiteral("old.qzgl"));
    answerMessage(watchers, QMessageBox::No, &message);
    QCOMPARE(ostrel::xzwj(QString(), QStringLiteral("2"), dir_.path(), QString(), kFilter, kQzgl, QString()),
             QString());
    QCOMPARE(message, QStringLiteral("请注意！当前文件已存在,是否覆盖"));

    // Emptied so that the last comparison sees the text of the second question, not what was left
    // from the first.
    message.clear();
    chooseFile(QStringLiteral("old.qzgl"));
    answerMessage(watchers, QMessageBox::Yes, &message);
    QCOMPARE(ostrel::xzwj(QString(), QStringLiteral("2"), dir_.path(), QString(), kFilter, kQzgl, QString()),
             dir_.filePath(QStringLiteral("old.qzgl")));
    QCOMPARE(message, QStringLiteral("请注意！当前文件已存在,是否覆盖"));
  }

  void refusesToSaveANameWithoutExtension() {
    QString message;
    chooseFile(QStringLiteral("plain"));
    answerMessage(watchers, QMessageBox::Ok, &message);
    QCOMPARE(ostrel::xzwj(QString(), QStringLiteral("2"), dir_.path(), QString(), kFilter, kQzgl, QString()),
             QString());
    QCOMPARE(message, QStringLiteral("对不起！当前[plain]文件不是有效文件！"));
    // Relies on running before refusesToOpenANameWithoutExtension, which creates this very file in
    // the shared folder; Qt Test runs the slots in the order they are declared.
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("plain"))));
  }

  void refusesToOpenANameWithoutExtension() {
    // The file exists, so the refusal can only be due to the absent extension.
    writeFile(dir_.filePath(QStringLiteral("plain")));
    QString message;
    chooseFile(QStringLiteral("plain"));
    answerMessage(watchers, QMessageBox::Ok, &message);
    QCOMPARE(ostrel::xzwj(QString(), QStringLiteral("1"), dir_.path(), QString(), kFilter, kQzgl, QString()),
             QString());
    QCOMPARE(message, QStringLiteral("对不起！当前[plain]文件不是有效文件！"));
  }

  void refusesAnotherExtension() {
    writeFile(dir_.filePath(QStringLiteral("价格.qzjg")));
    QString message;
    chooseFile(QStringLiteral("价格.qzjg"));
    answerMessage(watchers, QMessageBox::Ok, &message);
    QCOMPARE(ostrel::xzwj(QString(), QStringLiteral("1"), dir_.path(), QString(), kFilter, kQzgl, QString()),
             QString());
    // The message names the file without its extension: 价格, not 价格.qzjg.
    QCOMPARE(message, QStringLiteral("对不起！当前[价格]文件不是有效文件！"));
  }

  void refusesToOpenAMissingFile() {
    QString message;
    // The extension is the right one, so the choice gets past that check and the message is about
    // the absent file. No other test may create missing.qzgl.
    chooseFile(QStringLiteral("missing.qzgl"));
    answerMessage(watchers, QMessageBox::Ok, &message);
    QCOMPARE(ostrel::xzwj(QString(), QStringLiteral("1"), dir_.path(), QString(), kFilter, kQzgl, QString()),
             QString());
    QCOMPARE(message, QStringLiteral("对不起！你要打开的文件不存在！"));
  }

  void opensAnExistingFileTypedInChinese() {
    writeFile(dir_.filePath(QStringLiteral("高速公路.qzgl")));
    QString unexpected;
    chooseFile(QStringLiteral("高速公路.qzgl"));
    answerMessage(watchers, QMessageBox::Ok, &unexpected);
    QCOMPARE(ostrel::xzwj(QString(), QStringLiteral("1"), dir_.path(), QString(), kFilter, kQzgl, QString()),
             dir_.filePath(QStringLiteral("高速公路.qzgl")));
    QCOMPARE(unexpected, QString());
  }

  void proposesTheGivenName() {
    writeFile(dir_.filePath(QStringLiteral("模板.qzgl")));
    whenModal<QFileDialog>(watchers, [](QFileDialog* dialog) {
      // Finds the name field by the object name Qt's own file dialog gives it. Enter is pressed
      // without typing, so the path returned can come only from the proposed name.
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(edit);
      QCOMPARE(edit->text(), QStringLiteral("模板.qzgl"));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    QCOMPARE(ostrel::xzwj(QStringLiteral("模板.qzgl"), QStringLiteral("1"), dir_.path(), QString(), kFilter, kQzgl,
                           QString()),
             dir_.filePath(QStringLiteral("模板.qzgl")));
  }

 private:
  // One folder serves the whole class, since Qt Test runs the slots on a single object. Files
  // written by one test are still there for the later ones, so names must be chosen with that in
  // mind.
  QTemporaryDir dir_;
};

QTEST_MAIN(FileDialogTest)
#include "filedialog_test.moc"
