/*
 * Answers what a cell of an estimate sheet offers once it becomes current: a drop-down list, a
 * tool tip or the state of the sub-item tools. cellOffer switches on the column and draws on the
 * grid's text, the project's tjb table and, where one is open, the quota library. For work content
 * it climbs from the row to its bill item and asks the library by that item's code. Nothing is
 * stored here, and a library lookup that finds nothing leaves the list or tip empty.
 */
#include "sheet/editing/currentrow.h"

#include "library/bills/billrules.h"
#include "library/quotalibrary.h"
#include "library/quotas/quotatables.h"
#include "sheet/editing/celledit.h"
#include "sheet/grids/sheetgrid.h"
#include "store/numbers/values.h"
#include "store/database.h"

namespace ostrel::sheet {

// Depth 0 is the row itself, so a bill or section item answers with its own code and another row
// with that of its nearest such ancestor. The climb along sybh ends ten levels up, which also
// stops it should the parent links form a loop.
QString billCode(const DocSlot& doc, qint64 id) {
  const auto r = doc.gcdb.queryOne(QStringLiteral(
      "WITH RECURSIVE up(id, sybh, lb, debh, depth) AS (SELECT id, sybh, lb, debh, 0 FROM tjb WHERE id = ? "
      "UNION ALL SELECT tjb.id, tjb.sybh, tjb.lb, tjb.debh, up.depth + 1 FROM tjb JOIN up ON tjb.id = up.sybh WHERE up.depth < 10) "
      "SELECT debh FROM up WHERE lb IN ('清单', '分项') ORDER BY depth LIMIT 1"),
      {id});
  return r ? (*r)[0].toString() : QString();
}

namespace {

constexpr int kWorkContentCol = 1;

QString workContentList(DocSlot& doc, qint64 id) {
  if (!doc.dedb.isOpen()) return {};
  const QString code = billCode(doc, id);
  if (code.isEmpty()) return {};
  library::BillRules rules{library::QuotaLibrary(doc.dedb)};
  const auto item = rules.item(code);
  if (!item) return {};
  QString list;
  for (const library::WorkContent& w : rules.workContents(item->xmid)) list += w.mc + QLatin1Char('|');
  return list;
}

}  // namespace

QString unitChoices() {
  return QStringLiteral("100m3|10m3|m3|100m2|10m2|m2|100m|10m|总额|公里|公路公里|桥长米|延长米|樘|吨|千克|项|宗|台|台班|套|组|座|工日|米|"
                        "元|扇|个|件|只|");
}

QString quotaToolTip(DocSlot& doc, const QString& deh) {
  if (!doc.dedb.isOpen() || deh.isEmpty()) return {};
  library::QuotaLibrary lib(doc.dedb);
  if (lib.realTable(doc.detable).isEmpty() || lib.realTable(QStringLiteral("dePAG")).isEmpty()) return {};
  const auto quota = library::QuotaTable(lib, doc.detable).find(deh);
  if (!quota) return {};
  const auto notes = library::QuotaNoteTable(lib).find(quota->nrid);
  if (!notes) return {};
  return QStringLiteral("工作内容:") + notes->nr + QStringLiteral("附注说明:") + notes->fz;
}

QString feeChangedQuestion() { return QStringLiteral("当前取费程序已修改,是否重算子目？"); }

CellOffer cellOffer(DocSlot& doc, const SheetGrid& sheet, int row, int col) {
  CellOffer offer;
  const GridModel& grid = sheet.grid();
  if (row < kFirstDataRow || row >= grid.rows()) return offer;
  const qint64 id = sheet.rowId(row);
  const QString text = grid.text(row, col);
  switch (col) {
    case kWorkContentCol: {
      const QString list = workContentList(doc, id);
      // A filled cell gets the list only when its text is one of the whole entries; a wording of
      // the user's own gets none.
      if (text.isEmpty() || list.split(QLatin1Char('|')).contains(text)) offer.comboList = list;
      break;
    }
    case kKindCol:
      offer.toolTip = quotaToolTip(doc, doc.gcdb.scalar(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {id}).toString());
      break;
    case kNameCol: {
      if (sheet.kind(row) == QStringLiteral("分部")) {
        if (text.isEmpty()) offer.comboList = doc.dqlist.isEmpty() ? QString() : QLatin1Char('|') + doc.dqlist;
        break;
      }
      const auto r = doc.gcdb.queryOne(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {id});
      if (!r) break;
      const QString debh = (*r)[0].toString();
      offer.subItemTools = !debh.isEmpty();
      if (debh.isEmpty()) break;
      const auto names = doc.gcdb.query(QStringLiteral("SELECT mc FROM tjb WHERE debh = ? ORDER BY mc"), {debh});
      if (names.size() < 2) break;
      // The names come sorted, so equal ones stand together and comparing with the one before
      // drops the repeats. Starting from the cell's own text skips it when it sorts first: with A
      // in the cell, the names A, A, B give |A|B|.
      QString previous = text;
      QString kept;
      for (const store::Row& n : names) {
        const QString name = n[0].toString();
        if (name == previous) continue;
        kept += name + QLatin1Char('|');
        previous = name;
      }
      if (!kept.isEmpty()) offer.comboList = QLatin1Char('|') + text + QLatin1Char('|') + kept;
      break;
    }
    case kUnitCol:
      offer.comboList = QLatin1Char('|') + text + QLatin1Char('|') + unitChoices();
      break;
    default:
      break;
  }
  return offer;
}

}  // namespace ostrel::sheet
