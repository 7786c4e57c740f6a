#pragma once
// Inserting a row into an estimate sheet (sheet::insrow on grids 1 and 10): whether the row is
// allowed, whether it becomes a sibling or a child of the current row, where it goes in the grid,
// the bare tjb record (one transaction) and the new grid row.
//
// Kind codes: 1 合计 (base depth 1), 2 分部 (2), 3 清单 in the bill-of-quantities pricing modes
// (zblx 0 or 1, also when unset) else 分项 (3), 4 内容 (4), 5 子目 (4), 6 and above 材料 (4, treated
// as 5). An existing row's kind maps back: 合计 1, 分部 2, 清单 and 分项 3, 内容 4, any other 5.

#include <QString>

#include <functional>
#include <optional>

namespace ostrel {
struct DocSlot;
namespace store {
class Database;
}
}  // namespace ostrel

namespace ostrel::sheet {

class SheetGrid;

// Kinds whose rows are siblings of each other: the content family.
inline const QString kContentFamily = QStringLiteral("子目估价人工材料机械主材设备");

int kindCode(const QString& lb);
QString kindText(int code, std::optional<int> zblx);
int baseDepth(int code);

enum class Placement { Sibling, Child, RefusedRow, RefusedLevel };

// Where a row of kind `kind` (requested as `code`, 6 and above for a material) goes beside a
// current row of kind `currentKind`: refused when the current row is deeper than the kind allows
// (RefusedRow), or, on sheet 1, when the kind would skip a level (RefusedLevel; resource kinds
// 人工, 材料, 机械 never do); a sibling when both kinds are the same or both belong to the content
// family; a child otherwise. Sheet 10 never refuses a level.
Placement placement(const QString& currentKind, int code, const QString& kind, int bg);
// The refusals of a placement: "当前行不可插入[" + kind + "]行！" and "不可跨层增加行！".
QString refusedRowMessage(const QString& kind);
QString refusedLevelMessage();

// The number of a new chapter of unit sy: the largest numeric chapter number (zj of its 分部 rows
// without gf) plus 100 when it is 100 or more, else plus 1; without chapters 100 in the
// bill-of-quantities modes and 1 otherwise.
QString nextChapterNumber(const store::Database& db, int sy, std::optional<int> zblx);

struct InsertResult {
  int row = 0;      // grid row of the new row; 0 when nothing was inserted
  qint64 id = 0;    // the new row's id: the caller's dqid
  QString message;  // the refusal to show (a warning), empty when there is none
};

// Writes more of the new row inside the insert's transaction (id: the new row's id).
using RowFill = std::function<void(const store::Database& db, qint64 id)>;

// Inserts a row of the kind `code` beside the grid's current row of the sheet (the row dqid):
// after the current row's subtree, as its sibling or child; a sub-item put beside a row also after
// the main-material (主材) rows that follow it, which belong to the sub-item above them. A current
// row that is not in tjb makes the new row a top row (depth 1, no parent). In an empty sheet 1 only
// a total row can be inserted; an empty sheet 10 refuses with "请在工料机中选择相关要计算自采的材料！".
// On success the new row is the grid's current row. code comes back as 5 when it was larger. fill,
// when given, writes more of the record in the same transaction. Store failures are raised (nothing
// is then written and the grid is unchanged).
ostrel::sheet::InsertResult insrow(const ostrel::DocSlot& doc, ostrel::sheet::SheetGrid& sheet, int& code,
                                   const ostrel::sheet::RowFill& fill = {});

// The insert commands a sheet's context menu offers for its current row: on sheet 1 插入分部
// (miEfb) beside a total or chapter row, 插入清单 or 插入分项 (miEqd, by the pricing mode) there and
// beside chapters, bill and section items, 插入子目 (miEinsert) beside section and bill items and
// content rows; on sheet 10 only 插入子目.
struct InsertTools {
  bool chapter = false;  // miEfb
  bool item = false;     // miEqd
  bool subItem = false;  // miEinsert
  QString itemCaption;   // "插入清单" or "插入分项"
};
InsertTools insertTools(int bg, const QString& currentKind, std::optional<int> zblx);

// The main-material row (miEzc): a material row inserted with sheet::insrow, coded "zcb001" of
// kind 主材, with one resource line (category 5, the unit project, sc set), all in one transaction,
// and marked to be costed.
InsertResult insertMainMaterial(DocSlot& doc, SheetGrid& sheet);

}  // namespace ostrel::sheet
