/*
 * Stores a grid's texts, row attributes, cell styles and columns and serves them through Qt's item
 * model interface. Changes are announced through cellsChanged, columnChanged, visibilityChanged
 * and currentMoved, which stay silent inside a batch; the outermost endBatch then sends one model
 * reset. Rows may receive part of their texts late from a shared row source: makeRow fills a block
 * around the row that is needed, and code that writes a row's texts makes the row first, or the
 * late texts would replace the new ones. The counters folded_ and unmade_ have to be corrected
 * before row records are dropped.
 */
#include "grid/gridmodel.h"

#include "store/numbers/values.h"

#include <QBrush>
#include <QFont>

#include <algorithm>
#include <iterator>
#include <unordered_map>

namespace ostrel {

namespace {
// column() returns a reference, so a column outside the grid needs an object that outlives the
// call.
const GridColumn kNoColumn;
}  // namespace

GridModel::GridModel(QObject* parent) : QAbstractItemModel(parent) {}

// The fixed counts come last because they can enlarge the grid: 0 rows with 1 fixed row ends as a
// grid of 1 row.
GridModel::GridModel(int rows, int cols, int fixedRows, int fixedCols, QObject* parent)
    : QAbstractItemModel(parent) {
  setCols(cols);
  setRows(rows);
  setFixedRows(fixedRows);
  setFixedCols(fixedCols);
}

GridModel::~GridModel() = default;

// ---- shape ----

void GridModel::resizeRows(int rows) {
  // Both counters are computed from the row records, so they are corrected before the resize
  // destroys them.
  if (rows < rows_) {
    dropFolded(rows, rows_);
    dropLater(rows, rows_);
  }
  reserveRows(size_t(rows));
  rowInfo_.resize(size_t(rows));
  rows_ = rows;
  visibleDirty_ = true;
  // Cut down to its fixed rows, the grid has no row a source made: the source goes with them.
  if (source_ && rows <= fixedRows_ &&
      std::none_of(rowInfo_.begin(), rowInfo_.end(), [](const RowInfo& info) { return info.number >= 0; }))
    forgetSource();
}

// A negative count is taken as 0. New rows go to the end, and rows are cut from the end.
void GridModel::setRows(int rows) {
  rows = std::max(rows, 0);
  if (rows == rows_) return;
  const int oldRow = row_, oldCol = col_;
  if (rows > rows_) {
    if (!batch_) beginInsertRows({}, rows_, rows - 1);
    resizeRows(rows);
    if (!batch_) endInsertRows();
  } else {
    if (!batch_) beginRemoveRows({}, rows, rows_ - 1);
    resizeRows(rows);
    // Fixed rows cannot outnumber the rows. Cutting a grid with 2 fixed rows down to 1 row leaves
    // 1 fixed row and no current row.
    if (fixedRows_ > rows) fixedRows_ = rows;
    if (row_ >= rows) row_ = rows > fixedRows_ ? rows - 1 : -1;
    if (!batch_) endRemoveRows();
  }
  visibilityChanged();
  currentMoved(oldRow, oldCol);
}

void GridModel::setCols(int cols) {
  cols = std::clamp(cols, 0, GridRowTexts::kMaxCells);
  if (cols == cols_) return;
  const int oldRow = row_, oldCol = col_;
  const bool growing = cols > cols_;
  if (!batch_) {
    if (growing) beginInsertColumns({}, cols_, cols - 1);
    else beginRemoveColumns({}, cols, cols_ - 1);
  }
  const int keep = std::min(cols, cols_);
  // Rows still waiting for their source are made while the column span it fills still fits the
  // layout. This also lets go of the source, so rows cannot be unloaded again afterwards.
  makeAll();
  // The remembered arrays have the old length. shareStyles compares cols_ entries, so after
  // growing it would read past their end.
  recentStyles_ = {};
  // Rows that shared their styles share them resized.
  std::unordered_map<const CellStyle*, RowStyles> resized;
  for (RowInfo& info : rowInfo_) {
    info.texts.truncate(cols);
    if (!info.styles) continue;
    RowStyles& styles = resized[info.styles.get()];
    if (!styles) {
      // The new array starts with default styles; only the columns that exist both before and
      // after are copied over.
      styles = std::make_shared<CellStyle[]>(size_t(cols));
      std::copy(info.styles.get(), info.styles.get() + keep, styles.get());
    }
    info.styles = styles;
  }
  columns_.resize(size_t(cols));
  cols_ = cols;
  if (fixedCols_ > cols) fixedCols_ = cols;
  if (outlineCol_ >= cols) outlineCol_ = 0;
  if (col_ >= cols) col_ = cols > fixedCols_ ? cols - 1 : -1;
  // A grid that had a current row but no usable column gets its first column that is not fixed.
  if (row_ >= 0 && col_ < 0 && cols > fixedCols_) col_ = fixedCols_;
  if (!batch_) {
    if (growing) endInsertColumns();
    else endRemoveColumns();
  }
  columnChanged();
  currentMoved(oldRow, oldCol);
}

// Asking for more fixed rows than there are rows adds the missing ones; lowering the number
// removes nothing, it only turns fixed rows into data rows.
void GridModel::setFixedRows(int rows) {
  rows = std::max(rows, 0);
  if (rows > rows_) setRows(rows);
  if (rows == fixedRows_) return;
  const int oldRow = row_, oldCol = col_;
  fixedRows_ = rows;
  // A current row that has become fixed moves to the first data row, or to -1 when there is none.
  if (row_ >= 0 && row_ < fixedRows_) row_ = rows_ > fixedRows_ ? fixedRows_ : -1;
  cellsChanged(0, 0, rows_ - 1, cols_ - 1);
  visibilityChanged();
  currentMoved(oldRow, oldCol);
}

void GridModel::setFixedCols(int cols) {
  cols = std::max(cols, 0);
  if (cols > cols_) setCols(cols);
  if (cols == fixedCols_) return;
  const int oldRow = row_, oldCol = col_;
  fixedCols_ = cols;
  if (col_ >= 0 && col_ < fixedCols_) col_ = cols_ > fixedCols_ ? fixedCols_ : -1;
  cellsChanged(0, 0, rows_ - 1, cols_ - 1);
  columnChanged();
  currentMoved(oldRow, oldCol);
}

// Only the texts go; row data, colours and cell styles stay. The flags for late making are reset
// too, or the source would later fill the emptied cells again.
void GridModel::clearTexts() {
  for (RowInfo& info : rowInfo_) {
    info.texts.clear();
    info.unmade = false;
    info.number = -1;
  }
  forgetSource();
  cellsChanged(0, 0, rows_ - 1, cols_ - 1);
}

// Rows go first, so that setCols has no row texts or styles left to resize. The batch ends after
// the current cell is set to -1, so listeners get one reset and one report of the move.
void GridModel::clear() {
  Batch batch(*this);
  setRows(0);
  setCols(0);
  mergeRows_.clear();
  outlineCol_ = 0;
  row_ = col_ = -1;
}

// ---- cells ----

QString GridModel::text(int row, int col) const {
  return valid(row, col) ? cell(row, col).toString() : QString();
}

void GridModel::setText(int row, int col, const QString& text) {
  if (!valid(row, col)) return;
  // An unchanged text ends here, so writing the same value again sends no dataChanged.
  if (cell(row, col) == text) return;
  rowInfo_[size_t(row)].texts.set(col, text);
  cellsChanged(row, col, row, col);
}

// Fixed cells show their stored text as it is, and a check-box cell shows none, since its state is
// served under CheckStateRole. The column format applies only to texts that isNumeric accepts.
QString GridModel::displayText(int row, int col) const {
  if (!valid(row, col)) return {};
  const QString t = text(row, col);
  if (isFixed(row, col)) return t;
  const GridColumn& c = columns_[size_t(col)];
  if (hasCheckBox(row, col)) return {};
  if (!c.format.isEmpty() && isNumeric(t)) return formatNumber(val(t), c.format);
  return t;
}

QStringList GridModel::rowTexts(int row, int firstCol) const {
  QStringList list;
  if (!validRow(row)) return list;
  for (int c = std::max(firstCol, 0); c < cols_; ++c) list << cell(row, c).toString();
  return list;
}

// Texts that run past the last column are dropped: in a grid of 5 columns, 4 texts from column 3
// fill columns 3 and 4. Cells outside the written span keep their texts.
void GridModel::setRowTexts(int row, const QStringList& texts, int firstCol) {
  if (!validRow(row) || firstCol < 0) return;
  const int last = std::min(cols_, firstCol + int(texts.size())) - 1;
  if (last < firstCol) return;
  // Made before writing; a row still marked unmade would later have its new texts replaced by
  // those of the source.
  makeRow(row);
  GridRowTexts& stored = rowInfo_[size_t(row)].texts;
  if (firstCol == 0 && last == cols_ - 1) {
    stored = GridRowTexts::fromTexts(texts.constData(), cols_);
  } else {
    // A row's texts are packed together, so a partial write unpacks the row, merges the new texts
    // and packs it once instead of setting cell after cell.
    std::vector<QString> cells(static_cast<size_t>(cols_));
    for (int c = 0; c < cols_; ++c) cells[size_t(c)] = c >= firstCol && c <= last ? texts[c - firstCol] : stored.text(c);
    stored = GridRowTexts::fromTexts(cells.data(), cols_);
  }
  cellsChanged(row, firstCol, row, last);
}

// Here texts is indexed by grid column, unlike in setRowTexts, where the first text belongs to
// firstCol. The signal covers just the span from the first to the last cell that differs, and an
// equal row sends none.
void GridModel::setRowCells(int row, const GridRowTexts& texts, int firstCol) {
  if (!validRow(row) || firstCol < 0) return;
  makeRow(row);
  GridRowTexts& stored = rowInfo_[size_t(row)].texts;
  int first = -1, last = -1;
  for (int c = firstCol; c < cols_; ++c) {
    if (stored.at(c) == texts.at(c)) continue;
    if (first < 0) first = c;
    last = c;
  }
  if (first < 0) return;
  stored = stored.spliced(texts, firstCol, cols_);
  cellsChanged(row, first, row, last);
}

// "TRUE", "-1" and " 0.5 " count as true; "0", an empty text and words such as "yes" do not.
bool GridModel::isTrueText(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && v != 0;
}

bool GridModel::isChecked(int row, int col) const { return isTrueText(text(row, col)); }

void GridModel::setChecked(int row, int col, bool checked) {
  setText(row, col, checked ? QStringLiteral("-1") : QStringLiteral("0"));
}

void GridModel::setCellCheckBox(int row, int col, bool on) {
  if (CellStyle* s = styleFor(row, col)) s->checkBox = on;
  cellsChanged(row, col, row, col);
}

// The check box comes either from the column's type or from the cell's own style; a fixed cell has
// none, so a header over a Boolean column still shows its caption.
bool GridModel::hasCheckBox(int row, int col) const {
  if (!valid(row, col) || isFixed(row, col)) return false;
  if (columns_[size_t(col)].type == GridType::Boolean) return true;
  const CellStyle* s = styleAt(row, col);
  return s && s->checkBox;
}

// ---- rows ----

QVariant GridModel::rowData(int row) const {
  return validRow(row) && rowInfo_[size_t(row)].data ? *rowInfo_[size_t(row)].data : QVariant();
}

void GridModel::setRowData(int row, const QVariant& data) {
  if (!validRow(row)) return;
  std::unique_ptr<QVariant>& stored = rowInfo_[size_t(row)].data;
  // The variant is allocated only once a row gets valid data, which keeps rows without data small.
  // Clearing stores an invalid value in the existing variant, and rowData answers the same in both
  // cases.
  if (stored) *stored = data;
  else if (data.isValid()) stored = std::make_unique<QVariant>(data);
}

QColor GridModel::rowBackColor(int row) const {
  if (!validRow(row) || !rowInfo_[size_t(row)].hasBack) return {};
  return QColor::fromRgb(rowInfo_[size_t(row)].back);
}

// An invalid colour takes the row colour off; hasBack is what tells "no colour" from black. Alpha
// is not kept, so a translucent colour comes back opaque.
void GridModel::setRowBackColor(int row, const QColor& color) {
  if (!validRow(row)) return;
  RowInfo& info = rowInfo_[size_t(row)];
  info.hasBack = color.isValid();
  info.back = color.isValid() ? color.rgb() : 0;
  cellsChanged(row, 0, row, cols_ - 1);
}

bool GridModel::rowBold(int row) const { return validRow(row) && rowInfo_[size_t(row)].bold; }

void GridModel::setRowBold(int row, bool bold) {
  if (!validRow(row) || rowInfo_[size_t(row)].bold == bold) return;
  rowInfo_[size_t(row)].bold = bold;
  cellsChanged(row, 0, row, cols_ - 1);
}

int GridModel::rowPicture(int row) const { return validRow(row) ? rowInfo_[size_t(row)].picture : 0; }

void GridModel::setRowPicture(int row, int picture) {
  if (!validRow(row) || rowInfo_[size_t(row)].picture == picture) return;
  // The field is 16 bits wide, so the value is limited first: 40000 is stored as 32767 and -1 as
  // 0.
  rowInfo_[size_t(row)].picture = qint16(std::clamp(picture, 0, 32767));
  cellsChanged(row, 0, row, cols_ - 1);
}

bool GridModel::isRowHidden(int row) const { return validRow(row) && rowInfo_[size_t(row)].hidden; }

void GridModel::setRowHidden(int row, bool hidden) {
  if (!validRow(row) || rowInfo_[size_t(row)].hidden == hidden) return;
  RowInfo& info = rowInfo_[size_t(row)];
  // folded_ is a running total over the rows, so the row's old share comes off before the flag
  // changes and its new share goes on after.
  folded_ -= folds(info);
  info.hidden = hidden;
  folded_ += folds(info);
  visibilityChanged();
}

// ---- cell styles ----

GridModel::CellStyle* GridModel::styleFor(int row, int col) {
  if (!valid(row, col)) return nullptr;
  RowStyles& styles = rowInfo_[size_t(row)].styles;
  if (!styles) {
    // The array is allocated at the first styled cell of a row; a row without one costs a null
    // pointer and reads as unstyled.
    styles = std::make_shared<CellStyle[]>(size_t(cols_));
  } else if (styles.use_count() > 1) {
    // Copy on write: other rows or recentStyles_ may hold this array, and writing into it would
    // restyle them as well. The returned pointer should be used before shareStyles runs, which may
    // swap the array.
    RowStyles own = std::make_shared<CellStyle[]>(size_t(cols_));
    std::copy(styles.get(), styles.get() + cols_, own.get());
    styles = std::move(own);
  }
  return &styles[size_t(col)];
}

// Replaces the row's style array by an equal one used recently, so rows styled alike share memory.
// Arrays without a match are remembered in a ring in which the newest overwrites the oldest.
void GridModel::shareStyles(int row) {
  RowStyles& styles = rowInfo_[size_t(row)].styles;
  if (!styles) return;
  for (const RowStyles& recent : recentStyles_) {
    if (recent == styles) return;
    if (!recent || !std::equal(styles.get(), styles.get() + cols_, recent.get())) continue;
    styles = recent;
    return;
  }
  recentStyles_[nextRecent_] = styles;
  nextRecent_ = (nextRecent_ + 1) % recentStyles_.size();
}

const GridModel::CellStyle* GridModel::styleAt(int row, int col) const {
  if (!valid(row, col)) return nullptr;
  const RowStyles& styles = rowInfo_[size_t(row)].styles;
  return styles ? &styles[size_t(col)] : nullptr;
}

bool GridModel::hasCellStyles() const {
  return std::any_of(rowInfo_.begin(), rowInfo_.end(), [](const RowInfo& info) { return bool(info.styles); });
}

QColor GridModel::cellBackColor(int row, int col) const {
  const CellStyle* s = styleAt(row, col);
  return s && s->hasBack ? QColor::fromRgb(s->back) : QColor();
}

void GridModel::setCellBackColor(int row, int col, const QColor& color) {
  setBackColor({row, col, row, col}, color);
}

void GridModel::setBackColor(const GridRange& range, const QColor& color) {
  setColor(range, color, &CellStyle::hasBack, &CellStyle::back);
}

// The member pointers choose between the background and foreground fields, so one loop serves
// both. The range is cut to the grid first, and a range wholly outside it changes nothing.
void GridModel::setColor(const GridRange& range, const QColor& color, bool CellStyle::*has, QRgb CellStyle::*value) {
  const int r1 = std::max(range.row1, 0), r2 = std::min(range.row2, rows_ - 1);
  const int c1 = std::max(range.col1, 0), c2 = std::min(range.col2, cols_ - 1);
  if (r1 > r2 || c1 > c2) return;
  for (int r = r1; r <= r2; ++r) {
    if (!color.isValid() && !rowInfo_[size_t(r)].styles) continue;  // nothing to take off
    for (int c = c1; c <= c2; ++c) {
      CellStyle* s = styleFor(r, c);
      s->*has = color.isValid();
      s->*value = color.isValid() ? color.rgb() : 0;
    }
    // Run once the whole row is painted, since only finished arrays can match. Painting many
    // unstyled rows alike leaves them all on one array.
    shareStyles(r);
  }
  cellsChanged(r1, c1, r2, c2);
}

QColor GridModel::cellForeColor(int row, int col) const {
  const CellStyle* s = styleAt(row, col);
  return s && s->hasFore ? QColor::fromRgb(s->fore) : QColor();
}

void GridModel::setCellForeColor(int row, int col, const QColor& color) {
  setForeColor({row, col, row, col}, color);
}

void GridModel::setForeColor(const GridRange& range, const QColor& color) {
  setColor(range, color, &CellStyle::hasFore, &CellStyle::fore);
}

void GridModel::setCellBold(int row, int col, bool bold) {
  CellStyle* s = styleFor(row, col);
  if (!s) return;
  // boldSet records that the cell has a say of its own, so a cell set to not bold stays plain even
  // in a bold row.
  s->boldSet = true;
  s->bold = bold;
  cellsChanged(row, col, row, col);
}

std::optional<bool> GridModel::cellBold(int row, int col) const {
  const CellStyle* s = styleAt(row, col);
  if (s && s->boldSet) return s->bold;
  return std::nullopt;
}

// The cell's own colour wins over the row's; with neither the result is invalid and data() gives
// no background.
QColor GridModel::backColor(int row, int col) const {
  const QColor own = cellBackColor(row, col);
  return own.isValid() ? own : rowBackColor(row);
}

QColor GridModel::foreColor(int row, int col) const { return cellForeColor(row, col); }

bool GridModel::isBold(int row, int col) const {
  const CellStyle* s = styleAt(row, col);
  if (s && s->boldSet) return s->bold;
  return rowBold(row);
}

// ---- columns ----

const GridColumn& GridModel::column(int col) const {
  return col >= 0 && col < cols_ ? columns_[size_t(col)] : kNoColumn;
}

void GridModel::setColumn(int col, const GridColumn& column) {
  if (col < 0 || col >= cols_ || columns_[size_t(col)] == column) return;
  columns_[size_t(col)] = column;
  columnChanged();
}

int GridModel::colWidth(int col) const { return column(col).width; }

// Each generated setter ignores a column outside the grid and returns on an equal value, so
// columnChanged follows real changes only.
#define OSTREL_GRID_COLUMN_SETTER(name, field, type)      \
  void GridModel::name(int col, type value) {             \
    if (col < 0 || col >= cols_) return;                  \
    if (columns_[size_t(col)].field == value) return;     \
    columns_[size_t(col)].field = value;                  \
    columnChanged();                                      \
  }

OSTREL_GRID_COLUMN_SETTER(setColAlign, align, GridAlign)
OSTREL_GRID_COLUMN_SETTER(setColFixedAlign, fixedAlign, GridAlign)
OSTREL_GRID_COLUMN_SETTER(setColFormat, format, const QString&)
OSTREL_GRID_COLUMN_SETTER(setColType, type, GridType)
OSTREL_GRID_COLUMN_SETTER(setColHidden, hidden, bool)
OSTREL_GRID_COLUMN_SETTER(setColEditable, editable, bool)
OSTREL_GRID_COLUMN_SETTER(setColMerge, merge, bool)
OSTREL_GRID_COLUMN_SETTER(setColComboList, comboList, const QString&)
#undef OSTREL_GRID_COLUMN_SETTER

void GridModel::setColWidth(int col, int width) {
  if (col < 0 || col >= cols_) return;
  // Negative widths share one stored form, so setting -5 on a column that holds -1 counts as no
  // change.
  width = width < 0 ? -1 : width;
  if (columns_[size_t(col)].width == width) return;
  columns_[size_t(col)].width = width;
  columnChanged();
}

Qt::Alignment GridModel::alignment(int row, int col) const {
  const GridColumn& c = column(col);
  const bool fixed = isFixed(row, col);
  // Fixed rows take the header alignment, while fixed columns beside data rows keep the column's
  // own one.
  GridAlign align = row < fixedRows_ ? c.fixedAlign : c.align;
  if (align == GridAlign::General) {
    if (hasCheckBox(row, col)) align = GridAlign::Center;
    else if (!fixed && (c.type == GridType::Number || isNumeric(text(row, col)))) align = GridAlign::Right;
    else align = GridAlign::Left;
  }
  switch (align) {
    case GridAlign::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case GridAlign::Right: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// ---- editing ----

bool GridModel::isCellEditable(int row, int col) const {
  // flags() passes this on to the views; setText does not consult it, so code can still fill cells
  // the user cannot edit.
  return editable_ && valid(row, col) && !isFixed(row, col) && columns_[size_t(col)].editable;
}

QString GridModel::cellComboList(int row, int col) const {
  if (!valid(row, col) || isFixed(row, col)) return {};
  // A list set for the whole grid takes precedence over the column's own.
  return comboList_.isEmpty() ? columns_[size_t(col)].comboList : comboList_;
}

// A leading '|' reports through typed and is not an item: "|a|b" gives a and b with typed true.
// Empty items are dropped, so "a||b" also gives two. The typed pointer may be null.
QStringList GridModel::comboItems(const QString& list, bool* typed) {
  if (typed) *typed = list.startsWith(QLatin1Char('|'));
  QStringList items;
  for (const QString& item : list.split(QLatin1Char('|')))
    if (!item.isEmpty()) items << item;
  return items;
}

// ---- current cell ----

void GridModel::setCurrent(int row, int col) {
  const int oldRow = row_, oldCol = col_;
  // The current cell is kept inside the data area: with 1 fixed row, asking for row 0 gives row 1.
  // Without data rows or columns that coordinate is -1.
  if (rows_ <= fixedRows_) row = -1;
  else row = std::clamp(row, fixedRows_, rows_ - 1);
  if (cols_ <= fixedCols_) col = -1;
  else col = std::clamp(col, fixedCols_, cols_ - 1);
  row_ = row;
  col_ = col;
  currentMoved(oldRow, oldCol);
}

// Moves the selection's far corner onto the current cell, so a change of the current cell ends a
// wider selection. Both corners are stored before the signals go out, so a slot reads a consistent
// state. Inside a batch nothing is done; endBatch calls this with the cell from before the batch.
void GridModel::currentMoved(int oldRow, int oldCol) {
  if (batch_) return;
  const bool hadSelection = rowSel_ != row_ || colSel_ != col_;
  rowSel_ = row_;
  colSel_ = col_;
  if (oldRow != row_ || oldCol != col_) emit currentCellChanged(row_, col_, oldRow, oldCol);
  if (hadSelection) emit selectionChanged();
}

// The current cell stays as the anchor and only the opposite corner moves, limited to the data
// area.
void GridModel::setSelection(int rowSel, int colSel) {
  if (row_ < 0 || col_ < 0) return;
  rowSel = std::clamp(rowSel, fixedRows_, rows_ - 1);
  colSel = std::clamp(colSel, fixedCols_, cols_ - 1);
  if (rowSel == rowSel_ && colSel == colSel_) return;
  rowSel_ = rowSel;
  colSel_ = colSel;
  if (!batch_) emit selectionChanged();
}

GridRange GridModel::selectedRange() const {
  if (row_ < 0 || col_ < 0) return {};
  // The far corner may lie above or left of the current cell: current (5, 2) with far corner (3,
  // 4) gives rows 3 to 5 and columns 2 to 4.
  return {std::min(row_, rowSel_), std::min(col_, colSel_), std::max(row_, rowSel_), std::max(col_, colSel_)};
}

// ---- rows added and removed ----

void GridModel::reserveRows(size_t rows) {
  // At least an eighth more than asked: rows inserted later shift the rows below them in place
  // instead of moving every row to new memory (~0.3 s at 550,000 rows, the memory new to the
  // process); growing at least twofold keeps rows appended in parts from moving often.
  if (rows > rowInfo_.capacity()) rowInfo_.reserve(std::max(rows + rows / 8, 2 * rowInfo_.capacity()));
}

void GridModel::insertStorage(int at, int count) {
  reserveRows(rowInfo_.size() + size_t(count));
  visibleRowsInserted(at, count);
  std::vector<RowInfo> fresh(static_cast<size_t>(count));
  // Row records own their data through a unique_ptr and cannot be copied, hence the move
  // iterators.
  rowInfo_.insert(rowInfo_.begin() + at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  rows_ += count;
}

void GridModel::dropFolded(int first, int last) {
  for (int r = first; r < last; ++r) folded_ -= folds(rowInfo_[size_t(r)]);
}

// The counters and the list of visible rows are adjusted first, while the records to be removed
// still exist.
void GridModel::removeStorage(int row, int count) {
  dropFolded(row, row + count);
  dropLater(row, row + count);
  visibleRowsRemoved(row, count);
  rowInfo_.erase(rowInfo_.begin() + row, rowInfo_.begin() + row + count);
  rows_ -= count;
}

// A position among the fixed rows or past the end means append. The return value is the row
// actually used.
int GridModel::addRow(const QStringList& texts, int at) {
  if (at < fixedRows_ || at > rows_) at = rows_;
  insertDataRows(at, 1);
  setRowTexts(at, texts);
  return at;
}

void GridModel::insertDataRows(int at, int count) {
  if (count <= 0) return;
  at = std::clamp(at, fixedRows_, rows_);
  const int oldRow = row_, oldCol = col_;
  if (!batch_) beginInsertRows({}, at, at + count - 1);
  insertStorage(at, count);
  // A current row at or below the insertion point moves down with its contents, so the same record
  // stays current.
  if (row_ >= at) row_ += count;
  // Views learn of the new rows from rowsInserted: the rows above them show as before.
  if (!batch_) endInsertRows();
  currentMoved(oldRow, oldCol);
}

void GridModel::removeDataRows(int row, int count) {
  if (row < fixedRows_ || row >= rows_ || count <= 0) return;
  count = std::min(count, rows_ - row);
  const int oldRow = row_, oldCol = col_;
  if (!batch_) beginRemoveRows({}, row, row + count - 1);
  removeStorage(row, count);
  // Removing rows 3 to 5 of 10 moves current row 8 to 5. A current row 4 keeps its index and now
  // stands on the former row 7; at the end of the grid it falls back to the last row.
  if (row_ >= row + count) row_ -= count;
  else if (row_ >= row) row_ = std::min(row_, rows_ - 1);
  // With no data row left, the index has dropped into the fixed rows, which cannot be current.
  if (row_ >= 0 && row_ < fixedRows_) row_ = -1;
  // Views learn of it from rowsRemoved: the rows above show as before.
  if (!batch_) endRemoveRows();
  currentMoved(oldRow, oldCol);
}

// Closes the gaps in a single pass, so scattered rows cost no more than one move for each row
// kept. The pass needs the list sorted, without duplicates and limited to data rows. The batch
// replaces separate removal signals by one reset.
void GridModel::removeDataRowSet(std::vector<int> rows) {
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < fixedRows_ || r >= rows_; }), rows.end());
  if (rows.empty()) return;
  beginBatch();
  size_t write = size_t(rows.front());
  size_t next = 0;
  int newCurrent = row_;
  // Kept rows slide up to the write position: removing 2 and 4 from rows 0 to 5 puts row 3 at 2
  // and row 5 at 3, leaving 4 rows.
  for (size_t read = size_t(rows.front()); read < size_t(rows_); ++read) {
    if (next < rows.size() && read == size_t(rows[next])) {
      ++next;
      // The counters need the record now, because a later kept row may be moved over it.
      folded_ -= folds(rowInfo_[read]);
      dropLater(int(read), int(read) + 1);
      continue;
    }
    if (write != read) rowInfo_[write] = std::move(rowInfo_[read]);
    if (int(read) == row_) newCurrent = int(write);
    ++write;
  }
  // A removed current row gives its place to the row that follows it (or the last row).
  if (std::binary_search(rows.begin(), rows.end(), row_)) {
    const auto before = std::lower_bound(rows.begin(), rows.end(), row_) - rows.begin();
    // In the same example a current row 4 has one removed row before it, so the current row
    // becomes 3, the former row 5.
    newCurrent = row_ - int(before);
  }
  rowInfo_.resize(write);
  rows_ = int(write);
  if (row_ >= 0) {
    row_ = std::min(newCurrent, rows_ - 1);
    if (row_ < fixedRows_) row_ = -1;
  }
  visibleDirty_ = true;
  endBatch();
}

// The target is the row, in the numbering before the move, in front of which the block lands;
// rows_ means the end. A target within the block or right behind it changes nothing and is
// refused, as beginMoveRows would refuse it.
void GridModel::moveDataRows(int from, int count, int to) {
  if (from < fixedRows_ || count <= 0 || from + count > rows_) return;
  if (to < fixedRows_ || to > rows_ || (to >= from && to <= from + count)) return;
  const int oldRow = row_, oldCol = col_;
  if (!batch_) beginMoveRows({}, from, from + count - 1, {}, to);
  const auto rows = rowInfo_.begin();
  if (to < from) std::rotate(rows + to, rows + from, rows + (from + count));
  else std::rotate(rows + from, rows + (from + count), rows + to);
  // The current row follows its record. Moving rows 2 and 3 in front of row 6 gives the order 0 1
  // 4 5 2 3, so a current row 3 becomes 6 - 2 + 1 = 5 and a current row 4 becomes 2.
  if (row_ >= from && row_ < from + count) row_ = (to < from ? to : to - count) + (row_ - from);
  else if (to < from && row_ >= to && row_ < from) row_ += count;
  else if (to > from && row_ >= from + count && row_ < to) row_ -= count;
  visibleDirty_ = true;
  if (!batch_) endMoveRows();
  visibilityChanged();
  currentMoved(oldRow, oldCol);
}

void GridModel::appendRows(int count, std::vector<QString> texts) {
  if (count <= 0) return;
  // The texts come row after row in one flat list. Missing ones are padded with empty texts and
  // surplus ones cut: 4 texts for 2 rows of 3 columns leave the last two cells empty.
  texts.resize(size_t(count) * size_t(cols_));
  std::vector<GridRowTexts> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const size_t first = size_t(i) * size_t(cols_);
    rows[size_t(i)] = GridRowTexts::fromTexts(texts.data() + first, cols_);
    // Each row's texts are freed as soon as they are packed.
    for (size_t k = first; k < first + size_t(cols_); ++k) texts[k] = QString();
  }
  appendRows(std::move(rows));
}

