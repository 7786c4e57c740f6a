/*
 * Shows a grid model in a scroll area and turns keys, input method text and the mouse into moves,
 * selections, edits and signals. Input handlers change the model; its signals come back to the
 * slots connected in setModel(), which lay out columns or rows again, set the scroll bars and ask
 * for as small a repaint as they can. Painting and hit testing share one geometry: colX_,
 * fixedWidth_, rowHeight_ and the scroll bar values, read through colLeft(), rowTop() and
 * cellRect(). With kept widths on, changed rows are gathered in refit_ and measured at the next
 * paint, before anything is drawn.
 */
#include "grid/ui/gridview.h"

#include "grid/ui/comboentries.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QRegion>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace ostrel {

namespace {
constexpr int kIndent = 14;      // outline indent per level, also the +/- button's column
constexpr int kButton = 9;       // side of the +/- button
constexpr int kPicture = 16;     // drawn size of a row picture
constexpr int kPadding = 3;      // text padding inside a cell
constexpr int kEdgeGrip = 4;     // distance from a header cell's right edge that starts resizing
const QColor kGridLine(0xc0, 0xc0, 0xc0);
}  // namespace

GridView::GridView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute the widget gets no input method events, and inputMethodEvent() would
  // never start an edit.
  setAttribute(Qt::WA_InputMethodEnabled);
  // Moves with no button down are needed to change the cursor over a column edge.
  viewport()->setMouseTracking(true);
  viewport()->setBackgroundRole(QPalette::Base);
  updateMetrics();
}

GridView::~GridView() {
  // The connected lambdas use members of this class, which are gone before the QObject destructor
  // would drop the connections by itself.
  for (const auto& c : connections_) disconnect(c);
}

void GridView::setModel(GridModel* model) {
  if (model_ == model) return;
  // Done while model_ still points to the old model, since the open edit belongs to that one.
  cancelEdit();
  for (const auto& c : connections_) disconnect(c);
  connections_.clear();
  model_ = model;
  if (model_) {
    auto rows = [this] { layoutRows(); };
    // Rows added or removed move only the rows from there down (and the row above may gain or lose
    // its +/- button).
    auto rowsFrom = [this](const QModelIndex&, int first) { layoutRows(first - 1); };
    auto cols = [this] { layoutColumns(); };
    connections_ = {
        connect(model_, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                  refitRows(topLeft.row(), bottomRight.row());
                  updateRows(topLeft.row(), bottomRight.row());
                }),
        connect(model_, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int last) {
                  // Noted before the layout asks for a repaint, because the paint is what measures
                  // the noted rows.
                  refitRows(first, last);
                  layoutRows(first - 1);
                }),
        connect(model_, &QAbstractItemModel::rowsRemoved, this, rowsFrom),
        connect(model_, &QAbstractItemModel::rowsMoved, this, rows),
        connect(model_, &GridModel::outlineChanged, this, rows),
        connect(model_, &QAbstractItemModel::columnsInserted, this, cols),
        connect(model_, &QAbstractItemModel::columnsRemoved, this, cols),
        connect(model_, &GridModel::columnsChanged, this, cols),
        connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { cancelEdit(); }),
        connect(model_, &QAbstractItemModel::modelReset, this,
                [this] {
                  // INT_MAX stands for the last row, whatever the new count is; contentWidth()
                  // cuts it to the rows there are.
                  refitRows(0, INT_MAX);
                  layoutColumns();
                  layoutRows();
                }),
        connect(model_, &GridModel::currentCellChanged, this, [this] { currentChanged(); }),
        connect(model_, &GridModel::selectionChanged, this, [this] { updateMarks(); }),
        connect(model_, &QObject::destroyed, this,
                [this] {
                  // Cleared before cancelEdit(): when destroyed() is emitted only the QObject part
                  // of the model is left, so nothing may call into it any more.
                  model_ = nullptr;
                  cancelEdit();
                }),
    };
  }
  layoutColumns();
  layoutRows();
}

void GridView::setOutlineBar(bool shown) {
  outlineBar_ = shown;
  viewport()->update();
}

void GridView::setPicture(int number, const QPixmap& picture) {
  pictures_.insert(number, picture);
  viewport()->update();
}

// ---- geometry ----

void GridView::updateMetrics() {
  // A row holds a line of text with 6 pixels to spare, and at least a picture with 4: a font 12
  // pixels high gives max(18, 20) = 20.
  rowHeight_ = std::max(fontMetrics().height() + 6, kPicture + 4);
}

void GridView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    // The cached widths were measured in the old font and are keyed by text alone, so they cannot
    // be told from new ones.
    for (QHash<QString, int>& widths : textWidths_) widths.clear();
    updateMetrics();
    layoutRows();
  }
  QAbstractScrollArea::changeEvent(event);
}

int GridView::columnWidth(int col) const {
  // Width 0 means "does not show" throughout this class: for a hidden column, one out of range, or
  // one given no width. A negative width in the model stands for the default.
  if (!model_ || col < 0 || col >= model_->cols() || model_->isColHidden(col)) return 0;
  const int w = model_->colWidth(col);
  return w < 0 ? GridModel::kDefaultColWidth : w;
}

int GridView::headerHeight() const { return model_ ? model_->fixedRows() * rowHeight_ : 0; }

