#include "sheet/rows/insrow.h"

#include "content/lineprices.h"
#include "document/gridnumber.h"
#include "sheet/rows/roworder.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "document/docslot.h"
#include "store/numbers/values.h"
#include "store/database.h"

#include <QSet>

namespace ostrel::sheet {

namespace {

constexpr int kLastChildSteps = 8;

bool billMode(std::optional<int> zblx) { return zblx.value_or(0) <= 1; }


// The last row of the current row's subtree, reached by following the last child at most eight
// times.
int lastChildChain(const GridModel& grid, int row) {
  for (int step = 0; step < kLastChildSteps; ++step) {
    const std::vector<int> children = grid.childRows(row);
    if (children.empty()) break;
    row = children.back();
  }
  return row;
}

// The last of the main-material rows beside `row` that follow its subtree (row itself when none
// does): they belong to the sub-item they follow, so a new sub-item goes after them, never between
// a sub-item and its main materials.
int lastMainMaterial(const SheetGrid& sheet, int row) {
  const GridModel& grid = sheet.grid();
  const int level = grid.outlineLevel(row);
  for (int next = lastChildChain(grid, row) + 1;
       next < grid.rows() && grid.outlineLevel(next) == level && sheet.kind(next) == QStringLiteral("主材");
       next = lastChildChain(grid, next) + 1) {
    row = next;
  }
  return row;
}

}  // namespace

QString refusedRowMessage(const QString& kind) {
  return QStringLiteral("当前行不可插入[") + kind + QStringLiteral("]行！");
}

QString refusedLevelMessage() { return QStringLiteral("不可跨层增加行！"); }

int kindCode(const QString& lb) {
  const QString k = lb.trimmed();
  if (k == QStringLiteral("合计")) return 1;
  if (k == QStringLiteral("分部")) return 2;
  if (k == QStringLiteral("清单") || k == QStringLiteral("分项")) return 3;
  if (k == QStringLiteral("内容")) return 4;
  return 5;
}

QString kindText(int code, std::optional<int> zblx) {
  switch (code) {
    case 1: return QStringLiteral("合计");
    case 2: return QStringLiteral("分部");
    case 3: return billMode(zblx) ? QStringLiteral("清单") : QStringLiteral("分项");
    case 4: return QStringLiteral("内容");
    case 5: return QStringLiteral("子目");
    default: return code > 5 ? QStringLiteral("材料") : QString();
  }
}

int baseDepth(int code) { return std::clamp(code, 1, 4); }

Placement placement(const QString& currentKind, int code, const QString& kind, int bg) {
  const int current = kindCode(currentKind);
  if (current > std::min(code, 5)) return Placement::RefusedRow;
  if (bg == kEstimateGrid && !QStringLiteral("人工材料机械").contains(kind) && baseDepth(code) - current > 1)
    return Placement::RefusedLevel;
  const QString cur = currentKind.trimmed();
  const bool sameFamily = !cur.isEmpty() && kContentFamily.contains(cur) && kContentFamily.contains(kind);
  return cur == kind || sameFamily ? Placement::Sibling : Placement::Child;
}

QString nextChapterNumber(const store::Database& db, int sy, std::optional<int> zblx) {
  // A chapter's number is its chapter number or, for chapters made without one, the code it shows.
  // The unit's own chapters (gf 0) set where the numbering goes on; a number any chapter of the unit
  // already shows is skipped, so the new chapter's is free.
  const auto rows = db.query(QStringLiteral("SELECT zj, deh, coalesce(gf, 0) FROM tjb WHERE sy = ? AND lb = '分部'"), {sy});
  std::optional<double> largest;
  QSet<double> used;
  for (const store::Row& r : rows) {
    for (const QVariant& number : {r[0], r[1]}) {
      if (number.isNull() || !isNumeric(number)) continue;
      const double v = val(number);
      used.insert(v);
      if (val(r[2]) == 0 && (!largest || v > *largest)) largest = v;
    }
  }
  const auto after = [](double v) { return v >= 100 ? v + 100 : v + 1; };
  double next = largest ? after(*largest) : (billMode(zblx) ? 100 : 1);
  while (used.contains(next)) next = after(next);
  return numberText(next);
}

InsertTools insertTools(int bg, const QString& currentKind, std::optional<int> zblx) {
  InsertTools tools;
  tools.itemCaption = billMode(zblx) ? QStringLiteral("插入清单") : QStringLiteral("插入分项");
  const QString k = currentKind.trimmed();
  const auto in = [&k](const QString& kinds) { return kinds.contains(k); };
  if (bg != kEstimateGrid) {
    tools.subItem = true;
    return tools;
  }
  tools.chapter = in(QStringLiteral("合计分部"));
  tools.item = tools.chapter || in(QStringLiteral("分部清单分项"));
  tools.subItem = in(QStringLiteral("分项清单子目估价人工材料机械"));
  return tools;
}

InsertResult insertMainMaterial(DocSlot& doc, SheetGrid& sheet) {
  int code = 6;
  const int sy = doc.dqsy;
  const InsertResult inserted = sheet::insrow(doc, sheet, code, [sy](const store::Database& db, qint64 id) {
    db.execute(QStringLiteral("UPDATE tjb SET deh = 'zcb001', debh = 'zcb001', lb = '主材' WHERE id = ?"), {id});
    // One unit of the material per unit of the row, as a resource row taken from the library has.
    db.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, cjlb, sc, shl) VALUES (?, ?, 'zcb001', 5, -1, 1)"), {id, sy});
  });
  // The new row is costed with the rows above it.
  if (inserted.row != 0) content::rowFilled(doc, sheet.bg(), inserted.id);
  return inserted;
}