void GridModel::appendRows(std::vector<GridRowTexts> rows) {
  if (rows.empty()) return;
  const int count = int(rows.size());
  if (!batch_) beginInsertRows({}, rows_, rows_ + count - 1);
  reserveRows(rowInfo_.size() + rows.size());
  rowInfo_.resize(rowInfo_.size() + rows.size());
  for (int i = 0; i < count; ++i) {
    GridRowTexts& texts = rowInfo_[size_t(rows_ + i)].texts;
    texts = std::move(rows[size_t(i)]);
    // Rows packed for a wider grid lose the cells beyond its last column.
    texts.truncate(cols_);
  }
  rows_ += count;
  visibleDirty_ = true;
  if (!batch_) endInsertRows();
  visibilityChanged();
}

void GridModel::appendRowsMadeLater(std::vector<GridRowTexts> rows, std::shared_ptr<const GridRowSource> source,
                                    int firstCol, int lastCol) {
  if (rows.empty()) return;
  // There is one source and one column span for the whole grid, so rows of an earlier source are
  // made before the new one takes over.
  makeAll();
  const int first = rows_;
  const int count = int(rows.size());
  appendRows(std::move(rows));
  if (!source || firstCol > lastCol) return;
  for (int i = 0; i < count; ++i) {
    rowInfo_[size_t(first + i)].unmade = true;
    // The number is the row's index within its source. It travels with the record, so the row is
    // still found there after rows are moved, inserted or removed.
    rowInfo_[size_t(first + i)].number = i;
  }
  unmade_ = count;
  source_ = std::move(source);
  laterFirst_ = firstCol;
  laterLast_ = lastCol;
}

