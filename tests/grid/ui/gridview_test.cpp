// The grid view driven as a user would: clicking outline nodes and cells, typing, choosing from
// drop-down lists, ticking check boxes, moving with the keyboard.

#include "grid/ui/gridview.h"
#include "support/keyboard.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include <functional>

using ostrel::GridModel;
using ostrel::GridType;
using ostrel::GridView;
using ostrel::test::typeText;

namespace {

struct Edit {
  int row;
  int col;
  QString oldText;
  QString text;
};

}  // namespace

class GridViewTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void showsTheModel();
  void clickOnANodeCollapsesAndExpandsIt();
  void typingIntoACellReachesTheEditCallback();
  void escapeCancelsAnEdit();
  void validatorCanRefuseAnEdit();
  void comboCellsOfferTheirList();
  void checkBoxesToggleOnClick();
  void ellipsisCellsShowAButton();
  void editorKeysAreAnnounced();
  void keyboardMovesOverShowingCellsOnly();
  void scrollsLargeGridsToTheCurrentRow();
  void draggingAHeaderEdgeResizesTheColumn();
  void keptWidthsFitTheContentAndOutliveASetUp();
  void aFittedWidthHoldsTextsOfRowsFarApartChangedTogether();
  void widthsAreMeasuredInTheFontShownNow();
  void shiftExtendsTheSelection();
  void draggingARowMovesItWithItsSubtree();
  void modelKeepsTheItemModelRules();
  void aModelGoneWhileEditingEndsTheEdit();
  void theWindowShowsEveryChangeAtOnce();

 private:
  QPoint centreOf(int row, int col) const { return view_->cellRect(row, col).center(); }
  void click(int row, int col, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(view_->viewport(), button, modifiers, centreOf(row, col));
  }
  void dragWithLeftButton(const QPoint& from, const QPoint& to) {
    QTest::mousePress(view_->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (const QPoint& at : {from + (to - from) / 2, to}) {
      QMouseEvent move(QEvent::MouseMove, QPointF(at), view_->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view_->viewport(), &move);
    }
    QTest::mouseRelease(view_->viewport(), Qt::LeftButton, Qt::NoModifier, to);
  }

  GridModel* model_ = nullptr;
  GridView* view_ = nullptr;
  std::vector<Edit> edits_;
};

void GridViewTest::init() {
  // An estimate-like grid: two header rows, fixed column 0, outline in column 1.
  model_ = new GridModel(2, 5, 2, 1);
  model_->setOutlineCol(1);
  model_->setEditable(true);
  const QStringList upper{"", "编号", "名称", "工程量", "计算"};
  const QStringList lower{"", "编号", "名称", "工程量", "计算"};
  model_->setRowTexts(0, upper);
  model_->setRowTexts(1, lower);
  model_->setMergeRow(0, true);
  for (int c = 0; c < 5; ++c) model_->setColMerge(c, true);
  model_->setColWidth(2, 120);
  model_->setColType(4, GridType::Boolean);
  const int levels[] = {0, 1, 2, 2, 1, 2};
  for (int i = 0; i < 6; ++i) {
    const int r =
        model_->addRow({QString(), QStringLiteral("10%1").arg(i), QStringLiteral("第%1行").arg(i), "1.5", "0"});
    model_->setOutlineLevel(r, levels[i]);
  }
  model_->setRowPicture(2, 4);
  model_->setRowBackColor(3, QColor(0xff, 0xff, 0xe1));
  model_->setCurrent(2, 2);

  view_ = new GridView;
  view_->setModel(model_);
  view_->setOutlineBar(true);
  QPixmap book(16, 16);
  book.fill(Qt::darkRed);
  view_->setPicture(4, book);
  view_->resize(600, 300);
  view_->show();
  QVERIFY(QTest::qWaitForWindowExposed(view_));
  view_->activateWindow();
  view_->setFocus();
  edits_.clear();
  connect(view_, &GridView::cellEdited, this, [this](int row, int col, const QString& oldText) {
    edits_.push_back({row, col, oldText, model_->text(row, col)});
  });
}

void GridViewTest::cleanup() {
  delete view_;
  delete model_;
}

