#pragma once
// The grid behind every table of the program (estimate sheets, fee grids, summaries, pickers).
//
// A GridModel is addressed like a spreadsheet control: cell (row, col) with row 0 and col 0 at the
// top left, fixed (header) rows and columns included. Fixed rows come first and fixed columns
// first; data rows begin at fixedRows(). Every cell holds a text; a column's number format shapes
// only the displayed text. Per row it keeps a value (row data), an outline level with a collapsed
// state, a picture number, a back colour and bold; per cell an optional back colour, fore colour
// and bold. Columns carry width, alignment, number format, data type (check-box columns are
// Boolean), hidden state, an editable flag and a drop-down list. Header cells with equal text merge
// (along rows marked with setMergeRow, down columns marked with setColMerge). The grid keeps the
// current cell and the selection that runs from it.
//
// Rows can be added with their texts made later: a row source makes a block of them when a cell of
// one is first read or written, so a grid of hundreds of thousands of rows holds only the texts of
// the rows that were shown or read (see appendRowsMadeLater).
//
// Outline: a row's descendants are the rows after it with a greater outline level, up to the next
// row whose level is not greater. A collapsed row hides its descendants. Rows are stored as one
// small record per row that owns its packed texts and, only when a cell of the row has a style of
// its own, its cell styles (shared by rows styled alike); so grids of hundreds of thousands of rows load and repaint quickly and
// adding or removing a row moves records, not texts. Many changes can be wrapped in a Batch, which
// notifies views once at its end.
//
// The QAbstractItemModel face: index(row, col) is the grid cell (fixed cells included); roles
// Qt::DisplayRole (formatted text), Qt::EditRole (raw text), Qt::BackgroundRole, Qt::ForegroundRole,
// Qt::FontRole (bold only), Qt::TextAlignmentRole, Qt::CheckStateRole (Boolean columns) and the
// roles below.

#include "base/largeblocks.h"
#include "grid/gridrowtexts.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

enum class GridAlign : quint8 { General, Left, Center, Right };  // General: numbers right, text left
enum class GridType : quint8 { Text, Number, Boolean };          // Boolean: check-box column

// Column widths of layouts are stored in twips; the grid measures in pixels (15 twips a pixel).
constexpr int gridPixelsFromTwips(int twips) { return (twips + 7) / 15; }

// An inclusive block of cells.
struct GridRange {
  int row1 = -1;
  int col1 = -1;
  int row2 = -1;
  int col2 = -1;
  bool contains(int row, int col) const {
    return row >= row1 && row <= row2 && col >= col1 && col <= col2;
  }
  bool operator==(const GridRange&) const = default;
};

struct GridColumn {
  int width = -1;                            // pixels; -1 takes the grid's default width
  GridAlign align = GridAlign::General;      // alignment of data cells
  GridAlign fixedAlign = GridAlign::Center;  // alignment of fixed (header) cells
  QString format;                            // number pattern for numeric texts, "0.00", "0.000;;#"
  GridType type = GridType::Text;
  bool hidden = false;
  bool editable = true;
  bool merge = false;  // fixed cells with equal text merge downwards in this column
  QString comboList;   // drop-down list "a|b|c|"; a leading "|" lets the user type other text
  bool operator==(const GridColumn&) const = default;
};

// Makes the texts of rows added to a grid by appendRowsMadeLater when they are first needed.
class GridRowSource {
 public:
  virtual ~GridRowSource() = default;
  // Hands take(i, texts) the texts of the row added as numbers[i], cell c of them for grid column
  // c, for each row it can make. A row it cannot make (now) stays to be made later.
  virtual void make(const std::vector<int>& numbers, const std::function<void(size_t, const GridRowTexts&)>& take) const = 0;
};

class GridModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  enum Role {
    RowDataRole = Qt::UserRole + 1,
    OutlineLevelRole,
    CollapsedRole,
    PictureRole,
    ComboListRole,
  };

  static constexpr int kDefaultColWidth = 64;

  explicit GridModel(QObject* parent = nullptr);
  GridModel(int rows, int cols, int fixedRows = 1, int fixedCols = 1, QObject* parent = nullptr);
  ~GridModel() override;

  // Shape. Growing adds empty rows or columns at the end; shrinking drops them.
  int rows() const { return rows_; }
  void setRows(int rows);
  int cols() const { return cols_; }
  void setCols(int cols);
  int fixedRows() const { return fixedRows_; }
  void setFixedRows(int rows);  // grows the grid when it has fewer rows
  int fixedCols() const { return fixedCols_; }
  void setFixedCols(int cols);  // grows the grid when it has fewer columns
  int dataRowCount() const { return rows_ - fixedRows_; }
  bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
  // Empties every cell's text (fixed cells included); styles, outline and shape stay.
  void clearTexts();
  // Back to an empty grid: no rows, columns, merges or styles; no current cell.
  void clear();

  // Cells. Out-of-range reads give an empty text; out-of-range writes are ignored.
  QString text(int row, int col) const;
  // The same without a copy, valid until the grid next changes.
  QAnyStringView textView(int row, int col) const { return valid(row, col) ? cell(row, col) : QAnyStringView(); }
  void setText(int row, int col, const QString& text);
  // The text as shown: a numeric text in a column with a format is formatted; Boolean data cells
  // show no text (the check box shows the value).
  QString displayText(int row, int col) const;
  // The texts of a row from firstCol on; setRowTexts writes as many as given.
  QStringList rowTexts(int row, int firstCol = 0) const;
  void setRowTexts(int row, const QStringList& texts, int firstCol = 0);
  // Writes the cells from firstCol on with the cells of a packed row (its cell c into column c);
  // views are told only when a text changed.
  void setRowCells(int row, const GridRowTexts& texts, int firstCol);

  // Check boxes. A cell is checked when its text is "-1", "True" or any non-zero number;
  // setChecked writes "-1" or "0".
  bool isChecked(int row, int col) const;
  void setChecked(int row, int col, bool checked);
  static bool isTrueText(const QString& text);
  // A data cell of a text column can carry a check box of its own (its tick is its text, as in a
  // check-box column). hasCheckBox: the cell shows a check box, its column's or its own.
  void setCellCheckBox(int row, int col, bool on);
  bool hasCheckBox(int row, int col) const;

  // Rows.
  QVariant rowData(int row) const;
  void setRowData(int row, const QVariant& data);
  QColor rowBackColor(int row) const;  // invalid when the row has none
  void setRowBackColor(int row, const QColor& color);  // invalid colour removes it
  bool rowBold(int row) const;
  void setRowBold(int row, bool bold);
  int rowPicture(int row) const;  // picture number of the view's picture list, 0 none
  void setRowPicture(int row, int picture);
  bool isRowHidden(int row) const;  // hidden by setRowHidden (not by the outline)
  void setRowHidden(int row, bool hidden);

  // Cell styles. A cell's own back colour, fore colour and bold win over the row's.
  QColor cellBackColor(int row, int col) const;  // the cell's own, invalid when none
  void setCellBackColor(int row, int col, const QColor& color);
  void setBackColor(const GridRange& range, const QColor& color);
  QColor cellForeColor(int row, int col) const;
  void setCellForeColor(int row, int col, const QColor& color);
  void setForeColor(const GridRange& range, const QColor& color);
  void setCellBold(int row, int col, bool bold);
  std::optional<bool> cellBold(int row, int col) const;  // the cell's own bold, if set
  bool hasCellStyles() const;
  // Effective styles: the cell's own, else the row's; invalid colour for the grid's default.
  QColor backColor(int row, int col) const;
  QColor foreColor(int row, int col) const;
  bool isBold(int row, int col) const;

  // Columns.
  const GridColumn& column(int col) const;
  void setColumn(int col, const GridColumn& column);
  int colWidth(int col) const;  // -1: default width
  void setColWidth(int col, int width);
  GridAlign colAlign(int col) const { return column(col).align; }
  void setColAlign(int col, GridAlign align);
  GridAlign colFixedAlign(int col) const { return column(col).fixedAlign; }
  void setColFixedAlign(int col, GridAlign align);
  QString colFormat(int col) const { return column(col).format; }
  void setColFormat(int col, const QString& format);
  GridType colType(int col) const { return column(col).type; }
  void setColType(int col, GridType type);
  bool isColHidden(int col) const { return column(col).hidden; }
  void setColHidden(int col, bool hidden);
  bool isColEditable(int col) const { return column(col).editable; }
  void setColEditable(int col, bool editable);
  bool colMerge(int col) const { return column(col).merge; }
  void setColMerge(int col, bool merge);
  QString colComboList(int col) const { return column(col).comboList; }
  void setColComboList(int col, const QString& list);
  // Effective alignment of a cell (General resolved by the cell's text).
  Qt::Alignment alignment(int row, int col) const;

  // Header format "<代号|^名称 |>金额": one caption per column for header row 0 (the column count
  // follows), a leading "<", "^" or ">" aligns the column's data left, centred or right, and the
  // column is made wide enough for the caption with its trailing blanks (a Chinese character
  // counts as two). Text after ";" gives the captions of the data rows in column 0.
  void setFormatString(const QString& format);

  // Header merging: fixed cells of a row marked here merge with neighbours of equal text; a column
  // marked with setColMerge merges fixed cells downwards. mergedRange gives the block a fixed
  // cell belongs to (the cell alone when it merges with nothing, and for every data cell).
  bool mergeRow(int row) const;
  void setMergeRow(int row, bool merge);
  GridRange mergedRange(int row, int col) const;

  // Editing. A cell is editable when the grid and its column are, and it is not fixed.
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool isCellEditable(int row, int col) const;
  // A list that overrides every column's list while it is set (empty text removes it).
  QString comboList() const { return comboList_; }
  void setComboList(const QString& list) { comboList_ = list; }
  // The list offered when editing a cell: the grid's list, else the column's; empty when none.
  QString cellComboList(int row, int col) const;
  // Items of a list text "a|b|c|": empty items dropped; typed tells whether other text is allowed.
  static QStringList comboItems(const QString& list, bool* typed = nullptr);

  // Current cell; the current row is a data row or -1 when the grid has none. Moving the current
  // cell (by code or by any change of rows) collapses the selection onto it.
  int row() const { return row_; }
  int col() const { return col_; }
  void setRow(int row) { setCurrent(row, col_); }
  void setCol(int col) { setCurrent(row_, col); }
  void setCurrent(int row, int col);
  // Selection: the block from the current cell to its other end (rowSel, colSel).
  int rowSel() const { return rowSel_; }
  int colSel() const { return colSel_; }
  void setSelection(int rowSel, int colSel);
  GridRange selectedRange() const;

  // Outline.
  int outlineCol() const { return outlineCol_; }
  void setOutlineCol(int col);
  int outlineLevel(int row) const;
  void setOutlineLevel(int row, int level);
  bool isCollapsed(int row) const;
  void setCollapsed(int row, bool collapsed);
  void toggleCollapsed(int row);
  bool hasChildren(int row) const;
  int parentRow(int row) const;       // nearest row above with a smaller level; -1 at the top
  int lastDescendant(int row) const;  // the last row of the row's subtree (the row itself if none)
  std::vector<int> childRows(int row) const;
  // Collapses every row of level >= level that has children and expands the rows above that
  // level; level < 0 expands everything.
  void outline(int level);
  // Opens every ancestor of the row so that it shows (when not hidden by setRowHidden).
  void revealRow(int row);
  bool isRowVisible(int row) const;
  // The data rows that show, in order.
  const std::vector<int>& visibleRows() const;
  // The number of rows that show and the one at a position (0 <= index < visibleCount()): while no
  // row is collapsed or hidden these need no list of rows.
  int visibleCount() const;
  int visibleRowAt(int index) const;
  // Position of a row in visibleRows(), -1 when it does not show.
  int visibleIndexOf(int row) const;

  // Searching. From startRow (a data row when negative or fixed) down to the last row; -1 when
  // nothing matches.
  int findRow(const QString& text, int startRow, int col, bool caseSensitive = false,
              bool fullMatch = true) const;
  int findRowData(const QVariant& data, int startRow = -1) const;

  // Adding and removing rows. New rows are empty, of level 0, without style. The current row
  // follows its row (and moves to the row that takes its place when it is removed).
  int addRow(const QStringList& texts = {}, int at = -1);  // returns the new row's index
  void insertDataRows(int at, int count);
  void removeDataRows(int row, int count = 1);
  // Removes many data rows at once (any order; fixed rows and duplicates are passed over), in one
  // pass over the grid; views are told once.
  void removeDataRowSet(std::vector<int> rows);
  // Moves count rows starting at from so that they start before row `to` (indexes before the move).
  void moveDataRows(int from, int count, int to);
  // Appends count rows at once: texts holds count * cols() texts row by row (shorter: padded).
  void appendRows(int count, std::vector<QString> texts);
  // Appends one row for each packed row of texts (cells past cols() are dropped).
  void appendRows(std::vector<GridRowTexts> rows);
  // Appends one row for each packed row, whose cells firstCol..lastCol the source makes (as the row
  // of its number i, the row's place in rows) the first time a cell of them is read or written;
  // its other cells are as given. Rows of an earlier source still to be made are made first.
  void appendRowsMadeLater(std::vector<GridRowTexts> rows, std::shared_ptr<const GridRowSource> source, int firstCol, int lastCol);
  // Whether the row's texts are made (false only for a row appended to be made later and not read,
  // or let go since).
  bool isRowMade(int row) const { return !validRow(row) || !rowInfo_[size_t(row)].unmade; }
  // Lets go of the made texts of a row appended to be made later, so that they are made again by
  // its source the next time a cell of them is read or written (the texts the source then gives,
  // whatever the row held); its other cells stay. False, and the row keeps its texts, for a row its
  // source does not make (added otherwise, or after a change of columns). Views are not told: the
  // caller tells them (cellsMadeAgain) once it has let go of the rows it will.
  bool letGoOfTexts(int row);
  // Tells views that the cells the source makes of rows first..last may read otherwise.
  void cellsMadeAgain(int first, int last);

  // Text of a block: cells separated by tabs, rows by new lines. setClip writes such a text into
  // the cells from (row, col) on, within the grid.
  QString clip(const GridRange& range) const;
  void setClip(int row, int col, const QString& text);

  // Wrap many changes: views are told once, when the outermost Batch ends (as a model reset).
  class Batch {
   public:
    explicit Batch(GridModel& model);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    GridModel& model_;
  };
  bool inBatch() const { return batch_ > 0; }

  // QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  void currentCellChanged(int row, int col, int oldRow, int oldCol);
  void selectionChanged();
  // The set of showing rows changed (collapse, expand, hidden rows).
  void outlineChanged();
  // Column attributes (width, hidden, alignment, format, type) changed.
  void columnsChanged();

 private:
  struct CellStyle {
    QRgb back = 0;
    QRgb fore = 0;
    bool hasBack = false;
    bool hasFore = false;
    bool boldSet = false;
    bool bold = false;
    bool checkBox = false;
    bool operator==(const CellStyle&) const = default;
  };
  // The cell styles of a row: cols_ of them. Rows whose cells are styled alike share one array
  // (copied before one of them is changed).
  using RowStyles = std::shared_ptr<CellStyle[]>;
  struct RowInfo {
    std::unique_ptr<QVariant> data;  // none until the row is given a value
    GridRowTexts texts;
    RowStyles styles;  // none until a cell of the row has a style
    QRgb back = 0;
    qint16 level = 0;
    qint16 picture = 0;
    bool hasBack = false;
    bool bold = false;
    bool collapsed = false;
    bool hidden = false;
    bool unmade = false;  // its texts are still to be made by the source
    // The row's number at its source: kept once the row is made, so that its texts can be let go
    // and made again (-1 for a row the source does not make).
    qint32 number = -1;
  };

  bool valid(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < cols_; }
  bool validRow(int row) const { return row >= 0 && row < rows_; }
  // The stored text of a cell of a valid row; empty past the row's stored cells.
  QAnyStringView cell(int row, int col) const {
    if (unmade_ != 0 && col >= laterFirst_ && col <= laterLast_) makeRow(row);
    return rowInfo_[size_t(row)].texts.at(col);
  }
  // Makes the texts of a row still to be made, with the rows near it that are too.
  void makeRow(int row) const;
  void makeRows(int first, int last) const;  // the rows of [first, last) still to be made
  void makeRowList(const std::vector<int>& rows) const;  // rows still to be made, ascending
  // Makes every row still to be made.
  void makeAll();
  // Counts rows still to be made out, before they are dropped.
  void dropLater(int first, int last);
  // No row is made by a source any more: each keeps the texts it holds.
  void forgetSource();
  CellStyle* styleFor(int row, int col);  // allocates the row's styles on first use, unshares them
  // Lets the row share its styles with a row styled alike lately (rows coloured by kind).
  void shareStyles(int row);
  const CellStyle* styleAt(int row, int col) const;
  // One colour (back or fore) of the cells of a range; an invalid colour takes it off.
  void setColor(const GridRange& range, const QColor& color, bool CellStyle::*has, QRgb CellStyle::*value);
  void resizeRows(int rows);
  void insertStorage(int at, int count);
  void removeStorage(int row, int count);
  void cellsChanged(int row1, int col1, int row2, int col2);
  void columnChanged();
  void visibilityChanged();
  void keepCurrentVisible();    // after a collapse: the current row moves to a showing ancestor
  void moveCurrentToVisible();
  void currentMoved(int oldRow, int oldCol);
  void beginBatch();
  void endBatch();
  void rebuildVisible() const;
  // Every data row shows: no row is collapsed or hidden.
  bool allShown() const { return folded_ == 0; }
  static int folds(const RowInfo& info) { return info.collapsed || info.hidden ? 1 : 0; }
  // Counts the collapsed or hidden rows of [first, last) out, before they are dropped.
  void dropFolded(int first, int last);
  // Room for this many rows in the storage, with more to spare when it has to grow.
  void reserveRows(size_t rows);
  // The list of rows that show, kept through rows stored or dropped (called before the storage
  // changes) where that is sure, else marked to be made afresh.
  bool shownInList(int row) const;
  void visibleRowsInserted(int at, int count);
  void visibleRowsRemoved(int row, int count);
  // Whether giving a row another level leaves every row showing as it does.
  bool levelKeepsShowing(int row, int level) const;

  int rows_ = 0;
  int cols_ = 0;
  int fixedRows_ = 0;
  int fixedCols_ = 0;
  LargeVector<RowInfo> rowInfo_;     // rows_, in huge pages where large
  std::vector<GridColumn> columns_;  // cols_
  std::vector<bool> mergeRows_;      // rows marked for merging (only fixed rows matter)
  bool editable_ = false;
  QString comboList_;
  int row_ = -1;
  int col_ = -1;
  int rowSel_ = -1;
  int colSel_ = -1;
  int outlineCol_ = 0;
  int batch_ = 0;
  int batchRow_ = -1;
  int batchCol_ = -1;
  int folded_ = 0;  // rows that are collapsed or hidden
  std::array<RowStyles, 4> recentStyles_;  // styles of rows styled lately, to share
  size_t nextRecent_ = 0;
  // The rows still to be made, the source that makes them and the cells it makes. The source is
  // kept once every row is made, for rows whose texts are let go, until no row is left but the fixed ones.
  int unmade_ = 0;
  std::shared_ptr<const GridRowSource> source_;
  int laterFirst_ = 0;
  int laterLast_ = -1;
  mutable std::vector<int> visible_;
  mutable bool visibleDirty_ = true;
};

}  // namespace ostrel