void GridView::layoutColumns() {
  colX_.clear();
  fixedWidth_ = scrollWidth_ = 0;
  if (model_) {
    colX_.resize(size_t(model_->cols()));
    for (int c = 0; c < model_->cols(); ++c) {
      // Fixed and scrolling columns are counted from 0 separately. Widths 30 (fixed), 50 and 60
      // give the positions 0, 0 and 50, fixedWidth_ 30 and scrollWidth_ 110; colLeft() adds the
      // fixed width and the scroll.
      int& zone = c < model_->fixedCols() ? fixedWidth_ : scrollWidth_;
      colX_[size_t(c)] = zone;
      zone += columnWidth(c);
    }
  }
  const int visibleWidth = std::max(viewport()->width() - fixedWidth_, 0);
  horizontalScrollBar()->setRange(0, std::max(scrollWidth_ - visibleWidth, 0));
  horizontalScrollBar()->setPageStep(visibleWidth);
  horizontalScrollBar()->setSingleStep(20);
  updateEditorGeometry();
  viewport()->update();
}

void GridView::layoutRows(int fromRow) {
  const int count = model_ ? model_->visibleCount() : 0;
  const int visibleHeight = std::max(viewport()->height() - headerHeight(), 0);
  verticalScrollBar()->setRange(0, std::max(count * rowHeight_ - visibleHeight, 0));
  verticalScrollBar()->setPageStep(visibleHeight);
  verticalScrollBar()->setSingleStep(rowHeight_);
  // An editor has no place to be once its row is hidden, for example by a collapsed parent, so the
  // edit is dropped.
  if (editor_ && model_ && !model_->isRowVisible(editRow_)) cancelEdit();
  updateEditorGeometry();
  // A negative fromRow repaints everything, which is also what a change at row 0 asks for when it
  // passes first - 1.
  if (fromRow >= 0) updateRows(fromRow, -1);
  else viewport()->update();
}

void GridView::updateRows(int first, int last) {
  if (!model_) return;
  const int header = headerHeight();
  // INT_MIN marks a place that cannot be given as a strip, the same value rowTop() returns for a
  // row that does not show.
  const int top = first < model_->fixedRows() ? INT_MIN : rowTop(first);
  const int bottom = last < 0 ? viewport()->height() : rowTop(last);
  if (top == INT_MIN || bottom == INT_MIN) {  // a header row, or a row that does not show
    viewport()->update();
    return;
  }
  // The strip reaches one row height below the top of the last row and is cut to the area under
  // the header. With last < 0 it runs to the bottom of the view.
  const QRect strip = QRect(0, top, viewport()->width(), bottom + rowHeight_ - top) &
                      QRect(0, header, viewport()->width(), viewport()->height() - header);
  if (!strip.isEmpty()) viewport()->update(strip);
}

void GridView::updateMarks() {
  if (!model_) return;
  // The rows painted with marks last time lose them and the new ones gain them, so both are
  // repainted: a move from row 3 to row 8 repaints these two and not the rows between.
  if (paintedMarks_.first >= 0) updateRows(paintedMarks_.first, paintedMarks_.second);
  const std::pair<int, int> marks = currentMarks();
  if (marks.first >= 0) updateRows(marks.first, marks.second);
}

std::pair<int, int> GridView::currentMarks() const {
  if (!model_ || model_->row() < 0) return {-1, -1};
  // The selection may reach up from the current row, so the two ends are put in order.
  return {std::min(model_->row(), model_->rowSel()), std::max(model_->row(), model_->rowSel())};
}

void GridView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  layoutColumns();
  layoutRows();
}

// The focus changes at most how the style draws the frame: the cells and the scroll bars, which
// do not show it, are not painted again.
void GridView::focusInEvent(QFocusEvent*) { updateFrame(); }

void GridView::focusOutEvent(QFocusEvent*) { updateFrame(); }

// QWidget's own focus handlers call update() for the whole widget, so the two handlers above use
// this in their place.
void GridView::updateFrame() {
  QRegion frame(rect());
  for (QObject* child : children()) {
    // Cuts out the children that cover part of the widget, such as the viewport. A hidden child
    // covers nothing, so its place stays in the region.
    if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow() && !widget->isHidden()) frame -= widget->geometry();
  }
  update(frame);
}

void GridView::scrollContentsBy(int dx, int dy) {
  updateEditorGeometry();
  // The cells shown before move with the scroll and only the strip it uncovers is painted: the
  // rows below the header rows up or down (fixed columns with them), the columns right of the fixed
  // ones left or right (header cells with them, unless one reaches over the fixed columns' edge:
  // it is laid out from its fixed part, so the whole view is painted).
  const int width = viewport()->width(), height = viewport()->height();
  const int header = headerHeight();
  // With a header of 20 and a height of 220, a dy of -40 moves the rows up and leaves only the
  // lowest 40 pixels to paint. A scroll by 200 or more leaves nothing to reuse.
  if (dx == 0 && std::abs(dy) < height - header) {
    viewport()->scroll(0, dy, QRect(0, header, width, height - header));
  } else if (dy == 0 && std::abs(dx) < width - fixedWidth_ && !headerCrossesFixedEdge()) {
    viewport()->scroll(dx, 0, QRect(fixedWidth_, 0, width - fixedWidth_, height));
  } else {
    viewport()->update();
  }
}

bool GridView::headerCrossesFixedEdge() const {
  const int fixed = model_ ? model_->fixedCols() : 0;
  // With no fixed column, or with nothing but fixed ones, there is no edge to cross.
  if (fixed == 0 || fixed >= model_->cols()) return false;
  for (int r = 0; r < model_->fixedRows(); ++r) {
    // A merged range is contiguous, so one that crosses the edge must include the last fixed
    // column; looking at that column is enough.
    if (model_->mergedRange(r, fixed - 1).col2 >= fixed) return true;
  }
  return false;
}

int GridView::colLeft(int col) const {
  if (!model_ || col < 0 || col >= int(colX_.size())) return 0;
  if (col < model_->fixedCols()) return colX_[size_t(col)];
  return fixedWidth_ + colX_[size_t(col)] - horizontalScrollBar()->value();
}