namespace {
constexpr int kMadeBefore = 32;  // rows made above the one read
constexpr int kMadeBlock = 256;  // rows made at once
}  // namespace

void GridModel::makeRow(int row) const {
  // Also a guard: a made row, or one without a source, costs only this test.
  if (!rowInfo_[size_t(row)].unmade) return;
  // A block of rows around it: the rows a view shows next, or a reader of many rows reads next.
  // Where rows are folded away, a row that shows is made with the rows that show around it, those a
  // view shows with it, rather than with the rows folded below it (the list of rows that show is
  // asked for only where it is at hand: a view asks for it before it reads what it shows).
  if (!allShown() && !visibleDirty_) {
    // The binary search relies on visible_ being in ascending order. A row not in the list is
    // itself hidden and falls through to the plain block below.
    const auto it = std::lower_bound(visible_.begin(), visible_.end(), row);
    if (it != visible_.end() && *it == row) {
      const auto first = it - std::min<std::ptrdiff_t>(it - visible_.begin(), kMadeBefore);
      const auto last = visible_.end() - first > kMadeBlock ? first + kMadeBlock : visible_.end();
      std::vector<int> shown;
      std::copy_if(first, last, std::back_inserter(shown), [this](int r) { return rowInfo_[size_t(r)].unmade; });
      makeRowList(shown);
      return;
    }
  }
  // Row 100 makes rows 68 to 323, cut off at the fixed rows and at the end of the grid.
  const int first = std::max(row - kMadeBefore, fixedRows_);
  makeRows(first, std::min(first + kMadeBlock, rows_));
}

