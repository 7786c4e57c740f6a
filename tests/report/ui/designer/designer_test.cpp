// The report designer, the header and footer settings, the section settings, the rich-text pages
// and the report-scheme tools driven as a cost engineer would: clicking a band, adding a box,
// typing its text, choosing colours, adding groups and columns, saving into the report table,
// closing with and without saving, saving and opening schemes through the file dialog.

#include "report/reportproject.h"
#include "report/richtext/rtfreader.h"
#include "report/template/designstore.h"
#include "report/template/templatejson.h"
#include "report/template/templatelookup.h"
#include "report/ui/designer/boxeditor.h"
#include "report/ui/designer/designcanvas.h"
#include "report/ui/designer/reportdesigner.h"
#include "report/ui/designer/richtextdialog.h"
#include "report/ui/designer/sectionsettingsdialog.h"
#include "report/ui/headerfooterdialog.h"
#include "report/ui/reporttab.h"
#include "report/ui/reportviewer.h"
#include "report/ui/richpageeditor.h"
#include "support/filenametyping.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QInputDialog>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QImage>
#include <QToolBar>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportProject;
using test::answerMessage;
using test::typeFileName;
using test::typeText;
using test::whenModal;

namespace {

// Handed to the helpers that answer dialogs. init() makes a new one for each test and cleanup()
// deletes it, so whatever is parented to it ends with the test. It is null outside a test.
QObject* watchers = nullptr;

// Selects everything, deletes it and types the new text with key events, so the widget reacts as
// it does to a user. An empty text simply leaves the widget empty.
void replaceText(QWidget* w, const QString& text) {
  w->setFocus();
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Backspace);
  typeText(w, text);
}

// Searches below the top level too and takes the first report of that name. A failed check returns
// from this helper, while the calling test goes on.
void selectReport(ReportTab& tab, const QString& name) {
  const auto items = tab.tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  QVERIFY(!items.isEmpty());
  tab.tree()->setCurrentItem(items.first());
}

// A click on the sheet at a point of a band (cm within the band).
void clickBand(DesignCanvas* canvas, BandRef::Kind kind, const QPointF& at) {
  // The first band of the wanted kind is used. The offset is added to its corner in centimetres
  // before conversion to pixels, so a point such as (11, 0.1) stays valid at another zoom.
  for (const DesignView::Band& b : canvas->view().bands) {
    if (b.ref.kind != kind) continue;
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toPixels(b.rect.topLeft() + at).toPoint());
    return;
  }
  QFAIL("no such band");
}

// A click on the column titles over a column of the detail grid.
void clickColumn(DesignCanvas* canvas, int column) {
  for (const DesignView::ColumnRect& c : canvas->view().columns) {
    if (c.column != column) continue;
    // The middle of the width keeps the click off the borders between columns.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, canvas->toPixels(c.rect.topLeft() + QPointF(c.rect.width() / 2, 0.2)).toPoint());
    return;
  }
  QFAIL("no such column");
}

// Call this before the click that opens the file dialog: that click returns only after the dialog
// is closed, so the answer has to be waiting.
void chooseFile(const QString& name) { typeFileName(watchers, name); }

int reportRows(const ReportProject& project) {
  return project.db().scalar(QStringLiteral("SELECT count(*) FROM bb")).toInt();
}

// Returns the design of the first row of the name. NULL and a missing row both give an empty
// string, which the tests read as nothing stored.
QString storedDesign(const ReportProject& project, const QString& name) {
  return project.db().scalar(QStringLiteral("SELECT bb FROM bb WHERE mc=? ORDER BY rowid LIMIT 1"), {name}).toString();
}

// Joins the wrapped lines of an item without a separator, so a text broken by wrapping is still
// found. A text spread over two items is not.
bool viewerShows(ReportTab& tab, const QString& text) {
  for (const Page& p : tab.viewer()->report().pages) {
    for (const TextItem& t : p.texts) {
      if (t.lines.join(QString()).contains(text)) return true;
    }
  }
  return false;
}

}  // namespace

