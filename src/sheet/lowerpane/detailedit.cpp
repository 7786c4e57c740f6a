#include "sheet/lowerpane/detailedit.h"

#include "calc/staleness.h"
#include "content/composites.h"
#include "content/derivedcode.h"
#include "content/lineprices.h"
#include "library/bills/billrules.h"
#include "library/quotalibrary.h"
#include "sheet/editing/celledit.h"
#include "sheet/editing/currentrow.h"
#include "sheet/editing/typing.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/lowerpane/adjustmentitems.h"
#include "base/wincolor.h"
#include "grid/gridmodel.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <QStringList>

namespace ostrel::sheet {

namespace {

const QColor kEditable = winColor(0xC8FFFF);

QString debhOf(const DocSlot& doc, qint64 id) {
  return doc.gcdb.scalar(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {id}).toString();
}

QString joinedList(const QStringList& items) {
  QString list;
  for (const QString& item : items) list += item + QLatin1Char('|');
  return list;
}

QString refusedNumber(const QString& text) { return QStringLiteral("[") + text + QStringLiteral("]不是有效的数字,请重新输入！"); }

// Content grid columns.
enum ContentCol { kCjid = 0, kMc = 1, kXhgg = 2, kDw = 3, kDedj = 4, kScdj = 5, kXs = 6, kShl = 7, kNote = 8 };

}  // namespace

// ---- Grid 3

DetailOffer characteristicOffer(DocSlot& doc, const GridModel& grid, qint64 id, int row, int col) {
  DetailOffer offer{true, {}};
  if (col == 1) {
    offer.comboList = unitChoices();
  } else if (col == 2 && doc.dedb.isOpen()) {
    library::BillRules rules{library::QuotaLibrary(doc.dedb)};
    const auto item = rules.item(debhOf(doc, id));
    if (!item) return offer;
    const QString name = grid.text(row, 0);
    for (const library::Characteristic& c : rules.characteristics(item->xmid)) {
      if (c.mc != name) continue;
      const QStringList values = rules.characteristicValues(c.tzid);
      if (!values.isEmpty()) offer.comboList = joinedList(values);
      break;
    }
  }
  return offer;
}

QString characteristicsText(const GridModel& grid) {
  QString text;
  int k = 0;
  for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
    if (!grid.isChecked(r, 4)) continue;
    const QString value = grid.text(r, 2);
    text += QString::number(++k) + QLatin1Char('.') + grid.text(r, 0) + (isNumeric(value) ? QLatin1Char('=') : QLatin1Char(':')) +
            value + grid.text(r, 1) + QLatin1Char('\n');
  }
  return text;
}

void characteristicEdited(DocSlot& doc, GridModel& grid, qint64 id, int row, int col) {
  if (row < grid.fixedRows() || row >= grid.rows()) return;
  if (col <= 2) grid.setChecked(row, 4, true);
  const store::Database& db = doc.gcdb;
  const auto values = [&grid](int r) {
    return QVariantList{grid.text(r, 0), grid.text(r, 1), grid.text(r, 2), grid.text(r, 3), grid.isChecked(r, 4) ? 1 : 0};
  };
  store::Transaction tx(db);
  if (!grid.rowData(row).isValid()) {
    // The library's suggestions become the item's own lines at the first edit.
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
      if (grid.rowData(r).isValid()) continue;
      db.execute(QStringLiteral("INSERT INTO tznr (id, mc, dw, tz, xs, sc) VALUES (?, ?, ?, ?, ?, ?)"), QVariantList{id} + values(r));
      grid.setRowData(r, db.lastInsertId());
    }
  } else {
    db.execute(QStringLiteral("UPDATE tznr SET mc = ?, dw = ?, tz = ?, xs = ?, sc = ? WHERE stid = ?"),
               values(row) + QVariantList{grid.rowData(row)});
  }
  db.execute(QStringLiteral("UPDATE tjb SET xmtz = ? WHERE id = ?"), {characteristicsText(grid), id});
  tx.commit();
  if (grid.rows() > grid.fixedRows()) grid.setBackColor({grid.fixedRows(), 1, grid.rows() - 1, 2}, kEditable);
}