void GridModel::makeRows(int first, int last) const {
  std::vector<int> at;
  for (int r = first; r < last; ++r)
    if (rowInfo_[size_t(r)].unmade) at.push_back(r);
  makeRowList(at);
}

void GridModel::makeRowList(const std::vector<int>& at) const {
  std::vector<int> numbers;
  numbers.reserve(at.size());
  for (const int r : at) numbers.push_back(rowInfo_[size_t(r)].number);
  // Returning here also keeps source_ from being used when it is null, since a grid without unmade
  // rows may have none.
  if (numbers.empty()) return;
  // The rows' texts are the grid's contents, only made late: a reader of any cell sees the same.
  auto* self = const_cast<GridModel*>(this);
  const std::shared_ptr<const GridRowSource> source = source_;  // kept while it makes
  // The source reports by position in numbers, which matches the position in at. If it fills
  // columns 2 to 4 of 7, columns 0, 1, 5 and 6 keep their present texts.
  source->make(numbers, [self, &at](size_t i, const GridRowTexts& made) {
    RowInfo& info = self->rowInfo_[size_t(at[i])];
    // A row can be reported after it was already made; skipping it keeps newer texts and stops
    // unmade_ from being lowered twice.
    if (!info.unmade) return;
    // The cells before and after the made ones stay as they are.
    info.texts = info.texts.spliced(made, self->laterFirst_, self->cols_).spliced(info.texts, self->laterLast_ + 1, self->cols_);
    info.unmade = false;
    --self->unmade_;
  });
}

