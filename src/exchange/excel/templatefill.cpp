#include "exchange/excel/templatefill.h"

#include "exchange/excel/templatemacros.h"
#include "store/numbers/values.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace ostrel::exchange {

namespace {

using Pos = std::pair<int, int>;

QString textOf(const QVariant& v) {
  if (v.typeId() == QMetaType::Double) return numberText(v.toDouble());
  return v.toString();
}

report::SheetCell styled(const CellStyle& style) {
  report::SheetCell cell;
  if (style.fontSize > 0) cell.fontSize = style.fontSize;
  cell.bold = style.bold;
  cell.border = style.border;
  cell.format = style.numberFormat;
  if (style.centered) cell.align = report::Align::MiddleCenter;
  return cell;
}

// A record value as a cell value: numbers as numbers, except codes, texts a number would change
// ("0101", "1e3") and dotted sequence numbers ("2.10" follows 2.9; as a number it would read 2.1).
QVariant recordValue(const QString& text, const QString& column) {
  if (text.isEmpty()) return {};
  if (column == QStringLiteral("编码") || !isNumeric(text)) return text;
  if (column == QStringLiteral("序号") && text.contains(QLatin1Char('.'))) return text;
  static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9]\\d*)(\\.\\d+)?$"));
  if (!plain.match(text).hasMatch()) return text;
  return val(text);
}

// A number is stored as its cell's format shows it, so that the workbook's sums agree with the
// figures it shows.
QVariant shownValue(const QVariant& value, const QString& format) {
  if (value.typeId() != QMetaType::Double || format.isEmpty()) return value;
  return roundHalfAway(value.toDouble(), decimalsOf(format));
}

class Canvas {
 public:
  explicit Canvas(const XlsxSheet& sheet) : sheet_(sheet) {
    for (auto it = sheet.cells.begin(); it != sheet.cells.end(); ++it) cells_[it.key()].value = it.value();
    for (auto it = sheet.styles.begin(); it != sheet.styles.end(); ++it) {
      report::SheetCell& c = cells_[it.key()];
      const QVariant v = c.value;
      c = styled(it.value());
      c.value = v;
    }
    merges_ = sheet.merges;
  }

  QString text(int row, int col) const { return textOf(cells_.value({row, col}).value); }
  report::SheetCell& at(int row, int col) { return cells_[{row, col}]; }
  void clear(int row, int col) { cells_.remove({row, col}); }
  QList<CellRange>& merges() { return merges_; }

  // The rows from row on move down by `by` rows with their cells and merged ranges.
  void shiftRowsFrom(int row, int by) {
    if (by <= 0) return;
    QMap<Pos, report::SheetCell> moved;
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
      const Pos p = it.key();
      moved.insert(p.first >= row ? Pos{p.first + by, p.second} : p, it.value());
    }
    cells_ = std::move(moved);
    for (CellRange& m : merges_) {
      if (m.firstRow < row) continue;
      m.firstRow += by;
      m.lastRow += by;
    }
  }

  report::ReportSheet sheet(const QString& name) const {
    report::ReportSheet out;
    out.name = name;
    int rows = 0, cols = 1;
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
      rows = std::max(rows, it.key().first + 1);
      cols = std::max(cols, it.key().second + 1);
    }
    for (const CellRange& m : merges_) {
      rows = std::max(rows, m.lastRow + 1);
      cols = std::max(cols, m.lastCol + 1);
    }
    for (auto it = sheet_.widths.begin(); it != sheet_.widths.end(); ++it) cols = std::max(cols, it.key() + 1);
    for (int c = 0; c < cols; ++c) out.widths.append(sheet_.widths.value(c, 9));
    out.rows = QList<QList<report::SheetCell>>(rows, QList<report::SheetCell>(cols));
    for (auto it = cells_.begin(); it != cells_.end(); ++it) out.rows[it.key().first][it.key().second] = it.value();
    for (const CellRange& m : merges_) out.merges.append({m.firstRow, m.firstCol, m.lastRow, m.lastCol});
    if (sheet_.printTitleFirst >= 0 && sheet_.printTitleLast >= sheet_.printTitleFirst) {
      out.titleRow = sheet_.printTitleFirst;
      out.titleRows = sheet_.printTitleLast - sheet_.printTitleFirst + 1;
    }
    return out;
  }

 private:
  const XlsxSheet& sheet_;
  QMap<Pos, report::SheetCell> cells_;
  QList<CellRange> merges_;
};

}  // namespace

QString recordSource(const XlsxSheet& sheet) { return textOf(sheet.cell(0, 0)).trimmed(); }

