// The report designer, the header and footer settings, the section settings and the rich-text
// pages driven as a cost engineer would: clicking a band, adding a box, typing its text,
// saving into the report table, closing with and without saving.

#include "report/reportproject.h"
#include "report/templatejson.h"
#include "report/templatelookup.h"
#include "report/ui/boxeditor.h"
#include "report/ui/designcanvas.h"
#include "report/ui/frmbbsj.h"
#include "report/ui/frmfxset.h"
#include "report/ui/frmsetym.h"
#include "report/ui/reporttab.h"
#include "report/ui/reportviewer.h"
#include "report/ui/richpageeditor.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QToolBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportProject;
using test::answerMessage;
using test::typeText;
using test::whenModal;

namespace {

// Shared by the tests and handed to each answerMessage and whenModal call. init() makes a new one
// before every test function and cleanup() deletes it afterwards, so whatever is parented to it
// does not live on into the next test.
QObject* watchers = nullptr;

// Replaces a field's contents through key events rather than a setter, so the widget reacts as it
// does to a user: Ctrl+A selects everything, Backspace clears it, then the new text is typed. With
// an empty text the field is simply left cleared.
void replaceText(QWidget* w, const QString& text) {
  w->setFocus();
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Backspace);
  typeText(w, text);
}

// Selects a report by its exact name at any depth of the tree. A failed QVERIFY returns from this
// helper only, so the calling test goes on to its next line; the failure is still recorded.
void selectReport(ReportTab& tab, const QString& name) {
  const auto items = tab.tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  QVERIFY(!items.isEmpty());
  tab.tree()->setCurrentItem(items.first());
}

// A click on the sheet at a point of a band (cm within the band).
void clickBand(DesignCanvas* canvas, BandRef::Kind kind, const QPointF& at) {
  // The first band of the wanted kind takes the click. Its top left corner plus the offset gives a
  // sheet position, which toPixels turns into canvas pixels; (11, 0.1) lands 11 cm in from the
  // band's left edge and 1 mm below its top.
  for (const DesignView::Band& b : canvas->view().bands) {
    if (b.ref.kind != kind) continue;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toPixels(b.rect.topLeft() + at).toPoint());
    return;
  }
  QFAIL("no such band");
}

// Reads the design saved under a report name, taking the lowest rowid if several rows share it. A
// null result becomes an empty string, which closingAsksToSave relies on to show that nothing was
// saved.
QString storedDesign(const ReportProject& project, const QString& name) {
  return project.db().scalar(QStringLiteral("SELECT bb FROM bb WHERE mc=? ORDER BY rowid LIMIT 1"), {name}).toString();
}

bool viewerShows(ReportTab& tab, const QString& text) {
  for (const Page& p : tab.viewer()->report().pages) {
    for (const TextItem& t : p.texts) {
      // The lines of one text item are joined without a separator, so a text that was wrapped is
      // still found: "审核" and "人：" on two lines match "审核人：". A text split over two items does not
      // match.
      if (t.lines.join(QString()).contains(text)) return true;
    }
  }
  return false;
}

}  // namespace

// QtTest runs each private slot as a test of its own, with init() and cleanup() around it. Every
// test builds its own ReportProject, so none depends on what another stored or on the order they
// run in.
class DesignerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { watchers = new QObject; }
  void cleanup() {
    delete watchers;
    watchers = nullptr;
  }

  void aReviewerBoxIsAddedAndSavedIntoTheReport();
  void closingAsksToSave();
  void headerAndFooterAreStoredEvenWhenEmptied();
  void sectionSettingsComposeTheQuery();
  void richPageIsEditedStoredAndFilled();
};

