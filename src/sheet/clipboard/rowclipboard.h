#pragma once
// The row clipboard of the estimate sheets (drcs/drsj) and the row importer that pastes it
// (sheet::drzm with sheet::copymx).
//
// Cut and copy take the selected rows of a sheet, extended over the outline children of the last
// one, and read them with every detail line from the project database at once: the clipboard holds
// the rows' data and the identity of the document they came from, never a slot number, so a paste
// after the source closed (or its slot took another project) still pastes what was copied. The
// import of rows from another project file reads its rows the same way (readRows) and pastes them
// with drzm.
//
// Records are copied by column name (the source file may order or lack columns differently); the
// detail lines of a row are its resource lines (hlb), conversion choices (hsb), fee adjustment
// items (gcf), quantity lines (gcl), characteristic lines (tznr) and composite overrides (cjhlb).

#include "document/docslot.h"
#include "document/gridnumber.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLockFile;

namespace ostrel {
class GridModel;
}

namespace ostrel::sheet {

class SheetGrid;

// Records of one table by column name.
struct TableRows {
  QStringList columns;
  std::vector<std::vector<QVariant>> rows;
  QHash<qint64, std::vector<size_t>> byRow;  // detail lines: the lines of each estimate row
  QVariant value(size_t row, const QString& column) const;
};

// Rows read from a source project: the estimate rows in grid order with their detail lines, and
// the source's resources (cjb) and composite breakdowns (cjphb) their lines use.
struct RowSnapshot {
  TableRows tjb;
  std::map<QString, TableRows> details;  // by table name
  TableRows cjb;
  TableRows cjphb;
  bool empty() const { return tjb.rows.empty(); }
};

// The tables of a row's detail lines, in the order they are copied.
const QStringList& detailTables();

// Reads the rows (in the order given; ids that are no rows are passed over) with their detail
// lines from a source project database.
RowSnapshot readRows(const store::Database& source, const std::vector<qint64>& ids);

// Which document rows came from: its working copy and the lock it held while open. A document
// reopened later (even in the same slot, even of the same file) is another document.
struct DocumentIdentity {
  QString workfile;
  std::weak_ptr<QLockFile> lock;
  bool hadLock = false;
  static DocumentIdentity of(const DocSlot& doc);
  bool is(const DocSlot& doc) const;
};

// The program's row clipboard.
struct RowClipboard {
  DocumentIdentity source;
  int sy = 0;                 // unit project of the rows
  int grid = 0;               // 1 or 10 rows of a sheet, 6 a fee-program line; 0 when nothing is held
  bool cut = false;           // "0" cut, "1" copy
  std::vector<qint64> ids;    // drsj: the rows' ids in grid order
  RowSnapshot rows;
  QStringList feeLine;        // a fee-program line: its cells from grid column 1 on
  QString feeClassRates;      // and its class-rate list
  QString text;               // what the copy put on the system clipboard
  bool empty() const { return grid == 0 || (grid == kFeeProgramGrid ? feeLine.isEmpty() : ids.empty()); }
};
RowClipboard& rowClipboard();

// The grid rows cut or copy takes: from the smaller to the larger of the current row and the
// selection's end, the last extended over its subtree. None on a header row.
std::optional<std::pair<int, int>> clipRange(const GridModel& grid);

// Cut (cut = true) or copy of the selected rows of the sheet: the clipboard's new content. Store
// failures are raised.
RowClipboard copyRows(const DocSlot& doc, const SheetGrid& sheet, bool cut);

struct PasteResult {
  QString message;                 // refusal to show; nothing was pasted then
  std::vector<qint64> newIds;      // pasted rows, in grid order
  int firstRow = 0;                // grid row of the first pasted row
  bool sourceDeleted = false;      // a cut removed its rows from the source
  bool sourceGone = false;         // a cut whose source document is no longer open: its rows stay
};

// sheet::drzm: pastes rows beside or under the current row of the target sheet (the rows keep
// their inner structure, depths shift with the first row's), each with its detail lines, all in
// one transaction; composites their lines use get breakdowns and resources in the target project,
// and lines of resources the target already prices take its market price. The target grid shows
// the rows; the last pasted row becomes current. Refused: a first row of a higher kind than the
// current row ("请选择相同的类别,才可以导入数据!"), rows that do not all start at the first row's
// depth ("请选择正确的类别,才可以导入数据!"), or a cut pasted inside its own rows.
// cutSource: for a cut, the source document and its sheet grid (null when the source is closed).
// keepRunning, when given, is asked now and then while the rows are written with the milliseconds
// the paste has run; once it answers false the transaction is rolled back, the project and the grid
// are as before and the message is kPasteCancelled.
// The caller recalculates (recalculatePasted) and removes the cut's sources (removeCutRows).
inline const QString kPasteCancelled = QStringLiteral("粘贴已取消，工程未作改动。");
PasteResult drzm(DocSlot& target, SheetGrid& sheet, const RowClipboard& clip, const DocSlot* cutSource,
                 const std::function<bool(qint64 elapsedMs)>& keepRunning = {});

// sheet::copymx for the rows of a snapshot: every detail line of snapshot row `index` written
// under the new id (resource lines take unit sy). Runs in the caller's transaction.
void copymx(const store::Database& target, const RowSnapshot& rows, size_t index, qint64 newId, int sy);

// The pasted rows of the sheet marked to be costed (calc/staleness.h): up to 20 rows, or up to a
// hundredth of the sheet's rows, row by row with their ancestors, more as the whole sheet once.
void recalculatePasted(DocSlot& target, const SheetGrid& sheet, const std::vector<qint64>& newIds);

// After a cut was pasted: its rows deleted from the source (within the caller's transaction) and
// from the source grid, and the rows that summed them marked (by the rule of recalculatePasted).
// Answers the rows deleted.
int removeCutRows(DocSlot& source, SheetGrid& sheet, const RowClipboard& clip);

// Undo of a paste: the pasted rows deleted with their lines, their grid rows removed, the row that
// summed them marked to be summed again.
void unpaste(DocSlot& target, SheetGrid& sheet, const std::vector<qint64>& newIds);

// Undo of a cut: the cut rows written back into the source with their ids and lines, as they were
// copied (one transaction). The caller rebuilds the source's sheet.
void restoreRows(const store::Database& source, const RowSnapshot& rows);
// The same for the rows of a cut of sheet bg of the document's unit in use, the sheet marked to be
// computed whole.
void putCutRowsBack(DocSlot& source, int bg, const RowClipboard& clip);

}  // namespace ostrel::sheet
