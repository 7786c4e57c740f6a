// The report tab driven as a user would: clicking reports of the tree, paging and zooming the
// viewer, switching the page options, and making, renaming and deleting reports through the
// toolbar and the report-properties dialog.

#include "document/projectoption.h"
#include "report/layout/layout.h"
#include "report/output/render.h"
#include "report/reportproject.h"
#include "report/reportstate.h"
#include "report/ui/reportpropertiesdialog.h"
#include "report/ui/reporttab.h"
#include "report/ui/reportviewer.h"
#include "report/ui/supplementaryitempicker.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ostrel;
using namespace ostrel::report;
using ostrel::test::ReportProject;
using test::answerMessage;
using test::typeText;
using test::whenModal;


namespace {

// Owner of the watching timers of one test; deleting it stops those that never fired.
QObject* watchers = nullptr;

// Works through key events, so the widget edits as it would under a user's hands. Ctrl+A and
// Backspace empty the field first, because some fields are already filled when a test reaches
// them, such as the report name after a template is chosen.
void replaceText(QWidget* w, const QString& text) {
  w->setFocus();
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Backspace);
  typeText(w, text);
}

// Searches the whole tree for the exact text in the first column. With several matches the first
// one counts, and a missing name gives null. After loadbb() the tests look their items up again
// instead of keeping earlier pointers.
QTreeWidgetItem* findItem(QTreeWidget* tree, const QString& name) {
  const auto items = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
  return items.isEmpty() ? nullptr : items.first();
}

// Scrolling comes first: it opens collapsed parents and brings the row into view, and
// visualItemRect() gives a usable place just for a row that is laid out. The click goes to the
// viewport because that is the widget of an item view that receives the mouse and uses these
// coordinates.
void clickItem(QTreeWidget* tree, QTreeWidgetItem* item) {
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

// A report of many pages: a title row and 200 detail rows.
LaidOutReport manyPages() {
  Template t;
  t.grid.fields = {{QStringLiteral("名称"), FieldType::String}};
  Column c{QStringLiteral("名称")};
  // The column finds its value by field name, so this name has to match the one in the grid's
  // fields and in the records appended below.
  c.dataField = QStringLiteral("名称");
  t.grid.columns = {c};
  Recordset r(t.grid.fields);
  // The rows hold "0" to "199". The count has to stay high enough for three pages, which
  // viewerPagesAndZooms() insists on.
  for (int i = 0; i < 200; ++i) r.append({{QStringLiteral("名称"), QString::number(i)}});
  return layOut(t, r);
}

}  // namespace

// Qt Test runs each slot between init() and cleanup(). Apart from the two viewer tests, a slot
// builds its own project and tab, so changes to the database or the report state don't reach the
// next one. Dialogs run modally inside the click that opens them, so their answers are armed on
// watchers before that click.
class ReportTabTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { watchers = new QObject; }
  // Also runs when a failed check has left the test early. The armed lambdas capture locals of the
  // test by reference, so they must be gone before the next test runs an event loop.
  void cleanup() {
    delete watchers;
    watchers = nullptr;
  }

  void viewerPagesAndZooms();
  void viewerShowsThePageAsRendered_data();
  void viewerShowsThePageAsRendered();
  void clickingAReportShowsItWithTheProjectsFrame();
  void pagingThroughParts();
  void pageSwitchesRegenerate();
  void makingAReportThroughTheDialog();
  void aNameInUseIsRefused();
  void renamingAndDeleting();
  void aReportWithoutTemplateAsksForItsProperties();
  void aTemplateElsewhereOnTheMachineIsShown();
  void aSupplementarySubItemIsPickedOnceWhenTheReportIsShown();
};