void GridViewTest::showsTheModel() {
  // Header cells of equal caption in both rows are one block; data rows follow the headers.
  const QRect header = view_->cellRect(0, 2);
  QCOMPARE(header, view_->cellRect(1, 2));
  QCOMPARE(header.height(), 2 * view_->rowHeight());
  QCOMPARE(view_->cellRect(2, 2).top(), header.bottom() + 1);
  QCOMPARE(view_->cellRect(2, 2).width(), 120);

  const QImage image = view_->viewport()->grab().toImage();
  QVERIFY(!image.isNull());
  // The row colour fills the row's cells; the picture is drawn in the outline column.
  const QRect colored = view_->cellRect(3, 3);
  QCOMPARE(image.pixelColor(colored.left() + 4, colored.top() + 3), QColor(0xff, 0xff, 0xe1));
  bool pictureSeen = false;
  const QRect outline = view_->cellRect(2, 1);
  for (int x = outline.left(); x < outline.right() && !pictureSeen; ++x)
    pictureSeen = image.pixelColor(x, outline.center().y()) == QColor(Qt::darkRed);
  QVERIFY(pictureSeen);

  const GridView::Hit hit = view_->hitTest(centreOf(4, 2));
  QCOMPARE(hit.row, 4);
  QCOMPARE(hit.col, 2);
}

void GridViewTest::clickOnANodeCollapsesAndExpandsIt() {
  QSignalSpy toggled(view_, &GridView::nodeToggled);
  // Row 3 (level 1) has children 4 and 5: click its +/- button.
  const QRect cell = view_->cellRect(3, 1);
  QPoint button;
  for (int x = cell.left(); x < cell.right(); ++x)
    if (view_->hitTest({x, cell.center().y()}).onNodeButton) {
      button = {x + 2, cell.center().y()};
      break;
    }
  QVERIFY(!button.isNull());
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, button);
  QVERIFY(model_->isCollapsed(3));
  QVERIFY(!model_->isRowVisible(4));
  QVERIFY(view_->cellRect(4, 2).isEmpty());
  QCOMPARE(view_->cellRect(6, 2).top(), view_->cellRect(3, 2).bottom() + 1);  // row 6 moved up
  QCOMPARE(toggled.count(), 1);
  QCOMPARE(toggled.at(0).at(1).toBool(), true);

  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, button);
  QVERIFY(!model_->isCollapsed(3));
  QVERIFY(model_->isRowVisible(4));

  // A click on the node's text selects the row without toggling it.
  click(3, 2);
  QVERIFY(!model_->isCollapsed(3));
  QCOMPARE(model_->row(), 3);
}

void GridViewTest::typingIntoACellReachesTheEditCallback() {
  click(4, 2);
  QCOMPARE(model_->row(), 4);
  QCOMPARE(model_->col(), 2);
  const QString typed = QStringLiteral("挖土方");
  typeText(view_, typed.left(1));  // the first key opens the editor over the cell
  QVERIFY(view_->isEditing());
  auto* line = qobject_cast<QLineEdit*>(view_->editor());
  QVERIFY(line);
  typeText(line, typed.mid(1));
  QCOMPARE(line->text(), typed);
  QTest::keyClick(line, Qt::Key_Return);
  QVERIFY(!view_->isEditing());
  QCOMPARE(edits_.size(), size_t(1));
  QCOMPARE(edits_[0].row, 4);
  QCOMPARE(edits_[0].col, 2);
  QCOMPARE(edits_[0].oldText, QStringLiteral("第2行"));
  QCOMPARE(edits_[0].text, typed);
  QCOMPARE(model_->text(4, 2), typed);

  // F2 edits the existing text; Down commits and moves to the next row.
  QTest::keyClick(view_, Qt::Key_F2);
  line = qobject_cast<QLineEdit*>(view_->editor());
  QVERIFY(line);
  QCOMPARE(line->text(), typed);
  QTest::keyClick(line, Qt::Key_End);
  typeText(line, QStringLiteral("2"));
  QTest::keyClick(line, Qt::Key_Down);
  QCOMPARE(model_->text(4, 2), typed + "2");
  QCOMPARE(model_->row(), 5);
  QCOMPARE(edits_.size(), size_t(2));

  // Leaving the editor with the mouse commits it too.
  typeText(view_, QStringLiteral("x"));
  click(2, 3);
  QCOMPARE(model_->text(5, 2), QStringLiteral("x"));
  QCOMPARE(edits_.size(), size_t(3));
}