int GridView::rowTop(int row) const {
  if (!model_) return INT_MIN;
  // Header rows do not scroll, so their place depends on the row number alone.
  if (row >= 0 && row < model_->fixedRows()) return row * rowHeight_;
  const int index = model_->visibleIndexOf(row);
  if (index < 0) return INT_MIN;
  return headerHeight() + index * rowHeight_ - verticalScrollBar()->value();
}

QRect GridView::cellRect(int row, int col) const {
  if (!model_ || col < 0 || col >= model_->cols()) return {};
  if (row >= 0 && row < model_->fixedRows()) {
    const GridRange m = model_->mergedRange(row, col);
    int right = colLeft(m.col1);
    // The right edge is the farthest one of the range, not that of its last column: where a range
    // starts in a fixed column 30 wide and goes on into a column 50 wide scrolled by 60, that
    // column ends at 20, and the cell still reaches 30.
    for (int c = m.col1; c <= m.col2; ++c) right = std::max(right, colLeft(c) + columnWidth(c));
    return QRect(colLeft(m.col1), m.row1 * rowHeight_, right - colLeft(m.col1),
                 (m.row2 - m.row1 + 1) * rowHeight_);
  }
  const int top = rowTop(row);
  if (top == INT_MIN) return {};
  return QRect(colLeft(col), top, columnWidth(col), rowHeight_);
}

int GridView::topRow() const {
  if (!model_) return -1;
  // A row partly scrolled out at the top still counts as the top row.
  const int index = verticalScrollBar()->value() / rowHeight_;
  return index < model_->visibleCount() ? model_->visibleRowAt(index) : -1;
}

void GridView::setTopRow(int row) {
  if (!model_) return;
  const int index = model_->visibleIndexOf(row);
  // The scroll bar limits the value to its range, so one of the last rows may end up below the
  // top.
  if (index >= 0) verticalScrollBar()->setValue(index * rowHeight_);
}

void GridView::showCell(int row, int col) {
  if (!model_) return;
  const int index = model_->visibleIndexOf(row);
  if (index >= 0) {
    // At least one row high, so that in a very low view the row is still lined up with the top of
    // the data area.
    const int visibleHeight = std::max(viewport()->height() - headerHeight(), rowHeight_);
    const int top = index * rowHeight_;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value()) bar->setValue(top);
    else if (top + rowHeight_ > bar->value() + visibleHeight) bar->setValue(top + rowHeight_ - visibleHeight);
  }
  // Fixed columns are in sight at any scroll position and need none.
  if (col >= model_->fixedCols() && col < model_->cols()) {
    const int visibleWidth = std::max(viewport()->width() - fixedWidth_, 1);
    const int left = colX_[size_t(col)], right = left + columnWidth(col);
    QScrollBar* bar = horizontalScrollBar();
    if (left < bar->value()) bar->setValue(left);
    else if (right > bar->value() + visibleWidth) bar->setValue(std::min(left, right - visibleWidth));
  }
}

GridView::Hit GridView::hitTest(const QPoint& pos) const {
  Hit hit;
  if (!model_) return hit;
  if (pos.y() < headerHeight()) {
    hit.row = std::max(pos.y(), 0) / rowHeight_;
  } else {
    // With a header of 20, rows of 20 and a scroll of 35, y = 30 gives (30 - 20 + 35) / 20, index
    // 2 of the rows that show.
    const int index = (pos.y() - headerHeight() + verticalScrollBar()->value()) / rowHeight_;
    if (index >= 0 && index < model_->visibleCount()) hit.row = model_->visibleRowAt(index);
  }
  const bool inFixed = pos.x() < fixedWidth_;
  // Looking only at the zone under the pointer keeps a scrolled column that lies beneath the fixed
  // ones from being hit.
  const int first = inFixed ? 0 : model_->fixedCols(), end = inFixed ? model_->fixedCols() : model_->cols();
  for (int c = first; c < end; ++c) {
    const int left = colLeft(c), width = columnWidth(c);
    if (width > 0 && pos.x() >= left && pos.x() < left + width) {
      hit.col = c;
      break;
    }
  }
  if (hit.row < 0) return hit;
  if (hit.row < model_->fixedRows()) {
    // Near a column's right edge: the column whose edge it is (the left one when between two).
    for (int c = 0; c < model_->cols(); ++c) {
      const int edge = colLeft(c) + columnWidth(c);
      // A scrolling column whose edge has gone behind the fixed columns cannot be gripped there.
      const bool inSight = c < model_->fixedCols() || edge > fixedWidth_;
      if (columnWidth(c) > 0 && inSight && std::abs(pos.x() - edge) <= kEdgeGrip) {
        // The loop goes on after a match, so where two edges are within reach the later column
        // wins: at x = 102 with edges at 100 and 104, it is the one ending at 104.
        hit.col = c;
        hit.onColumnEdge = true;
      }
    }
  } else if (hit.col >= 0) {
    hit.onCellButton = cellButtonRect(hit.row, hit.col).contains(pos);
    const QRect button = nodeButtonRect(hit.row, cellRect(hit.row, hit.col));
    // The area that takes the click is larger than the drawn button, by 2 pixels at the sides and
    // 4 above and below.
    hit.onNodeButton = outlineBar_ && hit.col == model_->outlineCol() && model_->hasChildren(hit.row) &&
                       button.adjusted(-2, -4, 2, 4).contains(pos);
  }
  return hit;
}

QRect GridView::cellButtonRect(int row, int col) const {
  // Only the current cell has this button, and only where it is editable and its list is exactly
  // "...". paintCell() and hitTest() both ask here, so the button is clickable just where it is
  // drawn.
  if (row != model_->row() || col != model_->col() || !model_->isCellEditable(row, col) ||
      model_->cellComboList(row, col) != QLatin1String("..."))
    return {};
  const QRect cell = cellRect(row, col);
  const int side = std::min(cell.height() - 2, 18);
  return QRect(cell.right() - side, cell.top() + 1, side, cell.height() - 3);
}