// Works in blocks and stops as soon as unmade_ reaches 0. Afterwards no row has a source number,
// so letGoOfTexts returns false for these rows.
void GridModel::makeAll() {
  for (int r = fixedRows_; unmade_ != 0 && r < rows_; r += kMadeBlock) makeRows(r, std::min(r + kMadeBlock, rows_));
  // Rows the source could not make keep the texts they were given.
  for (RowInfo& info : rowInfo_) {
    info.unmade = false;
    info.number = -1;
  }
  forgetSource();
}

// To be called before the records in [first, last) are destroyed; otherwise unmade_ would go on
// counting rows that no longer exist.
void GridModel::dropLater(int first, int last) {
  if (unmade_ == 0) return;
  for (int r = first; r < last; ++r)
    if (rowInfo_[size_t(r)].unmade) --unmade_;
}

// The reverse of making: the source's cells are emptied and the row is marked to be made again
// when next needed. True means the row is waiting for its source, also when it already was; false
// means it has none and keeps its texts.
bool GridModel::letGoOfTexts(int row) {
  if (!source_ || row < fixedRows_ || row >= rows_) return false;
  RowInfo& info = rowInfo_[size_t(row)];
  if (info.number < 0) return false;
  if (info.unmade) return true;
  // The made cells go; the others stay as they are.
  info.texts = info.texts.spliced(GridRowTexts(), laterFirst_, cols_).spliced(info.texts, laterLast_ + 1, cols_);
  info.unmade = true;
  ++unmade_;
  return true;
}