void GridViewTest::escapeCancelsAnEdit() {
  click(2, 3);
  typeText(view_, QStringLiteral("9"));
  QVERIFY(view_->isEditing());
  QTest::keyClick(view_->editor(), Qt::Key_Escape);
  QVERIFY(!view_->isEditing());
  QCOMPARE(model_->text(2, 3), QStringLiteral("1.5"));
  QVERIFY(edits_.empty());
  QVERIFY(view_->hasFocus());
}

void GridViewTest::validatorCanRefuseAnEdit() {
  view_->setEditValidator([](int, int col, QString& text) {
    if (col != 3) return true;
    bool ok = false;
    text.toDouble(&ok);
    text = text.trimmed();
    return ok;
  });
  view_->setBeforeEdit([](int row, int) { return row != 6; });
  click(2, 3);
  typeText(view_, QStringLiteral("abc"));
  QTest::keyClick(view_->editor(), Qt::Key_Return);
  QCOMPARE(model_->text(2, 3), QStringLiteral("1.5"));
  QVERIFY(edits_.empty());
  typeText(view_, QStringLiteral("7 "));
  QTest::keyClick(view_->editor(), Qt::Key_Return);
  QCOMPARE(model_->text(2, 3), QStringLiteral("7"));
  QCOMPARE(edits_.size(), size_t(1));

  click(6, 3);
  typeText(view_, QStringLiteral("5"));
  QVERIFY(!view_->isEditing());  // refused before it started
  model_->setEditable(false);
  click(2, 3);
  QVERIFY(!view_->startEdit());
}

void GridViewTest::comboCellsOfferTheirList() {
  model_->setColComboList(3, QStringLiteral("一类|二类|三类|"));
  click(2, 3);
  click(2, 3);  // a click on the current cell opens its list
  auto* combo = qobject_cast<QComboBox*>(view_->editor());
  QVERIFY(combo);
  QCOMPARE(combo->count(), 3);
  QVERIFY(!combo->isEditable());
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  QVERIFY(!view_->isEditing());
  QCOMPARE(model_->text(2, 3), QStringLiteral("二类"));
  QCOMPARE(edits_.size(), size_t(1));

  // Arrow keys step through a closed list; only Enter commits, once.
  click(2, 3);
  combo = qobject_cast<QComboBox*>(view_->editor());
  QVERIFY(combo);
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Up);
  QTest::keyClick(combo, Qt::Key_Up);
  QVERIFY(view_->isEditing());
  QCOMPARE(edits_.size(), size_t(1));
  QTest::keyClick(combo, Qt::Key_Return);
  QCOMPARE(model_->text(2, 3), QStringLiteral("一类"));
  QCOMPARE(edits_.size(), size_t(2));

  // A list starting with "|" also takes typed text.
  model_->setComboList(QStringLiteral("|35一类|30二类"));
  QTest::keyClick(view_, Qt::Key_F2);
  combo = qobject_cast<QComboBox*>(view_->editor());
  QVERIFY(combo && combo->isEditable());
  combo->setEditText(QStringLiteral("25三类"));
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  QCOMPARE(model_->text(2, 3), QStringLiteral("25三类"));

  // Entries of two columns show number and caption; the cell takes the number.
  model_->setComboList(QStringLiteral("1\t人工|2\t材料|"));
  QTest::keyClick(view_, Qt::Key_F2);
  combo = qobject_cast<QComboBox*>(view_->editor());
  QVERIFY(combo);
  QCOMPARE(combo->itemText(1), QStringLiteral("2  材料"));
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  QCOMPARE(model_->text(2, 3), QStringLiteral("2"));
  QTest::keyClick(view_, Qt::Key_F2);
  combo = qobject_cast<QComboBox*>(view_->editor());
  QVERIFY(combo);
  QCOMPARE(combo->currentIndex(), 1);  // the cell's number finds its entry
  QTest::keyClick(combo, Qt::Key_Escape);
}

void GridViewTest::ellipsisCellsShowAButton() {
  QSignalSpy pressed(view_, &GridView::cellButtonClicked);
  model_->setColComboList(3, QStringLiteral("..."));
  click(2, 3);
  const QRect cell = view_->cellRect(2, 3);
  const QPoint button(cell.right() - 5, cell.center().y());
  QVERIFY(view_->hitTest(button).onCellButton);
  QVERIFY(!view_->hitTest(centreOf(3, 3)).onCellButton);  // only the current cell has one
  QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, button);
  QCOMPARE(pressed.count(), 1);
  QCOMPARE(pressed.at(0).at(0).toInt(), 2);
  QCOMPARE(pressed.at(0).at(1).toInt(), 3);
  QVERIFY(!view_->isEditing());
  typeText(view_, QStringLiteral("8"));  // the cell itself is edited as text
  QVERIFY(qobject_cast<QLineEdit*>(view_->editor()));
}