// Qt Test finds the tests as private slots, runs them in the order declared and calls init() and
// cleanup() around each of them.
class DesignerTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { watchers = new QObject; }
  void cleanup() {
    delete watchers;
    // Reset so that no later code holds a pointer to the deleted object.
    watchers = nullptr;
  }

  void aReviewerBoxIsAddedAndSavedIntoTheReport();
  void theDesignerOffersTheReportsParameters();
  void theCoverIsEditedInTheProjectInformation();
  void closingAsksToSave();
  void headerAndFooterAreStoredEvenWhenEmptied();
  void sectionSettingsComposeTheQuery();
  void richPageIsEditedStoredAndFilled();
  void coloursGroupsAndColumnsAreDesignedOnTheSheet();
  void richTextBoxIsTypedFormatted();
  void schemeIsSavedAndOpenedThroughTheFileDialog();
  void aFileThatIsNoSchemeLeavesTheReportsAlone();
  void aPageHeaderBoxShowsInThePreview();
  void rtfTemplatesAreOpenedAndSaved();
};

void DesignerTest::theCoverIsEditedInTheProjectInformation() {
  // The cover's text is a page of the project: the designer would show an empty box.
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  selectReport(tab, QStringLiteral("封面"));
  QString message;
  // The answer is prepared first because the message box blocks inside openDesigner().
  answerMessage(&tab, QMessageBox::Ok, &message);
  // No designer is returned for this report; the message sends the user to the place where the
  // page can be edited.
  QVERIFY(!tab.openDesigner());
  QCOMPARE(message, QStringLiteral("[封面]是基本信息中的文字页面，请在“基本信息”中选中该页编辑。"));
}

void DesignerTest::aReviewerBoxIsAddedAndSavedIntoTheReport() {
  ReportProject project;
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("京港高速"));
  ReportTab tab(ReportProject::kSlot);
  tab.resize(1000, 700);
  tab.show();
  tab.openDocument();
  selectReport(tab, QStringLiteral("总预算书"));
  QVERIFY(tab.tool(QStringLiteral("butset")));
  Frmbbsj* designer = tab.openDesigner();
  QVERIFY(designer);
  designer->show();
  // Focus changes need an active window, and the text typed below is stored when its field loses
  // the focus.
  QVERIFY(QTest::qWaitForWindowActive(designer));
  // Reads as an implication: if the grid's query selects from tjb, button 8 must not be hidden.
  // For another query either state passes.
  QVERIFY(!designer->button(8)->isHidden() || !designer->design().tmpl().grid.querySql.contains(QStringLiteral("from tjb")));

  clickBand(designer->canvas(), BandRef::PageFooter, QPointF(11, 0.1));
  // Clicks the real tool button. The new box goes into the band clicked just before and becomes
  // the selection, which the editor then works on.
  QTest::mouseClick(designer->findChild<QToolBar*>(QStringLiteral("designTools"))->widgetForAction(designer->tool(QStringLiteral("addText"))),
                    Qt::LeftButton);
  QCOMPARE(designer->design().selection.size(), 1);
  // Two lines: Return starts the second, leaving the text stores it.
  QPlainTextEdit* text = designer->editor()->textEdit();
  replaceText(text, QStringLiteral("审核人："));
  QTest::keyClick(text, Qt::Key_Return);
  typeText(text, QStringLiteral("复核人："));
  QCheckBox* bold = designer->editor()->findChild<QCheckBox*>(QStringLiteral("boxBold"));
  // Taking the focus away from the text is what stores the two lines in the box; the click after
  // it then sets the bold.
  bold->setFocus();
  QTest::mouseClick(bold, Qt::LeftButton);
  const Box* box = designer->design().box(designer->design().selection.first());
  QVERIFY(box);
  QCOMPARE(box->text, QStringLiteral("审核人：\n复核人："));
  // The font of a box is optional, so its presence is checked before it is read.
  QVERIFY(box->font && box->font->bold);
  // Undo takes the bold back, redo makes it again.
  designer->tool(QStringLiteral("undo"))->trigger();
  designer->tool(QStringLiteral("redo"))->trigger();

  QTest::mouseClick(designer->button(3), Qt::LeftButton);  // 保存报表
  const QString stored = storedDesign(project, QStringLiteral("总预算书"));
  QVERIFY(stored.contains(QStringLiteral("审核人：")));
  // Comparing parsed templates instead of texts shows that the saved design loses nothing the
  // designer holds in memory.
  const std::optional<Template> reloaded = templateFromJson(stored.toUtf8());
  QVERIFY(reloaded);
  QCOMPARE(*reloaded, designer->design().tmpl());

  QTest::mouseClick(designer->button(0), Qt::LeftButton);  // closes without asking: nothing unsaved
  // Closing may finish in a later turn of the event loop, so the state is polled instead of read
  // once.
  QTRY_VERIFY(!designer->isVisible() || designer->isHidden());
  // The viewer has to pick up the saved design by itself: the test does not select or load the
  // report again.
  QVERIFY(viewerShows(tab, QStringLiteral("审核人：")));
  QVERIFY(viewerShows(tab, QStringLiteral("复核人：")));
}