// Drives the viewer alone, without a tab or a project. Pages count from 0, and a step past either
// end returns false and leaves the page where it is.
void ReportTabTest::viewerPagesAndZooms() {
  ReportViewer viewer;
  viewer.resize(800, 600);
  viewer.show();
  // Connected before setReport(), so that the one signal sent for loading a report is counted.
  QSignalSpy pages(&viewer, &ReportViewer::pageChanged);
  viewer.setReport(manyPages());
  // The steps below reach page index 2 one at a time, which takes at least three pages.
  QVERIFY(viewer.pageCount() >= 3);
  QCOMPARE(viewer.currentPage(), 0);
  QCOMPARE(pages.count(), 1);

  QVERIFY(viewer.nextPage());
  QCOMPARE(viewer.currentPage(), 1);
  QTest::keyClick(&viewer, Qt::Key_PageDown);
  QCOMPARE(viewer.currentPage(), 2);
  QTest::keyClick(&viewer, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(viewer.currentPage(), viewer.pageCount() - 1);
  QVERIFY(!viewer.nextPage());
  QTest::keyClick(&viewer, Qt::Key_PageUp);
  QCOMPARE(viewer.currentPage(), viewer.pageCount() - 2);
  QTest::keyClick(&viewer, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(viewer.currentPage(), 0);
  QVERIFY(!viewer.previousPage());

  // The sheet is the widget inside the scroll area. Its width shows that a zoom step resizes the
  // page and doesn't just change the number.
  QWidget* sheet = viewer.widget();
  const int width = sheet->width();
  QCOMPARE(viewer.zoom(), 1.0);
  viewer.zoomIn();
  QCOMPARE(viewer.zoom(), 1.25);
  QVERIFY(sheet->width() > width);
  // Two steps down from 1.25: the first returns to 1.0, the second goes to 0.9. The steps are not
  // one fixed factor, so a changed step table shows up here.
  viewer.zoomOut();
  viewer.zoomOut();
  QCOMPARE(viewer.zoom(), 0.9);
  QVERIFY(sheet->width() < width);
  // Twenty steps are more than the range holds, so the zoom must stop exactly at its limit in both
  // directions.
  for (int i = 0; i < 20; ++i) viewer.zoomIn();
  QCOMPARE(viewer.zoom(), ReportViewer::kMaxZoom);
  for (int i = 0; i < 20; ++i) viewer.zoomOut();
  QCOMPARE(viewer.zoom(), ReportViewer::kMinZoom);
  // An angle delta of 120 is one notch of a common wheel, turned away from the user. With Ctrl
  // held it must zoom in from the minimum and leave the page alone.
  QWheelEvent wheel(QPointF(10, 10), viewer.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  // Sent to the viewport, since that is where a scroll area receives its wheel events.
  QApplication::sendEvent(viewer.viewport(), &wheel);
  QVERIFY(viewer.zoom() > ReportViewer::kMinZoom);
  QCOMPARE(viewer.currentPage(), 0);

  viewer.clear();
  QCOMPARE(viewer.pageCount(), 0);
  // Without a report there is no current page, and -1 says so; 0 would mean the first page.
  QCOMPARE(viewer.currentPage(), -1);
}

// Qt Test pairs this with the slot of the same name less "_data" and runs that slot once for each
// row. Pages count from 0, and the zooms lie at, above and below the natural size.
void ReportTabTest::viewerShowsThePageAsRendered_data() {
  QTest::addColumn<int>("page");
  QTest::addColumn<double>("zoom");
  QTest::newRow("first page") << 0 << 1.0;
  QTest::newRow("second page") << 1 << 1.0;
  QTest::newRow("zoomed in") << 1 << 2.0;
  QTest::newRow("zoomed out") << 0 << 0.5;
}

// The sheet the viewer shows is the page as rendered at the screen's resolution times the zoom,
// pixel for pixel, whatever part of it was painted first.
void ReportTabTest::viewerShowsThePageAsRendered() {
  QFETCH(int, page);
  QFETCH(double, zoom);
  ReportViewer viewer;
  viewer.resize(500, 400);  // smaller than the sheet: it is shown a part at a time
  viewer.show();
  QVERIFY(QTest::qWaitForWindowExposed(&viewer));
  viewer.setReport(manyPages());
  viewer.setCurrentPage(page);
  viewer.setZoom(zoom);
  QApplication::processEvents();
  // Scrolls to the middle so that some inner part of the sheet has been painted before the whole
  // is grabbed. A sheet painted in pieces that don't fit together would then differ from the page
  // rendered at once.
  viewer.verticalScrollBar()->setValue(viewer.verticalScrollBar()->maximum() / 2);
  QApplication::processEvents();

  QWidget* sheet = viewer.widget();
  // The zoom goes into the resolution and not into a scaled picture: at 96 dpi and zoom 2.0 the
  // page is rendered at 192 dpi.
  const QImage expected = pageImage(viewer.report(), page, sheet->logicalDpiX() * zoom);
  // The border around the page on the sheet. It has to equal the viewer's own and doesn't grow
  // with the zoom: at any zoom the sheet is 24 pixels wider and higher than the page image.
  constexpr int kMargin = 12;
  QCOMPARE(sheet->size(), expected.size() + QSize(2 * kMargin, 2 * kMargin));
  // grab() paints the asked rectangle even where it is scrolled out of view. The conversion gives
  // opaque pixels, so that an alpha channel of the grabbed picture can't count as a difference.
  const QImage shown = sheet->grab(QRect(QPoint(kMargin, kMargin), expected.size())).toImage().convertToFormat(QImage::Format_RGB32);
  // Must hold before the loop, which reads both images at the same coordinates.
  QCOMPARE(shown.size(), expected.size());
  // Counts the differing pixels instead of stopping at the first, so a failure tells a slight
  // shift in one spot from a wholly different page.
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) differing += shown.pixel(x, y) != expected.pixel(x, y);
  }
  QCOMPARE(differing, 0);
}

// Follows one click from the tree to the viewer: the report's parameters, frame, page label and
// tools are checked, then paging, zoom and the full-width view.
void ReportTabTest::clickingAReportShowsItWithTheProjectsFrame() {
  ReportProject project;
  // The project data and options are set before openDocument(), which takes the state of the
  // bold-line tool from them.
  project.info(QStringLiteral("0103"), QStringLiteral("XMMC"), QStringLiteral("某某高速公路"));
  project.doc().ymset[0] = QStringLiteral("某某设计院");
  project.doc().xtcs[kBoldBorders] = true;
  ReportTab tab(ReportProject::kSlot);
  // Stands in for the report's real data. Eighty rows make the report run over at least two pages,
  // which the paging checks below need.
  tab.session().fetchRecords = [](ReportSession&, Recordset& records) {
    for (int i = 0; i < 80; ++i) records.append({{QStringLiteral("名称"), QStringLiteral("工程%1").arg(i)}});
  };
  tab.resize(1200, 800);
  tab.show();
  tab.openDocument();
  QVERIFY(tab.tool(QStringLiteral("butline"))->isChecked());  // bold lines from the project options
  QVERIFY(!tab.tool(QStringLiteral("butblank"))->isChecked());

  QTreeWidget* tree = tab.tree();
  QVERIFY(tree->topLevelItemCount() >= 3);
  QCOMPARE(tree->currentItem(), findItem(tree, QStringLiteral("封面")));  // the second node
  QTreeWidgetItem* book = findItem(tree, QStringLiteral("总预算书"));
  QVERIFY(book);
  QCOMPARE(book->checkState(0), Qt::Unchecked);
  clickItem(tree, book);
  QCOMPARE(tree->currentItem(), book);

  ReportViewer* viewer = tab.viewer();
  QVERIFY(viewer->pageCount() >= 2);
  QCOMPARE(viewer->currentPage(), 0);
  QCOMPARE(tab.session().report().title(), QStringLiteral("总预算书"));
  QCOMPARE(tab.session().report().parameter(QStringLiteral("XMMC"))->asText(), QStringLiteral("某某高速公路"));
  QVERIFY(tab.session().report().tmpl().pageHeader.box(QStringLiteral("bb1")));
  // Width 2 follows from the bold-border option set above; without it the same report has width 1,
  // as pageSwitchesRegenerate() checks.
  QCOMPARE(tab.session().report().tmpl().grid.borderWidth, 2);
  QVERIFY(tab.tool(QStringLiteral("butsave"))->isEnabled());
  auto* label = tab.findChild<QLabel*>(QStringLiteral("pageLabel"));
  // The label counts from 1 while the viewer counts from 0, so page index 0 reads 第1页.
  QCOMPARE(label->text(), QStringLiteral("第1页/共%1页").arg(viewer->pageCount()));

  // A report of one part pages with the viewer's own pages.
  QVERIFY(tab.toolClick(QStringLiteral("butnext")));
  QCOMPARE(viewer->currentPage(), 1);
  QCOMPARE(label->text(), QStringLiteral("第2页/共%1页").arg(viewer->pageCount()));
  tab.toolClick(QStringLiteral("butup"));
  // The second click finds the viewer on its first page already and must change nothing.
  tab.toolClick(QStringLiteral("butup"));
  QCOMPARE(viewer->currentPage(), 0);

  // Zoom and the full-width view.
  tab.toolClick(QStringLiteral("butbig"));
  QCOMPARE(viewer->zoom(), 1.25);
  tab.toolClick(QStringLiteral("butsmall"));
  QCOMPARE(viewer->zoom(), 1.0);
  // The tool is a toggle: the first click hides the tree to give the viewer the full width, the
  // second brings it back.
  tab.toolClick(QStringLiteral("butck"));
  QVERIFY(!tree->isVisible());
  tab.toolClick(QStringLiteral("butck"));
  QVERIFY(tree->isVisible());

  // A folder shows nothing new.
  const QString shown = tab.session().report().title();
  clickItem(tree, findItem(tree, QStringLiteral("基础数据表")));
  QCOMPARE(tab.session().report().title(), shown);
}

// A report in parts is paged by part, and each step generates the report again for the new part.
// The list of parts generated shows both the steps taken and the steps that must do nothing.
void ReportTabTest::pagingThroughParts() {
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  QList<int> parts;
  // Called while a report is generated, so it notes bbpart once for each generation.
  tab.session().partParameters = [&parts](ReportSession& s) { parts << report::reportState(s.doc()).bbpart; };
  tab.session().fetchRecords = nullptr;  // the part count is set by hand below, not by the report data
  tab.show();
  tab.openDocument();
  clickItem(tab.tree(), findItem(tab.tree(), QStringLiteral("单价分析表")));
  // One entry after the click: opening the document has not gone through the hook.
  QCOMPARE(parts, (QList<int>{1}));

  // Set after the first generation, with bbpart still at 1, so the clicks below move within parts
  // 1 to 3.
  report::reportState(project.doc()).bbys = 3;
  tab.toolClick(QStringLiteral("butup"));
  QCOMPARE(parts, (QList<int>{1}));  // no part before the first
  // Three clicks give two steps, 1 to 2 and 2 to 3. The third stands at the last part and must not
  // generate it again.
  tab.toolClick(QStringLiteral("butnext"));
  tab.toolClick(QStringLiteral("butnext"));
  tab.toolClick(QStringLiteral("butnext"));
  QCOMPARE(parts, (QList<int>{1, 2, 3}));  // each part generated again; none after the last
  tab.toolClick(QStringLiteral("butup"));
  QCOMPARE(parts.last(), 2);
  QCOMPARE(report::reportState(project.doc()).bbpart, 2);

  // Showing the report tab restarts the page counter and the parts.
  tab.showSelected();
  QCOMPARE(parts.last(), 1);
  // The counter ends one past the pages shown: a report of one page leaves it at 2.
  QCOMPARE(report::reportState(project.doc()).bbreload, tab.viewer()->pageCount() + 1);
}

// Each page switch must take effect at once on the report already shown, without another click in
// the tree.
void ReportTabTest::pageSwitchesRegenerate() {
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  clickItem(tab.tree(), findItem(tab.tree(), QStringLiteral("总预算书")));
  // The starting values, thin lines and A4, so that the changes below can be put down to the
  // switches.
  QCOMPARE(tab.session().report().tmpl().grid.borderWidth, 1);
  QCOMPARE(tab.viewer()->report().page.paper, Paper::A4);

  tab.toolClick(QStringLiteral("butline"));
  QVERIFY(report::reportState(project.doc()).butline);
  QCOMPARE(tab.session().report().tmpl().grid.borderWidth, 2);
  tab.toolClick(QStringLiteral("buta3"));
  QCOMPARE(tab.viewer()->report().page.paper, Paper::A3);
  tab.toolClick(QStringLiteral("buta3"));
  QCOMPARE(tab.viewer()->report().page.paper, Paper::A4);  // the template is loaded again
  QVERIFY(!report::reportState(project.doc()).butblank);
  tab.toolClick(QStringLiteral("butblank"));
  QVERIFY(report::reportState(project.doc()).butblank);
  QVERIFY(tab.session().report().tmpl().grid.appendBlankRows);
}

// Where a new node goes depends on the selection: with a folder selected it becomes the folder's
// last child, with a report selected it comes right after that report, under the same parent.
void ReportTabTest::makingAReportThroughTheDialog() {
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  QTreeWidget* tree = tab.tree();
  QTreeWidgetItem* folder = findItem(tree, QStringLiteral("基础数据表"));
  clickItem(tree, folder);
  const int children = folder->childCount();

  QString caption;
  // Armed before the tool is clicked, because the click doesn't return until the dialog is closed.
  // The captured caption is read after that.
  whenModal<Frmnew>(watchers, [&caption](Frmnew* dialog) {
    caption = dialog->windowTitle();
    QVERIFY(dialog->Text1_0->text().isEmpty());
    QVERIFY(dialog->Combb_0->count() >= 20);  // the template files of the program folder
    const int entry = dialog->Combb_0->findText(QStringLiteral("\\公路概预算\\单方造价表.glbb"));
    QVERIFY(entry >= 0);
    dialog->Combb_0->setCurrentIndex(entry);
    // setCurrentIndex() alone doesn't send activated(), which Qt keeps for a choice by the user.
    // Without this signal the dialog would not fill in the report name.
    emit dialog->Combb_0->activated(entry);
    QCOMPARE(dialog->Text1_0->text(), QStringLiteral("单方造价表"));  // choosing a template names the report
    // The field already holds the template's name, so it is replaced. The new name also tells this
    // report from the shipped 单方造价表 in the lookups below.
    replaceText(dialog->Text1_0, QStringLiteral("单方造价表(桥梁)"));
    replaceText(dialog->Text1_1, QStringLiteral("桥梁部分"));
    QTest::mouseClick(dialog->cmdex_1, Qt::LeftButton);
  });
  tab.toolClick(QStringLiteral("butnew"));
  QCOMPARE(caption, QStringLiteral("新建报表"));
  // The tab still hands out the dialog after it is closed, so it is asked here whether it is
  // hidden.
  QVERIFY(!tab.frmnew()->isVisible());

  QCOMPARE(folder->childCount(), children + 1);
  QTreeWidgetItem* made = folder->child(folder->childCount() - 1);
  QCOMPARE(made->text(0), QStringLiteral("单方造价表(桥梁)"));
  // Read from the database by the new name, since the node in the tree alone would not show that
  // the report was stored.
  const auto row = project.db().queryOne(QStringLiteral("SELECT lb, jjlb, path, note FROM bb WHERE mc=?"),
                                         {QStringLiteral("单方造价表(桥梁)")});
  QVERIFY(row);
  QCOMPARE((*row)[0].toInt(), 1);
  QCOMPARE((*row)[1].toInt(), 5);
  QCOMPARE((*row)[2].toString(), QStringLiteral("\\公路概预算\\单方造价表.glbb"));
  QCOMPARE((*row)[3].toString(), QStringLiteral("桥梁部分"));

  // The next load shows it where it was made.
  tab.loadbb();
  // Looked up again, since the items found before loadbb() belong to the earlier load.
  QTreeWidgetItem* reloaded = findItem(tab.tree(), QStringLiteral("基础数据表"));
  QCOMPARE(reloaded->child(reloaded->childCount() - 1)->text(0), QStringLiteral("单方造价表(桥梁)"));

  // A new folder beside a report.
  clickItem(tab.tree(), findItem(tab.tree(), QStringLiteral("总预算书")));
  whenModal<Frmnew>(watchers, [](Frmnew* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("新建文件夹"));
    typeText(dialog->Text1_0, QStringLiteral("专项报表"));
    QTest::mouseClick(dialog->cmdex_1, Qt::LeftButton);
  });
  tab.toolClick(QStringLiteral("butwjj"));
  QTreeWidgetItem* book = findItem(tab.tree(), QStringLiteral("总预算书"));
  QTreeWidgetItem* parent = book->parent();
  QCOMPARE(parent->child(parent->indexOfChild(book) + 1)->text(0), QStringLiteral("专项报表"));
  QCOMPARE(tab.tree()->currentItem(), book);  // the selection stays
  QCOMPARE(tab.session().report().title(), QStringLiteral("总预算书"));
}