// ---- Grid 4

DetailOffer contentOffer(const QString& rowKind, const QString& currentList, int col) {
  if (rowKind == QStringLiteral("清单")) return {};
  if (col == kDw || col == kDedj) return {};
  if (col == kCjid && currentList != QStringLiteral("...")) return {true, QStringLiteral("...")};
  return {true, {}};
}

std::optional<QString> contentEntryRefusal(int col, const QString& text) {
  if ((col == kScdj || col == kXs || col == kShl) && !isNumeric(text)) return refusedNumber(text);
  return std::nullopt;
}

QString markedCode(const QString& code, int col) {
  QString base = code;
  for (const QChar mark : {QChar(u'改'), QChar(u'调'), QChar(u'换')}) {
    const qsizetype at = base.indexOf(mark);
    if (at >= 0) base.truncate(at);
  }
  return base + (col == kXs ? QStringLiteral("调") : QStringLiteral("改"));
}

// What an edit of a content line writes, by column:
// - 0 (code): a code of the library's material table replaces the line's material: its name,
//   model, unit, quota price and category, the market price the project holds for that code (the
//   library's when it holds none) and the note "替换:", a mix coming or going expanded again; a
//   code the library lacks changes nothing;
// - 1 (name) and 5 (market price): the code the line must carry for that name and price
//   (content::newcjid: one name and one price per code), then every line and the project's price of
//   that code take the name or price;
// - 2 (model), 6 (coefficient), 8 (note): the column;
// - 7 (consumption): the consumption, the note keeping the first consumption as "原消耗量:" + old
//   (unless it has one or names a supply kind "供材"), and a mix line's components expanded again.
// Columns from 4 on, except the market price, mark the row's quota number (markedCode). Columns
// 0 and from 5 on change the row's costs.
void copyPriceEntry(const store::Database& db, const QString& from, const QString& to, const QString& name, double price) {
  const QStringList cols{QStringLiteral("xhgg"), QStringLiteral("dw"), QStringLiteral("dedj"), QStringLiteral("cjlb"),
                         QStringLiteral("sc"), QStringLiteral("xs"), QStringLiteral("zc"), QStringLiteral("zd"),
                         QStringLiteral("zcf"), QStringLiteral("cd"), QStringLiteral("yq"), QStringLiteral("cj"),
                         QStringLiteral("note")};
  db.execute(QStringLiteral("INSERT OR IGNORE INTO cjb (cjid, mc, scdj, %1) SELECT ?, ?, ?, %1 FROM cjb WHERE cjid = ?")
                 .arg(cols.join(QStringLiteral(", "))),
             {to, name, price, from});
}