// The parameters a report is given when shown are offered by the designer too, though the
// template defines none of them.
void DesignerTest::theDesignerOffersTheReportsParameters() {
  ReportProject project;
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("京港高速"));
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  selectReport(tab, QStringLiteral("总预算书"));
  Frmbbsj* designer = tab.openDesigner();
  QVERIFY(designer);
  QStringList names;
  for (const Parameter& p : designer->design().tmpl().parameters) names << p.name;
  for (const char* name : {"XMMC", "清单编码", "页数", "编制依据"}) QVERIFY2(names.contains(QString::fromUtf8(name)), name);
  // This designer was neither shown nor closed, so the test deletes it before the tab and the
  // project go away.
  delete designer;
}

void DesignerTest::closingAsksToSave() {
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  selectReport(tab, QStringLiteral("总预算书"));
  Frmbbsj* designer = tab.openDesigner();
  designer->show();
  clickBand(designer->canvas(), BandRef::PageFooter, QPointF(2, 0.1));
  // Any change would do; adding a date box is enough to mark the design as modified.
  designer->addBox(NewBoxKind::Date);
  QVERIFY(designer->design().isModified());
  QString question;
  // Each call prepares one answer, so the second attempt to close needs its own. Cancel must keep
  // the window and the unsaved box.
  answerMessage(watchers, QMessageBox::Cancel, &question);
  QTest::mouseClick(designer->button(0), Qt::LeftButton);
  QCOMPARE(question, QStringLiteral("退出！是否保存当前报表文件？"));
  QVERIFY(designer->isVisible());
  answerMessage(watchers, QMessageBox::No);
  // With No as the answer the window closes and the box is given up.
  QTest::mouseClick(designer->button(0), Qt::LeftButton);
  QTRY_VERIFY(!designer->isVisible());
  // An empty design proves that neither attempt wrote to the report table.
  QVERIFY(storedDesign(project, QStringLiteral("总预算书")).isEmpty());
}

void DesignerTest::headerAndFooterAreStoredEvenWhenEmptied() {
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  const auto setting = [&project](int i) {
    // Reads the table afresh on each call, so the checks see what was stored and not what the
    // dialog or the document holds.
    return project.db().scalar(QStringLiteral("SELECT nr FROM xtxx WHERE mc=?"), {QStringLiteral("设置%1").arg(i)});
  };
  whenModal<Frmsetym>(watchers, [](Frmsetym* d) {
    replaceText(d->text(0), QStringLiteral("某某设计院"));
    d->accept();
  });
  tab.toolClick(QStringLiteral("butym"));
  QCOMPARE(setting(0).toString(), QStringLiteral("某某设计院"));
  // Setting 9 is expected to be 1 once a header text is stored; the preview test below puts the
  // same value in by hand.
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
  // Looks at the document and not at the table, because the dialog can change ymset while it is
  // still open, as the logo below shows.
  QCOMPARE(project.doc().ymset[1], QString());
  // A logo inside the program folder is stored relative to it.
  Frmsetym dialog(project.doc());
  const QString logo = project.file(QStringLiteral("用户报表/logo.png"));
  // A real image is written, so the chosen path leads to a picture that can be loaded.
  QImage(40, 20, QImage::Format_RGB32).save(logo);
  dialog.setLogo(logo);
  // The path is in the document before accept() is called, already without the program folder; the
  // table is checked after accepting.
  QCOMPARE(project.doc().ymset[8], QStringLiteral("用户报表/logo.png"));
  dialog.accept();
  QCOMPARE(setting(8).toString(), QStringLiteral("用户报表/logo.png"));
}