// A refused name must leave the dialog open for another try and the table as it was.
void ReportTabTest::aNameInUseIsRefused() {
  ReportProject project;
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  clickItem(tab.tree(), findItem(tab.tree(), QStringLiteral("总预算书")));
  const int rows = project.db().scalar(QStringLiteral("SELECT count(*) FROM bb")).toInt();

  QString message;
  bool stayedOpen = false;
  whenModal<Frmnew>(watchers, [&](Frmnew* dialog) {
    typeText(dialog->Text1_0, QStringLiteral("单价分析表"));
    // Armed within the dialog's handler and before the click on OK, which doesn't return while the
    // message box is open.
    answerMessage(watchers, QMessageBox::Ok, &message, dialog);
    QTest::mouseClick(dialog->cmdex_1, Qt::LeftButton);
    // Read once the message is answered and before the dialog is cancelled: this is the moment
    // that shows whether the refusal left it open.
    stayedOpen = dialog->isVisible();
    // Closes the dialog, without which the click on butnew below would not return.
    QTest::mouseClick(dialog->cmdex_2, Qt::LeftButton);
  });
  tab.toolClick(QStringLiteral("butnew"));
  QCOMPARE(message, QStringLiteral("新建[单价分析表],已经存在！"));
  QVERIFY(stayedOpen);
  QCOMPARE(project.db().scalar(QStringLiteral("SELECT count(*) FROM bb")).toInt(), rows);
}

