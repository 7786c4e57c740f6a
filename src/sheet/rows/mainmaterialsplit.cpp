#include "sheet/rows/mainmaterialsplit.h"

#include "base/compute.h"
#include "content/lineprices.h"
#include "content/rowfill.h"
#include "grid/gridmodel.h"
#include "sheet/editing/celledit.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/rows/insrow.h"
#include "store/numbers/values.h"

namespace ostrel::sheet {

namespace {

// The quantity of the unit's bill item grouped with a grid row (its id1 in the second-to-last
// column); 1 when the row has no grouping number or no such bill item has a quantity.
double billQuantity(const DocSlot& doc, const SheetGrid& sheet, int gridRow) {
  const GridModel& g = sheet.grid();
  const QString id1 = gridRow >= kFirstDataRow ? g.text(gridRow, g.cols() - 2).trimmed() : QString();
  if (id1.isEmpty() || val(id1) == 0) return 1;
  const QVariant q = doc.gcdb.scalar(QStringLiteral("SELECT gcl FROM tjb WHERE lb = '清单' AND sy = ? AND id1 = ? ORDER BY syid, id LIMIT 1"),
                                     {doc.dqsy, val(id1)});
  return q.isNull() || q.toString().trimmed().isEmpty() ? 1 : val(q);
}

// A line whose code the library lacks (a main material of the project's own) gives the new row its
// own code, name, unit and price, as a library entry would.
void fillFromLine(const DocSlot& doc, qint64 id, const store::Row& line) {
  const bool equipment = line[6].toInt() == 6;
  const QString priceColumn = equipment ? QStringLiteral("sbf") : QStringLiteral("zcf");
  doc.gcdb.execute(QStringLiteral("UPDATE tjb SET deh = ?, debh = ?, mc = ?, dw = ?, xhgg = ?, nr = ?, lb = ?, dj = 0, zc = ?, %1 = ? WHERE id = ?")
                       .arg(priceColumn),
                   {line[0], line[0], line[3], line[1], line[4], line[3], equipment ? QStringLiteral("设备") : QStringLiteral("主材"), line[5],
                    line[5], id});
  doc.gcdb.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, xhgg, dw, dedj, scdj, cjlb, sc, shl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                   {id, doc.dqsy, line[0], line[3], line[4], line[1], line[7], line[5], line[6], true});
}

}  // namespace

std::vector<qint64> zcdl(DocSlot& doc, SheetGrid& sheet, qint64 rowId) {
  std::vector<qint64> made;
  GridModel& g = sheet.grid();
  const int home = g.row();
  const std::vector<store::Row> lines =
      doc.gcdb.query(QStringLiteral("SELECT cjid, dw, shl, mc, xhgg, scdj, cjlb, dedj FROM hlb WHERE id = ? AND cjlb IN (5, 6) ORDER BY stid"), {rowId});
  if (lines.empty() || home < kFirstDataRow) return made;
  double f = dwxs(g.text(home, kUnitCol));
  if (f == 0) f = 1;

  content::FillHooks hooks;
  hooks.rerow = [&doc, &sheet](qint64 id) { rerow(doc.gcdb, sheet, -1, id); };
  for (const store::Row& line : lines) {
    int code = 6;
    const InsertResult inserted = insrow(doc, sheet, code);
    if (inserted.row == 0) break;
    made.push_back(inserted.id);
    if (!content::setxm(doc, content::FillKind::Resource, sheet.bg(), inserted.id, line[0].toString(), false, hooks).filled) {
      fillFromLine(doc, inserted.id, line);
      rerow(doc.gcdb, sheet, -1, inserted.id);
    }
    const int row = g.row();
    const double s = val(line[2]);
    const double q = billQuantity(doc, sheet, row - 1);
    const QString fText = numberText(f);
    const bool perUnit = line[1].toString().startsWith(fText);
    const QString formula = perUnit ? QLatin1Char('(') + numberText(q) + QStringLiteral(")/") + fText : numberText(q) + QStringLiteral("*1");
    savecell(doc, sheet, row, inserted.id, kFormulaCol, formula);
    savecell(doc, sheet, row, inserted.id, kQuantityCol, numberText(perUnit ? q / f : q));
    savecell(doc, sheet, row, inserted.id, kConsumptionCol, numberText(s / f));
    ostrel::content::rowFilled(doc, sheet.bg(), inserted.id);
  }
  // The grid row of the sub-item has not moved: the new rows went in below it.
  g.setRow(home);
  doc.gcdb.execute(QStringLiteral("DELETE FROM hlb WHERE id = ? AND cjlb IN (5, 6)"), {rowId});
  ostrel::content::rowFilled(doc, sheet.bg(), rowId);
  return made;
}

}  // namespace ostrel::sheet
