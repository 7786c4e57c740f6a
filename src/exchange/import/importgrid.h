#pragma once
// The rows of an outside table as the import dialog (Frmex) holds them: the role of each source
// column (编码, 名称, 单位, 数量, 备注 or none), and per row its kind (分部 a chapter, 子目 a quota
// sub-item, empty an item) and outline level (1 chapters, 2 and more items, 5 sub-items).
//
// Guessing the roles (Frmex.setcol) and classifying the rows (Frmex.formatdata) are pure functions
// of the table; the quota look-up is passed in, so the library is asked with bound values only.

#include "exchange/import/importsource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ostrel::exchange {

enum class Role { None, Code, Name, Unit, Quantity, Remark };

// "无|编码|名称|单位|数量|备注": the choices of a mapping cell.
const QStringList& roleNames();
QString roleName(Role role);
Role roleOf(const QString& name);  // None for an unknown text

inline const QString kChapterKind = QStringLiteral("分部");
inline const QString kSubItemKind = QStringLiteral("子目");
inline constexpr int kChapterLevel = 1;
inline constexpr int kItemLevel = 2;
inline constexpr int kSubItemLevel = 5;

struct ImportRow {
  QString kind;  // 分部, 子目 or empty (an item)
  int level = kItemLevel;
  QStringList cells;  // one text per source field
};

struct ImportData {
  QStringList fields;
  QList<Role> roles;  // per field
  std::vector<ImportRow> rows;

  // The first column of the role; -1 when no column has it.
  int column(Role role) const;
  QString text(size_t row, Role role) const;
  bool hasChapters() const;
};

// The table's rows as import rows, every role empty and every row an item of level 2. A sheet's
// closing lines are left out: the total (texts only 合计, 总计 or ∑, with numbers) and the
// signatures (texts only beginning 编制, 复核, 审核 or 校对, with numbers and dates).
ImportData importData(const SourceTable& table);

// Frmex.setcol: per column the first of its field name and its first nine cells that reads as a
// role: "编码", "编号" or "号" a code; "称" a name; "位" a unit; "量" a quantity (tested in this
// order, so 计量单位 is a unit); the pinyin field names of dBASE tables BM, MC, DW, GCL and SL (in
// any case) a code, name, unit and quantity. 序号 (a running number) is no code. A column without
// such a text has no role; 备注 is never guessed.
QList<Role> guessRoles(const ImportData& data);

// A code as a quota number: cut before the first "换" and before the first "改".
QString quotaNumber(const QString& code);

using QuotaExists = std::function<bool(const QString& quotaNumber)>;

// Frmex.formatdata: a chapter "增加分部" added in front when the first row has texts in its first two
// columns, then each row classified: a quota of the library a sub-item (level 5); the codes 100 …
// 900 and name-only rows chapters (level 1); other rows items of level 2, one level below the row
// of their parent code (101-1-a under 101-1), and a code "-a" of level 3.
void classify(ImportData& data, const QuotaExists& isQuota);

// The hand edits of the dialog on the node of row `row` (its row and the rows below it of a
// deeper level): one level out or in, before its previous or after its next sibling. Answers the
// node's new first row.
int moveOut(ImportData& data, int row);
int moveIn(ImportData& data, int row);
int moveUp(ImportData& data, int row);
int moveDown(ImportData& data, int row);
// The last row of the node of `row`.
int nodeEnd(const ImportData& data, int row);
// A chapter row becomes an item of level 2, any other row a chapter of level 1.
void toggleChapter(ImportData& data, int row);

}  // namespace ostrel::exchange