void ReportTabTest::renamingAndDeleting() {
  ReportProject project;
  // Gives the report a stored design before the tab opens, so that there is one to drop when its
  // properties are confirmed.
  project.db().execute(QStringLiteral("UPDATE bb SET bb=? WHERE mc='单方造价表'"),
                       {QStringLiteral("{\"format\":\"ostrel-report\",\"version\":1,\"title\":\"单方造价表\"}")});
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  QTreeWidget* tree = tab.tree();
  clickItem(tree, findItem(tree, QStringLiteral("单方造价表")));

  whenModal<Frmnew>(watchers, [](Frmnew* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("报表属性"));
    QCOMPARE(dialog->Text1_0->text(), QStringLiteral("单方造价表"));
    QCOMPARE(dialog->Combb_0->currentText(), QStringLiteral("\\公路概预算\\单方造价表.glbb"));
    replaceText(dialog->Text1_0, QStringLiteral("每平方米造价"));
    QTest::mouseClick(dialog->cmdex_1, Qt::LeftButton);
  });
  tab.toolClick(QStringLiteral("butname"));
  QTreeWidgetItem* renamed = tree->currentItem();
  QCOMPARE(renamed->text(0), QStringLiteral("每平方米造价"));
  // The stored design is dropped: the report shows from its template file again.
  QVERIFY(project.db().scalar(QStringLiteral("SELECT bb FROM bb WHERE mc='每平方米造价'")).isNull());
  // The title comes from the template file and not from the node, so it is still 单方造价表 after the
  // node was renamed to 每平方米造价.
  QCOMPARE(tab.session().report().title(), QStringLiteral("单方造价表"));

  // Deleting asks first; No keeps the report.
  QString question;
  // Each deletion asks once, so an answer is armed anew before each click.
  answerMessage(watchers, QMessageBox::No, &question);
  tab.toolClick(QStringLiteral("butdelete"));
  QCOMPARE(question, QStringLiteral("是否删除当前[每平方米造价]报表文件？"));
  QVERIFY(findItem(tree, QStringLiteral("每平方米造价")));

  answerMessage(watchers, QMessageBox::Yes, &question);
  tab.toolClick(QStringLiteral("butdelete"));
  QVERIFY(!findItem(tree, QStringLiteral("每平方米造价")));
  // The row has to be gone as well as the node, or the next load would bring the report back.
  QCOMPARE(project.db().scalar(QStringLiteral("SELECT count(*) FROM bb WHERE mc='每平方米造价'")).toInt(), 0);
}