void DesignerTest::sectionSettingsComposeTheQuery() {
  ReportProject project;
  const QString query = QStringLiteral("select deh as 编号, mc as 名称, hj as 合价 from tjb where lbid>=2 order by syid");
  Frmfxset dialog(project.db(), query);
  dialog.show();
  // Together these four boxes choose the estimate sheet, chapters, sub-items and the zero test, as
  // the composed query below shows.
  for (int i : {3, 0, 2, 9}) QTest::mouseClick(dialog.check(i), Qt::LeftButton);
  QVERIFY(dialog.check(5)->isChecked());  // the query's name column is mc
  QTest::mouseClick(dialog.check(6), Qt::LeftButton);
  QVERIFY(dialog.nameExpression()->text().contains(QStringLiteral("【项目特征】")));
  // The old condition lbid>=2 is gone, the new ones stand in brackets and the order by is kept.
  // The second term tests hj+zcf because a chapter term comes before it.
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
  // Typed over the expression that the boxes produced, and naming a column the table does not
  // have, so running it against the project must fail.
  replaceText(bad.nameExpression(), QStringLiteral("nosuchcolumn"));
  QString warning;
  answerMessage(watchers, QMessageBox::Ok, &warning);
  bad.accept();
  QVERIFY(warning.startsWith(QStringLiteral("工程名称的表达式有误")));
  // The dialog stays open after the warning, so the expression can be corrected.
  QVERIFY(bad.isVisible());
}

void DesignerTest::richPageIsEditedStoredAndFilled() {
  ReportProject project;
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("京港高速"));
  RichPageEditor editor(project.doc());
  editor.show();
  editor.loadVariables();
  QVERIFY(editor.variables()->findText(QStringLiteral("XMMC—XMMC")) >= 0);
  QVERIFY(editor.showPage(QStringLiteral("封面")));
  // Pages open for reading, with variables filled in. The butset tool switches to edit mode, where
  // the <#...#> markers are visible, and back again.
  QVERIFY(editor.box()->isReadOnly());
  editor.tool(QStringLiteral("butset"))->trigger();
  QVERIFY(editor.editing());
  // The page is written anew in place of the shipped cover.
  QVERIFY(editor.box()->toPlainText().contains(QStringLiteral("<#XMMC#>")));
  editor.box()->clear();
  // Takes the whole entry of the variable list, but puts only the marker <#XMMC#> into the text.
  editor.insertVariable(QStringLiteral("XMMC—XMMC"));
  // Makes sure that the typed text follows the marker instead of landing inside or before it.
  editor.box()->moveCursor(QTextCursor::End);
  typeText(editor.box(), QStringLiteral("概算"));
  QVERIFY(editor.box()->toPlainText().startsWith(QStringLiteral("<#XMMC#>概算")));
  editor.tool(QStringLiteral("butsave"))->trigger();
  editor.tool(QStringLiteral("butset"))->trigger();
  // Outside edit mode the marker is replaced: 京港高速 from the project plus the typed 概算.
  QCOMPARE(editor.box()->toPlainText(), QStringLiteral("京港高速概算"));
  // Edits left unsaved are asked about when edit mode ends.
  editor.tool(QStringLiteral("butset"))->trigger();
  typeText(editor.box(), QStringLiteral("X"));
  // Answering No must drop the typed X, so the page shows the text saved before.
  answerMessage(watchers, QMessageBox::No);
  editor.tool(QStringLiteral("butset"))->trigger();
  QCOMPARE(editor.box()->toPlainText(), QStringLiteral("京港高速概算"));
  // The cover report prints the page filled in.
  const QString odt = project.file(QStringLiteral("用户报表/封面.odt"));
  QVERIFY(editor.exportOdf(odt));
  QVERIFY(QFileInfo(odt).size() > 0);
}

