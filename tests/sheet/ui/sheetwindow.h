#pragma once
// The window tests of the estimate sheets: a main window over a fresh program folder in which a
// project working copy is opened as a document, its estimate sheet shown in the maximised window.

#include "sheet/ui/estimatesheetview.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "base/keys.h"
#include "grid/ui/gridview.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "store/database.h"
#include "store/numbers/values.h"
#include "support/sampleproject.h"
#include "support/testhome.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QSize>
#include <QtTest>

#include <memory>

namespace ostrel::test {

// A working copy (~$路基.qzgl) of the shipped template with the construction project 某公路 and its
// unit project 2 第一合同段 on the library 公路工程预算定额2007, whose sheet holds the unit's total
// row 1 only; extraSql runs on it afterwards.
inline QString makeUnitCopy(const TestHome& home, const QString& extraSql = QString()) {
  const QString copy = home.file(QStringLiteral("~$路基.qzgl"));
  QFile::remove(copy);
  if (!QFile::copy(home.file(QStringLiteral("模板文件/公路工程概预算2007.qzgl")), copy)) return QString();
  QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner);
  store::Database db = store::Database::open(copy, Keys::current().project, store::OpenMode::ReadWrite);
  db.execute(QStringLiteral("INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) VALUES (1, 0, '某公路', 1, '', '', 1)"));
  db.execute(QStringLiteral("INSERT INTO xmb (id, id1, mc, lb, glb, dek, bh) "
                            "VALUES (2, 1, '第一合同段', 2, '路线工程', '公路工程预算定额2007', 1)"));
  db.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc) VALUES (1, 2, 1, 0, 1, 1, '合计', '第一合同段')"));
  if (!extraSql.isEmpty()) db.executeScript(extraSql);
  db.close();
  return copy;
}

// A working copy (~$示例公路工程.qzgl) of the sample project whose row 4 is the sub-item 1-1-6-1
// (人工挖运普通土, 1.25 × 1000m3, fee class 1)人工土方) with its labour line, under the section item 3
// (挖土方, 1250 m3) of chapter 2 and total 1.
inline QString makeSubItemCopy(const TestHome& home) {
  const QString copy = home.file(QStringLiteral("~$示例公路工程.qzgl"));
  QFile::remove(copy);
  store::Database db = makeSampleProject(home);
  db.execute(QStringLiteral("UPDATE tjb SET lb = '子目', deh = '1-1-6-1', debh = '1-1-6-1', mc = '人工挖运普通土', dw = '1000m3', "
                            "gcl = 1.25, fy = '1)人工土方' WHERE id = 4"));
  db.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, dw, dedj, scdj, shl, xs, gcl, cjlb) "
                            "VALUES (4, 2, '1', '人工', '工日', 49.2, 92.8, 181.1, 1, 1.25, 1)"));
  db.close();
  return copy;
}

// The main window and the document a test works in. A test class derives from it beside QObject:
// start() and stop() in initTestCase and cleanupTestCase, open() and close() in init and cleanup.
class SheetWindow {
 protected:
  // The program folder and the main window, shown (at size, when one is given).
  void start(const QSize& size = QSize()) {
    home = std::make_unique<TestHome>();
    main = std::make_unique<MDIForm1>(loadBranding());
    if (size.isValid()) main->resize(size);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  }
  void stop() {
    main.reset();
    home.reset();
  }
  // Opens a working copy as a document: its estimate sheet shows in the maximised document window,
  // with more than minHeight pixels of sheet above the lower pane.
  void open(const QString& copy, int minHeight = 0) {
    QVERIFY(QFile::exists(copy));
    AppState::instance().workcopies.add(copy);
    QCOMPARE(main->xjck(copy), std::optional<int>(1));
    slot = *AppState::instance().dqgc;
    QTRY_VERIFY(view()->isVisible());
    window()->frame()->showMaximized();
    QTRY_VERIFY(view()->viewport()->height() > minHeight);
  }
  // Closes the document and waits until its slot is free.
  void close() {
    if (Fortb* doc = window()) QVERIFY(doc->unload());
    QTRY_VERIFY(!AppState::instance().slot(slot).isTaken());
  }

  Fortb* window() const { return main->gcform(slot); }
  sheet::EstimateSheetView* sheet1() const { return window()->mstj(1); }
  GridView* view() const { return sheet1()->view(); }
  GridModel& grid() const { return sheet1()->sheet().grid(); }
  const store::Database& db() const { return AppState::instance().slot(slot).gcdb; }
  // A field of an estimate row, as text and as a number.
  QString field(const char* column, qint64 id) const {
    return db().scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(QLatin1String(column)), {id}).toString();
  }
  double number(const char* column, qint64 id) const {
    return val(db().scalar(QStringLiteral("SELECT %1 FROM tjb WHERE id = ?").arg(QLatin1String(column)), {id}));
  }
  // The grid row of an estimate row.
  int rowOf(qint64 id) const { return sheet1()->sheet().findRow(id); }
  // The main window active again (a closed message box may leave no active window), so that keys
  // reach the focus and the shortcuts.
  void activate() {
    main->activateWindow();
    QTRY_VERIFY(main->isActiveWindow());
  }
  // A click on a cell of an estimate row, revealed and scrolled into view first.
  void clickCell(qint64 id, int col) {
    activate();
    grid().revealRow(rowOf(id));
    view()->showCell(rowOf(id), col);
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, view()->cellRect(rowOf(id), col).center());
    QCOMPARE(grid().row(), rowOf(id));
    QCOMPARE(grid().col(), col);
  }

  std::unique_ptr<TestHome> home;
  std::unique_ptr<MDIForm1> main;
  int slot = -1;
};

}  // namespace ostrel::test