void DesignerTest::aReviewerBoxIsAddedAndSavedIntoTheReport() {
  ReportProject project;
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("京港高速"));
  ReportTab tab(ReportProject::kSlot);
  tab.resize(1000, 700);
  tab.show();
  tab.openDocument();
  // The report has to be current in the tree before openDesigner(), and its name is the key under
  // which the saved design is looked up below.
  selectReport(tab, QStringLiteral("总预算书"));
  QVERIFY(tab.tool(QStringLiteral("butset")));
  Frmbbsj* designer = tab.openDesigner();
  QVERIFY(designer);
  designer->show();
  QVERIFY(!designer->button(8)->isHidden() || !designer->design().tmpl().grid.querySql.contains(QStringLiteral("from tjb")));

  // Clicking the footer first makes it the place for the new box; the tool click that follows
  // names no band.
  clickBand(designer->canvas(), BandRef::PageFooter, QPointF(11, 0.1));
  QTest::mouseClick(designer->findChild<QToolBar*>(QStringLiteral("designTools"))->widgetForAction(designer->tool(QStringLiteral("addText"))),
                    Qt::LeftButton);
  // The new box is expected to be the one thing selected, since the editor fields and the lookup
  // through selection.first() below both work on the selection.
  QCOMPARE(designer->design().selection.size(), 1);
  QLineEdit* text = designer->editor()->textEdit();
  replaceText(text, QStringLiteral("审核人："));
  QTest::keyClick(text, Qt::Key_Return);
  QCheckBox* bold = designer->editor()->findChild<QCheckBox*>(QStringLiteral("boxBold"));
  QTest::mouseClick(bold, Qt::LeftButton);
  const Box* box = designer->design().box(designer->design().selection.first());
  QVERIFY(box);
  QCOMPARE(box->text, QStringLiteral("审核人："));
  QVERIFY(box->font && box->font->bold);
  // Undo takes the bold back, redo makes it again.
  designer->tool(QStringLiteral("undo"))->trigger();
  designer->tool(QStringLiteral("redo"))->trigger();

  QTest::mouseClick(designer->button(3), Qt::LeftButton);  // 保存报表
  const QString stored = storedDesign(project, QStringLiteral("总预算书"));
  QVERIFY(stored.contains(QStringLiteral("审核人：")));
  // Round trip: the stored JSON is parsed again and must equal the whole template in memory, not
  // just contain the new text. A property lost in writing or reading fails here.
  const std::optional<Template> reloaded = templateFromJson(stored.toUtf8());
  QVERIFY(reloaded);
  QCOMPARE(*reloaded, designer->design().tmpl());

  QTest::mouseClick(designer->button(0), Qt::LeftButton);  // closes without asking: nothing unsaved
  QTRY_VERIFY(!designer->isVisible() || designer->isHidden());
  // The tab's own viewer is checked after the designer has closed, so the saved design must have
  // reached the report on show without selecting it again.
  QVERIFY(viewerShows(tab, QStringLiteral("审核人：")));
}

// Goes through two answers to the save question on one changed design: Cancel keeps the designer
// open with the change, No closes it and leaves the table without a design.
void DesignerTest::closingAsksToSave() {
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  selectReport(tab, QStringLiteral("总预算书"));
  Frmbbsj* designer = tab.openDesigner();
  designer->show();
  clickBand(designer->canvas(), BandRef::PageFooter, QPointF(2, 0.1));
  designer->addBox(NewBoxKind::Date);
  QVERIFY(designer->design().isModified());
  QString question;
  // The answer has to be arranged before the click, because the message box holds up the click
  // until it is closed. The question's text is copied out for the check below.
  answerMessage(watchers, QMessageBox::Cancel, &question);
  QTest::mouseClick(designer->button(0), Qt::LeftButton);
  QCOMPARE(question, QStringLiteral("退出！是否保存当前报表文件？"));
  QVERIFY(designer->isVisible());
  // One arranged answer serves one message box, so the second close gets its own.
  answerMessage(watchers, QMessageBox::No);
  QTest::mouseClick(designer->button(0), Qt::LeftButton);
  QTRY_VERIFY(!designer->isVisible());
  QVERIFY(storedDesign(project, QStringLiteral("总预算书")).isEmpty());
}

void DesignerTest::headerAndFooterAreStoredEvenWhenEmptied() {
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  // Reads straight from the settings table, not from the document in memory, so it shows what was
  // really stored. Index 8, for example, reads the row named 设置8.
  const auto setting = [&project](int i) {
    return project.db().scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc=?"), {QStringLiteral("设置%1").arg(i)});
  };
  whenModal<Frmsetym>(watchers, [](Frmsetym* d) {
    replaceText(d->text(0), QStringLiteral("某某设计院"));
    d->accept();
  });
  tab.toolClick(QStringLiteral("butym"));
  QCOMPARE(setting(0).toString(), QStringLiteral("某某设计院"));
  QCOMPARE(setting(9).toString(), QStringLiteral("1"));
  // Emptied: stored empty, so it does not come back.
  whenModal<Frmsetym>(watchers, [](Frmsetym* d) {
    replaceText(d->text(0), QString());
    d->accept();
  });
  tab.toolClick(QStringLiteral("butym"));
  QCOMPARE(setting(0).toString(), QString());
  // Cancel puts back what was there.
  whenModal<Frmsetym>(watchers, [](Frmsetym* d) {
    replaceText(d->text(1), QStringLiteral("临时"));
    d->reject();
  });
  tab.toolClick(QStringLiteral("butym"));
  // This looks at the document in memory, where the typed 临时 must not remain after reject().
  QCOMPARE(project.doc().ymset[1], QString());
  // A logo inside the program folder is stored relative to it.
  Frmsetym dialog(project.doc());
  const QString logo = project.file(QStringLiteral("用户报表/logo.png"));
  QImage(40, 20, QImage::Format_RGB32).save(logo);
  dialog.setLogo(logo);
  // The document already holds the relative path before accept(); accept() is what brings it into
  // the table, as the next check shows. Edits reaching the document early is also why a cancel has
  // to put the old values back.
  QCOMPARE(project.doc().ymset[8], QStringLiteral("用户报表/logo.png"));
  dialog.accept();
  QCOMPARE(setting(8).toString(), QStringLiteral("用户报表/logo.png"));
}