QRect GridView::nodeButtonRect(int row, const QRect& cell) const {
  // The button sits in the indent column of its level: for a cell at x = 0 and level 1, that
  // column starts at 3 + 14 = 17 and the button, centred in it, at 19.
  const int left = cell.left() + kPadding + model_->outlineLevel(row) * kIndent;
  return QRect(left + (kIndent - kButton) / 2, cell.top() + (cell.height() - kButton) / 2, kButton, kButton);
}

int GridView::textIndent(int row, int col) const {
  if (row < model_->fixedRows() || col != model_->outlineCol()) return 0;
  // The button's column is counted for rows without a button too, so texts of one level line up.
  // paintCell() shifts the content by the same amounts; if the two differ, fitted columns cut
  // their text.
  int indent = outlineBar_ ? (model_->outlineLevel(row) + 1) * kIndent : 0;
  if (model_->rowPicture(row) > 0) indent += kPicture + 2;
  return indent;
}

namespace {
constexpr int kRowsMeasured = 500;  // rows measured for a width at most: enough to see the widths, cheap on a sheet of 200k rows
}  // namespace

int GridView::contentWidth(int col) const { return contentWidth(col, 0, model_->fixedRows() + kRowsMeasured - 1); }

int GridView::contentWidth(int col, int first, int last) const { return contentWidth(col, {{first, last}}); }

int GridView::contentWidth(int col, const std::vector<std::pair<int, int>>& ranges) const {
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics normal(font()), strong(bold);
  int width = 0;
  int budget = kRowsMeasured;
  for (const auto& [first, end] : ranges) {
    const int from = std::max(first, 0);
    // The budget is shared by the ranges in their order: 0 to 299 and 1000 to 1999 measure 300
    // rows of the first and 200 of the second. Ends past the last row, INT_MAX included, are cut
    // here.
    const int last = std::min({model_->rows() - 1, end, from + budget - 1});
    for (int r = from; r <= last; ++r) {
      // The text of a header cell merged over several columns has their joint width, so it must
      // not widen one of them.
      if (r < model_->fixedRows() && model_->mergedRange(r, col).col1 != model_->mergedRange(r, col).col2)
        continue;
      const bool bold = model_->isBold(r, col);
      width = std::max(width, textWidth(bold ? strong : normal, model_->displayText(r, col), bold) + textIndent(r, col));
    }
    budget -= std::max(0, last - from + 1);
    if (budget <= 0) break;
  }
  // paintCell() takes kPadding off each side before it shortens the text, so the width has to
  // include both.
  return width + 2 * kPadding + 2;
}

int GridView::textWidth(const QFontMetrics& metrics, const QString& text, bool bold) const {
  if (text.isEmpty()) return 0;
  // The key is the text alone, so metrics has to be those of the bold or the normal font, as the
  // flag says.
  QHash<QString, int>& widths = textWidths_[bold ? 1 : 0];
  if (const auto found = widths.constFind(text); found != widths.constEnd()) return *found;
  constexpr qsizetype kMostKept = 20000;
  // Bounds the memory: a full cache is emptied as a whole and fills again with the texts measured
  // next.
  if (widths.size() >= kMostKept) widths.clear();
  return *widths.insert(text, metrics.horizontalAdvance(text));
}

int GridView::cellWidthFor(const QString& text, int outlineLevel) const {
  // A negative level means a column without outline. Otherwise room for a picture is included
  // whether or not the row has one: level 1 gives 2 * 14 + 16 + 2 = 46.
  const int indent = outlineLevel < 0 ? 0 : (outlineLevel + 1) * kIndent + kPicture + 2;
  return fontMetrics().horizontalAdvance(text) + indent + 2 * kPadding + 2;
}

void GridView::refitRows(int first, int last) {
  if (!keepWidths_) return;
  // Rows far apart (an edited row and the rows that sum it) are kept apart, so that only they are
  // measured; past a number of them the span from the first to the last stands for them all.
  constexpr size_t kMostRanges = 64;
  if (refit_.size() < kMostRanges) {
    refit_.emplace_back(first, last);
    return;
  }
  for (const auto& [f, l] : refit_) {
    first = std::min(first, f);
    last = std::max(last, l);
  }
  // The single span left makes room for more separate ranges.
  refit_.assign(1, {first, last});
}

void GridView::autoSizeColumn(int col) {
  if (!model_ || col < 0 || col >= model_->cols()) return;
  model_->setColWidth(col, contentWidth(col));
  // The width is read back from the model, so the one kept is the one it really holds.
  if (keepWidths_) keepWidth(col, model_->colWidth(col));
}

void GridView::setKeepWidths(bool on, int maxWidth) {
  keepWidths_ = on;
  keptMaxWidth_ = maxWidth;
  // The repaint is what fits the columns, through settleWidths().
  viewport()->update();
}

QString GridView::widthKey(int col) const {
  // The key joins the column number and the caption in the lowest header row, so a column with
  // another caption at the same place gets a width of its own.
  const QString caption = model_->fixedRows() > 0 ? model_->text(model_->fixedRows() - 1, col) : QString();
  return QString::number(col) + QLatin1Char('|') + caption;
}

void GridView::keepWidth(int col, int width) {
  if (!model_ || col < 0 || col >= model_->cols() || width <= 0) return;
  keptWidths_.insert(widthKey(col), width);
  // Marks the width as chosen: settleWidths() no longer widens this column when longer texts come.
  chosenWidths_.insert(widthKey(col));
}

