#pragma once
// The estimate rows (tjb) of one computation held in memory: the columns the computation reads or
// writes, loaded once, changed in place, and written back as one update per changed row. A column
// in which every row holds the same cell (a fee no row of the unit has, a sheet number) is held
// once for all rows, until a row comes to differ; one whose rows hold only a few distinct cells (a
// fee the unit's program does not compute, 0 on its content rows and null on the others; a kind; a
// fee class) holds those cells once and names one of them in each row by a byte, until they grow
// too many for it. Every cell reads back exactly as put.

#include "base/largeblocks.h"
#include "calc/rows/bytesmap.h"
#include "calc/rows/rowcell.h"
#include "calc/rows/rowindex.h"
#include "store/columnwrites.h"
#include "store/database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ostrel::calc {

class RowTable {
 public:
  // realColumns: the columns tjb has; only those can join the layout.
  explicit RowTable(const QStringList& realColumns);

  // Adds a column to the layout and answers its index; -1 when tjb has no such column. Names are
  // compared without regard to case. Columns are added before the rows are loaded.
  int require(const QString& name);

  // Adds the rows of "select <layout> from tjb where <condition>" (the condition is the caller's
  // fixed text with bound parameters) and keeps every row in sheet order: by syid, then by id. A
  // row already held is skipped.
  void load(const store::Database& db, const QString& condition, const QVariantList& params);

  // Makes room for this many rows more, when known before a load.
  void reserve(qint64 rows);

  // A table of the same layout holding no rows, to load a part of the rows into apart; room is
  // made for the cells of up to this many rows (their memory taken only as they are loaded), so
  // that they are never moved as they grow.
  RowTable emptyLike(qint64 rows = 0) const;
  // Takes the rows the parts loaded (tables of this layout, e.g. a unit read in stretches of its
  // rowids on several threads), each part emptied once taken, and keeps every row in sheet order:
  // the rows end as one load of them all leaves them. A row already held is skipped.
  void appendParts(std::vector<RowTable>& parts);

  // Whether the other table lays out the same columns in the same order.
  bool sameLayout(const RowTable& other) const { return columns_ == other.columns_; }
  // What reading changed rows again did to the rows: the index each row had before and has now
  // (-1: deleted or gone to another unit; empty when no row came, went or changed its place), and,
  // by their index now, the rows new in the unit and the rows whose structure columns changed.
  struct Reread {
    std::vector<int> renumbered;
    std::vector<int> added;
    std::vector<int> restructured;
  };
  // Reads again the rows of these ids (rows the connection changed): a row held that is still in the
  // unit is read again, a row new in the unit is added, a row deleted or gone to another unit is
  // dropped, and the rows are put in sheet order again where a place (syid) changed. Nothing may be
  // waiting to be written.
  Reread reread(const store::Database& db, const std::vector<qint64>& ids, int unit, const std::vector<int>& structure);
  // The same for every row held, read again in one pass of "select … from tjb where <condition>"
  // (the condition that loaded them): false when the condition finds a row not held, misses one
  // held, or a row's place or structure changed.
  bool rereadAll(const store::Database& db, const QString& condition, const QVariantList& params, std::vector<int> structure);
  // From now on the rows this table writes are left out of the watch (store/ownwrites.h) where
  // the file gives back exactly what was written: numbers into columns of numeric affinity (or
  // none), nulls anywhere. A row written otherwise (a number into a text column, which the file
  // turns into text; NaN, which it stores as null) stays in the watch, to be read again.
  void followOwnWrites(const store::Database& db, std::shared_ptr<store::TableWatch> watch);
  // Multiplies the numbers above `above` of a column in every row held by a power of two, as the
  // file's were (store/scaledwrites.h): exactly. The rows keep their order where that is the order
  // column's and `above` is not below zero (or the scale takes every number). Nothing may be
  // waiting to be written.
  void scale(const QString& column, qint64 factor, double above);
  // The columns of the layout.
  int columnCount() const { return int(columns_.size()); }
  // The index of a column of the layout, -1 when it has none.
  int columnOf(const QString& name) const { return layout_.value(name.trimmed().toLower(), -1); }
  // The cell as the file holds it: before a change not yet written, the cell as loaded.
  Cell stored(int row, int column) const;
  // Starts counting the rows read and written anew.
  void resetCounts();
  // Rows read from the file (loaded or read again).
  int rowsRead() const { return rowsRead_; }