void DesignerTest::coloursGroupsAndColumnsAreDesignedOnTheSheet() {
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  selectReport(tab, QStringLiteral("总预算书"));
  Frmbbsj* designer = tab.openDesigner();
  designer->show();
  QVERIFY(QTest::qWaitForWindowActive(designer));
  clickBand(designer->canvas(), BandRef::PageFooter, QPointF(2, 0.1));
  designer->addBox(NewBoxKind::Text, QStringLiteral("编制："));
  // A copy of the reference is kept and the box is looked up again for each check, so no pointer
  // to a box has to outlive an edit.
  const BoxRef ref = designer->design().selection.first();
  whenModal<QColorDialog>(watchers, [](QColorDialog* d) {
    d->setCurrentColor(QColor(200, 0, 0));
    d->accept();
  });
  // The colour dialog opens within this click, which is why its answer is prepared above.
  QTest::mouseClick(designer->editor()->textColorButton(), Qt::LeftButton);
  whenModal<QColorDialog>(watchers, [](QColorDialog* d) {
    d->setCurrentColor(QColor(255, 255, 180));
    d->accept();
  });
  QTest::mouseClick(designer->editor()->fillColorButton(), Qt::LeftButton);
  QCOMPARE(designer->design().box(ref)->textColor, QColor(200, 0, 0));
  QCOMPARE(designer->design().box(ref)->backColor, QColor(255, 255, 180));
  // Choosing a fill colour has to clear the 透明 box, since the two exclude each other.
  QVERIFY(!designer->editor()->transparentBox()->isChecked());
  // The sheet draws them as the printed page will.
  const Page& sheet = designer->canvas()->view().sheet.pages.first();
  bool red = false;
  // Text and colour must match on the same item; a red item elsewhere on the sheet would prove
  // nothing.
  for (const TextItem& t : sheet.texts) red = red || (t.lines.join(QString()) == QStringLiteral("编制：") && t.color == QColor(200, 0, 0));
  QVERIFY(red);
  bool filled = false;
  for (const FillItem& f : sheet.fills) filled = filled || f.color == QColor(255, 255, 180);
  QVERIFY(filled);
  // 透明 takes the fill away again.
  QTest::mouseClick(designer->editor()->transparentBox(), Qt::LeftButton);
  // An invalid colour stands for no fill.
  QVERIFY(!designer->design().box(ref)->backColor.isValid());

  // A group of the rows by 类别名称, its field chosen by name.
  whenModal<QInputDialog>(watchers, [](QInputDialog* d) {
    d->setTextValue(QStringLiteral("类别名称"));
    d->accept();
  });
  designer->tool(QStringLiteral("addGroup"))->trigger();
  QCOMPARE(designer->design().tmpl().groups.size(), 1);
  bool groupBand = false;
  // The group must appear on the sheet as well as in the template, as a footer band that can be
  // clicked.
  for (const DesignView::Band& b : designer->canvas()->view().bands) groupBand = groupBand || b.ref.kind == BandRef::GroupFooter;
  QVERIFY(groupBand);

  // A click on the 单位 column, then 插入列 of 编码 puts the new column before it.
  const int unit = designer->design().tmpl().grid.columnIndex(QStringLiteral("单位"));
  clickColumn(designer->canvas(), unit);
  // The column tools act on the current column, so the click has to have set it before the
  // insertion.
  QCOMPARE(designer->canvas()->currentColumn(), unit);
  whenModal<QInputDialog>(watchers, [](QInputDialog* d) {
    d->setTextValue(QStringLiteral("编码"));
    d->accept();
  });
  designer->tool(QStringLiteral("insertColumn"))->trigger();
  // The new column takes the old index and 单位 moves one to the right: if unit were 2, 编码 would be
  // 2 and 单位 3.
  QCOMPARE(designer->design().tmpl().grid.columnIndex(QStringLiteral("编码")), unit);
  QCOMPARE(designer->design().tmpl().grid.columnIndex(QStringLiteral("单位")), unit + 1);
  // 删除列 removes the column clicked, after asking.
  clickColumn(designer->canvas(), unit + 1);
  QString question;
  answerMessage(watchers, QMessageBox::Yes, &question);
  designer->tool(QStringLiteral("removeColumn"))->trigger();
  QCOMPARE(question, QStringLiteral("是否删除列[单位]？"));
  // columnIndex gives -1 for a name that is not in the grid.
  QCOMPARE(designer->design().tmpl().grid.columnIndex(QStringLiteral("单位")), -1);

  QTest::mouseClick(designer->button(3), Qt::LeftButton);  // 保存报表
  const std::optional<Template> stored = templateFromJson(storedDesign(project, QStringLiteral("总预算书")).toUtf8());
  QVERIFY(stored);
  QCOMPARE(stored->groups.size(), 1);
  QCOMPARE(*stored, designer->design().tmpl());
  // The design was saved just before, so closing asks nothing and no answer is prepared.
  QTest::mouseClick(designer->button(0), Qt::LeftButton);
  QTRY_VERIFY(!designer->isVisible());
}