void GridView::settleWidths() {
  if (!keepWidths_ || !model_) return;
  // Data rows whose texts came since the last time: a fitted width grows to hold them.
  std::vector<std::pair<int, int>> ranges;
  // The list is taken over and emptied first, so each noted range is measured in one settling
  // only.
  ranges.swap(refit_);
  // Ranges are cut to the data rows; one that lay wholly in the header ends before it starts and
  // is erased.
  for (auto& [first, last] : ranges) first = std::max(first, model_->fixedRows());
  std::erase_if(ranges, [](const auto& r) { return r.second < r.first; });
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& r : ranges) {
    // Joins ranges that overlap or touch, so no row uses the budget twice: 2 to 4 and 5 to 9
    // become 2 to 9. The 1 is taken from first because second may be INT_MAX, where adding 1 would
    // overflow.
    if (!merged.empty() && r.first - 1 <= merged.back().second) merged.back().second = std::max(merged.back().second, r.second);
    else merged.push_back(r);
  }
  for (int c = 0; c < model_->cols(); ++c) {
    const int shown = columnWidth(c);
    if (shown == 0) continue;  // hidden, or given no width on purpose
    const QString key = widthKey(c);
    const auto kept = keptWidths_.find(key);
    if (kept != keptWidths_.end()) {
      if (!merged.empty() && !chosenWidths_.contains(key)) {
        const int fitted = std::min(contentWidth(c, merged), keptMaxWidth_);
        // A kept width only grows here; shorter texts leave it as it is.
        if (fitted > *kept) *kept = fitted;
      }
      if (*kept != shown) model_->setColWidth(c, *kept);
    } else if (model_->dataRowCount() > 0) {
      // The first fit, put off until there are data rows. It never makes a column narrower than it
      // is, even where that exceeds keptMaxWidth_: with a limit of 300, a column of 80 whose text
      // needs 400 gets 300, and one of 350 stays.
      const int fitted = std::max(shown, std::min(contentWidth(c), keptMaxWidth_));
      if (fitted != shown) model_->setColWidth(c, fitted);
      keptWidths_.insert(key, fitted);
    }
  }
}

// ---- painting ----

void GridView::paintEvent(QPaintEvent* event) {
  // Comes before any geometry is read, since it may change column widths.
  settleWidths();
  QPainter p(viewport());
  if (!model_) return;
  // Remembers which rows carry marks on the screen, for updateMarks() to clear them later.
  paintedMarks_ = currentMarks();
  const int width = viewport()->width(), height = viewport()->height();
  const int header = headerHeight();
  // Only the cells in the part to paint are drawn.
  const QRect area = event->rect();
  std::vector<int> fixedCols, scrollCols;
  for (int c = 0; c < model_->cols(); ++c) {
    if (columnWidth(c) == 0) continue;
    const int left = colLeft(c);
    const bool inArea = left + columnWidth(c) > area.left() && left <= area.right();
    if (c < model_->fixedCols()) {
      if (inArea) fixedCols.push_back(c);
      continue;
    }
    if (left + columnWidth(c) > fixedWidth_ && left < width && inArea) scrollCols.push_back(c);
  }

  const int scrolled = verticalScrollBar()->value();
  // With a header of 20, rows of 20 and a scroll of 30, an area from y = 60 to 99 gives (30 + 40)
  // / 20 = 3 to (30 + 79) / 20 = 5.
  const int first = (scrolled + std::max(area.top() - header, 0)) / rowHeight_;
  // An area wholly within the header gives last < first, and both loops below do nothing.
  const int last = area.bottom() < header ? first - 1
                                          : std::min(model_->visibleCount() - 1, (scrolled + std::min(area.bottom(), height) - header) / rowHeight_);
  // The clip keeps a half scrolled column from painting over the fixed columns, and a half
  // scrolled row from painting over the header.
  p.setClipRect(fixedWidth_, header, width - fixedWidth_, height - header);
  for (int i = first; i <= last; ++i) {
    const int r = model_->visibleRowAt(i);
    for (int c : scrollCols) paintCell(p, r, c, QRect(colLeft(c), rowTop(r), columnWidth(c), rowHeight_), false);
  }
  p.setClipRect(0, header, fixedWidth_, height - header);
  for (int i = first; i <= last; ++i) {
    const int r = model_->visibleRowAt(i);
    for (int c : fixedCols) paintCell(p, r, c, QRect(colLeft(c), rowTop(r), columnWidth(c), rowHeight_), false);
  }
  if (area.top() < header) paintHeaders(p, fixedCols, scrollCols);
  if (dropRow_ >= 0) {
    const QRect target = cellRect(dropRow_, 0);
    const int y = dropRow_ < dragRow_ ? target.top() : target.bottom();
    // The drop line runs across fixed and scrolling columns alike, so the clip of the last zone is
    // lifted.
    p.setClipping(false);
    p.fillRect(QRect(0, y - 1, width, 3), palette().color(QPalette::Highlight));
  }
}

void GridView::paintHeaders(QPainter& p, const std::vector<int>& fixedCols,
                            const std::vector<int>& scrollCols) {
  const int header = headerHeight();
  std::vector<GridRange> painted;
  auto paintZone = [&](const std::vector<int>& cols) {
    for (int r = 0; r < model_->fixedRows(); ++r)
      for (int c : cols) {
        const GridRange m = model_->mergedRange(r, c);
        // Every cell of a merged range gives the same range, which is painted once for the zone.
        if (std::find(painted.begin(), painted.end(), m) != painted.end()) continue;
        painted.push_back(m);
        paintCell(p, m.row1, m.col1, cellRect(r, c), true);
      }
  };
  p.setClipRect(fixedWidth_, 0, viewport()->width() - fixedWidth_, header);
  paintZone(scrollCols);
  p.setClipRect(0, 0, fixedWidth_, viewport()->height());
  // A range that crosses the edge of the fixed columns has to be painted again in this zone, since
  // each clip shows only its own part of it.
  painted.clear();
  paintZone(fixedCols);
}