  int rowCount() const { return int(slot_.size()); }
  qint64 id(int row) const { return slotIds_[size_t(slot_[size_t(row)])]; }
  // Row holding the id, -1 when none.
  int rowOf(qint64 id) const { return rowById_.value(id, -1); }

  // Cells; a column index of -1 reads as null and ignores writes.
  const Cell& cell(int row, int column) const { return column < 0 ? nullCell() : at(slot_[size_t(row)], column); }
  bool isNull(int row, int column) const { return cell(row, column).isNull(); }
  // Numbers as they are, texts read with val, null as 0.
  double number(int row, int column) const {
    const Cell& c = cell(row, column);
    switch (c.kind()) {
      case Cell::Number: return c.number();
      case Cell::Text: return textNumber(c);
      default: return 0.0;
    }
  }
  // Texts as they are, numbers as their decimal text, null as "".
  QString text(int row, int column) const;
  // Whether text() is not empty, without making the text.
  bool hasText(int row, int column) const;
  void setNumber(int row, int column, double value);
  void setNull(int row, int column);
  RowCells cells(int row) const {
    const size_t slot = size_t(slot_[size_t(row)]);
    return RowCells{cells_.data() + slot * width_, &texts_, place_.data(), palette_.data(),
                    codes_.data() + slot * narrowWidth_, narrow_.data()};
  }

  // Writes back every cell that differs from what was loaded or last written: one update per
  // changed row naming only its changed columns. Answers the number of rows written.
  int writeBack(const store::Database& db);
  // The same for one row whose figures are final, so that a computation of many rows keeps the
  // stored values of only the rows in hand.
  void writeRow(const store::Database& db, int row);
  // writeRow for every row that differs from what is stored, but those `keep` answers true for (by
  // row), which keep their changes for writeBack.
  void writeRowsExcept(const store::Database& db, const std::function<bool(int row)>& keep);
  // Rows written back at least once.
  int rowsWritten() const { return rowsWritten_; }

  // What writing a row sends to the file, taken apart from the writing so that another thread can
  // write it (calc/rows/rowwriter.h): the row's changed columns with what they hold when taken.
  struct Update {
    qint64 id = 0;
    std::vector<int> columns;   // in column order
    std::vector<Cell> values;   // by columns; a text's index is into texts
    std::vector<QString> texts;
    bool readsBack = false;     // the file gives back what is written (see followOwnWrites)
  };
  // Takes the changes of a row whose figures are final, as writeRow would write them, into update;
  // the row then holds as stored what it holds now. Answers false when nothing differs.
  bool takeChanges(int row, Update& update);
  // Writes what takeChanges took. Uses only the file, the prepared updates and the watch, so it may
  // run on another thread while this one changes and takes rows, never while this one uses the
  // file or writes rows itself.
  void writeChanges(const store::Database& db, const Update& update);

 private:
  static const Cell& nullCell();
  double textNumber(const Cell& c) const;
  // Answers whether the rows moved (then the ids' rows are found anew).
  bool sortRows();
  // A storage slot for a new row of this id: one a dropped row left, or a new one.
  qint32 newSlot(qint64 id);
  // The cell of a storage slot (rows keep their slot when sorted): its own, the one its byte names
  // or the column's shared one.
  const Cell& at(qint32 slot, int column) const {
    const qint32 p = place_[size_t(column)];
    if (p >= 0) return cells_[size_t(slot) * width_ + size_t(p)];
    const qint32 n = narrow_[size_t(column)];
    return palette_[size_t(column) * kPaletteSize + (n >= 0 ? codes_[size_t(slot) * narrowWidth_ + size_t(n)] : 0)];
  }
  // Sets the cell of a storage slot; a shared column another cell comes into is first made narrow
  // (every slot naming the shared cell), a narrow one whose cells grow too many given to every row
  // (widen).
  void put(qint32 slot, int column, const Cell& c);
  // The byte naming the cell among the column's cells, the cell added when new; kPaletteSize when
  // they are too many already.
  size_t codeOf(int column, const Cell& c);
  // Gives every slot a byte of a shared column, after its other bytes, naming the shared cell.
  void narrowDown(int column);
  // Gives every slot its own cell of a shared or narrow column, after its other cells.
  void widen(int column);
  // A storage slot more, its cells those the shared columns hold.
  qint32 addSlot(qint64 id);
  // Row id, stored in slot, after the last row.
  void appendRow(qint64 id, qint32 slot);
  // The layout's columns, quoted and joined for a select list.
  QString columnList() const;
  // The cell of column i of the statement's row.
  Cell cellAt(const store::Statement& st, int i);
  // A text read from the database, each distinct text kept once.
  qint32 textIndex(QByteArrayView utf8);
  // Keeps the cell as the database holds it before its first change.
  void keepStored(int row, int column);
  // The row ids in row order.
  std::vector<qint64> rowIds() const;
  // Writes the changed cells of the row in a storage slot and forgets its kept cells; answers
  // whether anything was written.
  bool writeSlot(const store::Database& db, qint32 slot);
  // takeChanges by storage slot.
  bool takeSlot(qint32 slot, Update& update);
  static bool same(const Cell& a, const Cell& b, const std::vector<QString>& texts);
  // Whether reading the written cells back gives them as they are (see followOwnWrites).
  bool readsBackAsWritten(const std::vector<int>& columns, qint32 slot) const;

