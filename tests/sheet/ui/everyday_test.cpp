// A cost engineer's everyday edits in the document window: after a quantity change, a deletion, a
// quota taken from the look-up list and an undo, the sheet, the status bar and the unit's total
// agree without 造价计算 (a full recalculation afterwards changes nothing); wrong entries are
// refused with a message and change nothing; the keys of the edit commands work.

#include "document/projectoption.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/sheetediting.h"

#include "sheetwindow.h"
#include "calc/engine.h"
#include "store/numbers/values.h"
#include "support/keyboard.h"
#include "support/modal.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSplitter>
#include <QTabWidget>
#include <QtTest>

#include <map>

using namespace ostrel;
using namespace ostrel::sheet;
using test::answerMessage;
using test::typeIntoFocus;

class EverydayTest : public QObject, test::SheetWindow {
  Q_OBJECT

 private slots:
  void initTestCase() { start(); }
  void init();
  void cleanup() { close(); }
  void cleanupTestCase() { stop(); }

  void sectionQuantityCarriesToTheTotals();
  void undoRestoresTheSectionQuantity();
  void deletedSubItemLeavesTheTotals();
  void quotaTakenFromTheListIsCosted();
  void wrongQuantitiesAreRefused();
  void unknownQuotaNumberIsRefused();
  void editKeysRunTheirCommands();
  void columnWidthsAndSplitAreKept();

