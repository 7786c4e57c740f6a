// A project file changes only by the user's 保存 or a yes to a question: a project with unsaved
// edits on which 另存为, 生成电子招标文件, 导出同望WCT文件, 更换工程模板 and 工程进度管理 are each opened and
// cancelled, and whose windows are arranged, is asked about at 退出系统 and, answered No, is left
// as it was on disk. A project read by 导入公路工程文件, 引用工程价格 or 引用费率文件 asks for its password as
// 打开 does.

#include "document/password.h"
#include "document/projectfile.h"
#include "document/ui/passwordprompt.h"
#include "exchange/tenderfixture.h"
#include "exchange/ui/bidcopydialog.h"
#include "exchange/ui/sheetimportdialog.h"
#include "exchange/ui/wctexportdialog.h"
#include "progress/ui/progresswindow.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "support/modal.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace ostrel;

namespace {

QByteArray digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Closes the next modal window of type T as its 取消 or close button would.
template <class T>
void cancelNext(QObject* owner) {
  test::whenModal<T>(owner, [](T* dialog) { dialog->reject(); });
}

}  // namespace

class ConsentTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    home = std::make_unique<test::TestHome>();
    project = test::writeTenderProject(*home);
    // The package folder and the bid copy would be opened in the desktop's programs.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    main = new MDIForm1(loadBranding());
    main->show();
  }

  // Each reader of another project asks for its password: a wrong one is refused with
  // "输入密码无效！" and the prompt stays; 取消 reads nothing. The right one reads the project.
  void otherProjectsAskForTheirPassword() {
    main->openProjectFile(project);
    QTRY_VERIFY(AppState::instance().dqgc.has_value());
    const QString locked = home->file(QStringLiteral("我的工程文件/加密.qzgl"));
    QVERIFY(QFile::copy(project, locked));
    QVERIFY(document::ProjectPassword::write(document::openProjectFile(locked, store::OpenMode::ReadWrite), QStringLiteral("mm8")));
    Fortb* window = main->gcform(*AppState::instance().dqgc);
    QVERIFY(window);
    exchange::Frmgcl rows(main);
    const std::vector<std::function<void()>> readers{[&] { window->drgcjg(locked); }, [&] { window->yyflwj(locked); },
                                                     [&] { window->yyzjwj(locked); }, [&] { window->yybbwj(locked); },
                                                     [&] { window->yyhzwj(locked); }, [&] { QVERIFY(!rows.loadgc(locked)); }};
    for (size_t i = 0; i < readers.size(); ++i) {
      QStringList messages;
      int prompts = 0;
      auto* watch = new QObject(this);
      test::whenModal<Frmmm>(watch, [&, watch](Frmmm* prompt) {
        ++prompts;
        test::whenModal<QMessageBox>(watch, [&, prompt](QMessageBox* box) {
          messages << box->text();
          box->accept();
          QTimer::singleShot(0, prompt, [prompt] { QTest::mouseClick(prompt->cmdqx, Qt::LeftButton); });
        });
        prompt->Text1->setText(QStringLiteral("mm9"));
        QTest::mouseClick(prompt->cmdok, Qt::LeftButton);
      });
      readers[i]();
      QCOMPARE(prompts, 1);
      QCOMPARE(messages, QStringList{QStringLiteral("输入密码无效！")});
      delete watch;
    }
    // The right password lets the import read the project's rows.
    auto* watch = new QObject(this);
    test::whenModal<Frmmm>(watch, [](Frmmm* prompt) {
      prompt->Text1->setText(QStringLiteral("mm8"));
      QTest::mouseClick(prompt->cmdok, Qt::LeftButton);
    });
    QVERIFY(rows.loadgc(locked));
    QVERIFY(rows.hasSource());
    delete watch;
    rows.reject();
    // A project without a password asks nothing.
    QVERIFY(rows.loadgc(project));
    rows.reject();
  }

  void cancelledCommandsLeaveTheFileAndExitAsks() {
    QTRY_VERIFY(AppState::instance().dqgc.has_value());
    const QByteArray before = digest(project);
    const int slot = *AppState::instance().dqgc;
    // An edit not saved.
    AppState::instance().slot(slot).gcdb.execute(QStringLiteral("UPDATE tjb SET mc = '挖土方(未保存)' WHERE id = 3"));

    auto* watch = new QObject(this);
    cancelNext<QFileDialog>(watch);
    main->dispatch(QStringLiteral("miFSaveAs"));
    cancelNext<exchange::Frmdcbs>(watch);
    main->dispatch(QStringLiteral("miFdc"));
    cancelNext<exchange::Frmwct>(watch);
    main->dispatch(QStringLiteral("miFdctb"));
    cancelNext<QFileDialog>(watch);
    main->dispatch(QStringLiteral("miFmb"));
    main->dispatch(QStringLiteral("miFjdgl"));
    auto* progressWindow = main->findChild<progress::Frmjdgl*>();
    QVERIFY(progressWindow);
    progressWindow->parentWidget()->close();
    for (const char* arrange : {"miWss", "miWzy", "miWcd"}) main->dispatch(QString::fromLatin1(arrange));
    QCOMPARE(digest(project), before);

    // 退出系统 asks about the changed project; No keeps the file as it was.
    QString question;
    test::answerMessage(watch, QMessageBox::No, &question);
    main->dispatch(QStringLiteral("miFExit"));
    QTRY_VERIFY(!AppState::instance().slot(slot).isTaken());
    QCOMPARE(question, QStringLiteral("退出本系统，请保存[两段公路]工程文件！"));
    QCOMPARE(digest(project), before);
    delete watch;
  }

 public slots:
  void openUrl(const QUrl&) {}

 private slots:
  void cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    delete main.data();
  }

 private:
  std::unique_ptr<test::TestHome> home;
  QPointer<MDIForm1> main;  // the window may delete itself once it has closed
  QString project;
};

QTEST_MAIN(ConsentTest)
#include "consent_test.moc"
