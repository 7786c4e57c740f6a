// The lower detail pane on its own: a kind of notes chosen while the project cannot be read shows
// the failure as a warning and the pane goes on.

#include "sheet/ui/lowerpane/lowerpane.h"

#include "sheet/lowerpane/detail.h"
#include "shell/appstate.h"
#include "store/database.h"
#include "support/modal.h"

#include <QMessageBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::sheet;

class LowerPaneTest : public QObject {
  Q_OBJECT

 private slots:
  void notesOfAnUnreadableProjectAreReported() {
    constexpr int kSlot = 3;
    QTemporaryDir dir;
    DocSlot& doc = AppState::instance().slot(kSlot);
    doc = DocSlot();
    doc.program = &AppState::instance();
    // A database without the estimate table: every look-up of the pane fails.
    doc.gcdb = store::Database::open(dir.filePath(QStringLiteral("empty.db")), QString(), store::OpenMode::Create);

    QTabWidget strip;
    for (int i = 0; i < kLowerTabCount; ++i) {
      auto* page = new QWidget;
      new QVBoxLayout(page);
      strip.addTab(page, QString::number(i));
    }
    LowerPane pane(kSlot, &strip, [&strip](int page, QWidget* content) { strip.widget(page)->layout()->addWidget(content); });
    strip.show();

    QString message;
    test::answerMessage(this, QMessageBox::Ok, &message);
    pane.Option1[0]->click();
    QTRY_VERIFY(message.startsWith(QStringLiteral("读取数据失败")));
    QVERIFY(pane.Option1[0]->isChecked());

    doc.gcdb.close();
    doc = DocSlot();
    doc.program = &AppState::instance();
  }
};

QTEST_MAIN(LowerPaneTest)
#include "lowerpane_test.moc"