void GridViewTest::editorKeysAreAnnounced() {
  QSignalSpy downs(view_, &GridView::editKeyDown);
  QSignalSpy presses(view_, &GridView::editKeyPress);
  click(2, 2);
  QTest::keyClick(view_, Qt::Key_F2);
  typeText(view_->editor(), QStringLiteral("工"));
  QTest::keyClick(view_->editor(), Qt::Key_Left);
  QCOMPARE(downs.count(), 2);
  QCOMPARE(presses.count(), 1);
  QCOMPARE(presses.at(0).at(2).toString(), QStringLiteral("工"));
  QCOMPARE(downs.at(1).at(2).toInt(), int(Qt::Key_Left));
  // A handler may end the edit from the notification.
  connect(view_, &GridView::editKeyDown, view_, [this](int, int, int key) {
    if (key == Qt::Key_F5) view_->cancelEdit();
  });
  QTest::keyClick(view_->editor(), Qt::Key_F5);
  QVERIFY(!view_->isEditing());
  QCOMPARE(model_->text(2, 2), QStringLiteral("第0行"));
}

void GridViewTest::checkBoxesToggleOnClick() {
  click(3, 4);
  QCOMPARE(model_->text(3, 4), QStringLiteral("-1"));
  QCOMPARE(edits_.size(), size_t(1));
  QCOMPARE(edits_[0].oldText, QStringLiteral("0"));
  QTest::keyClick(view_, Qt::Key_Space);
  QCOMPARE(model_->text(3, 4), QStringLiteral("0"));
  QCOMPARE(edits_.size(), size_t(2));
  typeText(view_, QStringLiteral("x"));  // typing never opens an editor over a check box
  QVERIFY(!view_->isEditing());
}