void DesignerTest::richTextBoxIsTypedFormatted() {
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  selectReport(tab, QStringLiteral("总预算书"));
  Frmbbsj* designer = tab.openDesigner();
  designer->show();
  QVERIFY(QTest::qWaitForWindowActive(designer));
  clickBand(designer->canvas(), BandRef::PageFooter, QPointF(1, 0.1));
  designer->tool(QStringLiteral("addRichText"))->trigger();
  const BoxRef ref = designer->design().selection.first();
  QCOMPARE(designer->design().box(ref)->kind, BoxKind::RichText);
  // The plain text field is of no use for a rich-text box, so it is disabled and the button for
  // the rich-text dialog shows in its place.
  QVERIFY(!designer->editor()->textEdit()->isEnabled());
  QVERIFY(designer->editor()->richTextButton()->isVisible());
  whenModal<RichTextDialog>(watchers, [](RichTextDialog* d) {
    d->box()->setFocus();
    // Bold is switched on before typing, so it applies to the characters that follow.
    d->tools()->findChild<QAction*>(QStringLiteral("bold"))->trigger();
    typeText(d->box(), QStringLiteral("编制单位盖章"));
    d->accept();
  });
  QTest::mouseClick(designer->editor()->richTextButton(), Qt::LeftButton);
  const Box* box = designer->design().box(ref);
  QVERIFY(box->richText.contains(QStringLiteral("编制单位盖章")));
  // Qt writes bold as this weight in its HTML, so the format was stored together with the text.
  QVERIFY(box->richText.contains(QStringLiteral("font-weight:700")));
  // The sheet shows it as printed.
  bool shown = false;
  for (const RichTextItem& r : designer->canvas()->view().sheet.pages.first().richTexts) shown = shown || r.html == box->richText;
  QVERIFY(shown);
  // Marks the design as saved so that closing it does not ask, since no answer is prepared here.
  designer->design().setSaved();
  designer->reject();
}

void DesignerTest::schemeIsSavedAndOpenedThroughTheFileDialog() {
  QString scheme;
  QTemporaryDir dir;
  // Lies in a folder of its own, apart from either project, so the copy is still there when the
  // first project is gone.
  const QString carried = dir.filePath(QStringLiteral("公司方案.qzfa"));
  {
    ReportProject from;
    // The design is loaded from the template file that the lookup names, then changed and stored
    // in the table, so the scheme has a design of its own to carry.
    std::optional<Template> tpl = loadTemplateFile(findTemplate(from.db(), QStringLiteral("总预算书")).file);
    QVERIFY(tpl);
    tpl->pageFooter.addBox(BoxKind::StaticText, QStringLiteral("reviewer")).text = QStringLiteral("审核人：");
    QVERIFY(storeDesign(from.db(), QStringLiteral("总预算书"), *tpl));
    scheme = from.file(QStringLiteral("报表文件/公司方案.qzfa"));
    ReportTab tab(ReportProject::kSlot);
    tab.show();
    tab.openDocument();
    // A cancelled dialog writes nothing.
    whenModal<QFileDialog>(watchers, [](QFileDialog* d) { d->reject(); });
    tab.toolClick(QStringLiteral("butbcfa"));
    QVERIFY(!QFileInfo::exists(scheme));
    chooseFile(QStringLiteral("公司方案.qzfa"));
    tab.toolClick(QStringLiteral("butbcfa"));
    QVERIFY(QFileInfo::exists(scheme));
    // Saving over it asks first.
    QString question;
    // Both answers are prepared before the click: it opens the file dialog first and then asks
    // about overwriting, without returning in between.
    chooseFile(QStringLiteral("公司方案.qzfa"));
    answerMessage(watchers, QMessageBox::Yes, &question);
    tab.toolClick(QStringLiteral("butbcfa"));
    QCOMPARE(question, QStringLiteral("请注意！当前文件已存在,是否覆盖"));
    // Has to happen inside this block, before the first project ends.
    QVERIFY(QFile::copy(scheme, carried));
  }
  ReportProject to(QStringLiteral("公路工程概预算2016营改增"), QStringLiteral("另一工程"));
  // Nothing is stored in the second project yet, so a design found later must come from the
  // scheme.
  QVERIFY(storedDesign(to, QStringLiteral("总预算书")).isEmpty());
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  whenModal<QFileDialog>(watchers, [](QFileDialog* d) { d->reject(); });
  tab.toolClick(QStringLiteral("butdkfa"));
  // A cancelled dialog must leave the reports as they were.
  QVERIFY(storedDesign(to, QStringLiteral("总预算书")).isEmpty());
  // The scheme comes to the other computer's report folder.
  QVERIFY(QFile::copy(carried, to.file(QStringLiteral("报表文件/公司方案.qzfa"))));
  chooseFile(QStringLiteral("公司方案.qzfa"));
  tab.toolClick(QStringLiteral("butdkfa"));
  // The added box text identifies the design as the one made in the first project.
  QVERIFY(storedDesign(to, QStringLiteral("总预算书")).contains(QStringLiteral("审核人：")));
  // The tree is read again; the report shows the scheme's design.
  selectReport(tab, QStringLiteral("总预算书"));
  tab.loadview(1, QStringLiteral("总预算书"));
  QVERIFY(viewerShows(tab, QStringLiteral("审核人：")));
}