 private:
  void typeCell(qint64 id, int col, const QString& text) {
    clickCell(id, col);
    typeIntoFocus(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  QString statusText() const { return main->text->text(); }
  // Every row's total and unit price as the sheet shows them, with the status bar.
  std::map<QString, QString> shown() const {
    std::map<QString, QString> out;
    for (int r = kFirstDataRow; r < grid().rows(); ++r) {
      const QString id = QString::number(sheet1()->sheet().rowId(r));
      out[id + QStringLiteral(" 合价")] = grid().text(r, kTotalCol);
      out[id + QStringLiteral(" 单价")] = grid().text(r, kUnitPriceCol);
      out[id + QStringLiteral(" 库合价")] = numberText(number("hj", sheet1()->sheet().rowId(r)));
    }
    out[QStringLiteral("状态栏")] = statusText();
    return out;
  }
  // What the window shows agrees with a full recalculation of the unit and with its total.
  void agreesWithRecalculation() {
    const auto before = shown();
    QCOMPARE(statusText(), calc::statusText(number("hj", 1)));
    main->dispatch(QStringLiteral("miEzjs"));
    const auto after = shown();
    for (const auto& [key, value] : after) QCOMPARE(before.at(key) + QStringLiteral(" ") + key, value + QStringLiteral(" ") + key);
  }
};

// The sample unit: total 1 (zzj), chapter 2, section item 3 (挖土方, 1250 m3) with sub-item 4 of quota
// 1-1-6-1, its quantity formula typed as the section's whole quantity so that it follows the section.
void EverydayTest::init() {
  open(test::makeSubItemCopy(*home), 150);
  // Quotas with conversion rules would open the conversion dialog (its own test drives it).
  AppState::instance().slot(slot).xtcs[kNoConversionWindow] = true;
  grid().outline(-1);
  main->dispatch(QStringLiteral("miEzjs"));
  typeCell(4, kFormulaCol, QStringLiteral("1250*1"));
  QCOMPARE(grid().text(rowOf(4), kFormulaCol), QStringLiteral("(1250*1)/1000"));
  QCOMPARE(number("gcl", 4), 1.25);
  QVERIFY(number("hj", 4) > 0);
}

void EverydayTest::sectionQuantityCarriesToTheTotals() {
  const double before = number("hj", 4);
  typeCell(3, kQuantityCol, QStringLiteral("1500"));
  QCOMPARE(number("gcl", 3), 1500.0);
  QCOMPARE(number("gcl", 4), 1.5);
  QVERIFY(qAbs(number("hj", 4) - before * 1.2) < 0.02);
  QCOMPARE(number("hj", 3), number("hj", 4));
  QCOMPARE(number("hj", 2), number("hj", 3));
  QCOMPARE(number("hj", 1), number("hj", 2));
  QCOMPARE(grid().text(rowOf(3), kTotalCol), numberText(number("hj", 3)));
  QCOMPARE(grid().text(rowOf(1), kTotalCol), numberText(number("hj", 1)));
  agreesWithRecalculation();
}

void EverydayTest::undoRestoresTheSectionQuantity() {
  const double total = number("hj", 1);
  typeCell(3, kQuantityCol, QStringLiteral("1500"));
  QVERIFY(number("hj", 1) > total);
  QString question;
  answerMessage(this, QMessageBox::Yes, &question);
  activate();
  QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(question, QStringLiteral("是否把[1500]还原为[1250]?"));
  QCOMPARE(number("gcl", 3), 1250.0);
  QCOMPARE(number("gcl", 4), 1.25);
  QVERIFY(qAbs(number("hj", 1) - total) < 0.01);
  agreesWithRecalculation();

  // A formula typed where there was none: undoing brings back the quantity it replaced.
  typeCell(3, kFormulaCol, QStringLiteral("1000+500"));
  QCOMPARE(number("gcl", 3), 1500.0);
  answerMessage(this, QMessageBox::Yes, &question);
  activate();
  QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(question, QStringLiteral("是否把[1500]还原为[1250]?"));
  QCOMPARE(number("gcl", 3), 1250.0);
  QCOMPARE(grid().text(rowOf(3), kFormulaCol), QString());
  QCOMPARE(number("gcl", 4), 1.25);
  agreesWithRecalculation();
}

void EverydayTest::deletedSubItemLeavesTheTotals() {
  clickCell(4, kNameCol);
  LookupList list;
  list.checkedCodes = {QStringLiteral("1-1-6-2")};
  const qint64 kept = window()->editing()->loaddown(list).inserted.at(0).second;
  QVERIFY(number("hj", kept) > 0);
  QVERIFY(number("hj", 3) > number("hj", kept));

  clickCell(4, kNameCol);
  answerMessage(this, QMessageBox::Yes);
  activate();
  QTest::keyClick(view(), Qt::Key_Delete);
  QCOMPARE(rowOf(4), -1);
  QCOMPARE(number("hj", 3), number("hj", kept));
  QCOMPARE(number("hj", 1), number("hj", kept));
  QCOMPARE(grid().text(rowOf(3), kTotalCol), numberText(number("hj", kept)));
  agreesWithRecalculation();

  // The last sub-item deleted leaves nothing to sum.
  clickCell(kept, kNameCol);
  answerMessage(this, QMessageBox::Yes);
  activate();
  QTest::keyClick(view(), Qt::Key_Delete);
  QCOMPARE(number("hj", 3), 0.0);
  QCOMPARE(number("hj", 1), 0.0);
  agreesWithRecalculation();
}

void EverydayTest::quotaTakenFromTheListIsCosted() {
  const double before = number("hj", 3);
  clickCell(4, kNameCol);
  LookupList list;
  list.checkedCodes = {QStringLiteral("1-1-6-2")};
  const TakenEntries taken = window()->editing()->loaddown(list);
  QCOMPARE(int(taken.inserted.size()), 1);
  const qint64 id = taken.inserted[0].second;
  // The new sub-item follows the section's quantity and is costed at once.
  QVERIFY(number("gcl", id) > 0);
  QVERIFY(number("hj", id) > 0);
  QCOMPARE(grid().text(rowOf(id), kTotalCol), numberText(number("hj", id)));
  QVERIFY(qAbs(number("hj", 3) - (before + number("hj", id))) < 0.01);
  agreesWithRecalculation();
}

void EverydayTest::wrongQuantitiesAreRefused() {
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("abc"), QStringLiteral("[abc]不是有效的数字或计算式,请重新输入！")},
      {QStringLiteral("12*(3"), QStringLiteral("[12*(3]不是有效的数字或计算式,请重新输入！")},
      {QStringLiteral("99999999999999"), QStringLiteral("[99999999999999]超出允许范围,数值的绝对值不能大于999999999,请重新输入！")},
      {QStringLiteral("1000000*1000"), QStringLiteral("[1000000*1000]超出允许范围,数值的绝对值不能大于999999999,请重新输入！")},
  };
  const double total = number("hj", 1);
  for (const auto& [typed, refusal] : cases) {
    for (const int col : {kFormulaCol, kQuantityCol}) {
      QString message;
      answerMessage(this, QMessageBox::Ok, &message);
      typeCell(3, col, typed);
      QCOMPARE(message, refusal);
      QCOMPARE(number("gcl", 3), 1250.0);
      QCOMPARE(grid().text(rowOf(3), kQuantityCol), QStringLiteral("1250"));
      QCOMPARE(number("hj", 1), total);
    }
  }
  // A price that is not a number.
  QString message;
  answerMessage(this, QMessageBox::Ok, &message);
  const QString price = grid().text(rowOf(4), kUnitPriceCol);
  typeCell(4, kUnitPriceCol, QStringLiteral("12元"));
  QCOMPARE(message, QStringLiteral("[12元]不是有效的数字,请重新输入！"));
  QCOMPARE(grid().text(rowOf(4), kUnitPriceCol), price);
  // A formula of numbers is taken.
  typeCell(3, kFormulaCol, QStringLiteral("1000+500"));
  QCOMPARE(number("gcl", 3), 1500.0);
}