void GridViewTest::keyboardMovesOverShowingCellsOnly() {
  model_->setColHidden(3, true);
  model_->setCollapsed(3, true);  // rows 4 and 5 disappear
  model_->setCurrent(2, 2);
  QTest::keyClick(view_, Qt::Key_Right);
  QCOMPARE(model_->col(), 4);  // over the hidden column
  QTest::keyClick(view_, Qt::Key_Left);
  QTest::keyClick(view_, Qt::Key_Left);
  QCOMPARE(model_->col(), 1);
  QTest::keyClick(view_, Qt::Key_Left);
  QCOMPARE(model_->col(), 1);  // never onto the fixed column
  QTest::keyClick(view_, Qt::Key_Down);
  QTest::keyClick(view_, Qt::Key_Down);
  QCOMPARE(model_->row(), 6);  // over the collapsed rows
  QTest::keyClick(view_, Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(model_->row(), 7);
  QTest::keyClick(view_, Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(model_->row(), 2);

  QSignalSpy keys(view_, &GridView::keyDown);
  QTest::keyClick(view_, Qt::Key_Delete);
  QCOMPARE(keys.count(), 1);
  QCOMPARE(keys.at(0).at(0).toInt(), int(Qt::Key_Delete));
}

void GridViewTest::scrollsLargeGridsToTheCurrentRow() {
  {
    GridModel::Batch batch(*model_);
    std::vector<QString> texts;
    for (int i = 0; i < 20000; ++i)
      for (int c = 0; c < 5; ++c) texts.push_back(c == 1 ? QString::number(i) : QString());
    model_->appendRows(20000, std::move(texts));
  }
  QVERIFY(view_->verticalScrollBar()->maximum() > 19000 * view_->rowHeight());
  const int last = model_->rows() - 1;
  model_->setCurrent(last, 2);
  QVERIFY(!view_->cellRect(last, 2).isEmpty());
  QVERIFY(view_->cellRect(last, 2).bottom() < view_->viewport()->height());
  QCOMPARE(view_->hitTest(centreOf(last, 2)).row, last);
  QTest::keyClick(view_, Qt::Key_PageUp);
  QVERIFY(model_->row() < last - 3);
  QVERIFY(view_->topRow() <= model_->row());
  view_->setTopRow(1000);
  QCOMPARE(view_->topRow(), 1000);
}

void GridViewTest::draggingAHeaderEdgeResizesTheColumn() {
  QSignalSpy resized(view_, &GridView::columnResized);
  const QRect header = view_->cellRect(0, 2);
  const QPoint edge(header.right(), header.top() + 5);
  QVERIFY(view_->hitTest(edge).onColumnEdge);
  QCOMPARE(view_->hitTest(edge).col, 2);
  dragWithLeftButton(edge, edge + QPoint(40, 0));
  QCOMPARE(model_->colWidth(2), 160);
  QCOMPARE(resized.count(), 1);
  QCOMPARE(resized.at(0).at(0).toInt(), 2);
  QCOMPARE(view_->cellRect(2, 3).left(), view_->cellRect(2, 2).right() + 1);

  view_->autoSizeColumn(3);  // widest text of the column
  QVERIFY(model_->colWidth(3) >= view_->fontMetrics().horizontalAdvance(QStringLiteral("工程量")));
  QVERIFY(model_->colWidth(3) < 100);
}

// A grid whose loader sets it up anew for every row: the widths fitted the first time it showed,
// and those dragged since, stay.
void GridViewTest::keptWidthsFitTheContentAndOutliveASetUp() {
  const QString amount = QStringLiteral("123,456,789.00");
  model_->setText(3, 3, amount);
  model_->setColWidth(3, 30);
  view_->setKeepWidths(true);
  view_->viewport()->repaint();
  const int fitted = model_->colWidth(3);
  QVERIFY2(fitted > view_->fontMetrics().horizontalAdvance(amount), qPrintable(QString::number(fitted)));
  QCOMPARE(model_->colWidth(2), 120);  // wide enough already: never narrowed

  // The loader sets the columns up again: the fitted width comes back.
  model_->setColWidth(3, 30);
  view_->viewport()->repaint();
  QCOMPARE(model_->colWidth(3), fitted);

  // A width the user drags is the one kept from then on.
  const QRect header = view_->cellRect(0, 2);
  const QPoint edge(header.right(), header.top() + 5);
  dragWithLeftButton(edge, edge + QPoint(40, 0));
  QCOMPARE(model_->colWidth(2), 160);
  model_->setColWidth(2, 120);
  view_->viewport()->repaint();
  QCOMPARE(model_->colWidth(2), 160);

  // Larger figures that come later widen a fitted column; a dragged one stays as the user left it.
  const QString larger = QStringLiteral("98,765,432,109.00");
  model_->setText(4, 3, larger);
  model_->setText(4, 2, larger + larger);
  view_->viewport()->repaint();
  QVERIFY2(model_->colWidth(3) > view_->fontMetrics().horizontalAdvance(larger), qPrintable(QString::number(model_->colWidth(3))));
  QCOMPARE(model_->colWidth(2), 160);

  // Figures that come at once in rows far apart (a computation's row and the rows above it): the
  // far one widens the column too.
  model_->setRows(3000);
  view_->viewport()->repaint();
  const QString far = larger + QStringLiteral("00");
  model_->setText(5, 3, QStringLiteral("1.00"));
  model_->setText(2900, 3, far);
  view_->viewport()->repaint();
  QVERIFY2(model_->colWidth(3) > view_->fontMetrics().horizontalAdvance(far), qPrintable(QString::number(model_->colWidth(3))));
}

// An edit shows its row and the rows that sum it, far above: the texts of each are measured,
// however many rows lie between them.
void GridViewTest::aFittedWidthHoldsTextsOfRowsFarApartChangedTogether() {
  for (int i = 0; i < 1000; ++i) model_->addRow({QString(), QString(), QString(), QStringLiteral("1.5"), QStringLiteral("0")});
  model_->setColWidth(3, 30);
  view_->setKeepWidths(true);
  view_->viewport()->repaint();
  const int before = model_->colWidth(3);
  const QString larger = QStringLiteral("98,765,432,109.00");
  const int far = model_->rows() - 1;
  model_->setText(far, 3, larger);
  model_->setText(2, 3, QStringLiteral("2.5"));
  view_->viewport()->repaint();
  QVERIFY2(model_->colWidth(3) > view_->fontMetrics().horizontalAdvance(larger),
           qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(model_->colWidth(3))));
}

// The texts measured once are measured again in a font set since.
void GridViewTest::widthsAreMeasuredInTheFontShownNow() {
  const QString amount = QStringLiteral("123,456,789.00");
  model_->setText(3, 3, amount);
  view_->autoSizeColumn(3);
  const int before = model_->colWidth(3);
  QFont larger = view_->font();
  larger.setPointSize(larger.pointSize() * 2);
  view_->setFont(larger);
  view_->autoSizeColumn(3);
  QVERIFY2(model_->colWidth(3) > QFontMetrics(larger).horizontalAdvance(amount),
           qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(model_->colWidth(3))));
}

