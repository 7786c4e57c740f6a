#include "sheet/editing/celledit.h"

#include "calc/expression/evalgs.h"
#include "calc/prices/marketprice.h"
#include "calc/staleness.h"
#include "content/derivedcode.h"
#include "content/lineprices.h"
#include "sheet/grids/rowdisplay.h"
#include "sheet/grids/sheetgrid.h"
#include "store/numbers/values.h"
#include "store/database.h"

#include <QRegularExpression>

#include <optional>
#include <utility>
#include <vector>

namespace ostrel::sheet {

namespace {

const QString kResourceKinds = QStringLiteral("人工材料机械主材设备");
// Kinds that sum their children; a price typed into them keeps their kind.
const QString kSummaryKinds = QStringLiteral("合计分部分项清单内容");

bool refusesFeeClass(const QString& kind) {
  return kind == QStringLiteral("合计") || kind == QStringLiteral("分部") || kind == QStringLiteral("分项") ||
         kind == QStringLiteral("清单");
}

// The grid column holding the parent id: the sybh column of the layout, else the third from the end.
int parentColumn(const SheetGrid& sheet) {
  const int col = sheet.layout().colOf(QStringLiteral("sybh"));
  return col > 0 ? col : sheet.grid().cols() - 3;
}

// A row whose amount is fixed (its base formula a number, as 设置基数计算 leaves 暂列金额 at 200000)
// takes a unit price or total typed into it as its new amount; so does a bill item without
// sub-items (a 总额 item such as 保险费 or 竣工文件), which sums nothing: the amount becomes its base
// formula (unit price × quantity, an empty quantity counting one), which the totals give it from then
// on. A formula of another kind is never replaced (such a price is refused before, entrycheck.h).
void fixAmount(const store::Database& db, qint64 id, const QString& kind, int col, const QString& text) {
  const auto r = db.queryOne(QStringLiteral("SELECT gcl, js FROM tjb WHERE id = ?"), {id});
  if (!r) return;
  const QString formula = (*r)[1].toString().trimmed();
  if (!formula.isEmpty() && !isNumeric(formula)) return;
  if (formula.isEmpty() &&
      (kind != QStringLiteral("清单") || db.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE sybh = ? AND id <> ? LIMIT 1"), {id, id}))) {
    return;
  }
  QVariant amount;
  if (!text.trimmed().isEmpty()) {
    const double q = val((*r)[0]);
    amount = numberText(col == kUnitPriceCol ? val(text) * (q == 0 ? 1 : q) : val(text));
  }
  db.execute(QStringLiteral("UPDATE tjb SET js = ? WHERE id = ?"), {amount, id});
}

}  // namespace

bool isResourceKind(const QString& lb) {
  const QString k = lb.trimmed();
  return k.size() == 2 && kResourceKinds.contains(k);
}

SheetEdit afterEdit(DocSlot& doc, SheetGrid& sheet, int row, int col, const QString& oldText, const QuantityEntry& quantity) {
  SheetEdit out;
  GridModel& grid = sheet.grid();
  if (row < kFirstDataRow || row >= grid.rows() || col < 1) return out;
  const QString text = grid.text(row, col);
  const qint64 id = sheet.rowId(row);
  out.changed = text != oldText;

  const auto& columns = sheet.layout().columns;
  if (col <= int(columns.size()) && columns[size_t(col - 1)].checkBox) {
    savecell(doc, sheet, row, id, col, grid.isChecked(row, col) ? QStringLiteral("-1") : QStringLiteral("0"));
    return out;
  }
  if (!out.changed) return out;
  if (col == kNameCol) out.autoSizeName = true;
  if (col == kCodeCol && !grid.comboList().isEmpty()) return out;

  const QString kind = sheet.kind(row);
  QString stored = text;
  if (col == kFeeClassCol && refusesFeeClass(kind)) stored.clear();
  savecell(doc, sheet, row, id, col, stored);

  // The row's costs follow its new input, and the rows above it (calc/staleness.h); the lines keep
  // the prices they have.
  const auto costAgain = [&](qint64 rowId) { calc::markRowStale(doc, doc.dqsy, sheet.bg(), rowId); };
  switch (col) {
    case kFeeClassCol: {
      costAgain(id);
      // The sub-items directly below the row take the category typed, wherever they stand in its
      // subtree.
      const int parentCol = parentColumn(sheet);
      const int last = grid.lastDescendant(row);
      std::vector<std::pair<int, qint64>> children;  // grid row, id
      for (int r = row + 1; r <= last; ++r) {
        if (qint64(val(grid.text(r, parentCol))) == id && sheet.kind(r) == QStringLiteral("子目")) children.emplace_back(r, sheet.rowId(r));
      }
      store::Transaction tx(doc.gcdb);
      for (const auto& [r, child] : children) {
        doc.gcdb.execute(QStringLiteral("UPDATE tjb SET fy = ? WHERE id = ?"), {text.isEmpty() ? QVariant() : QVariant(text), child});
      }
      tx.commit();
      for (const auto& [r, child] : children) {
        grid.setText(r, col, text);
        costAgain(child);
      }
      break;
    }
    case kFormulaCol:
    case kQuantityCol:
      if (quantity) {
        quantity(row, col, text);
      } else {
        costAgain(id);
      }
      break;
    case kUnitPriceCol:
    case kTotalCol:
      fixAmount(doc.gcdb, id, kind, col, text);
      if (!kind.isEmpty() && !kSummaryKinds.contains(kind)) {
        const auto r = doc.gcdb.queryOne(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {id});
        if (r && (*r)[0].toString().isEmpty()) {
          doc.gcdb.execute(QStringLiteral("UPDATE tjb SET lb = '估价' WHERE id = ?"), {id});
          grid.setText(row, kKindCol, QStringLiteral("估价"));
        }
      }
      costAgain(id);
      break;
    case kPriceCol:
    case kConsumptionCol:
    case kCodeCol:
      // A resource row's price, consumption or code changes its costs.
      if (col == kPriceCol || isResourceKind(kind)) costAgain(id);
      break;
    default:
      break;
  }
  return out;
}

namespace {

bool numericField(const store::Database& db, const QString& field) {
  // Read off the statement: the table's 140 columns are not each made into a row of values.
  store::Statement info = db.prepare(QStringLiteral("PRAGMA table_info(tjb)"));  // cid, name, type, …
  while (info.next()) {
    if (QAnyStringView::compare(QUtf8StringView(info.textAt(1)), field, Qt::CaseInsensitive) != 0) continue;
    const QString type = QString::fromUtf8(info.textAt(2)).toUpper();
    return type.contains(QLatin1String("INT")) || type.contains(QLatin1String("REAL")) ||
           type.contains(QLatin1String("NUM")) || type.contains(QLatin1String("DOUB"));
  }
  return false;
}

// The value a field takes from a typed text; none when the field cannot hold it.
std::optional<QVariant> fieldValue(const store::Database& db, const SheetColumn& column, const QString& text) {
  if (column.checkBox) return QVariant(GridModel::isTrueText(text) ? -1 : 0);
  if (numericField(db, column.field)) {
    if (text.trimmed().isEmpty()) return QVariant(0.0);
    if (!isNumeric(text)) return std::nullopt;
    return QVariant(val(text));
  }
  return text.isEmpty() ? QVariant() : QVariant(text);
}

// A number typed in a cell, or 1 when the cell holds no number.
double numberOr1(const QString& text) { return isNumeric(text) ? val(text) : 1.0; }

// The formula a of "(a)/f", as the division by a unit factor writes a quantity formula: a whole
// bracketed formula divided by a number. Empty for any other formula, such as "(a)*(b)/f".
QString dividedFormula(const QString& formula) {
  static const QRegularExpression divided(QStringLiteral("^\\s*\\((.+)\\)\\s*/\\s*[0-9.]+\\s*$"));
  const QRegularExpressionMatch m = divided.match(formula);
  if (!m.hasMatch()) return {};
  const QString inner = m.captured(1);
  int depth = 0;
  for (const QChar c : inner) {
    if (c == QLatin1Char('(')) ++depth;
    if (c == QLatin1Char(')') && --depth < 0) return {};  // the first bracket closes before the division
  }
  return inner;
}

}  // namespace

void savecell(DocSlot& doc, sheet::SheetGrid& sheet, int row, qint64 id, int col, const QString& text,
              bool fromQuantitySheet) {
  if (col <= 0) return;
  const store::Database& db = doc.gcdb;
  const auto before = db.queryOne(QStringLiteral("SELECT lb, deh, mc, zc FROM tjb WHERE id = ?"), {id});
  if (!before) return;
  const QString kind = (*before)[0].toString().trimmed();
  if (kind.isEmpty()) return;
  const QString code = (*before)[1].toString();
  const QString name = (*before)[2].toString();
  const double shownPrice = val((*before)[3]);

  GridModel& grid = sheet.grid();
  const bool inGrid = row >= sheet::kFirstDataRow && row < grid.rows();
  if (inGrid) grid.setText(row, col, text);
  const auto& columns = sheet.layout().columns;
  const SheetColumn* column = col <= int(columns.size()) ? &columns[size_t(col - 1)] : nullptr;

  bool recompute = false;
  store::Transaction tx(db);
  if (column && !column->field.isEmpty()) {
    if (const auto value = fieldValue(db, *column, text)) {
      db.execute(QStringLiteral("UPDATE tjb SET %1 = ? WHERE id = ?").arg(store::quoteIdentifier(column->field)),
                 {*value, id});
    }
  }

  std::optional<double> quantity;
  if (col == sheet::kFormulaCol) {
    const QString value = calc::evalgs(text);
    if (!value.isEmpty()) {
      quantity = val(value);
      db.execute(QStringLiteral("UPDATE tjb SET gcl = ? WHERE id = ?"), {*quantity, id});
      if (!fromQuantitySheet) {
        QString formula = text;
        QString lineValue = value;
        savegclgs(db, id, formula, lineValue);
      }
    }
  } else if (col == sheet::kQuantityCol) {
    if (text.trimmed().isEmpty()) quantity = 0.0;
    else if (isNumeric(text)) quantity = val(text);
  }
  if (quantity) db.execute(QStringLiteral("UPDATE hlb SET gcl = ? WHERE id = ?"), {*quantity, id});

  if (sheet::isResourceKind(kind) || col == sheet::kPriceCol) {
    switch (col) {
      case sheet::kCodeCol: {
        db.execute(QStringLiteral("UPDATE hlb SET cjid = ? WHERE id = ?"), {text, id});
        // The new code brings the price another row already has for it.
        const auto rows = db.query(QStringLiteral("SELECT zc FROM tjb WHERE deh = ? ORDER BY id"), {text});
        if (rows.empty()) break;
        double price = val(rows.front()[0]);
        if (price == shownPrice) price = val(rows.back()[0]);
        if (price == shownPrice) break;
        db.execute(QStringLiteral("UPDATE hlb SET scdj = ? WHERE id = ? AND cjid = ?"), {price, id, text});
        db.execute(QStringLiteral("UPDATE tjb SET zc = ? WHERE id = ?"), {price, id});
        recompute = true;
        break;
      }
      case sheet::kNameCol:
        db.execute(QStringLiteral("UPDATE hlb SET mc = ? WHERE id = ?"), {text, id});
        break;
      case sheet::kUnitCol:
        db.execute(QStringLiteral("UPDATE hlb SET dw = ? WHERE id = ?"), {text, id});
        break;
      case sheet::kSpecCol:
        db.execute(QStringLiteral("UPDATE hlb SET xhgg = ? WHERE id = ?"), {text, id});
        break;
      case sheet::kUnitPriceCol:  // a main material's or equipment's unit price is its price
      case sheet::kPriceCol: {
        const bool supplied = kind == QStringLiteral("主材") || kind == QStringLiteral("设备");
        if (!supplied || code.isEmpty() || !isNumeric(text)) break;
        const double shl = numberOr1(inGrid ? grid.text(row, sheet::kConsumptionCol) : QString());
        // The unit price is the price of the consumption of one unit of the row.
        const double price = col == sheet::kUnitPriceCol && shl != 0 ? val(text) / shl : val(text);
        const QString newCode = content::newcjid(doc, code, name, price);
        db.execute(QStringLiteral("UPDATE hlb SET cjid = ? WHERE id = ?"), {newCode, id});
        db.execute(QStringLiteral("UPDATE hlb SET shl = ?, scdj = ? WHERE id = ? AND cjid = ?"), {shl, price, id, newCode});
        db.execute(QStringLiteral("UPDATE tjb SET zc = ?, deh = ? WHERE id = ?"), {price, newCode, id});
        // The code (this line's own, or one of that name at that price) has that price in the
        // project's price list now, not when the summary is next listed.
        calc::writeMarketPrice(db, newCode, price);
        content::priceRowLines(doc, id);
        break;
      }
      case sheet::kConsumptionCol:
        db.execute(QStringLiteral("UPDATE hlb SET shl = ? WHERE id = ? AND cjid = ?"), {numberOr1(text), id, code});
        break;
      default:
        break;
    }
  }
  tx.commit();

  if (inGrid) rerow(db, sheet, row, id);
  if (recompute) calc::markRowStale(doc, doc.dqsy, sheet.bg(), id);
}

bool savegclgs(const store::Database& db, qint64 id, QString& formula, QString& value) {
  const auto lines = db.query(QStringLiteral("SELECT stid FROM gcl WHERE id = ? ORDER BY \"row\", stid"), {id});
  if (lines.size() >= 2) return false;
  // "(a)/f": the quantity in base units, divided by the unit factor of the row.
  if (const QString base = dividedFormula(formula); !base.isEmpty()) formula = base;
  value = calc::evalgs(formula);
  const bool valid = !value.isEmpty();
  if (lines.empty()) {
    db.execute(QStringLiteral("INSERT INTO gcl (id, \"row\", gs, gcl) VALUES (?, 1, ?, ?)"),
               {id, formula, valid ? val(value) : 0.0});
  } else if (valid) {
    db.execute(QStringLiteral("UPDATE gcl SET gs = ?, gcl = ? WHERE stid = ?"), {formula, val(value), lines.front()[0]});
  } else {
    db.execute(QStringLiteral("UPDATE gcl SET gs = ? WHERE stid = ?"), {formula, lines.front()[0]});
  }
  return true;
}

}  // namespace ostrel::sheet