InsertResult insrow(const DocSlot& doc, sheet::SheetGrid& sheet, int& code, const sheet::RowFill& fill) {
  GridModel& grid = sheet.grid();
  const store::Database& db = doc.gcdb;
  const bool sheet1 = sheet.bg() == kEstimateGrid;
  grid.setComboList({});
  InsertResult result;
  const bool empty = grid.rows() <= sheet::kFirstDataRow;
  if (sheet.bg() == kMaterialSheetGrid && empty) {
    result.message = QStringLiteral("请在工料机中选择相关要计算自采的材料！");
    return result;
  }

  const QString kind = sheet::kindText(code, doc.zblx);
  const int requested = code;
  if (code > 5) code = 5;
  const int current = empty ? -1 : grid.row();
  const auto currentRecord =
      current >= sheet::kFirstDataRow
          ? db.queryOne(QStringLiteral("SELECT * FROM tjb WHERE id = ?"), {sheet.rowId(current)})
          : std::nullopt;

  int lbid = 1;
  qint64 parent = 0;
  int level = 0;
  QVariant zj;
  QVariant gf = 0;
  int follows = -1;  // the grid row of the sibling the new row comes after
  int below = current;  // the row whose subtree the new row follows
  if (currentRecord) {
    const QString currentKind = currentRecord->value(QStringLiteral("lb")).toString().trimmed();
    switch (sheet::placement(currentKind, requested, kind, sheet.bg())) {
      case sheet::Placement::RefusedRow:
        if (sheet1) result.message = sheet::refusedRowMessage(kind);
        return result;
      case sheet::Placement::RefusedLevel:
        result.message = sheet::refusedLevelMessage();
        return result;
      case sheet::Placement::Sibling:
        // A sub-item also follows the main materials of the row it is put beside.
        below = follows = kind == QStringLiteral("子目") ? sheet::lastMainMaterial(sheet, current) : current;
        lbid = int(val(currentRecord->value(QStringLiteral("lbid"))));
        parent = qint64(val(currentRecord->value(QStringLiteral("sybh"))));
        level = grid.outlineLevel(current);
        break;
      case sheet::Placement::Child:
        lbid = int(val(currentRecord->value(QStringLiteral("lbid")))) + 1;
        parent = currentRecord->value(QStringLiteral("id")).toLongLong();
        level = grid.outlineLevel(current) + 1;
        if (const std::vector<int> children = grid.childRows(current); !children.empty()) follows = children.back();
        break;
    }
    zj = currentRecord->value(QStringLiteral("zj"));
    gf = val(currentRecord->value(QStringLiteral("gf"))) != 0 ? -1 : 0;
  }

  // Position: below the current row's subtree. An empty sheet 1 takes a total row as its first row.
  int position = 0;
  if (current >= sheet::kFirstDataRow) {
    position = sheet::lastChildChain(grid, below) + 1;
  } else if (empty && sheet1 && requested == 1) {
    position = sheet::kFirstDataRow;
  }
  if (position == 0) {
    if (sheet1) result.message = sheet::refusedRowMessage(kind);
    return result;
  }

  qint64 id = 0;
  {
    store::Transaction tx(db);
    id = newid(db);
    QVariant chapter;  // a chapter's number is also its code, chapter and WBS
    if (requested == 2) zj = chapter = sheet::nextChapterNumber(db, doc.dqsy, doc.zblx);
    const int fs = kind == QStringLiteral("清单") ? -1 : 0;
    db.execute(QStringLiteral("INSERT INTO tjb (id, sybh, sy, bg, syid, lb, zj, lbid, gf, fs, deh, intMe, WBS) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, parent, doc.dqsy, sheet.bg(), position, kind, zj, lbid, gf, fs, chapter, chapter, chapter});
    if (fill) fill(db, id);
    // The new row takes a number between its neighbours', so that a rebuild (which orders siblings
    // by syid) keeps it where it was inserted.
    orderRows(db, grid.rows() - sheet::kFirstDataRow + 1, position - sheet::kFirstDataRow, 1,
              [&](int i) {
                const int r = sheet::kFirstDataRow + i;
                return r < position ? sheet.rowId(r) : r == position ? id : sheet.rowId(r - 1);
              },
              follows < 0 ? -1 : follows - sheet::kFirstDataRow);
    tx.commit();
  }

  grid.insertDataRows(position, 1);
  grid.setText(position, grid.cols() - 1, QString::number(id));
  rerow(db, sheet, position, id);
  setlevel(grid, position, level);
  grid.revealRow(position);
  grid.setRow(position);
  result.row = position;
  result.id = id;
  return result;
}

}  // namespace ostrel::sheet