void GridView::paintCell(QPainter& p, int row, int col, const QRect& rect, bool header) {
  const bool fixed = header || col < model_->fixedCols();
  const bool current = !fixed && row == model_->row() && col == model_->col();
  const bool selected = !fixed && !current && model_->selectedRange().contains(row, col);
  const bool currentRow = !fixed && row == model_->row();
  const QPalette& pal = palette();

  QColor back = fixed ? pal.color(QPalette::Button) : model_->backColor(row, col);
  if (!back.isValid()) back = pal.color(QPalette::Base);
  auto tint = [&back](const QColor& h, int parts) {  // one part highlight, parts - 1 parts back
    // With 3 parts, a white back of 255 and a highlight of 0 give (255 * 2 + 0) / 3 = 170; with 6
    // parts, 212. A selected cell is therefore marked more strongly than the rest of the current
    // row.
    back = QColor((back.red() * (parts - 1) + h.red()) / parts, (back.green() * (parts - 1) + h.green()) / parts,
                  (back.blue() * (parts - 1) + h.blue()) / parts);
  };
  if (current) back = pal.color(QPalette::Highlight);
  else if (selected) tint(pal.color(QPalette::Highlight), 3);
  else if (currentRow) tint(pal.color(QPalette::Highlight), 6);
  p.fillRect(rect, back);
  p.setPen(fixed ? pal.color(QPalette::Mid) : kGridLine);
  // Each cell draws only its right and bottom lines; those at its left and top belong to its
  // neighbours.
  p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
  p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

  QRect content = rect.adjusted(kPadding, 0, -kPadding, 0);
  if (!header && col == model_->outlineCol()) {
    if (outlineBar_) {
      const int level = model_->outlineLevel(row);
      if (model_->hasChildren(row)) {
        const QRect box = nodeButtonRect(row, rect);
        p.setPen(pal.color(QPalette::Dark));
        p.fillRect(box, pal.color(QPalette::Base));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        const int cy = box.center().y(), cx = box.center().x();
        p.drawLine(box.left() + 2, cy, box.right() - 2, cy);
        if (model_->isCollapsed(row)) p.drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
      }
      content.setLeft(content.left() + (level + 1) * kIndent);
    }
    const auto picture = pictures_.constFind(model_->rowPicture(row));
    if (model_->rowPicture(row) > 0) {
      if (picture != pictures_.constEnd()) {
        const QRect target(content.left(), rect.top() + (rect.height() - kPicture) / 2, kPicture, kPicture);
        p.drawPixmap(target, *picture);
      }
      // The room is taken even when no pixmap was set for the number, so the text stands where
      // textIndent() expects it.
      content.setLeft(content.left() + kPicture + 2);
    }
  }

  if (!fixed && model_->hasCheckBox(row, col)) {
    QStyleOptionButton option;
    option.initFrom(this);
    const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this);
    option.rect = QRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    option.state = QStyle::State_Enabled | (model_->isChecked(row, col) ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p, this);
    // A check box takes the place of the text, so such a cell shows none.
    return;
  }

  if (current) {
    const QRect button = cellButtonRect(row, col);
    if (!button.isEmpty()) {
      QStyleOptionButton option;
      option.initFrom(this);
      option.rect = button;
      option.text = QStringLiteral("...");
      style()->drawControl(QStyle::CE_PushButton, &option, &p, this);
      // The text ends before the button, so it is shortened and not covered.
      content.setRight(button.left() - 1);
    }
  }
  const QString text = model_->displayText(row, col);
  if (text.isEmpty()) return;
  QFont f = font();
  if (!header && model_->isBold(row, col)) f.setBold(true);
  p.setFont(f);
  QColor fore = header ? QColor() : model_->foreColor(row, col);
  if (current) fore = pal.color(QPalette::HighlightedText);
  else if (!fore.isValid()) fore = pal.color(fixed ? QPalette::ButtonText : QPalette::Text);
  p.setPen(fore);
  const QFontMetrics fm(f);
  p.drawText(content, int(model_->alignment(row, col)), fm.elidedText(text, Qt::ElideRight, content.width()));
}

// ---- keys and mouse ----

int GridView::stepColumn(int col, int steps) const {
  const int first = model_->fixedCols();
  int c = col;
  while (steps != 0) {
    const int dir = steps > 0 ? 1 : -1;
    int next = c + dir;
    while (next >= first && next < model_->cols() && columnWidth(next) == 0) next += dir;
    if (next < first || next >= model_->cols()) break;
    c = next;
    steps -= dir;
  }
  return c;
}

void GridView::moveCurrent(int rowSteps, int colSteps, bool extend) {
  const int count = model_->visibleCount();
  if (count == 0) return;
  // There is nothing to extend without a current cell, so the move then sets one.
  extend = extend && model_->row() >= 0 && model_->col() >= 0;
  int index = model_->visibleIndexOf(extend ? model_->rowSel() : model_->row());
  // With no current row, or one that does not show, the first key press goes to the first row and
  // the step itself is not counted.
  if (index < 0) index = 0;
  else index = std::clamp(index + rowSteps, 0, count - 1);
  const int row = model_->visibleRowAt(index);
  int col = extend ? model_->colSel() : model_->col();
  // From a fixed column, or from none, the move goes to the first scrolling column that shows,
  // whatever colSteps is.
  if (col < model_->fixedCols()) col = stepColumn(model_->fixedCols() - 1, 1);
  else col = stepColumn(col, colSteps);
  if (extend) {
    model_->setSelection(row, col);
    // Extending leaves the current cell where it is, so the moving end is brought into sight here;
    // for a new current cell currentChanged() does that.
    showCell(row, col);
  } else {
    model_->setCurrent(row, col);
  }
}

