// Printing and export from the report tab as a user would: checked reports printed in one run and
// exported as a numbered PDF batch and as one merged Excel workbook; a divided report printed
// through the print dialog with a range of parts; a batch stopped in its progress, which writes no
// file.

#include "exchange/import/xlsxreader.h"
#include "report/output/reportoutput.h"
#include "report/reportsample.h"
#include "report/reportstate.h"
#include "report/ui/printdialog.h"
#include "report/ui/reporttab.h"
#include "support/modal.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportSample;

namespace {

QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& name) {
  const auto items = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  return items.isEmpty() ? nullptr : items.first();
}

// A batch of PDF files goes to the folder proposed, as the folder dialog's OK would take it.
QString takeProposedFolder(const QString&, const QString& proposed) { return proposed; }

// A report of the tree checked for a batch and made the selected one.
QTreeWidgetItem* checkAndSelect(QTreeWidget* tree, const QString& name) {
  QTreeWidgetItem* item = findItem(tree, name);
  if (!item) return nullptr;
  item->setCheckState(0, Qt::Checked);
  tree->setCurrentItem(item);
  return item;
}

QString pdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class ReportOutputTest : public QObject {
  Q_OBJECT

 private slots:
  void batchOfCheckedReports() {
    ReportSample sample;
    ReportTab tab(ReportSample::kSlot);
    tab.chooseFolder = takeProposedFolder;
    QStringList opened;
    tab.openFile = [&opened](const QString& path) { opened << path; };
    tab.show();
    tab.openDocument();
    QTreeWidgetItem* book = findItem(tab.tree(), QStringLiteral("总预算书"));
    QTreeWidgetItem* cost = findItem(tab.tree(), QStringLiteral("单方造价表"));
    QTreeWidgetItem* cover = findItem(tab.tree(), QStringLiteral("总说明"));
    QVERIFY(book && cost && cover);
    book->setCheckState(0, Qt::Checked);
    cost->setCheckState(0, Qt::Checked);
    // 总说明 is a rich-text page without text yet (the cover has the shipped one): batches leave it
    // out, with a note.
    cover->setCheckState(0, Qt::Checked);
    tab.tree()->setCurrentItem(book);

    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    tab.printer().setOutputFormat(QPrinter::PdfFormat);
    tab.printer().setOutputFileName(printed);
    tab.toolClick(QStringLiteral("butprint"));
    const QString text = pdfText(printed);
    QVERIFY2(text.contains(QStringLiteral("路基工程")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("单方造价")));

    const QString folder = sample.file(QStringLiteral("我的工程文件"));
    tab.toolClick(QStringLiteral("butpdf"));
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("01总预算书.pdf"))));
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("02单方造价表.pdf"))));
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*总说明*")}), QStringList());
    QCOMPARE(cover->toolTip(0), kAwaitsRichTextNote);
    QCOMPARE(opened.last(), folder);

    tab.toolClick(QStringLiteral("butexcel"));
    const QString merged = sample.file(QStringLiteral("导出格式/示例工程-报表.xlsx"));
    QCOMPARE(opened.last(), merged);
    QVERIFY(!QFile::exists(QDir(folder).filePath(QStringLiteral("01总预算书.xlsx"))));
    const auto workbook = exchange::readXlsx(merged);
    QVERIFY(workbook);
    QCOMPARE(workbook->sheets.size(), 2);
    QCOMPARE(workbook->sheets[0].name, QStringLiteral("总预算书"));
    QCOMPARE(workbook->sheets[1].name, QStringLiteral("单方造价表"));
    bool total = false;
    const exchange::XlsxSheet& s = workbook->sheets[0];
    for (const auto& v : s.cells) total |= v.typeId() == QMetaType::Double && qAbs(v.toDouble() - sample.total()) < 0.005;
    QVERIFY(total);
  }

  void dividedReportThroughThePrintDialog() {
    ReportSample sample;
    sample.db().execute(QStringLiteral("INSERT INTO rcj (lb, cjid, shl) VALUES (2, '1', 1)"));  // the unit's summary
    ReportTab tab(ReportSample::kSlot);
    tab.chooseFolder = takeProposedFolder;
    tab.show();
    tab.openDocument();
    QTreeWidgetItem* analysis = findItem(tab.tree(), QStringLiteral("单价分析表"));
    QVERIFY(analysis);
    tab.tree()->setCurrentItem(analysis);
    tab.loadview(1, analysis->text(0));
    QCOMPARE(report::reportState(sample.doc()).bbys, 3);

    QTemporaryDir dir;
    tab.printer().setOutputFormat(QPrinter::PdfFormat);
    tab.printer().setOutputFileName(dir.filePath(QStringLiteral("parts.pdf")));
    QString message;
    QList<int> printedParts;
    QTimer::singleShot(0, [&] {
      Frmdy* d = tab.frmdy();
      QCOMPARE(d->Text1_0->text(), QStringLiteral("1"));
      d->Option1_2->click();
      QCOMPARE(d->Text1_1->text(), QStringLiteral("1-3"));
      d->Text1_1->setText(QStringLiteral("3-2"));
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
          message = box->text();
          box->accept();
        }
        d->Text1_1->setText(QStringLiteral("3,1"));
        d->cmdqd_0->click();
      });
      d->cmdqd_0->click();
    });
    tab.toolClick(QStringLiteral("butprint"));
    QCOMPARE(message, QStringLiteral("结束页要大于起始页！"));
    printedParts = tab.frmdy()->parts();
    QCOMPARE(printedParts, (QList<int>{3, 1}));
    QCOMPARE(report::reportState(sample.doc()).bbpart, 1);  // the viewer shows the last part printed
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("parts.pdf"))).size() > 0);
  }

  // A form in parts is exported as one PDF of all its parts, or, with 分部分 down, one file a part.
  void aFormInPartsIsOneFileUnlessAskedForFilesPerPart() {
    ReportSample sample;
    sample.db().execute(QStringLiteral("INSERT INTO rcj (lb, cjid, shl) VALUES (2, '1', 1)"));  // the unit's summary
    ReportTab tab(ReportSample::kSlot);
    tab.chooseFolder = takeProposedFolder;
    tab.openFile = [](const QString&) {};
    tab.show();
    tab.openDocument();
    QTreeWidgetItem* analysis = findItem(tab.tree(), QStringLiteral("单价分析表"));
    QVERIFY(analysis);
    analysis->setCheckState(0, Qt::Checked);
    tab.tree()->setCurrentItem(analysis);
    const QDir folder(sample.file(QStringLiteral("我的工程文件")));

    tab.toolClick(QStringLiteral("butpdf"));
    QCOMPARE(report::reportState(sample.doc()).bbys, 3);
    QCOMPARE(folder.entryList({QStringLiteral("*单价分析表*.pdf")}), QStringList{QStringLiteral("01单价分析表.pdf")});
    const QString text = pdfText(folder.filePath(QStringLiteral("01单价分析表.pdf")));
    for (const char* item : {"挖方", "填方", "水泥稳定碎石基层"}) QVERIFY2(text.contains(QString::fromUtf8(item)), item);
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("01单价分析表.pdf"))));

    tab.tool(QStringLiteral("butparts"))->setChecked(true);
    tab.toolClick(QStringLiteral("butpdf"));
    QCOMPARE(folder.entryList({QStringLiteral("*单价分析表*.pdf")}, QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("01单价分析表-01.pdf"), QStringLiteral("01单价分析表-02.pdf"), QStringLiteral("01单价分析表-03.pdf")}));
  }

  // A single report exported under the name the dialog offers: the name carries the extension.
  void aSingleReportTakesTheOfferedName() {
    ReportSample sample;
    ReportTab tab(ReportSample::kSlot);
    tab.chooseFolder = takeProposedFolder;
    tab.openFile = [](const QString&) {};
    tab.show();
    tab.openDocument();
    QTreeWidgetItem* book = findItem(tab.tree(), QStringLiteral("总预算书"));
    QVERIFY(book);
    tab.tree()->setCurrentItem(book);
    tab.showSelected();
    QString offered;
    test::whenModal<QFileDialog>(&tab, [&](QFileDialog* dialog) {
      offered = dialog->selectedFiles().value(0);
      QMetaObject::invokeMethod(dialog, "accept");
    });
    tab.toolClick(QStringLiteral("butpdf"));
    QCOMPARE(QFileInfo(offered).fileName(), QStringLiteral("总预算书.pdf"));
    QVERIFY(QFileInfo(offered).size() > 0);
    // Offered beside the project file, not among the report templates.
    QCOMPARE(QFileInfo(offered).absolutePath(), QFileInfo(sample.doc().gcfile).absolutePath());
  }

  // A batch of PDF files asks where to go: the project's folder is proposed first and the folder
  // chosen last afterwards; no folder, no files.
  void aBatchOfPdfFilesGoesWhereTheUserSays() {
    ReportSample sample;
    ReportTab tab(ReportSample::kSlot);
    QStringList opened;
    tab.openFile = [&opened](const QString& path) { opened << path; };
    QTemporaryDir dir;
    QStringList proposals;
    QString answer;
    tab.chooseFolder = [&](const QString& title, const QString& proposed) {
      proposals << title + QLatin1Char('|') + proposed;
      return answer;
    };
    tab.show();
    tab.openDocument();
    QVERIFY(checkAndSelect(tab.tree(), QStringLiteral("总预算书")));
    const QString projectFolder = QFileInfo(sample.doc().gcfile).absolutePath();

    tab.toolClick(QStringLiteral("butpdf"));  // no folder chosen
    QCOMPARE(proposals, QStringList{QStringLiteral("导出PDF报表到|") + projectFolder});
    QVERIFY(opened.isEmpty());
    QCOMPARE(QDir(projectFolder).entryList({QStringLiteral("*.pdf")}), QStringList());

    answer = dir.path();
    tab.toolClick(QStringLiteral("butpdf"));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("01总预算书.pdf"))));
    QCOMPARE(opened, QStringList{dir.path()});
    tab.toolClick(QStringLiteral("butpdf"));
    QCOMPARE(proposals.last(), QStringLiteral("导出PDF报表到|") + dir.path());
  }

  // A batch titles each file of a form in one part by the name of its node in the tree.
  void aBatchFileIsTitledByItsNode() {
    ReportSample sample;
    sample.db().execute(QStringLiteral("UPDATE bb SET mc = '单方造价表(桥梁)' WHERE mc = '单方造价表'"));
    ReportTab tab(ReportSample::kSlot);
    tab.chooseFolder = takeProposedFolder;
    tab.openFile = [](const QString&) {};
    tab.show();
    tab.openDocument();
    QTreeWidgetItem* cost = findItem(tab.tree(), QStringLiteral("单方造价表(桥梁)"));
    QVERIFY(cost);
    cost->setCheckState(0, Qt::Checked);
    tab.tree()->setCurrentItem(cost);
    tab.toolClick(QStringLiteral("butpdf"));
    const QString pdf = sample.file(QStringLiteral("我的工程文件/01单方造价表(桥梁).pdf"));
    QVERIFY(QFile::exists(pdf));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Title:\\s+单方造价表\\(桥梁\\)"))), qPrintable(text));
  }

  // 取消 at any moment of an export batch: no file of the batch is written, the files it would have
  // replaced stay as they were, no temporary file is left, and the user is told. The watch is told
  // the reports done of the batch. Let run, the batch writes its files.
  void aBatchStoppedWritesNoFile() {
    ReportSample sample;
    ReportTab tab(ReportSample::kSlot);
    tab.chooseFolder = takeProposedFolder;
    QStringList opened;
    tab.openFile = [&opened](const QString& path) { opened << path; };
    tab.show();
    tab.openDocument();
    QTreeWidgetItem* book = findItem(tab.tree(), QStringLiteral("总预算书"));
    QTreeWidgetItem* cost = findItem(tab.tree(), QStringLiteral("单方造价表"));
    QVERIFY(book && cost);
    book->setCheckState(0, Qt::Checked);
    cost->setCheckState(0, Qt::Checked);
    tab.tree()->setCurrentItem(book);
    const QDir folder(sample.file(QStringLiteral("我的工程文件")));
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    const QString earlier = folder.filePath(QStringLiteral("01总预算书.pdf"));
    const QString second = folder.filePath(QStringLiteral("02单方造价表.pdf"));
    const QString merged = sample.file(QStringLiteral("导出格式/示例工程-报表.xlsx"));
    {
      QFile f(earlier);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("an earlier export");
    }
    const auto contents = [](const QString& path) {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto entries = [&folder] { return folder.entryList(QDir::Files | QDir::Hidden, QDir::Name); };

    for (const char* tool : {"butpdf", "butexcel"}) {
      const bool excel = QLatin1String(tool) == QLatin1String("butexcel");
      const QStringList before = entries();
      const QByteArray earlierBytes = contents(earlier);
      // The watch stops the run at its stopAt-th ask (never for 0); the asks it had and what it was told.
      struct Run {
        int asks = 0;
        QString text, told;
        QList<std::pair<int, int>> counts;
      };
      const auto run = [&](int stopAt) {
        Run r;
        tab.watchOutput = [&r, stopAt](const QString& t) {
          r.text = t;
          return [&r, stopAt](qint64, int done, int total) {
            r.counts.append({done, total});
            return ++r.asks != stopAt;
          };
        };
        QObject watcher;
        test::answerMessage(&watcher, QMessageBox::Ok, &r.told);
        opened.clear();
        tab.toolClick(QString::fromLatin1(tool));
        return r;
      };
      // Counted on a run that goes through (the batch's files written over and over are the same).
      const Run whole = run(0);
      QCOMPARE(whole.text, excel ? QStringLiteral("正在导出Excel报表……") : QStringLiteral("正在导出PDF报表……"));
      QCOMPARE(whole.told, QString());
      QCOMPARE(whole.counts.front(), std::make_pair(0, 2));
      QCOMPARE(whole.counts.back(), std::make_pair(2, 2));
      // Before each report (and each part), now and then in a long query, and before the files are put in place.
      QVERIFY(whole.asks >= 3);
      if (excel) {
        QCOMPARE(opened, QStringList{merged});
        QCOMPARE(entries(), before);  // the merged workbook holds the sheets
        QVERIFY(QFile::remove(merged));
      } else {
        QCOMPARE(opened, QStringList{folder.path()});
        QVERIFY(contents(earlier).startsWith("%PDF"));
        QVERIFY(QFile::exists(second));
        QVERIFY(QFile::remove(second));
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(earlierBytes);
      }
      for (const int stopAt : {1, 2, whole.asks / 2, whole.asks - 1, whole.asks}) {
        const Run r = run(stopAt);
        const QString where = QStringLiteral("%1, stopped at ask %2 of %3").arg(QLatin1String(tool)).arg(stopAt).arg(whole.asks);
        QVERIFY2(r.told == kExportStopped, qPrintable(where + QStringLiteral(": ") + r.told));
        QVERIFY2(opened.isEmpty(), qPrintable(where));
        QVERIFY2(entries() == before, qPrintable(where + QStringLiteral(": ") + entries().join(u' ')));
        QVERIFY2(contents(earlier) == earlierBytes, qPrintable(where));
        QVERIFY2(!QFile::exists(merged), qPrintable(where));
      }
    }

    // Printing stopped: told so.
    QTemporaryDir dir;
    tab.printer().setOutputFormat(QPrinter::PdfFormat);
    tab.printer().setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    tab.watchOutput = [](const QString&) { return [](qint64, int done, int) { return done < 1; }; };
    QObject watcher;
    QString told;
    test::answerMessage(&watcher, QMessageBox::Ok, &told);
    tab.toolClick(QStringLiteral("butprint"));
    QCOMPARE(told, kPrintStopped);
  }

  void aFailingGenerationIsReported() {
    ReportSample sample;
    ReportTab tab(ReportSample::kSlot);
    tab.chooseFolder = takeProposedFolder;
    tab.openFile = [](const QString&) {};
    tab.show();
    tab.openDocument();
    QVERIFY(checkAndSelect(tab.tree(), QStringLiteral("总预算书")));
    tab.session().fetchRecords = [](ReportSession&, Recordset&) { throw store::StoreError(QStringLiteral("读取失败")); };

    QTemporaryDir dir;
    tab.printer().setOutputFormat(QPrinter::PdfFormat);
    tab.printer().setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    for (const char* tool : {"butpdf", "butexcel", "butprint"}) {
      QString message;
      QTimer::singleShot(0, [&message] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          message = box->text();
          box->accept();
        }
      });
      tab.toolClick(QString::fromLatin1(tool));
      QCOMPARE(message, QStringLiteral("读取失败"));
      QVERIFY(!QApplication::overrideCursor());
    }
  }
};

QTEST_MAIN(ReportOutputTest)
#include "reportoutput_test.moc"
