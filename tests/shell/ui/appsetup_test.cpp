// What the program takes on at start-up: the toolkit's own buttons and dialogs in Chinese, and the
// program's own icon.

#include "shell/ui/appsetup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace ostrel;

class AppSetupTest : public QObject {
  Q_OBJECT

 private slots:
  void messageBoxButtonsSpeakChinese() {
    QVERIFY(installChineseTranslations(*qApp));
    QMessageBox box(QMessageBox::Question, QStringLiteral("标题"), QStringLiteral("问题"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    const std::pair<QMessageBox::StandardButton, QString> buttons[] = {
        {QMessageBox::Yes, QStringLiteral("是")},
        {QMessageBox::No, QStringLiteral("否")},
        {QMessageBox::Cancel, QStringLiteral("取消")},
        {QMessageBox::Ok, QStringLiteral("确定")},
    };
    for (const auto& [button, caption] : buttons) {
      QAbstractButton* b = box.button(button);
      QVERIFY(b);
      QVERIFY2(b->text().startsWith(caption), qPrintable(b->text()));
    }
  }

  void fileDialogSpeaksChinese() {
    QFileDialog dialog(nullptr, QStringLiteral("打开工程文件"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    QVERIFY(label);
    QVERIFY2(!label->text().contains(QLatin1String("name"), Qt::CaseInsensitive), qPrintable(label->text()));
    auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(box);
    QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
  }

  void programIconIsDrawn() {
    const QIcon icon = programIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage image = icon.pixmap(32, 32).toImage();
    QVERIFY(image.pixelColor(16, 2).alpha() > 0);
  }
};

QTEST_MAIN(AppSetupTest)
#include "appsetup_test.moc"