void DesignerTest::aFileThatIsNoSchemeLeavesTheReportsAlone() {
  ReportProject project;
  const int before = reportRows(project);
  // Without any rows at the start, the equal count at the end would show nothing.
  QVERIFY(before > 0);
  const QString bad = project.file(QStringLiteral("报表文件/坏方案.qzfa"));
  QFile file(bad);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The name has the right suffix but the content is no scheme, so the refusal must come from
  // reading the file.
  file.write("no scheme at all");
  file.close();
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  const int items = tab.tree()->topLevelItemCount();
  chooseFile(QStringLiteral("坏方案.qzfa"));
  QString warning;
  answerMessage(watchers, QMessageBox::Ok, &warning);
  tab.toolClick(QStringLiteral("butdkfa"));
  QVERIFY(warning.startsWith(QStringLiteral("不能打开报表方案文件")));
  // The same number of rows and tree items shows that a failed opening neither clears nor adds
  // reports.
  QCOMPARE(reportRows(project), before);
  QCOMPARE(tab.tree()->topLevelItemCount(), items);
}

void DesignerTest::aPageHeaderBoxShowsInThePreview() {
  ReportProject project;
  // Set in the document before the tab is made, so the reports are laid out with this header text.
  project.doc().ymset[0] = QStringLiteral("京港高速公路");
  project.doc().ymset[9] = QStringLiteral("1");
  ReportTab tab(ReportProject::kSlot);
  tab.resize(1000, 700);
  tab.show();
  tab.openDocument();
  selectReport(tab, QStringLiteral("总预算书"));
  Frmbbsj* designer = tab.openDesigner();
  QVERIFY(designer);
  designer->show();
  QVERIFY(QTest::qWaitForWindowActive(designer));
  clickBand(designer->canvas(), BandRef::PageHeader, QPointF(12, 0.1));
  QTest::mouseClick(designer->findChild<QToolBar*>(QStringLiteral("designTools"))->widgetForAction(designer->tool(QStringLiteral("addText"))),
                    Qt::LeftButton);
  QCOMPARE(designer->design().selection.size(), 1);
  QCOMPARE(designer->design().selection.first().band.kind, BandRef::PageHeader);
  replaceText(designer->editor()->textEdit(), QStringLiteral("审核人：李四"));
  // Moving the focus to the sheet stores the typed text in the box before the preview is built.
  designer->canvas()->setFocus();

  // Both counters are filled through references by the function below. That is sound because it
  // runs during the click on the preview button, while they still exist.
  int pages = 0;
  int shownOn = 0;
  whenModal<QDialog>(watchers, [&](QDialog* preview) {
    QCOMPARE(preview->objectName(), QStringLiteral("designPreview"));
    auto* viewer = preview->findChild<ReportViewer*>();
    QVERIFY(viewer);
    for (const Page& p : viewer->report().pages) {
      ++pages;
      // Minus one means that the text was not found on this page; both values start anew for each
      // page.
      double settingsBottom = -1;
      double boxTop = -1;
      for (const TextItem& t : p.texts) {
        const QString text = t.lines.join(QString());
        if (text == QStringLiteral("京港高速公路")) settingsBottom = t.rect.bottom();
        if (text == QStringLiteral("审核人：李四")) boxTop = t.rect.top();
      }
      // A page counts when both texts are on it and the box begins at or below the bottom of the
      // header text. With a text missing, its -1 fails one of the tests.
      if (boxTop >= 0 && boxTop >= settingsBottom && settingsBottom > 0) ++shownOn;
    }
    preview->reject();
  });
  QTest::mouseClick(designer->button(1), Qt::LeftButton);  // preview
  // Guards the next comparison, which would also hold for zero pages.
  QVERIFY(pages > 0);
  QCOMPARE(shownOn, pages);  // on every page, under the header text of the settings
  answerMessage(watchers, QMessageBox::No);
  QTest::mouseClick(designer->button(0), Qt::LeftButton);
  QTRY_VERIFY(!designer->isVisible());
}