void GridModel::cellsMadeAgain(int first, int last) { cellsChanged(first, laterFirst_, last, laterLast_); }

void GridModel::forgetSource() {
  unmade_ = 0;
  source_.reset();
  // Columns 0 to -1 form an empty span, so cellsMadeAgain sends nothing once there is no source.
  laterFirst_ = 0;
  laterLast_ = -1;
}

// ---- searching ----

int GridModel::findRow(const QString& text, int startRow, int col, bool caseSensitive,
                       bool fullMatch) const {
  if (col < 0 || col >= cols_) return -1;
  const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // Fixed rows are passed over even when startRow lies among them, while hidden rows are searched
  // like the others.
  for (int r = std::max(startRow, fixedRows_); r < rows_; ++r) {
    if (cellMatches(cell(r, col), text, cs, fullMatch)) return r;
  }
  return -1;
}

int GridModel::findRowData(const QVariant& data, int startRow) const {
  for (int r = std::max(startRow, fixedRows_); r < rows_; ++r)
    if (rowData(r) == data) return r;
  return -1;
}

// ---- clip text ----

QString GridModel::clip(const GridRange& range) const {
  // The range is cut to the grid; one that lies outside gives an empty text. Tabs go between cells
  // and newlines between rows, with none after the last row.
  const int r1 = std::max(range.row1, 0), r2 = std::min(range.row2, rows_ - 1);
  const int c1 = std::max(range.col1, 0), c2 = std::min(range.col2, cols_ - 1);
  QString out;
  for (int r = r1; r <= r2; ++r) {
    if (r > r1) out += QLatin1Char('\n');
    for (int c = c1; c <= c2; ++c) {
      if (c > c1) out += QLatin1Char('\t');
      appendCell(out, cell(r, c));
    }
  }
  return out;
}

