// The export dialog and the bid-copy dialog as a user works them: the WCT export run from its
// button with its progress list, and the bid-copy options with their enabling and kept state.

#include "exchange/ui/bidcopydialog.h"
#include "exchange/ui/wctexportdialog.h"

#include "exchange/tenderfixture.h"
#include "support/modal.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::exchange;

namespace {

// Clicks a box on its indicator (its middle may lie beyond the caption, where a click misses).
void tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

}  // namespace

class ExchangeDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void exportRunsFromItsButton() {
    test::TestHome home;
    DocSlot doc = test::makeTenderDocument(home);
    Frmwct dialog(doc, home.file(QStringLiteral("数据接口")));
    QString opened;
    dialog.finished = [&opened](const QString& folder) { opened = folder; };
    QCOMPARE(dialog.windowTitle(), QStringLiteral("导出WCT数据接口"));
    dialog.show();
    QString message;
    test::answerMessage(&dialog, QMessageBox::Ok, &message);
    QTest::mouseClick(dialog.Cmdsd_0, Qt::LeftButton);
    QCOMPARE(message, QStringLiteral("导出[两段公路]WCT格式成功！"));
    QCOMPARE(opened, home.file(QStringLiteral("数据接口/两段公路")));
    QCOMPARE(dialog.List1->item(0)->text(), QStringLiteral("建立[两段公路]文件夹"));
    QCOMPARE(dialog.List1->item(dialog.List1->count() - 1)->text(), QStringLiteral("全部完成!"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(QDir(opened).entryList(QDir::Files).size(), 6);
  }

  void missingTemplateIsReportedNotSuccess() {
    test::TestHome home;
    DocSlot doc = test::makeTenderDocument(home);
    QVERIFY(QFile::remove(home.file(QStringLiteral("数据接口/wct.mdb"))));
    Frmwct dialog(doc, home.file(QStringLiteral("数据接口")));
    bool finished = false;
    dialog.finished = [&finished](const QString&) { finished = true; };
    QString warning;
    test::answerMessage(&dialog, QMessageBox::Ok, &warning);
    dialog.load();
    QCOMPARE(warning, QStringLiteral("对不起!找不到数据接口文件!"));
    dialog.show();
    QString message;
    test::answerMessage(&dialog, QMessageBox::Ok, &message);
    QTest::mouseClick(dialog.Cmdsd_0, Qt::LeftButton);
    QCOMPARE(message, QStringLiteral("对不起!找不到数据接口文件!"));
    QVERIFY(!finished);
    QVERIFY(!QFileInfo::exists(home.file(QStringLiteral("数据接口/两段公路"))));
  }

  void bidOptionsFollowTheFirstBoxAndKeepTheirState() {
    Frmdcbs dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("生成招标文件"));
    for (int i : {1, 2, 6, 7}) QVERIFY(!dialog.Check1[i]->isEnabled());
    for (int i : {3, 4, 5}) QVERIFY(dialog.Check1[i]->isChecked());
    QCOMPARE(dialog.Check1[2]->toolTip(), QStringLiteral("设置后用投标人知道你的市场价格"));
    dialog.show();
    tick(dialog.Check1[0]);
    for (int i : {1, 2, 6, 7}) QVERIFY(dialog.Check1[i]->isEnabled());
    tick(dialog.Check1[1]);
    tick(dialog.Check1[4]);
    QVERIFY(dialog.options().subItems && dialog.options().quantities);
    QVERIFY(!dialog.options().bidMaterials);
    // Unchecking the first box disables the sub-options: their marks stay but count no more.
    tick(dialog.Check1[0]);
    QVERIFY(!dialog.Check1[1]->isEnabled());
    QVERIFY(dialog.Check1[1]->isChecked());
    QVERIFY(!dialog.options().quantities);
    dialog.Text1->setFocus();
    QTest::keyClicks(dialog.Text1, QStringLiteral("pw12"));
    QCOMPARE(dialog.Text1->echoMode(), QLineEdit::Password);
    QTest::mouseClick(dialog.cmdqd_0, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // Shown again: as it was left.
    dialog.show();
    QCOMPARE(dialog.options().password, QStringLiteral("pw12"));
    QVERIFY(dialog.Check1[1]->isChecked());
    QVERIFY(!dialog.Check1[4]->isChecked());
  }
};

QTEST_MAIN(ExchangeDialogsTest)
#include "exchangedialogs_test.moc"
