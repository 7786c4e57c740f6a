#pragma once
// Deleting (sheet::deleteRows, sheet::delmx): rows of an estimate sheet with the rows below them and
// their detail records, characteristic lines of a bill item, fee-program lines, rows of the
// other-fee tables and the fee summary, and the price calculation of a material. Each deletion runs
// in one transaction and touches only the unit project in use.
//
// The detail records of a row are its resource lines (hlb), conversion choices (hsb), fee
// adjustment items (gcf), quantity lines (gcl), composite overrides (cjhlb) and characteristic
// lines (tznr); they go with the row whatever its kind, so that no line is left behind for a later
// row that takes the same id.

#include "document/docslot.h"

#include <QList>
#include <QString>

#include <vector>

namespace ostrel::store {
class Database;
}

namespace ostrel::sheet {

class SheetGrid;

// What deleting from the current row of a sheet asks first (delrow mode 1).
struct DeleteQuestion {
  enum class Kind { None, ThreeWay, TwoWay };
  Kind kind = Kind::None;
  QString text;
};

// The question for the grid's current row: a row with rows below it (a total row excepted) is
// asked "[是]只删除下层子目,[否]删除[name]kind及下层子目！删除的数据将不能还原!" (Yes/No/Cancel); any
// other data row "[是]删除[name]kind！删除的数据将不能还原!" (Yes/No). None on a header row. A row
// without a name is named by its code, and one without either is "空白" + kind + "行".
DeleteQuestion deleteQuestion(const SheetGrid& sheet);

// The row with everything below it, or only the rows below it.
enum class DeleteScope { Row, Below };

struct DeleteResult {
  int deleted = 0;       // estimate rows deleted
  qint64 currentId = 0;  // the row current afterwards (the caller's dqid)
};

// Deletes from the grid's current row (or, with a selection, from its first row) to the end of the
// subtree of the selection's last row: their tjb records and detail records in one transaction,
// then their grid rows. The row left current is the first row after them, or the row above when it
// has no rows below it any more (it is then marked to be rebuilt as a leaf); the rows that summed
// the deleted ones are marked to be summed again (calc/staleness.h), and so is the
// labour-material-machine summary. Nothing is deleted from a header row.
DeleteResult deleteRows(DocSlot& doc, SheetGrid& sheet, DeleteScope scope);

// The estimate rows of unit sy with these ids, with their detail records. Answers the number of
// rows deleted. Runs in the caller's transaction when there is one.
int deleteRowRecords(const store::Database& db, const std::vector<qint64>& ids, int sy);

// A fee line cannot be deleted while other lines refer to it ("F" + its number): the lines (their
// numbers) that do.
struct FeeLineDeletion {
  bool deleted = false;
  QList<int> referencedBy;
};
QString referencedLineMessage(const QList<int>& lines);

// Deletes line `line` of fee file fy of the unit in use: the lines after it move up one number,
// and every reference to a line after it moves with that line; the unit's sheets are stale.
FeeLineDeletion deleteFeeProgramLine(DocSlot& doc, const QString& fy, int line);

// Deletes row `row` (its id) of a fee table (csxmb, qtcsf, qtxmf, qtgzf or hzb) of unit sy: the
// rows of that unit after it move up one number, references with them. Other units' rows stay.
// The unit's fee tables are stale.
FeeLineDeletion deleteFeeTableRow(DocSlot& doc, const QString& table, int sy, int row);

// Deletes one characteristic line of a bill item (tznr, by its key stid).
void deleteCharacteristic(const store::Database& db, qint64 stid);

// Deletes the price calculation of material `code` (its card 材料计算 and freight lines 运费计算)
// and, in the same transaction, its row on sheet 10 of the unit in use with the rows below it; the
// row that summed it is marked to be summed again, the summary to be listed anew. Answers the ids
// of the sheet-10 rows deleted.
std::vector<qint64> deleteMaterialCalculation(DocSlot& doc, const QString& code);

// sheet::delmx: deletes one estimate row of the document's unit in use by id, with its detail
// records, without asking.
void delmx(ostrel::DocSlot& doc, qint64 id);

}  // namespace ostrel::sheet