void DesignerTest::rtfTemplatesAreOpenedAndSaved() {
  ReportProject project;
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("京港高速"));
  // A cover written by a word processor: GBK bytes, a centred bold title of 22 pt.
  QFile rtf(project.file(QStringLiteral("用户报表/公司封面.rtf")));
  QVERIFY(rtf.open(QIODevice::WriteOnly));
  rtf.write("{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
            "{\\*\\generator Writer;}\\pard\\qc\\b\\fs44 <#XMMC#>\\'b8\\'c5\\'cb\\'e3\\par\\pard\\b0\\fs24 \\u32534?\\u21046?\\'a3\\'ba<#bzr#>}");
  rtf.close();
  QFile word(project.file(QStringLiteral("用户报表/旧文档.rtf")));
  QVERIFY(word.open(QIODevice::WriteOnly));
  // The beginning differs from that of an RTF file, so the content and not the name has to decide.
  word.write("\xD0\xCF\x11\xE0 binary Word document");
  word.close();

  RichPageEditor editor(project.doc());
  editor.show();
  QVERIFY(editor.showPage(QStringLiteral("封面")));
  editor.tool(QStringLiteral("butset"))->trigger();
  // A binary Word document under an .rtf name is refused.
  chooseFile(QStringLiteral("旧文档.rtf"));
  QString warning;
  answerMessage(watchers, QMessageBox::Ok, &warning);
  editor.tool(QStringLiteral("butopen"))->trigger();
  QCOMPARE(warning, QStringLiteral("对不起！当前[旧文档.rtf]文件不是RTF文件！"));

  chooseFile(QStringLiteral("公司封面.rtf"));
  editor.tool(QStringLiteral("butopen"))->trigger();
  // The \par has become a line break, and the markers stay unfilled because the page is in edit
  // mode.
  QCOMPARE(editor.box()->toPlainText(), QStringLiteral("<#XMMC#>概算\n编制：<#bzr#>"));
  const QTextBlock title = editor.box()->document()->begin();
  // The mask removes any vertical part of the alignment, leaving the horizontal one to compare.
  QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  QTextCursor inTitle(title);
  // The marker <#XMMC#> is 8 characters long. A cursor reports the format of the character before
  // it, so position 9 reads the first character after the marker.
  inTitle.setPosition(title.position() + 9);
  QVERIFY(inTitle.charFormat().fontWeight() >= QFont::Bold);
  QCOMPARE(inTitle.charFormat().fontPointSize(), 22.0);
  // Opening a template counts as an edit, so it still has to be saved to become the page.
  QVERIFY(editor.box()->document()->isModified());

  editor.tool(QStringLiteral("butsave"))->trigger();
  editor.tool(QStringLiteral("butset"))->trigger();
  // Only the title is compared, as this test gives no value for bzr.
  QVERIFY(editor.box()->toPlainText().startsWith(QStringLiteral("京港高速概算")));

  // Saved as a template again: RTF that reads back with its markers. The name offered is the
  // page's own, as a file beside the folder of that name.
  editor.tool(QStringLiteral("butset"))->trigger();
  QString offered;
  whenModal<QFileDialog>(watchers, [&offered](QFileDialog* d) {
    // Reads the name from the line edit inside Qt's own file dialog, then cancels so that nothing
    // is written.
    offered = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    d->reject();
  });
  editor.tool(QStringLiteral("butsaveas"))->trigger();
  QCOMPARE(offered, QStringLiteral("封面.rtf"));
  const QString savedPath = project.file(QStringLiteral("用户报表/另存封面.rtf"));
  QVERIFY(editor.saveTemplate(savedPath));
  QFile saved(savedPath);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QTextDocument back;
  QVERIFY(readRtf(saved.readAll(), back));
  // The same text as after opening, so one pass through the RTF writer and reader changes neither
  // the markers nor the line break.
  QCOMPARE(back.toPlainText(), QStringLiteral("<#XMMC#>概算\n编制：<#bzr#>"));
  // The program's own rich text stays the second choice.
  const QString htmlPath = project.file(QStringLiteral("用户报表/另存封面.html"));
  // The same call with another suffix: the file name decides which format is written.
  QVERIFY(editor.saveTemplate(htmlPath));
  QFile html(htmlPath);
  QVERIFY(html.open(QIODevice::ReadOnly));
  QVERIFY(!isRtf(html.readAll()));
}

// Supplies main() with an application object. The moc output is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(DesignerTest)
#include "designer_test.moc"