void GridViewTest::modelKeepsTheItemModelRules() {
  QAbstractItemModelTester tester(model_, QAbstractItemModelTester::FailureReportingMode::QtTest);
  model_->addRow({QString(), "a"}, 3);
  model_->removeDataRows(4, 2);
  model_->moveDataRows(2, 2, model_->rows());
  model_->moveDataRows(4, 1, 2);
  model_->setCols(7);
  model_->setCols(4);
  model_->setRows(40);
  {
    GridModel::Batch batch(*model_);
    model_->removeDataRows(2, 10);
    model_->addRow({QString(), "b"});
  }
  model_->setText(2, 1, QStringLiteral("c"));
  model_->setRows(2);
  QCOMPARE(model_->row(), -1);
}

void GridViewTest::shiftExtendsTheSelection() {
  click(3, 2);
  click(5, 3, Qt::LeftButton, Qt::ShiftModifier);
  QCOMPARE(model_->row(), 3);
  QCOMPARE(model_->selectedRange(), (ostrel::GridRange{3, 2, 5, 3}));
  QCOMPARE(model_->clip(model_->selectedRange()), QStringLiteral("第1行\t1.5\n第2行\t1.5\n第3行\t1.5"));
  QTest::keyClick(view_, Qt::Key_Up, Qt::ShiftModifier);
  QCOMPARE(model_->selectedRange(), (ostrel::GridRange{3, 2, 4, 3}));
  QTest::keyClick(view_, Qt::Key_Up, Qt::ShiftModifier);
  QTest::keyClick(view_, Qt::Key_Up, Qt::ShiftModifier);  // above the current row
  QCOMPARE(model_->selectedRange(), (ostrel::GridRange{2, 2, 3, 3}));
  QCOMPARE(model_->rowSel(), 2);
  QTest::keyClick(view_, Qt::Key_Down);  // a plain move collapses the selection
  QCOMPARE(model_->row(), 4);
  QCOMPARE(model_->selectedRange(), (ostrel::GridRange{4, 2, 4, 2}));

  // The fixed cell of a row selects the row; with Shift, down to another row.
  click(3, 0);
  QCOMPARE(model_->selectedRange(), (ostrel::GridRange{3, 2, 3, 4}));
  click(6, 0, Qt::LeftButton, Qt::ShiftModifier);
  QCOMPARE(model_->selectedRange(), (ostrel::GridRange{3, 2, 6, 4}));
  QCOMPARE(model_->row(), 3);

  // Dragging over cells selects them.
  dragWithLeftButton(centreOf(2, 1), centreOf(4, 3));
  QCOMPARE(model_->selectedRange(), (ostrel::GridRange{2, 1, 4, 3}));
}

void GridViewTest::draggingARowMovesItWithItsSubtree() {
  QSignalSpy moved(view_, &GridView::rowMoved);
  dragWithLeftButton(centreOf(6, 0), centreOf(6, 0) + QPoint(0, 2));  // no row dragging by default
  QCOMPARE(moved.count(), 0);
  view_->setRowDragging(true);
  // Row 6 (level 1, with child row 7) dropped on row 3: the two rows now stand at 3 and 4.
  dragWithLeftButton(centreOf(6, 0), centreOf(3, 0));
  QCOMPARE(moved.count(), 1);
  QCOMPARE(moved.at(0).at(0).toInt(), 3);
  QCOMPARE(moved.at(0).at(1).toInt(), 6);
  QCOMPARE(model_->text(3, 2), QStringLiteral("第4行"));
  QCOMPARE(model_->text(4, 2), QStringLiteral("第5行"));
  QCOMPARE(model_->text(5, 2), QStringLiteral("第1行"));
  QCOMPARE(model_->row(), 3);
  // Dropped on a row below it, a row goes after that row's subtree: back where it was.
  dragWithLeftButton(centreOf(3, 0), centreOf(5, 0));
  QCOMPARE(moved.count(), 2);
  QCOMPARE(moved.at(1).at(0).toInt(), 6);
  for (int i = 0; i < 6; ++i) QCOMPARE(model_->text(2 + i, 2), QStringLiteral("第%1行").arg(i));
  // Dropped inside its own subtree: nothing moves.
  dragWithLeftButton(centreOf(3, 0), centreOf(5, 0));
  QCOMPARE(moved.count(), 2);
}

