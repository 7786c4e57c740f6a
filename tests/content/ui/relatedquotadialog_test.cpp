// The related-quota dialog: the list follows the kind, grade and mixer choices, the search box finds
// the next matching item, and OK with 合并定额 ticked merges the chosen quota into the row; the
// choices stay for the next use; the main-material mode hands the chosen materials over.

#include "content/rowfill.h"
#include "content/ui/relatedquotadialog.h"
#include "library/documentlibrary.h"
#include "support/programdoc.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest>

using namespace ostrel;

// Tests the related-quota dialog on its own, without the main window, against a sample project and
// library in a temporary home. Three concrete mixing quotas are planted in the library so that the
// list, the search and the merge have known results. The dialog reports through callbacks, which
// are set before it is accepted and whose captured values are compared afterwards. Row 4 of the
// project is the sub-item worked on, and it must hold a quota before anything is merged into it or
// its main material is looked up.
class FrmlistTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void theListFollowsTheChoicesAndOkMerges();
  void choicesStayAndTheMainMaterialModeHandsTheChosenOver();

 private:
  // Declared before doc_ and so destroyed after it: the home must outlive the databases opened
  // from it.
  std::unique_ptr<test::TestHome> home_;
  DocSlot doc_;
};

void FrmlistTest::init() {
  home_ = std::make_unique<test::TestHome>();
  doc_ = test::documentOfTheProgram();
  doc_.gcdb = test::makeSampleProject(*home_);
  QVERIFY(library::opendek(doc_, test::sampleLibrary(*home_)).opened);
  doc_.dqsy = 2;
  // The range 901-903 in xt3 has to match the ids inserted here, since it is what ties these
  // quotas to concrete mixing. Two are mixed by machine, in C25 and C30, and one at a station. The
  // 0.5 labour of 4-11-11-2 is the amount the merge test counts on.
  doc_.dedb.executeScript(QStringLiteral(
      "UPDATE xtb SET xt3 = '混凝土拌和|901-903' WHERE id = (SELECT max(id) FROM xtb);"
      "INSERT INTO DEB (id, deh, mc, dw) VALUES (901, '4-11-11-1', '现场搅拌混凝土 C25 搅拌机拌和', '10m3'),"
      " (902, '4-11-11-2', '现场搅拌混凝土 C30 搅拌机拌和', '10m3'), (903, '4-11-11-11', '现场搅拌混凝土 C25 搅拌站拌和', '100m3');"
      "INSERT INTO decjb (deh, cjid, sl) VALUES ('4-11-11-2', '1', 0.5);"));
}

void FrmlistTest::cleanup() {
  // The document is replaced by an empty one first, letting go of its databases before the home
  // that holds them goes.
  doc_ = DocSlot();
  home_.reset();
}

void FrmlistTest::theListFollowsTheChoicesAndOkMerges() {
  QVERIFY(content::setxm(doc_, content::FillKind::Quota, 1, 4, QStringLiteral("4-6-1-6"), false).filled);
  // The row's concrete: 10.2 m3 per 10 m3, marked by a content line.
  doc_.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, shl) VALUES (4, 2, '含量C30', '含量', 10.2)"));
  content::Frmlist dialog(doc_);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("选择相关定额"));
  QCOMPARE(dialog.list()->count(), 2);
  QCOMPARE(dialog.list()->item(0)->text(), QStringLiteral("4-11-11-1\\现场搅拌混凝土 C25 搅拌机拌和\\10m3"));
  dialog.mixer()->click();
  QCOMPARE(dialog.list()->count(), 1);
  // Ten characters are needed to tell the numbers apart: in "4-11-11-1\..." the tenth would be the
  // backslash. One click trades the two machine quotas for the station one, and the next brings
  // them back.
  QCOMPARE(dialog.list()->item(0)->text().left(10), QStringLiteral("4-11-11-11"));
  dialog.mixer()->click();

  QTest::keyClicks(dialog.search(), QStringLiteral("C30"));
  QTest::keyClick(dialog.search(), Qt::Key_Return);
  // The search moves the current row without filtering the list. The item it finds, 4-11-11-2, is
  // also the one merged below.
  QCOMPARE(dialog.list()->currentRow(), 1);

  dialog.mergeBox()->setChecked(true);
  dialog.setRow(4, 10);
  qint64 merged = 0;
  // Set before accept(), which reports the row through it; merged would stay 0 if the call did not
  // come.
  dialog.merged = [&merged](qint64 id) { merged = id; };
  dialog.accept();
  QCOMPARE(merged, qint64(4));
  // The factor comes from the row's concrete: 10.2 m3 against a quota measured in 10m3 gives 1.02.
  QCOMPARE(doc_.gcdb.scalar(QStringLiteral("SELECT deh FROM tjb WHERE id = 4")).toString(), QStringLiteral("4-6-1-6+4-11-11-2*1.02"));
  // Labour of 4-6-1-6 and 1.02 × 0.5 of the mixing quota.
  const double labour = doc_.gcdb.scalar(QStringLiteral("SELECT shl FROM hlb WHERE id = 4 AND cjid = '1'")).toDouble();
  const double own = doc_.dedb.scalar(QStringLiteral("SELECT sl FROM decjb WHERE deh = '4-6-1-6' AND cjid = '1'")).toDouble();
  QCOMPARE(labour, own + 1.02 * 0.5);
  // The merge uses up the marker line: its concrete is now covered by the mixing quota.
  QVERIFY(!doc_.gcdb.queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = 4 AND cjid = '含量C30'")));
}