void GridView::currentChanged() {
  // Leaving the edited cell by any way that changes the current one stores the edit, before the
  // view scrolls to the new cell.
  if (editor_ && (model_->row() != editRow_ || model_->col() != editCol_)) commitEdit();
  showCell(model_->row(), model_->col());
  updateMarks();
}

bool GridView::clipboardKey(const QKeyEvent* event) const {
  if (!model_ || !cellClipboard_ || model_->row() < model_->fixedRows() || model_->col() < 0) return false;
  // Exactly Ctrl among these four modifiers: Ctrl+Shift+C is not taken. Others, such as the keypad
  // flag, do not matter.
  if ((event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)) != Qt::ControlModifier)
    return false;
  return (event->key() == Qt::Key_C || event->key() == Qt::Key_V) && cellClipboard_(event->key());
}

// The window's shortcuts (copy and paste of rows) give way where the grid takes the key.
bool GridView::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && clipboardKey(static_cast<QKeyEvent*>(event))) {
    // Accepting the override makes Qt send the key as an ordinary key press, which keyPressEvent()
    // then handles through the same clipboardKey() test.
    event->accept();
    return true;
  }
  return QAbstractScrollArea::event(event);
}

void GridView::pasteIntoCell() {
  const int row = model_->row(), col = model_->col();
  QString text = QGuiApplication::clipboard()->text();
  // One cell takes one line: a copied block's first cell.
  text = text.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('\t'), 0, 0);
  // Lines that end in CR LF leave the CR behind after the cut: "12\r\n3" becomes "12\r" and then
  // "12".
  if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
  if (model_->hasCheckBox(row, col)) return;
  // The callback goes first and ends the paste by returning true; otherwise the text is entered as
  // an edit.
  if (cellPaste_ && cellPaste_(row, col, text)) return;
  // A cell with a fixed list takes only one of its items.
  bool typed = true;
  const QString list = model_->cellComboList(row, col);
  if (!list.isEmpty() && list != QLatin1String("...")) {
    const QStringList items = GridModel::comboItems(list, &typed);
    // The text is compared with the first column of each entry, the part that goes into the cell,
    // so a caption alone does not match.
    if (!typed && std::none_of(items.begin(), items.end(), [&text](const QString& i) { return comboEntryValue(i) == text; })) return;
  }
  // Goes through the editor like typed text, and a cell that startEdit() refuses is left alone.
  if (!startEdit(row, col, &text)) return;
  commitEdit();
}

