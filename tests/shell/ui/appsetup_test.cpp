// What the program takes on at start-up: the toolkit's own buttons and dialogs in Chinese, and the
// program's own icon.

#include "shell/ui/appsetup.h"

#include "base/ui/filedialogcolumns.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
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

  void fileDialogColumnsSpeakChinese() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("备份文件")));
    QFile file(dir.filePath(QStringLiteral("高速公路.qzgl")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2000, 'x'));
    file.close();
    const QDateTime modified(QDate(2026, 12, 16), QTime(9, 30));
    QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    QFileDialog dialog(nullptr, QStringLiteral("打开工程文件"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    QVERIFY(view);
    QAbstractItemModel* model = view->model();
    const auto rowOf = [&](const QString& name) {
      const QModelIndex root = view->rootIndex();
      for (int r = 0; r < model->rowCount(root); ++r) {
        if (model->index(r, 0, root).data().toString() == name) return r;
      }
      return -1;
    };
    QTRY_VERIFY(rowOf(QStringLiteral("高速公路.qzgl")) >= 0 && rowOf(QStringLiteral("备份文件")) >= 0);
    const QModelIndex root = view->rootIndex();
    const auto cells = [&](const QString& name) {
      QStringList out;
      for (int c = 1; c <= 3; ++c) out << model->index(rowOf(name), c, root).data().toString();
      return out;
    };
    QCOMPARE(cells(QStringLiteral("高速公路.qzgl")), (QStringList{QStringLiteral("2 KB"), QStringLiteral("QZGL 文件"), QStringLiteral("2026-12-16 09:30")}));
    QCOMPARE(cells(QStringLiteral("备份文件")).mid(0, 2), (QStringList{QString(), QStringLiteral("文件夹")}));
    QStringList headers;
    for (int c = 0; c <= 3; ++c) headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{QStringLiteral("名称"), QStringLiteral("大小"), QStringLiteral("类型"), QStringLiteral("修改日期")}));
    QCOMPARE(ChineseFileColumns::sizeText(850), QStringLiteral("850 字节"));
    QCOMPARE(ChineseFileColumns::sizeText(3 * 1024 * 1024 / 2), QStringLiteral("1.5 MB"));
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