void GridModel::setClip(int row, int col, const QString& text) {
  if (!valid(row, col)) return;
  QString body = text;
  body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // Copied tables often end with a line break. Left in, it would split off an empty last line and
  // blank the cell below the pasted block.
  if (body.endsWith(QLatin1Char('\n'))) body.chop(1);
  const QStringList lines = body.split(QLatin1Char('\n'));
  int lastCol = col;
  int r = row;
  for (const QString& line : lines) {
    if (r >= rows_) break;
    const QStringList cells = line.split(QLatin1Char('\t'));
    // The cells are written straight into the stored texts, so the row has to be made first. Lines
    // and cells beyond the grid's edges are dropped.
    makeRow(r);
    for (int k = 0; k < cells.size() && col + k < cols_; ++k) {
      rowInfo_[size_t(r)].texts.set(col + k, cells[k]);
      lastCol = std::max(lastCol, col + k);
    }
    ++r;
  }
  // One signal spans the whole pasted block; r already points one past the last row written.
  cellsChanged(row, col, r - 1, lastCol);
}

// ---- notifications and batches ----

void GridModel::cellsChanged(int row1, int col1, int row2, int col2) {
  // Callers pass ranges such as 0 to cols_ - 1 unchecked; in a grid without columns that range is
  // empty and ends here, before invalid indexes are sent.
  if (batch_ || row1 > row2 || col1 > col2 || rows_ == 0 || cols_ == 0) return;
  emit dataChanged(index(row1, col1), index(row2, col2));
}