void GridView::keyPressEvent(QKeyEvent* event) {
  // Emitted before the model is checked or the current cell is read, so what a receiver changes is
  // taken into account below.
  emit keyDown(event->key(), event->modifiers());
  if (!model_) return;
  if (clipboardKey(event)) {
    if (event->key() == Qt::Key_C) QGuiApplication::clipboard()->setText(model_->text(model_->row(), model_->col()));
    else pasteIntoCell();
    return;
  }
  // One row less than fits, so a row of the old page stays in sight: 200 pixels of rows 20 high
  // give 9. In a low view the step is still 1.
  const int page = std::max((viewport()->height() - headerHeight()) / rowHeight_ - 1, 1);
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const int row = model_->row(), col = model_->col();
  switch (event->key()) {
    case Qt::Key_Up: moveCurrent(-1, 0, shift); return;
    case Qt::Key_Down: moveCurrent(1, 0, shift); return;
    case Qt::Key_PageUp: moveCurrent(-page, 0, shift); return;
    case Qt::Key_PageDown: moveCurrent(page, 0, shift); return;
    case Qt::Key_Left: moveCurrent(0, -1, shift); return;
    case Qt::Key_Right: moveCurrent(0, 1, shift); return;
    case Qt::Key_Tab: moveCurrent(0, 1); return;
    case Qt::Key_Backtab: moveCurrent(0, -1); return;
    case Qt::Key_Home:
      // Half of INT_MAX is beyond any row and can still be added to an index without overflow;
      // moveCurrent() then limits the result.
      ctrl ? moveCurrent(-INT_MAX / 2, 0, shift) : moveCurrent(0, -model_->cols(), shift);
      return;
    case Qt::Key_End:
      ctrl ? moveCurrent(INT_MAX / 2, 0, shift) : moveCurrent(0, model_->cols(), shift);
      return;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter: startEdit(row, col); return;
    case Qt::Key_Space:
      if (model_->hasCheckBox(row, col)) {
        toggleCheck(row, col);
        return;
      }
      // A space in a cell without a check box goes on to the test below and starts an edit like
      // any other character.
      break;
    default: break;
  }
  const QString text = event->text();
  // Shift is left out of the test, since capitals and many signs need it.
  const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (typed && !model_->hasCheckBox(row, col)) {
    startEdit(row, col, &text);
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void GridView::inputMethodEvent(QInputMethodEvent* event) {
  // Only finished text starts an edit; an event that carries just a text still being composed does
  // nothing here.
  if (model_ && !event->commitString().isEmpty() && !model_->hasCheckBox(model_->row(), model_->col())) {
    const QString text = event->commitString();
    startEdit(model_->row(), model_->col(), &text);
  }
  event->accept();
}

void GridView::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  if (!model_) return;
  const QPoint pos = event->position().toPoint();
  const Hit hit = hitTest(pos);
  const bool left = event->button() == Qt::LeftButton;
  // Tested before the header click, as the grip lies over header cells: a press there resizes and
  // emits no cellClicked.
  if (left && hit.onColumnEdge) {
    resizeCol_ = hit.col;
    resizeStartX_ = pos.x();
    resizeStartWidth_ = columnWidth(hit.col);
    return;
  }
  if (hit.row < 0 || hit.col < 0) return;
  if (hit.row < model_->fixedRows()) {
    if (left) emit cellClicked(hit.row, hit.col);
    return;
  }
  if (left && hit.onCellButton) {
    emit cellButtonClicked(hit.row, hit.col);
    return;
  }
  if (left && hit.onNodeButton) {
    model_->toggleCollapsed(hit.row);
    emit nodeToggled(hit.row, model_->isCollapsed(hit.row));
    return;
  }
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (hit.col < model_->fixedCols()) {  // a row's fixed cell selects the whole row
    // Shift with the left button keeps the current cell, so the selection spans the rows from it
    // to the clicked one. Any other press first makes the clicked row current.
    if (!(left && shift)) model_->setCurrent(hit.row, std::max(model_->col(), model_->fixedCols()));
    model_->setSelection(hit.row, model_->cols() - 1);
    if (left && !shift && rowDragging_) {
      dragRow_ = hit.row;
      dragStartY_ = pos.y();
    }
  } else if (left && shift) {
    model_->setSelection(hit.row, hit.col);
    return;
  } else {
    // Read before setCurrent() changes it: only a click on the cell that was current already opens
    // its list, so the first click just selects.
    const bool wasCurrent = hit.row == model_->row() && hit.col == model_->col();
    // The right button moves the current cell too, so the menu asked for below belongs to the
    // clicked cell.
    model_->setCurrent(hit.row, hit.col);
    if (left) {
      selecting_ = true;
      emit cellClicked(hit.row, hit.col);
      if (model_->hasCheckBox(hit.row, hit.col)) toggleCheck(hit.row, hit.col);
      else if (wasCurrent && !model_->cellComboList(hit.row, hit.col).isEmpty()) startEdit(hit.row, hit.col);
      return;
    }
  }
  if (event->button() == Qt::RightButton)
    emit contextMenuRequested(hit.row, hit.col, event->globalPosition().toPoint());
  else if (left)
    emit cellClicked(hit.row, hit.col);
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
  if (!model_) return;
  const QPoint pos = event->position().toPoint();
  if (resizeCol_ >= 0) {
    // The width asked of the model is counted from where the drag began, so rounding or limits do
    // not add up from move to move: 80 wide, pressed at x = 200 and now at 170, gives 50. The
    // least is 4, as a width of 0 would count as not showing.
    model_->setColWidth(resizeCol_, std::max(resizeStartWidth_ + pos.x() - resizeStartX_, 4));
    return;
  }
  const bool leftDown = event->buttons() & Qt::LeftButton;
  if (dragRow_ >= 0 && leftDown) {
    // The distance counts only until the drag has begun; after that, small moves and a way back
    // are followed too.
    if (dropRow_ < 0 && std::abs(pos.y() - dragStartY_) < QApplication::startDragDistance()) return;
    const int row = hitTest(QPoint(0, std::max(pos.y(), headerHeight()))).row;
    // Below the last row there is no target, and the dragged row stands in for it, which
    // finishRowDrag() takes as no move.
    dropRow_ = row >= model_->fixedRows() ? row : dragRow_;
    viewport()->update();
    return;
  }
  if (selecting_ && leftDown) {
    const Hit hit = hitTest(pos);
    if (hit.row >= model_->fixedRows() && hit.col >= model_->fixedCols()) model_->setSelection(hit.row, hit.col);
    return;
  }
  viewport()->setCursor(hitTest(pos).onColumnEdge ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void GridView::mouseReleaseEvent(QMouseEvent*) {
  selecting_ = false;
  if (dragRow_ >= 0) {
    const int target = dropRow_;
    // Cleared before the drop is carried out, so a repaint during it draws no drop line; dragRow_
    // has to stay until finishRowDrag() has read it.
    dropRow_ = -1;
    if (target >= 0) finishRowDrag(target);
    dragRow_ = -1;
    viewport()->update();
  }
  if (resizeCol_ < 0) return;
  const int col = resizeCol_;
  resizeCol_ = -1;
  if (keepWidths_) keepWidth(col, columnWidth(col));
  emit columnResized(col);
}

void GridView::finishRowDrag(int target) {
  const int from = dragRow_;
  // A row moves together with its descendants, and a drop onto any of them changes nothing.
  const int count = model_->lastDescendant(from) - from + 1;
  if (target >= from && target < from + count) return;
  if (rowDrop_) {
    rowDrop_(from, target);
    return;
  }
  // Moving up puts the rows before the target; moving down puts them after the target and its
  // descendants, so that its branch is not split.
  const int to = target < from ? target : model_->lastDescendant(target) + 1;
  model_->moveDataRows(from, count, to);
  // to counts rows as they were before the move. Two rows from 5 dropped on row 9, which has no
  // children, give to = 10, and they end up at 10 - 2 = 8.
  const int row = to < from ? to : to - count;
  model_->setCurrent(row, model_->col());
  emit rowMoved(row, from);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!model_ || event->button() != Qt::LeftButton) return;
  const Hit hit = hitTest(event->position().toPoint());
  // A miss gives row -1, which this comparison turns away together with the header rows.
  if (hit.row < model_->fixedRows() || hit.col < 0 || hit.onNodeButton) return;
  emit cellDoubleClicked(hit.row, hit.col);
  // Checked after the signal, as a receiver may have moved the current cell; the editor opens only
  // if that is still the clicked one.
  if (!model_->hasCheckBox(hit.row, hit.col) && hit.row == model_->row() && hit.col == model_->col())
    startEdit(hit.row, hit.col);
}

}  // namespace ostrel
