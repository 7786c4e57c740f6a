#pragma once
// The view of a GridModel: fixed header rows (with merged captions) and fixed columns stay in
// place while the data rows and columns scroll; only the rows in sight are painted, so grids of
// tens of thousands of rows scroll smoothly. It draws the outline tree (+/- buttons) and the row
// pictures in the model's outline column, back and fore colours, bold text and check boxes, and
// edits cells in place with a line edit or, for cells with a drop-down list, a combo box.
//
// The current cell lives in the model (GridModel::row/col). An edit the user commits is written
// into the model and then announced with cellEdited(row, col, oldText); the owner of the grid
// acts on it (stores the value, recalculates, rewrites the row). setEditValidator can refuse or
// rewrite a text before it is written; setBeforeEdit can refuse to start an edit. A cell whose
// drop-down list is exactly "..." shows a button while it is current; a click on it is announced
// with cellButtonClicked.

#include "grid/gridmodel.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QSet>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace ostrel {

class GridView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  // Where a point of the viewport falls.
  struct Hit {
    int row = -1;
    int col = -1;
    bool onNodeButton = false;  // the +/- button of an outline node
    bool onColumnEdge = false;  // the right edge of a header cell (column resizing)
    bool onCellButton = false;  // the "..." button of the current cell
  };

  explicit GridView(QWidget* parent = nullptr);
  ~GridView() override;

  void setModel(GridModel* model);
  GridModel* model() const { return model_; }

  // Lets the user drag a row (with its outline subtree) by its fixed cell to another place.
  void setRowDragging(bool allowed) { rowDragging_ = allowed; }
  bool rowDragging() const { return rowDragging_; }
  // Takes over a finished row drag: called with the dragged row and the row it was dropped on
  // (outside the dragged subtree) instead of the view moving the rows itself.
  void setRowDrop(std::function<void(int from, int target)> drop) { rowDrop_ = std::move(drop); }
  // Ctrl+C and Ctrl+V on the current cell: the predicate answers whether the grid takes the key
  // (Qt::Key_C or Qt::Key_V) rather than leaving it to the window's shortcuts. Ctrl+C puts the
  // cell's text on the clipboard; Ctrl+V types the clipboard's text into the cell and commits it,
  // as if the user had typed it (the validator and cellEdited run). Without a predicate neither is
  // taken.
  void setCellClipboard(std::function<bool(int key)> takes) { cellClipboard_ = std::move(takes); }
  // Takes over Ctrl+V into a cell: called with the cell and the text to paste; answering true means
  // the owner handled it, false lets the view type and commit it as above.
  void setCellPaste(std::function<bool(int row, int col, const QString& text)> paste) { cellPaste_ = std::move(paste); }
  // Shows the outline tree (indent and +/- buttons) in the model's outline column.
  void setOutlineBar(bool shown);
  bool outlineBar() const { return outlineBar_; }
  // The picture list: number n is drawn for rows whose picture is n (numbers from 1).
  void setPicture(int number, const QPixmap& picture);

  int rowHeight() const { return rowHeight_; }
  // Pixel width a column takes (0 when hidden).
  int columnWidth(int col) const;
  // The first data row in sight; setTopRow scrolls a showing row to the top.
  int topRow() const;
  void setTopRow(int row);
  // Scrolls so that the cell shows (its row must show; see GridModel::revealRow).
  void showCell(int row, int col);
  // The cell's rectangle in viewport coordinates (the merged block for header cells); empty when
  // the row does not show.
  QRect cellRect(int row, int col) const;
  Hit hitTest(const QPoint& viewportPos) const;
  // Widens or narrows a column to its widest text (a width then kept, see setKeepWidths).
  void autoSizeColumn(int col);
  // Widths that fit the content, then stay: when the grid is painted, a showing column it has no
  // width for yet is widened to its widest text (of the first rows, up to maxWidth) once it has
  // data rows, and that width is kept; a width the user drags is kept too. Kept widths (by column
  // and caption) are given back whenever the model's set-up resets them, so a reload keeps them.
  void setKeepWidths(bool on, int maxWidth = 360);
  // Keeps a width chosen elsewhere (a width stored from an earlier run).
  void keepWidth(int col, int width);
  // The width a cell needs to show text; in the outline column at an outline level (with a row
  // picture) when outlineLevel >= 0.
  int cellWidthFor(const QString& text, int outlineLevel = -1) const;

  // Editing.
  bool isEditing() const { return editor_ != nullptr; }
  QWidget* editor() const { return editor_; }
  // Starts editing a cell (the current cell when row < 0). With initial, the editor starts with
  // that text instead of the cell's (typing over a cell). False when the cell is not editable.
  bool startEdit(int row = -1, int col = -1, const QString* initial = nullptr);
  void commitEdit();
  void cancelEdit();
  // Called before an edit starts; false refuses it. The hook may set the model's combo list.
  void setBeforeEdit(std::function<bool(int row, int col)> hook) { beforeEdit_ = std::move(hook); }
  // Called with the text about to be written; false drops the edit, the text may be changed.
  void setEditValidator(std::function<bool(int row, int col, QString& text)> hook) {
    validator_ = std::move(hook);
  }

 signals:
  // After a user edit was written into the model.
  void cellEdited(int row, int col, const QString& oldText);
  // Every key pressed in the grid, before the grid's own handling.
  void keyDown(int key, Qt::KeyboardModifiers modifiers);
  // Keys pressed in a cell's editor, before the editor handles them: every key, and the typed
  // text of character keys.
  void editKeyDown(int row, int col, int key, Qt::KeyboardModifiers modifiers);
  void editKeyPress(int row, int col, const QString& text);
  // The "..." button of a cell was clicked.
  void cellButtonClicked(int row, int col);
  void cellClicked(int row, int col);
  void cellDoubleClicked(int row, int col);
  // A right click on a cell (it became the current cell first).
  void contextMenuRequested(int row, int col, const QPoint& globalPos);
  // The user collapsed or expanded a node.
  void nodeToggled(int row, bool collapsed);
  // The user finished dragging a column's width.
  void columnResized(int col);
  // The user dragged a row: it now stands at row (and is the current row); fromRow is the index
  // it had before.
  void rowMoved(int row, int fromRow);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void layoutColumns();
  // fromRow >= 0: only the rows from fromRow down moved; otherwise the whole view is painted again.
  void layoutRows(int fromRow = -1);
  // Paints again the data rows first..last (last < 0: down to the bottom of the view) where they
  // show.
  void updateRows(int first, int last);
  // Paints again the rows of the current cell and selection as last painted and as they are now.
  void updateMarks();
  std::pair<int, int> currentMarks() const;
  void updateMetrics();
  int headerHeight() const;
  // Whether a header cell merged from the fixed columns reaches into the scrolling ones.
  bool headerCrossesFixedEdge() const;
  int colLeft(int col) const;  // viewport x
  int rowTop(int row) const;   // viewport y, or INT_MIN when the row does not show
  int textIndent(int row, int col) const;
  QRect nodeButtonRect(int row, const QRect& cell) const;
  QRect cellButtonRect(int row, int col) const;  // empty when the cell shows no button
  void paintCell(QPainter& p, int row, int col, const QRect& rect, bool header);
  void paintHeaders(QPainter& p, const std::vector<int>& fixedCols, const std::vector<int>& scrollCols);
  void moveCurrent(int rowSteps, int colSteps, bool extend = false);
  void finishRowDrag(int target);
  bool clipboardKey(const QKeyEvent* event) const;
  void pasteIntoCell();
  int stepColumn(int col, int steps) const;
  void toggleCheck(int row, int col);
  void updateEditorGeometry();
  void updateFrame();
  void currentChanged();
  // The width the column's texts need (header and the first data rows; with a range, the data
  // rows first to last alone).
  int contentWidth(int col) const;
  int contentWidth(int col, int first, int last) const;
  // The same over ranges of data rows (first, last), in order, kRowsMeasured rows at most in all.
  int contentWidth(int col, const std::vector<std::pair<int, int>>& ranges) const;
  // The advance of a text in the view's font (bold or not), as measured before where it was: the
  // same texts come again and again (codes, units, figures of copied rows).
  int textWidth(const QFontMetrics& metrics, const QString& text, bool bold) const;
  QString widthKey(int col) const;
  void settleWidths();
  // Rows whose texts changed since the widths were last settled.
  void refitRows(int first, int last);

  GridModel* model_ = nullptr;
  bool keepWidths_ = false;
  int keptMaxWidth_ = 360;
  QHash<QString, int> keptWidths_;
  mutable std::array<QHash<QString, int>, 2> textWidths_;  // regular, bold; forgotten when the font changes
  // Widths the user dragged or that were kept from before (keepWidth): they stay as they are, while
  // widths fitted to the content grow with texts that come later.
  QSet<QString> chosenWidths_;
  std::vector<std::pair<int, int>> refit_;  // rows (first, last) to fit the widths to
  std::vector<QMetaObject::Connection> connections_;
  QHash<int, QPixmap> pictures_;
  bool outlineBar_ = false;
  int rowHeight_ = 20;
  std::vector<int> colX_;  // left of each column within its zone (fixed or scrolling)
  int fixedWidth_ = 0;
  int scrollWidth_ = 0;
  std::pair<int, int> paintedMarks_{-1, -1};  // rows of the current cell and selection when painted

  QPointer<QWidget> editor_;
  int editRow_ = -1;
  int editCol_ = -1;
  bool closingEditor_ = false;
  std::function<bool(int, int)> beforeEdit_;
  std::function<bool(int, int, QString&)> validator_;

  bool rowDragging_ = false;
  std::function<void(int, int)> rowDrop_;
  std::function<bool(int)> cellClipboard_;
  std::function<bool(int, int, const QString&)> cellPaste_;
  bool selecting_ = false;    // the left button is down over data cells: dragging extends
  int dragRow_ = -1;          // row pressed by its fixed cell, a drag candidate
  int dragStartY_ = 0;
  int dropRow_ = -1;          // row under the mouse while a row is dragged
  int resizeCol_ = -1;
  int resizeStartX_ = 0;
  int resizeStartWidth_ = 0;
};

}  // namespace ostrel