bool contentEdited(DocSlot& doc, SheetGrid& sheet, int sheetRow, GridModel& grid, int line, int col, const QString& oldText) {
  if (line < grid.fixedRows() || line >= grid.rows()) return false;
  const QString text = grid.text(line, col);
  const QVariant stid = grid.rowData(line);
  if (text == oldText || !stid.isValid()) return false;
  const store::Database& db = doc.gcdb;
  const auto before = db.queryOne(QStringLiteral("SELECT cjid, cjlb, note, id FROM hlb WHERE stid = ?"), {stid});
  if (!before) return false;
  const QString code = (*before)[0].toString();
  const qint64 id = (*before)[3].toLongLong();
  bool costs = col == kCjid || col >= kScdj;
  bool newLines = false;  // component lines were written: they take the project's market prices

  store::Transaction tx(db);
  switch (col) {
    case kCjid: {
      const QString typed = text.trimmed();
      const std::optional<TypedMaterial> m = typedMaterial(doc, typed);
      if (!m) {
        grid.setText(line, kCjid, oldText);
        return false;
      }
      // The project keeps one market price per code: a code it prices already keeps that price.
      const auto priced = db.queryOne(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = ?"), {typed});
      const double scdj = priced && !(*priced)[0].isNull() ? val((*priced)[0]) : m->scdj;
      const QString note = QStringLiteral("替换:");
      // The line is summed by the category of what it now holds; a mix is costed by its component
      // lines, which leave the old mix and follow the new one.
      const bool mixes = (*before)[1].toInt() == 4 || m->cjlb == 4;
      if (mixes) content::zkphb(doc, id, 0);
      db.execute(QStringLiteral("UPDATE hlb SET cjid = ?, mc = ?, xhgg = ?, dw = ?, dedj = ?, scdj = ?, cjlb = ?, note = ? WHERE stid = ?"),
                 {typed, m->mc, m->xhgg, m->dw, m->dedj, scdj, m->cjlb, note, stid});
      if (mixes) {
        content::copyBreakdown(doc, typed);
        content::zkphb(doc, id, 1);
        newLines = true;
      }
      grid.setText(line, kCjid, typed);
      grid.setText(line, kMc, m->mc);
      grid.setText(line, kXhgg, m->xhgg);
      grid.setText(line, kDw, m->dw);
      grid.setText(line, kDedj, numberText(m->dedj));
      grid.setText(line, kScdj, numberText(scdj));
      grid.setText(line, kNote, note);
      grid.setCellBold(line, kScdj, scdj != m->dedj);
      break;
    }
    case kMc:
    case kScdj: {
      const QString name = grid.text(line, kMc);
      const double price = val(grid.text(line, kScdj));
      db.execute(QStringLiteral("UPDATE hlb SET mc = ?, scdj = ? WHERE stid = ?"), {name, price, stid});
      const QString newCode = content::newcjid(doc, code, name, price);
      if (newCode.compare(code, Qt::CaseInsensitive) != 0) {
        db.execute(QStringLiteral("UPDATE hlb SET cjid = ? WHERE stid = ?"), {newCode, stid});
        copyPriceEntry(db, code, newCode, name, price);
        grid.setText(line, kCjid, newCode);
      }
      if (col == kMc) {
        db.execute(QStringLiteral("UPDATE hlb SET mc = ? WHERE cjid = ?"), {name, newCode});
        db.execute(QStringLiteral("UPDATE cjb SET mc = ? WHERE cjid = ?"), {name, newCode});
      } else {
        db.execute(QStringLiteral("UPDATE hlb SET scdj = ? WHERE cjid = ?"), {price, newCode});
        db.execute(QStringLiteral("UPDATE cjb SET scdj = ? WHERE cjid = ?"), {price, newCode});
      }
      grid.setCellBold(line, kScdj, val(grid.text(line, kScdj)) != val(grid.text(line, kDedj)));
      break;
    }
    case kXhgg:
      db.execute(QStringLiteral("UPDATE hlb SET xhgg = ? WHERE stid = ?"), {text, stid});
      break;
    case kXs:
      db.execute(QStringLiteral("UPDATE hlb SET xs = ? WHERE stid = ?"), {val(text), stid});
      break;
    case kShl: {
      QString note = (*before)[2].toString();
      if (!note.contains(QStringLiteral("供材")) && !note.contains(QStringLiteral("原消耗量"))) {
        note = QStringLiteral("原消耗量:") + oldText;
        grid.setText(line, kNote, note);
      }
      db.execute(QStringLiteral("UPDATE hlb SET shl = ?, note = ? WHERE stid = ?"), {val(text), note, stid});
      if ((*before)[1].toInt() == 4) content::zkphb(doc, id, 1);
      break;
    }
    case kNote:
      db.execute(QStringLiteral("UPDATE hlb SET note = ? WHERE stid = ?"), {text, stid});
      break;
    default:
      costs = false;
      break;
  }
  if (col >= kDedj && col != kScdj && sheetRow >= kFirstDataRow) {
    savecell(doc, sheet, sheetRow, id, kCodeCol, markedCode(sheet.grid().text(sheetRow, kCodeCol), col));
  }
  // Component lines just written take the project's market prices; an edit keeps what was typed.
  if (costs && newLines) content::rowFilled(doc, sheet.bg(), id);
  else if (costs) calc::markRowStale(doc, doc.dqsy, sheet.bg(), id);
  tx.commit();
  return true;
}

// ---- Grid 8

DetailOffer adjustmentOffer(DocSlot& doc, const GridModel& grid, qint64 id, int row, int col) {
  if (col > 4) return {};
  DetailOffer offer{true, {}};
  if (col == 0) {
    offer.comboList = QStringLiteral("子目费用|措施费用");
  } else if (col == 2 && doc.dedb.isOpen() && !grid.text(row, 1).isEmpty()) {
    library::QuotaLibrary lib(doc.dedb);
    const QString rates = adjustmentRateTable(doc);
    if (lib.realTable(rates).isEmpty()) return offer;
    QStringList names;
    for (const store::Row& x : lib.db().query(
             QStringLiteral("SELECT qfmc FROM %1 WHERE lbmc = ? AND zjid = ? ORDER BY id").arg(lib.table(rates)),
             {grid.text(row, 1), adjustmentChapter(doc, id)})) {
      names << x[0].toString();
    }
    if (!names.isEmpty()) offer.comboList = joinedList(names);
  }
  return offer;
}

std::optional<QString> adjustmentEntryRefusal(int col, const QString& text) {
  if (col >= 4 && col <= 8 && !text.trimmed().isEmpty() && !isNumeric(text)) return refusedNumber(text);
  return std::nullopt;
}

bool adjustmentEdited(DocSlot& doc, const GridModel& grid, qint64 id, int row) {
  const QVariant stid = grid.rowData(row);
  if (!stid.isValid()) return false;
  const store::Database& db = doc.gcdb;
  store::Transaction tx(db);
  if (db.scalar(QStringLiteral("SELECT count(*) FROM gcf WHERE stid = ?"), {stid}).toInt() == 0) return false;
  db.execute(QStringLiteral("UPDATE gcf SET id = ?, lb = ?, mc = ?, tz = ?, js = ? WHERE stid = ?"),
             {id, grid.text(row, 0), grid.text(row, 1), grid.text(row, 2), grid.text(row, 3), stid});
  const QVariant id1 = db.scalar(QStringLiteral("SELECT id1 FROM tjb WHERE id = ?"), {id});
  if (!id1.isNull() && !id1.toString().isEmpty()) db.execute(QStringLiteral("UPDATE gcf SET id1 = ? WHERE stid = ?"), {id1, stid});
  const QStringList shares{QStringLiteral("xs"), QStringLiteral("rgxs"), QStringLiteral("clxs"), QStringLiteral("jxxs"),
                           QStringLiteral("glxs")};
  for (int c = 4; c <= 8; ++c) {
    const QString t = grid.text(row, c);
    if (t.trimmed().isEmpty() || !isNumeric(t)) continue;
    db.execute(QStringLiteral("UPDATE gcf SET %1 = ? WHERE stid = ?").arg(shares.at(c - 4)), {val(t), stid});
  }
  tx.commit();
  return true;
}

// ---- Grid 16

DetailOffer priceAdjustmentOffer(bool byAmount, int col) {
  return {(byAmount && col == 2) || (!byAmount && col == 3), {}};
}

void priceAdjustmentEdited(GridModel& grid, int row, int col) {
  if (row < 1 || row >= grid.rows()) return;
  const QString typed = grid.text(row, col);
  if (!isNumeric(typed)) return;
  if (col == 2) {
    double a = val(grid.text(row, 1));
    if (grid.text(row, 1) == QStringLiteral("0") || a == 0) a = 1;
    const double p = (val(typed) - a) * 100 / a;
    const QString percent = formatNumber(p, QStringLiteral("0.000"));
    grid.setText(row, 3, percent);
    if (row == 1) {
      for (int r = 2; r < grid.rows(); ++r) {
        grid.setText(r, 2, formatNumber(val(grid.text(r, 1)) * (p + 100) / 100, QStringLiteral("0.00")));
        grid.setText(r, 3, percent);
      }
    }
  } else if (col == 3 && row == 1) {
    // A percentage for the total is one for every category; one typed for a category is its own.
    for (int r = row; r < grid.rows(); ++r) grid.setText(r, 3, typed);
  }
}

}  // namespace ostrel::sheet