void ReportTabTest::aReportWithoutTemplateAsksForItsProperties() {
  ReportProject project;
  project.db().execute(QStringLiteral("UPDATE bb SET path='\\不存在\\总预算书.glbb' WHERE mc='总预算书'"));
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  // Shows a working report first, so that there is one for the viewer to keep when the next click
  // fails.
  clickItem(tab.tree(), findItem(tab.tree(), QStringLiteral("单方造价表")));
  QCOMPARE(tab.session().report().title(), QStringLiteral("单方造价表"));

  // Cancelled: the viewer keeps its report and the save tool is off.
  QString message;
  QString caption;
  // The click below opens two windows, the message and then the properties dialog. Both answers
  // are armed beforehand, because the click returns after both are closed.
  answerMessage(watchers, QMessageBox::Ok, &message);
  whenModal<Frmnew>(watchers, [&caption](Frmnew* dialog) {
    caption = dialog->windowTitle();
    QTest::mouseClick(dialog->cmdex_2, Qt::LeftButton);
  });
  clickItem(tab.tree(), findItem(tab.tree(), QStringLiteral("总预算书")));
  QCOMPARE(message, QStringLiteral("没有发现报表文件,请选择[报表属性]设置报表"));
  QCOMPARE(caption, QStringLiteral("报表属性"));
  QCOMPARE(tab.session().report().title(), QStringLiteral("单方造价表"));
  QVERIFY(!tab.tool(QStringLiteral("butsave"))->isEnabled());

  // The template is chosen again in the dialog; OK loads the report.
  message.clear();
  answerMessage(watchers, QMessageBox::Ok, &message);
  whenModal<Frmnew>(watchers, [](Frmnew* dialog) {
    replaceText(dialog->Combb_0->lineEdit(), QStringLiteral("\\公路概预算\\总预算书.glbb"));
    QTest::mouseClick(dialog->cmdex_1, Qt::LeftButton);
  });
  // The cancelled dialog left the wrong path stored, so a second click on the same report raises
  // the message again.
  clickItem(tab.tree(), findItem(tab.tree(), QStringLiteral("总预算书")));
  QCOMPARE(message, QStringLiteral("没有发现报表文件,请选择[报表属性]设置报表"));
  QCOMPARE(tab.session().report().title(), QStringLiteral("总预算书"));
  QVERIFY(tab.viewer()->pageCount() >= 1);
  QVERIFY(tab.tool(QStringLiteral("butsave"))->isEnabled());
  // The path typed in the dialog is stored, so the report finds its template the next time too.
  QCOMPARE(project.db().scalar(QStringLiteral("SELECT path FROM bb WHERE mc='总预算书'")).toString(),
           QStringLiteral("\\公路概预算\\总预算书.glbb"));
}