void GridViewTest::aModelGoneWhileEditingEndsTheEdit() {
  QVERIFY(view_->startEdit(3, 2));
  delete model_;
  model_ = nullptr;
  QVERIFY(!view_->isEditing());
  QCOMPARE(view_->model(), nullptr);
  view_->resize(500, 260);  // lays the rows out again without a model
  QApplication::processEvents();
  QVERIFY(edits_.empty());
}

// Only the rows a change touches are painted again: what the window shows after each change is
// what a paint of the whole view shows.
void GridViewTest::theWindowShowsEveryChangeAtOnce() {
  for (int i = 0; i < 30; ++i)
    model_->addRow({QString(), QStringLiteral("20%1").arg(i), QStringLiteral("后%1行").arg(i), "2", "0"});
  QApplication::processEvents();
  auto shownAsPainted = [this] {
    QApplication::processEvents();
    const QPoint at = view_->viewport()->mapTo(view_->window(), QPoint());
    const QImage shown = view_->screen()->grabWindow(view_->window()->winId()).copy(QRect(at, view_->viewport()->size())).toImage();
    return shown.convertToFormat(QImage::Format_RGB32) == view_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> steps{
      {"a cell's text", [this] { model_->setText(4, 2, QStringLiteral("改过的名称")); }},
      {"a cell typed and Enter",
       [this] {
         model_->setCurrent(5, 2);
         typeText(view_, QStringLiteral("新的"));
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
       }},
      {"the current row one down", [this] { QTest::keyClick(view_, Qt::Key_Down); }},
      {"the selection two rows down", [this] {
         QTest::keyClick(view_, Qt::Key_Down, Qt::ShiftModifier);
         QTest::keyClick(view_, Qt::Key_Down, Qt::ShiftModifier);
       }},
      {"the selection given up", [this] { QTest::keyClick(view_, Qt::Key_Up); }},
      {"a row inserted as a child", [this] {
         model_->insertDataRows(5, 1);
         model_->setRowTexts(5, {QString(), QStringLiteral("插"), QStringLiteral("插入的行"), "3", "0"});
         model_->setOutlineLevel(5, 3);
       }},
      {"the only child of a node removed", [this] { model_->removeDataRows(5); }},
      {"a row removed", [this] { model_->removeDataRows(3); }},
      {"a row's level", [this] { model_->setOutlineLevel(6, 0); }},
      {"a node collapsed", [this] { model_->setCollapsed(2, true); }},
      {"a row below the view", [this] { model_->setText(model_->rows() - 1, 2, QStringLiteral("看不见")); }},
      {"scrolled one row down", [this] { view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->value() + view_->rowHeight()); }},
      {"scrolled part of a row up", [this] { view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->value() - 7); }},
      {"a wide column scrolled right", [this] {
         model_->setColWidth(3, 900);
         QApplication::processEvents();
         view_->horizontalScrollBar()->setValue(45);
       }},
      {"scrolled left a little", [this] { view_->horizontalScrollBar()->setValue(30); }},
      {"a header cell across the fixed column's edge, scrolled", [this] {
         model_->setText(0, 0, QStringLiteral("编号"));  // merges with column 1's caption
         QApplication::processEvents();
         view_->horizontalScrollBar()->setValue(50);
       }},
      {"the last row made current", [this] { model_->setCurrent(model_->rows() - 1, 3); }},
      {"a cell's text while scrolled", [this] { model_->setText(model_->rows() - 2, 3, "9.5"); }},
      {"a row removed above the view", [this] { model_->removeDataRows(4); }},
  };
  for (const auto& [change, step] : steps) {
    step();
    QVERIFY2(shownAsPainted(), change);
  }
}

QTEST_MAIN(GridViewTest)
#include "gridview_test.moc"