void GridModel::columnChanged() {
  if (!batch_) emit columnsChanged();
}

void GridModel::visibilityChanged() {
  // Marked even inside a batch, because the list of visible rows is out of date at once; only the
  // signal waits.
  visibleDirty_ = true;
  if (!batch_) emit outlineChanged();
}

void GridModel::keepCurrentVisible() {
  if (batch_) return;
  const int oldRow = row_;
  moveCurrentToVisible();
  currentMoved(oldRow, col_);
}

void GridModel::moveCurrentToVisible() {
  if (row_ < fixedRows_ || isRowVisible(row_)) return;
  // Climbs from parent to parent until a row shows, so folding a branch moves the current cell to
  // the nearest visible row above it in the tree. If no ancestor shows, the current row stays.
  for (int r = parentRow(row_); r >= fixedRows_; r = parentRow(r)) {
    if (isRowVisible(r)) {
      row_ = r;
      return;
    }
  }
}

// Tying the batch to a scope means an early return, as in setFormatString, still ends it.
GridModel::Batch::Batch(GridModel& model) : model_(model) { model_.beginBatch(); }
GridModel::Batch::~Batch() { model_.endBatch(); }

void GridModel::beginBatch() {
  // Batches nest. Only the outermost one records the current cell, so the final report compares
  // with the state before the whole batch.
  if (batch_++ == 0) {
    batchRow_ = row_;
    batchCol_ = col_;
  }
}

void GridModel::endBatch() {
  if (--batch_ > 0) return;
  visibleDirty_ = true;
  // Done before the reset, so that views reading the model again find the current row already on a
  // visible one; currentMoved follows last, when they know the new shape.
  moveCurrentToVisible();
  beginResetModel();
  endResetModel();
  currentMoved(batchRow_, batchCol_);
}

// ---- QAbstractItemModel ----

QModelIndex GridModel::index(int row, int column, const QModelIndex& parent) const {
  if (parent.isValid() || !valid(row, column)) return {};
  // No pointer is stored in the index, since row and column alone identify a cell.
  return createIndex(row, column);
}

QModelIndex GridModel::parent(const QModelIndex&) const { return {}; }

// Nothing lies below a cell: the outline is not a Qt tree but is served through OutlineLevelRole
// and CollapsedRole.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int r = index.row(), c = index.column();
  if (!valid(r, c)) return {};
  switch (role) {
    case Qt::DisplayRole: return displayText(r, c);
    case Qt::EditRole: return text(r, c);
    case Qt::BackgroundRole: {
      const QColor color = backColor(r, c);
      // An empty variant leaves the colour to the view's own palette.
      return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case Qt::ForegroundRole: {
      const QColor color = foreColor(r, c);
      return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case Qt::FontRole: {
      if (!isBold(r, c)) return {};
      // Only the weight is set on this font, so Qt's delegates take family and size from the view.
      QFont font;
      font.setBold(true);
      return font;
    }
    case Qt::TextAlignmentRole: return int(alignment(r, c));
    case Qt::CheckStateRole:
      if (!hasCheckBox(r, c)) return {};
      return isChecked(r, c) ? Qt::Checked : Qt::Unchecked;
    case RowDataRole: return rowData(r);
    case OutlineLevelRole: return outlineLevel(r);
    case CollapsedRole: return isCollapsed(r);
    case PictureRole: return rowPicture(r);
    case ComboListRole: return cellComboList(r, c);
    default: return {};
  }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || !valid(index.row(), index.column())) return false;
  if (role == Qt::EditRole || role == Qt::DisplayRole) {
    setText(index.row(), index.column(), value.toString());
    return true;
  }
  if (role == Qt::CheckStateRole) {
    // Only Qt::Checked stores the true text; a partially checked state is written as "0".
    setChecked(index.row(), index.column(), value.toInt() == Qt::Checked);
    return true;
  }
  return false;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (isCellEditable(index.row(), index.column())) {
    f |= Qt::ItemIsEditable;
    // The box can be clicked only where the cell may be edited; elsewhere it is still drawn, from
    // CheckStateRole.
    if (hasCheckBox(index.row(), index.column())) f |= Qt::ItemIsUserCheckable;
  }
  return f;
}

}  // namespace ostrel
