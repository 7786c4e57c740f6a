/*
 * Shows what a composite content line is made of and writes edits of that breakdown back to the
 * project. Loading goes from the line's stid to its hlb row, takes the parts from the first source
 * that has any, and adds the blank typing line. An edit goes the other way: the whole grid is read
 * again and saved as one composition, and the resulting code and price are carried into the price
 * list, the sheet row and the content grid. Loading, reading and editing all rely on one column
 * order.
 */
#include "sheet/lowerpane/components.h"

#include "content/lineprices.h"
#include "library/materials/materialtables.h"
#include "library/quotalibrary.h"
#include "sheet/editing/typing.h"
#include "sheet/lowerpane/detailedit.h"
#include "base/wincolor.h"
#include "grid/gridmodel.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <optional>

namespace ostrel::sheet {

namespace {

enum ComponentCol { kCode = 0, kName = 1, kModel = 2, kUnit = 3, kQuotaPrice = 4, kMarketPrice = 5, kQuantity = 6 };
constexpr int kContentCode = 0;
constexpr int kContentMarketPrice = 5;

const QColor kEditable = winColor(0xC8FFFF);

// A library resource for a component the project does not price.
std::optional<library::Material> libraryMaterial(const DocSlot& doc, const QString& code) {
  // Gives nothing when no library is open or it lacks the table named by doc.cjtable, so callers
  // must cope with a part that has no name or price.
  if (!doc.dedb.isOpen()) return std::nullopt;
  const library::QuotaLibrary lib(doc.dedb);
  if (lib.realTable(doc.cjtable).isEmpty()) return std::nullopt;
  return library::MaterialTable(lib, doc.cjtable).find(code);
}

void addComponent(GridModel& grid, const content::ComponentRow& c) {
  grid.addRow({c.cjid, c.mc, c.xhgg, c.dw, numberText(c.dedj), numberText(c.scdj), numberText(c.shl)});
}

// A part the library doesn't know keeps its code and quantity, so it still shows in the grid and
// is saved again with the others.
content::ComponentRow fromMaterial(const QString& code, double sl, const std::optional<library::Material>& m) {
  content::ComponentRow c;
  c.cjid = code;
  c.shl = sl;
  if (m) {
    c.mc = m->mc;
    c.xhgg = m->xhgg;
    c.dw = m->dw;
    c.dedj = m->dedj;
    c.scdj = m->scdj;
  }
  return c;
}

// Tries the sources in turn and stops at the first that yields a line; they are never merged. The
// two project queries ignore case in codes and keep the order of the table rows.
std::vector<content::ComponentRow> composition(DocSlot& doc, qint64 rowId, const QString& code) {
  std::vector<content::ComponentRow> rows;
  const store::Database& gc = doc.gcdb;
  for (const store::Row& r : gc.query(QStringLiteral("SELECT cjid, mc, xhgg, dw, dedj, scdj, shl FROM cjhlb "
                                                     "WHERE id = ? AND cjid1 = ? COLLATE NOCASE ORDER BY rowid"),
                                      {rowId, code})) {
    rows.push_back({r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), val(r[4]), val(r[5]), val(r[6])});
  }
  if (!rows.empty()) return rows;
  // The left join keeps parts missing from cjb. The eighth column tells such a part from one that
  // is priced but has empty fields, and sends it to the library for its name and prices.
  for (const store::Row& r : gc.query(QStringLiteral("SELECT p.cjid, p.sl, cjb.mc, cjb.xhgg, cjb.dw, cjb.dedj, cjb.scdj, "
                                                     "cjb.cjid IS NOT NULL FROM cjphb p LEFT JOIN cjb ON cjb.cjid = p.cjid "
                                                     "COLLATE NOCASE WHERE p.phid = ? COLLATE NOCASE ORDER BY p.rowid"),
                                      {code})) {
    if (r[7].toBool()) {
      rows.push_back({r[0].toString(), r[2].toString(), r[3].toString(), r[4].toString(), val(r[5]), val(r[6]), val(r[1])});
    } else {
      rows.push_back(fromMaterial(r[0].toString(), val(r[1]), libraryMaterial(doc, r[0].toString())));
    }
  }
  if (!rows.empty() || !doc.dedb.isOpen()) return rows;
  const library::QuotaLibrary lib(doc.dedb);
  if (lib.realTable(QStringLiteral("cjphb")).isEmpty()) return rows;
  for (const library::Component& c : library::MixTable(lib).components(code)) {
    rows.push_back(fromMaterial(c.cjid, c.sl, libraryMaterial(doc, c.cjid)));
  }
  return rows;
}

// The empty line at the end where a new component is typed.
void keepEmptyLine(GridModel& grid) {
  // Adds a line only when there is none or the last one has a code, so calling this after each
  // load and edit doesn't pile up blanks. A line then surely exists for the colouring below.
  if (grid.rows() == grid.fixedRows() || !grid.text(grid.rows() - 1, kCode).trimmed().isEmpty()) {
    grid.addRow(QStringList(7, QString()));
  }
  grid.setBackColor({grid.fixedRows(), kMarketPrice, grid.rows() - 1, kQuantity}, kEditable);
}

}  // namespace