// The report needs one supplementary sub-item to be chosen. The choice is kept in bcde, and
// generating the report again must use it without another question.
void ReportTabTest::aSupplementarySubItemIsPickedOnceWhenTheReportIsShown() {
  ReportProject project;
  // Three sub-items, of which 补9 has another sy than the first two. The list must offer all three,
  // each as its deh and mc joined by a backslash.
  project.db().executeScript(QStringLiteral(
      "INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, deh, mc, dw, gcl) VALUES (1, 2, 1, 0, 1, 4, '子目', '补1', '人工挖沟', 'm3', 200),"
      " (2, 2, 1, 0, 2, 4, '子目', '补2', '人工清淤', 'm3', 50), (3, 3, 1, 0, 1, 4, '子目', '补9', '别的合同段', 'm3', 1);"
      "INSERT INTO rcj (lb, cjid, shl) VALUES (2, '1', 1);"));
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  QStringList listed;
  QString caption;
  whenModal<Frmbcde>(watchers, [&listed, &caption](Frmbcde* dialog) {
    caption = dialog->windowTitle();
    for (int i = 0; i < dialog->list()->count(); ++i) listed << dialog->list()->item(i)->text();
    // Row 1 is the second entry, 补2. It is not the first one, so a dialog that ignored the
    // selection and took the first would be noticed.
    dialog->list()->setCurrentRow(1);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  clickItem(tab.tree(), findItem(tab.tree(), QStringLiteral("补充子目单价分析表")));
  QCOMPARE(caption, QStringLiteral("选择输出的补充子目"));
  QCOMPARE(listed, (QStringList{QStringLiteral("补1\\人工挖沟"), QStringLiteral("补2\\人工清淤"), QStringLiteral("补9\\别的合同段")}));
  QCOMPARE(report::reportState(project.doc()).bcde, QStringLiteral("补2"));
  QCOMPARE(tab.session().report().parameter(QStringLiteral("清单名称"))->asText(), QStringLiteral("人工清淤"));

  // Generating again (a page switch, printing, export) keeps the choice without asking.
  int asked = 0;
  // Expected not to fire. Should the dialog open after all, it is counted and closed, so the test
  // fails at the count instead of hanging; otherwise cleanup() removes the watcher.
  whenModal<Frmbcde>(watchers, [&asked](Frmbcde* dialog) {
    ++asked;
    dialog->reject();
  });
  tab.toolClick(QStringLiteral("butline"));
  QCOMPARE(asked, 0);
  QCOMPARE(report::reportState(project.doc()).bcde, QStringLiteral("补2"));
}

QTEST_MAIN(ReportTabTest)
// A template file the report properties name outside the program folder is shown from there.
void ReportTabTest::aTemplateElsewhereOnTheMachineIsShown() {
  ReportProject project;
  QTemporaryDir elsewhere;
  const QString file = elsewhere.filePath(QStringLiteral("我的单方造价表.glbb"));
  // The shipped template that the database names as \公路概预算\单方造价表.glbb: such stored paths start
  // below the folder 报表文件.
  QFile shipped(project.file(QStringLiteral("报表文件/公路概预算/单方造价表.glbb")));
  QVERIFY(shipped.open(QIODevice::ReadOnly));
  QFile mine(file);
  QVERIFY(mine.open(QIODevice::WriteOnly));
  // The copy gets a title of its own, so the title shown tells which of the two files was read.
  // The search text has to match the shipped file to the space after the colon; otherwise nothing
  // is replaced and the title check below fails.
  mine.write(QString::fromUtf8(shipped.readAll()).replace(QStringLiteral("\"title\": \"单方造价表\""), QStringLiteral("\"title\": \"我的单方造价表\"")).toUtf8());
  // Closing writes out the buffered text before the tab reads the file.
  mine.close();
  ReportTab tab(ReportProject::kSlot);
  tab.show();
  tab.openDocument();
  clickItem(tab.tree(), findItem(tab.tree(), QStringLiteral("单方造价表")));
  QString message;
  // No message is expected. If one comes, it is answered so that the test goes on, and its text is
  // printed by the last check.
  answerMessage(watchers, QMessageBox::Ok, &message);
  whenModal<Frmnew>(watchers, [&file](Frmnew* dialog) {
    dialog->Combb_0->setEditText(file);  // as "..." writes the chosen file
    QTest::mouseClick(dialog->cmdex_1, Qt::LeftButton);
  });
  tab.toolClick(QStringLiteral("butname"));
  // A file outside the program folder is stored with its full path, unchanged, and not in the
  // short form starting with a backslash.
  QCOMPARE(project.db().scalar(QStringLiteral("SELECT path FROM bb WHERE mc='单方造价表'")).toString(), file);
  QCOMPARE(tab.session().report().title(), QStringLiteral("我的单方造价表"));
  QVERIFY2(message.isEmpty(), qPrintable(message));
}

#include "reporttab_test.moc"