report::ReportSheet fillTemplate(const XlsxSheet& sheet, const QString& name, const report::WorkTable& records, const MacroLookup& macros) {
  Canvas canvas(sheet);
  canvas.clear(0, 0);
  // Record columns; without a query the template's own width is scanned.
  const int n = records.cols() > 1 ? records.cols() - 1 : std::max(sheet.columnCount, 1);
  QList<int> shown;
  for (int r = 1; r <= records.lastRow(); ++r) {
    if (!records.isHidden(r)) shown.append(r);
  }
  const int count = std::max<int>(1, static_cast<int>(shown.size()));

  // The scan: macros expanded in place, the field row and its footer rows found.
  int fieldRow = -1;
  int taken = 0;
  bool sum = false;
  QList<QMap<int, QString>> footers(kFooterRows);
  QList<int> footerSource(kFooterRows, -1);
  for (int r = 0; r < kScanRows && taken < kFooterRows; ++r) {
    if (canvas.text(r, 0).startsWith(QLatin1Char('&'))) {
      fieldRow = r;
      continue;
    }
    for (int c = 0; c < n; ++c) {
      QString t = canvas.text(r, c);
      if (t == QStringLiteral("∑")) {
        sum = true;
        t.clear();
        if (fieldRow >= 0) canvas.clear(r, c);
      } else if (t.contains(QStringLiteral("[#"))) {
        t = mcht(t, macros);
        canvas.at(r, c).value = t;
      }
      if (fieldRow >= 0) footers[taken][c] = t;
    }
    if (fieldRow >= 0) footerSource[taken++] = r;
  }
  if (fieldRow < 0) return canvas.sheet(name);

  // The field row's extent: up to the first run of three empty cells.
  int extent = n + 2;
  for (int c = 0; c <= n; ++c) {
    if (canvas.text(fieldRow, c).isEmpty() && canvas.text(fieldRow, c + 1).isEmpty() && canvas.text(fieldRow, c + 2).isEmpty()) {
      extent = std::max(c, 1);
      break;
    }
  }

  // What stands below the field row and its footer rows makes room for the records.
  canvas.shiftRowsFrom(fieldRow + 1 + taken, count - 1);

  // The footer rows' look and merged ranges, taken away from where they stood.
  QList<QMap<int, report::SheetCell>> footerLook(kFooterRows);
  QList<CellRange> footerMerges;
  for (int k = 0; k < taken; ++k) {
    const int from = footerSource[k];
    for (int c = 0; c < std::max(extent, n); ++c) {
      footerLook[k][c] = canvas.at(from, c);
      canvas.clear(from, c);
    }
    QList<CellRange>& merges = canvas.merges();
    for (int i = static_cast<int>(merges.size()) - 1; i >= 0; --i) {
      if (merges[i].firstRow == from && merges[i].lastRow == from) {
        CellRange m = merges.takeAt(i);
        m.firstRow = m.lastRow = fieldRow + count + k;
        footerMerges.append(m);
      }
    }
  }

  // The records, column by column as the field row names them.
  for (int c = 0; c < extent; ++c) {
    const QString field = canvas.text(fieldRow, c);
    const report::SheetCell look = canvas.at(fieldRow, c);
    canvas.clear(fieldRow, c);
    const QString column = field.mid(1).trimmed();
    int j = -1;
    if (!field.isEmpty()) {
      for (int k = 1; k < records.cols(); ++k) {
        if (records.cell(0, k) == column) {
          j = k;
          break;
        }
      }
    }
    for (int i = 0; i < count; ++i) {
      report::SheetCell& cell = canvas.at(fieldRow + i, c);
      cell = look;
      cell.value = j > 0 && i < shown.size() ? shownValue(recordValue(records.cell(shown[i], j), column), look.format) : QVariant();
    }
  }
  // Merged ranges of the field row would swallow records: each record row takes them along.
  QList<CellRange>& merges = canvas.merges();
  for (int i = static_cast<int>(merges.size()) - 1; i >= 0; --i) {
    if (merges[i].firstRow != fieldRow || merges[i].lastRow != fieldRow) continue;
    const CellRange m = merges[i];
    for (int k = 1; k < count; ++k) merges.append({fieldRow + k, m.firstCol, fieldRow + k, m.lastCol});
  }

  // The frame.
  const int last = fieldRow + count - 1 + (sum ? 1 : 0);
  for (int k = 0; k < taken; ++k) {
    const int row = fieldRow + count + k;
    for (int c = 0; c < extent; ++c) {
      report::SheetCell& cell = canvas.at(row, c);
      cell = footerLook[k].value(c);
      const QString t = c < n ? footers[k].value(c) : QString();
      cell.value = shownValue(recordValue(t, QString()), cell.format);
      cell.fontSize = 9;
      cell.wrap = false;
    }
  }
  merges.append(footerMerges);
  for (int r = fieldRow; r <= last; ++r) {
    for (int c = 0; c < extent; ++c) {
      report::SheetCell& cell = canvas.at(r, c);
      cell.border = true;
      cell.fontSize = 9;
    }
  }
  return canvas.sheet(name);
}

}  // namespace ostrel::exchange