void setupComponentGrid(GridModel& grid) {
  grid.clear();
  grid.setCols(7);
  grid.setFixedRows(1);
  grid.setFixedCols(0);
  grid.setRows(1);
  const QStringList captions{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"), QStringLiteral("单位"),
                             QStringLiteral("定额价"), QStringLiteral("市场价"), QStringLiteral("数量")};
  for (int c = 0; c < captions.size(); ++c) grid.setText(0, c, captions.at(c));
  for (int c = kQuotaPrice; c <= kQuantity; ++c) grid.setColAlign(c, GridAlign::Right);
}

bool loadComponents(DocSlot& doc, GridModel& grid, qint64 lineStid) {
  setupComponentGrid(grid);
  const auto line = doc.gcdb.queryOne(QStringLiteral("SELECT id, cjid, cjlb FROM hlb WHERE stid = ?"), {lineStid});
  if (!line) return false;
  const std::vector<content::ComponentRow> rows = composition(doc, (*line)[0].toLongLong(), (*line)[1].toString());
  const int cjlb = (*line)[2].toInt();
  // A line of category 3 or 4 without known parts still gets the blank line, so its first part can
  // be typed. Any other category counts as a composite only if parts were found.
  if (rows.empty() && cjlb != 3 && cjlb != 4) return false;
  {
    GridModel::Batch batch(grid);
    for (const content::ComponentRow& c : rows) addComponent(grid, c);
  }
  keepEmptyLine(grid);
  return true;
}

std::vector<content::ComponentRow> componentRows(const GridModel& grid) {
  std::vector<content::ComponentRow> rows;
  for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
    const QString code = grid.text(r, kCode).trimmed();
    if (code.isEmpty()) continue;
    rows.push_back({code, grid.text(r, kName), grid.text(r, kModel), grid.text(r, kUnit), val(grid.text(r, kQuotaPrice)),
                    val(grid.text(r, kMarketPrice)), val(grid.text(r, kQuantity))});
  }
  return rows;
}

bool componentEdited(DocSlot& doc, int sheet, GridModel& components, GridModel& content, int line, int row, int col,
                     const QString& oldText) {
  if (row < components.fixedRows() || row >= components.rows() || line < content.fixedRows() || line >= content.rows()) return false;
  const QString text = components.text(row, col);
  const QVariant stid = content.rowData(line);
  // The content line's row data is its hlb key. A line without one, as in the list loadrcj sums
  // for a bill item, can't be edited from here.
  if (text == oldText || !stid.isValid()) return false;
  const store::Database& gc = doc.gcdb;
  const auto before = gc.queryOne(QStringLiteral("SELECT id, cjid, mc, cjlb FROM hlb WHERE stid = ?"), {stid});
  if (!before) return false;
  // An erased code skips the lookup yet goes on to saving, where componentRows leaves the line
  // out; that is how a component is removed.
  if (col == kCode && !text.trimmed().isEmpty()) {
    const QString typed = text.trimmed();
    const std::optional<TypedMaterial> m = typedMaterial(doc, typed);
    if (!m) {
      components.setText(row, col, oldText);
      return false;
    }
    components.setRowTexts(row, {typed, m->mc, m->xhgg, m->dw, numberText(m->dedj), numberText(m->scdj)});
  } else if (col != kCode && col != kMarketPrice && col != kQuantity) {
    return false;
  }
  const qint64 rowId = (*before)[0].toLongLong();
  const QString code = (*before)[1].toString();
  const QString name = (*before)[2].toString();
  // A mix is costed by its component lines: they leave the old composition and follow the new one.
  const bool mix = (*before)[3].toInt() == 4;
  // The database steps up to the commit stand or fall together. The content grid is updated only
  // afterwards, so it doesn't show a code that wasn't stored.
  store::Transaction tx(gc);
  if (mix) content::zkphb(doc, rowId, 0);
  const content::SavedComposite saved = content::savephb(doc, rowId, stid.toLongLong(), code, name, componentRows(components), false);
  if (mix) content::zkphb(doc, rowId, 1);
  if (saved.code.compare(code, Qt::CaseInsensitive) != 0) copyPriceEntry(gc, code, saved.code, name, saved.price);
  // A composite the project's price list does not hold yet enters it from its line.
  gc.execute(QStringLiteral("INSERT OR IGNORE INTO cjb (cjid, mc, xhgg, dw, dedj, scdj, cjlb) "
                            "SELECT ?, mc, xhgg, dw, dedj, ?, cjlb FROM hlb WHERE stid = ?"),
             {saved.code, saved.price, stid});
  // The insert above leaves an existing entry alone, so its price has to be set separately.
  gc.execute(QStringLiteral("UPDATE cjb SET scdj = ? WHERE cjid = ? COLLATE NOCASE"), {saved.price, saved.code});
  // The composite's new price reaches the row (a machine is costed at its price).
  content::rowFilled(doc, sheet, (*before)[0].toLongLong());
  tx.commit();
  content.setText(line, kContentCode, saved.code);
  content.setText(line, kContentMarketPrice, numberText(saved.price));
  content.setCellBold(line, kContentMarketPrice, true);
  keepEmptyLine(components);
  return true;
}

}  // namespace ostrel::sheet