// Feeds a query in, clicks options and compares the composed SQL literally, so even a change of
// spacing or of the order of conditions fails the test.
void DesignerTest::sectionSettingsComposeTheQuery() {
  ReportProject project;
  const QString query = QStringLiteral("select deh as 编号, mc as 名称, hj as 合价 from tjb where lbid>=2 order by syid");
  Frmfxset dialog(project.db(), query);
  dialog.show();
  for (int i : {3, 0, 2, 9}) QTest::mouseClick(dialog.check(i), Qt::LeftButton);
  QVERIFY(dialog.check(5)->isChecked());  // the query's name column is mc
  QTest::mouseClick(dialog.check(6), Qt::LeftButton);
  QVERIFY(dialog.nameExpression()->text().contains(QStringLiteral("【项目特征】")));
  // The select list and the order by survive, while "lbid>=2" gives way to the composed conditions
  // and tjb gains the alias t. The name column becomes mc, a line break, the heading, another line
  // break and xmtz. The ifnull matters because in SQLite joining a null with || makes the whole
  // name null.
  QCOMPARE(dialog.query(),
           QStringLiteral("select deh as 编号, mc || char(10) || '【项目特征】' || char(10) || ifnull(xmtz,'') as 名称, hj as 合价 from tjb t "
                          "where (bg=1 and lbid=2 and hj<>0 or bg=1 and lbid>=4 and hj+zcf<>0) order by syid"));
  dialog.accept();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  // A name expression the project cannot run is refused.
  Frmfxset bad(project.db(), query);
  bad.show();
  QTest::mouseClick(bad.check(3), Qt::LeftButton);
  QTest::mouseClick(bad.check(1), Qt::LeftButton);
  replaceText(bad.nameExpression(), QStringLiteral("nosuchcolumn"));
  QString warning;
  answerMessage(watchers, QMessageBox::Ok, &warning);
  // The expression is tried out on accept(), so the answer to the warning must be arranged
  // beforehand. A refused dialog stays open with its input.
  bad.accept();
  QVERIFY(warning.startsWith(QStringLiteral("工程名称的表达式有误")));
  QVERIFY(bad.isVisible());
}

// Follows one page through both states of the editor: in edit mode the box shows placeholders such
// as <#XMMC#>, outside it the box is read-only and shows them filled from the project's values.
void DesignerTest::richPageIsEditedStoredAndFilled() {
  ReportProject project;
  // This value is what later replaces the placeholder: "<#XMMC#>概算" in edit mode reads "京港高速概算"
  // once filled.
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("京港高速"));
  RichPageEditor editor(project.doc());
  editor.show();
  editor.loadVariables();
  QVERIFY(editor.variables()->findText(QStringLiteral("XMMC—XMMC")) >= 0);
  QVERIFY(editor.showPage(QStringLiteral("封面")));
  QVERIFY(editor.box()->isReadOnly());
  editor.tool(QStringLiteral("butset"))->trigger();
  QVERIFY(editor.editing());
  editor.insertVariable(QStringLiteral("XMMC—XMMC"));
  // Moves behind the inserted placeholder, so that the typed text follows it instead of landing
  // elsewhere in the page.
  editor.box()->moveCursor(QTextCursor::End);
  typeText(editor.box(), QStringLiteral("概算"));
  QVERIFY(editor.box()->toPlainText().startsWith(QStringLiteral("<#XMMC#>概算")));
  // Saving comes before leaving edit mode, so no question is asked here and no answer is arranged.
  // The same butset action switches edit mode on and off.
  editor.tool(QStringLiteral("butsave"))->trigger();
  editor.tool(QStringLiteral("butset"))->trigger();
  QCOMPARE(editor.box()->toPlainText(), QStringLiteral("京港高速概算"));
  // Edits left unsaved are asked about when edit mode ends.
  editor.tool(QStringLiteral("butset"))->trigger();
  typeText(editor.box(), QStringLiteral("X"));
  // Answering No drops the typed X, so the filled page must read exactly as it did before this
  // second round of editing.
  answerMessage(watchers, QMessageBox::No);
  editor.tool(QStringLiteral("butset"))->trigger();
  QCOMPARE(editor.box()->toPlainText(), QStringLiteral("京港高速概算"));
  // The cover report prints the page filled in.
  const QString odt = project.file(QStringLiteral("用户报表/封面.odt"));
  QVERIFY(editor.exportOdf(odt));
  QVERIFY(QFileInfo(odt).size() > 0);
}

QTEST_MAIN(DesignerTest)
#include "designer_test.moc"