void EverydayTest::unknownQuotaNumberIsRefused() {
  clickCell(4, kNameCol);
  activate();
  QTest::keyClick(view(), Qt::Key_Insert);
  const int row = grid().row();
  const qint64 id = sheet1()->sheet().rowId(row);
  QVERIFY(id != 4 && id != 0);
  QCOMPARE(sheet1()->sheet().kind(row), QStringLiteral("子目"));
  QString message;
  answerMessage(this, QMessageBox::Ok, &message);
  typeCell(id, kCodeCol, QStringLiteral("9-9-9-9"));
  QCOMPARE(message, QStringLiteral("定额库中没有编号为[9-9-9-9]的定额或工料机,请重新输入！"));
  QCOMPARE(grid().text(row, kCodeCol), QString());
  QCOMPARE(field("deh", id), QString());
  QCOMPARE(grid().col(), kCodeCol);
}

void EverydayTest::editKeysRunTheirCommands() {
  const struct {
    const char* tool;
    const char* key;
  } keys[] = {{"miFSave", "Ctrl+S"}, {"miEundo", "Ctrl+Z"}, {"miEDelete", "Del"}, {"miEinsert", "Ins"}, {"miEzjs", "F9"}};
  for (const auto& k : keys) {
    // One action of the tool carries the key (two would make it ambiguous).
    QStringList carried;
    for (QAction* each : main->tools(QString::fromLatin1(k.tool))) {
      if (!each->shortcut().isEmpty()) carried << each->shortcut().toString(QKeySequence::PortableText);
    }
    QCOMPARE(carried, QStringList{QString::fromLatin1(k.key)});
  }
  // F9 recalculates: a total cleared in the status bar comes back.
  main->text->clear();
  activate();
  QTest::keyClick(view(), Qt::Key_F9);
  QCOMPARE(statusText(), calc::statusText(number("hj", 1)));
}

void EverydayTest::columnWidthsAndSplitAreKept() {
  QVERIFY(grid().colWidth(kCodeCol) > view()->fontMetrics().horizontalAdvance(QStringLiteral("1-1-11-12")) + 8);
  grid().setColWidth(kNameCol, 333);
  emit view()->columnResized(kNameCol);
  // The lower pane dragged to 200 pixels below the estimate sheet and to 250 below the
  // self-procured material sheet.
  const auto lowerHeight = [this] { return window()->Labre0->sizes().value(1); };
  const auto drag = [this](int lower) {
    QSplitter* split = window()->Labre0;
    const QList<int> sizes = split->sizes();
    QCOMPARE(sizes.size(), 2);
    const QList<int> moved = {sizes[0] + sizes[1] - lower, lower};
    split->setSizes(moved);
    emit split->splitterMoved(moved[0], 1);
  };
  const auto showPage = [this](int page) {
    window()->SSTab1_0->setCurrentIndex(page);
    QTRY_VERIFY(window()->mainPage(page)->isVisible());
  };
  drag(200);
  showPage(Fortb::kSelfMaterialPage);
  drag(250);
  showPage(Fortb::kEstimatePage);
  QTRY_COMPARE(lowerHeight(), 200);

  close();
  QTRY_VERIFY(!main->Timer2->isActive());  // the closed document's working copy is cleaned up
  // The document opens in a window that is maximised once its sheet shows.
  open(test::makeSubItemCopy(*home));
  QCOMPARE(grid().colWidth(kNameCol), 333);
  QTRY_COMPARE(lowerHeight(), 200);
  showPage(Fortb::kSelfMaterialPage);
  QTRY_COMPARE(lowerHeight(), 250);
  showPage(Fortb::kEstimatePage);
  QTRY_COMPARE(lowerHeight(), 200);
  // Restored to a smaller window (where the pane may have to give way) and maximised again, the
  // window shows the pane at its kept height; the sheet takes the rest.
  window()->frame()->showNormal();
  QTRY_VERIFY(!window()->frame()->isMaximized());
  window()->frame()->showMaximized();
  QTRY_VERIFY(window()->frame()->isMaximized());
  QTRY_COMPARE(lowerHeight(), 200);
}

QTEST_MAIN(EverydayTest)
#include "everyday_test.moc"