  QHash<QString, QString> real_;  // lower-case name -> name as tjb spells it
  std::vector<QString> columns_;
  QHash<QString, int> layout_;    // lower-case name -> index
  int idColumn_ = -1;
  int syidColumn_ = -1;
  size_t keptWords_ = 0;          // words of a changed row's kept-column mask
  std::vector<Cell, LargeBlocks<Cell>> cells_;  // by storage slot, width_ per row
  size_t width_ = 0;              // cells a slot holds itself
  std::vector<qint32> place_;     // by column: its place in a slot's cells, -1 when shared or narrow
  std::vector<quint8, LargeBlocks<quint8>> codes_;  // by storage slot, narrowWidth_ bytes per row
  size_t narrowWidth_ = 0;        // bytes a slot holds
  std::vector<qint32> narrow_;    // by column: its place in a slot's bytes, -1 when shared or wide
  // kPaletteSize by column: the cells a narrow column's bytes name, the first the one every slot
  // holds where shared; never moved once the layout is made, as cells are handed out by reference.
  std::vector<Cell> palette_;
  std::vector<quint8> paletteSize_;  // by column: the cells of palette_ in use
  std::vector<qint32> slot_;      // row -> storage slot
  std::vector<qint64> slotIds_;   // storage slot -> row id (a row's id is its slot's)
  // The stored values of changed cells, a list per row: only what changes is kept, and only until
  // the row is written.
  struct StoredCell {
    Cell stored;
    qint32 column;
    qint32 next;  // the row's previous kept cell (or the next free one), -1 at its first
  };
  // Only the rows changed since they were written have an entry: the last of their kept cells and a
  // mask of their kept columns. Entries of rows written since are taken again by rows changing.
  std::vector<qint32> stored_;    // storage slot -> its entry, -1 unchanged
  std::vector<qint32> lastKept_;  // by entry: the row's last kept cell in storedCells_
  std::vector<quint64> kept_;     // by entry: the mask of the row's kept columns, keptWords_ an entry
  std::vector<qint32> freeEntries_;
  std::vector<StoredCell> storedCells_;
  qint32 freeCells_ = -1;         // first reusable entry of storedCells_
  std::vector<qint32> dirty_;     // storage slots with kept cells, in the order they changed
  Update taken_;                  // the changes of the row being written here
  std::vector<QString> texts_;
  BytesMap<qint32> textIndex_;  // a text's index in texts_, by its UTF-8 bytes
  std::vector<char> everWritten_;  // by storage slot
  std::vector<qint32> freeSlots_;  // storage slots of rows dropped, for rows added
  int rowsWritten_ = 0;
  int rowsRead_ = 0;
  RowIndex rowById_;
  // An update of a set of columns, told to the watches as setting those alone.
  struct ColumnUpdate {
    store::Statement statement;
    store::SetColumns columns;
  };
  std::unordered_map<std::string, ColumnUpdate> updates_;  // changed-column set -> update
  std::string updateKey_;  // the changed-column set of the row being written
  std::shared_ptr<store::TableWatch> ownWrites_;  // the watch that leaves out this table's writes
  std::vector<char> numeric_;  // by column: a number written reads back as that number
};

}  // namespace ostrel::calc