void FrmlistTest::choicesStayAndTheMainMaterialModeHandsTheChosenOver() {
  {
    content::Frmlist first(doc_);
    first.kindButton(1)->click();
    first.grade()->setCurrentText(QStringLiteral("C30"));
    first.mixer()->setChecked(false);
    first.mergeBox()->setChecked(false);
    // Cancelled on purpose: the choices must be kept even when the dialog is not accepted.
    first.reject();
  }
  content::Frmlist dialog(doc_);
  QVERIFY(dialog.kindButton(1)->isChecked());
  QCOMPARE(dialog.grade()->currentText(), QStringLiteral("C30"));
  QVERIFY(!dialog.mixer()->isChecked());
  QVERIFY(!dialog.mergeBox()->isChecked());

  QVERIFY(content::setxm(doc_, content::FillKind::Quota, 1, 4, QStringLiteral("4-6-1-6"), false).filled);
  doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET cjlb = 5 WHERE id = 4 AND cjid = '651'"));  // 铁件 as the main material
  const std::optional<content::RowMaterial> m = content::rowMainMaterial(doc_, 4);
  QVERIFY(m);
  QCOMPARE(m->cjid, QStringLiteral("651"));
  // The names are built from the first word of the row's own material, so the search by name finds
  // them whatever the sample library calls it.
  doc_.dedb.execute(QStringLiteral("INSERT INTO CJB (cjid, mc, dw, dedj, cjlb) VALUES ('T1', ? || ' Φ8', 'kg', 5, 2), ('T2', ? || ' Φ10', 'kg', 5, 2)"),
                    {m->mc.section(QLatin1Char(' '), 0, 0), m->mc.section(QLatin1Char(' '), 0, 0)});
  const QStringList items = content::relatedMaterials(doc_, m->mc);
  QVERIFY(items.size() >= 2);
  // Shown without exec(), so the test keeps control while the list has the geometry that mouse
  // clicks need.
  dialog.show();
  dialog.setMainMaterials(m->cjid, items);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("选择相关主材"));
  QString tag;
  QStringList codes;
  dialog.mainMaterials = [&](const QString& t, const QStringList& c) {
    tag = t;
    codes = c;
  };
  // Two materials chosen with the mouse, the second one current; Enter takes them.
  const int t1 = int(items.indexOf(QRegularExpression(QStringLiteral("^T1\\\\.*"))));
  const int t2 = int(items.indexOf(QRegularExpression(QStringLiteral("^T2\\\\.*"))));
  QVERIFY(t1 >= 0 && t2 > t1);
  QListWidget* list = dialog.materialList();
  for (int r : {t1, t2})
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(r)).center());
  // Only the second material is current, yet both codes must come back, which shows that Enter
  // takes the selection and not just the current row.
  QCOMPARE(list->currentRow(), t2);
  QTest::keyClick(list, Qt::Key_Return);
  // The code given to setMainMaterials() comes back with the choice, telling the receiver which
  // material is being replaced.
  QCOMPARE(tag, QStringLiteral("651"));
  QCOMPARE(codes, (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
}

QTEST_MAIN(FrmlistTest)
#include "relatedquotadialog_test.moc"
