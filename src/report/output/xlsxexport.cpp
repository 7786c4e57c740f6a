/*
 * Turns a generated report into a grid of cells, and writes such grids as one workbook.
 * reportSheet settles the visible columns and their widths first, because text wrapping, merges
 * and box placement read them, then appends rows downwards: report headers, column titles,
 * records, report footers, page footer. Merges and row heights refer to rows by index, so rows are
 * only appended, not inserted or removed. writeWorkbook works from the finished sheets alone: it
 * builds a temporary file, writes merged ranges before single cells, shares one format among cells
 * of equal look, and replaces the target only once the workbook has closed without error.
 */
#include "report/output/xlsxexport.h"

#include "report/layout/layout.h"
#include "report/layout/pageframe.h"
#include "store/numbers/excelformat.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"
#include "store/database.h"
#include "store/files.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace ostrel::report {

namespace {

// Excel measures a column in widths of "0" in its default font: about 7 pixels, 96 to the inch.
constexpr double kCharsPerCm = 96.0 / 2.54 / 7.0;
// A row as high as one line of its type with some room (Excel's own rows are 13.5 for 10 points).
constexpr double kRowPointsPerFontPoint = 1.5;
// A Chinese character of one point takes about this many widths of "0" (96 / 72 pixels by 7).
constexpr double kCharsPerPoint = 96.0 / 72.0 / 7.0;

// Counts the title rows needed: an empty list gives 0, a plain cell 1, and a group one more than
// its deepest child. A plain title beside a group of two leaves therefore gives 2.
int depthOf(const QList<TitleCell>& cells) {
  int depth = 0;
  for (const TitleCell& c : cells) depth = std::max(depth, 1 + depthOf(c.children));
  return depth;
}

// Collects one sheet from the top down. shown and sheet.widths must be filled before any row is
// added, since newRow sizes each row from shown and richText wraps by the widths.
struct Builder {
  Report& report;
  Layout layout;
  QList<int> shown;  // template column index of each sheet column
  ReportSheet sheet;

  explicit Builder(Report& r) : report(r), layout(r.tmpl(), r.records()) {}

  int width() const { return static_cast<int>(shown.size()); }

  // Keeps at least one cell, so a report without visible columns can still hold text. The returned
  // reference lasts only until the next row is appended, which may move the rows in memory.
  QList<SheetCell>& newRow() {
    sheet.rows.append(QList<SheetCell>(std::max(1, width())));
    return sheet.rows.last();
  }

  // Searches the shown columns only, so a hidden column gives -1 just like an unknown name. The
  // first match wins.
  int sheetColumn(const QString& name) const {
    for (int i = 0; i < width(); ++i) {
      if (report.grid().columns[shown[i]].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
  }

  // The sheet columns of a title cell's leaves: first and last (-1 when none is shown).
  std::pair<int, int> span(const TitleCell& cell) const {
    if (cell.children.isEmpty()) {
      const int c = sheetColumn(cell.name);
      return {c, c};
    }
    // Children without a shown column are left out, so a group shrinks to its visible leaves and
    // gives -1 when none is left. With leaves in sheet columns 2 and 4 and a hidden one between
    // them, the result is {2, 4}.
    int first = -1, last = -1;
    for (const TitleCell& child : cell.children) {
      const auto [f, l] = span(child);
      if (f < 0) continue;
      first = first < 0 ? f : std::min(first, f);
      last = std::max(last, l);
    }
    return {first, last};
  }

  // Places one level of titles in the given row and recurses into the children one row lower. The
  // caller must have appended all depth rows beforehand, because leaves write down to the last of
  // them.
  void titleCells(const QList<TitleCell>& cells, int row, int depth) {
    for (const TitleCell& cell : cells) {
      const auto [first, last] = span(cell);
      if (first < 0) continue;
      // A leaf reaches down to the last title row, while a group keeps to its own. With titleRow 3
      // and depth 2, a leaf in row 3 ends in row 4 and is merged; a leaf under a group starts and
      // ends in row 4.
      const int bottom = cell.children.isEmpty() ? sheet.titleRow + depth - 1 : row;
      SheetCell& c = sheet.rows[row][first];
      c.value = QString(cell.text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
      c.align = cell.align;
      // A range of one cell is no merge in Excel, so it stays an ordinary cell.
      if (first != last || bottom != row) sheet.merges.append({row, first, bottom, last});
      for (int r = row; r <= bottom; ++r) {
        for (int k = first; k <= last; ++k) sheet.rows[r][k].border = true;
      }
      titleCells(cell.children, row + 1, depth);
    }
  }

  // The column a box stands over, from its place across the page.
  int columnAt(double x) const {
    // Adds up the shown columns' widths until x falls inside. With widths 2, 3 and 4, an x of 2
    // already belongs to column 1, and anything from 9 on goes to the last column.
    double left = 0;
    for (int i = 0; i < width(); ++i) {
      left += report.grid().columns[shown[i]].width;
      if (x < left) return i;
    }
    return std::max(0, width() - 1);
  }

  // A rich-text page (封面, 总说明) as rows of text: one row per paragraph across the sheet, in
  // the paragraph's alignment and its largest, boldest type.
  void richText(const Box& box) {
    QTextDocument doc;
    if (Qt::mightBeRichText(box.richText)) {
      doc.setHtml(box.richText);
    } else {
      doc.setPlainText(box.richText);
    }
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
      const int row = static_cast<int>(sheet.rows.size());
      SheetCell& cell = newRow()[0];
      cell.value = block.text();
      // Justified text and anything else neither centred nor right-aligned is set left.
      const Qt::Alignment a = block.blockFormat().alignment();
      cell.align = Align::Middle | (a & Qt::AlignHCenter ? Align::Center : a & Qt::AlignRight ? Align::Right : Align::Left);
      for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        // A fragment without a point size of its own reports 0 and is passed over. The cell starts
        // at its default of 10, so smaller type does not reduce it.
        if (f.fontPointSize() > 0) cell.fontSize = std::max(cell.fontSize, f.fontPointSize());
        cell.bold = cell.bold || f.fontWeight() >= QFont::Bold;
      }
      // A long paragraph wraps: the row takes as many lines as it needs across the sheet.
      double sheetChars = 0;
      for (double w : sheet.widths) sheetChars += w;
      const double textChars = static_cast<double>(block.text().size()) * cell.fontSize * kCharsPerPoint;
      // At 10 points, 100 characters take about 190 widths of "0"; on a sheet 90 wide that makes 3
      // lines and a row of 45 points. The inner max avoids dividing by zero, the outer one gives
      // an empty paragraph one line.
      const double lines = std::max(1.0, std::ceil(textChars / std::max(1.0, sheetChars)));
      sheet.rowHeights.insert(row, lines * cell.fontSize * kRowPointsPerFontPoint);
      if (width() > 1) sheet.merges.append({row, 0, row, width() - 1});
    }
  }

  // Adds the visible sections in list order. Within a section the rich-text boxes come first,
  // wherever they stand, and the remaining texts follow as rows from top to bottom.
  void sections(const QList<Section>& list) {
    const double pageWidth = report.tmpl().page.pageWidth();
    for (const Section& section : list) {
      if (!section.visible) continue;
      for (const Box& b : section.boxes) {
        if (b.kind == BoxKind::RichText) richText(b);
      }
      // The map's key order puts the rows in order of height. Boxes whose tops round to the same
      // key share a row: 1.21 and 1.23 both give 12.
      QMap<int, QList<std::pair<double, QString>>> lines;  // by top in millimetres: (x, text)
      QMap<int, int> alignOf;
      double dockedLeft = 0, dockedRight = 0;
      for (const Box& b : section.boxes) {
        if (b.kind != BoxKind::StaticText && b.kind != BoxKind::Memo && b.kind != BoxKind::Field) continue;
        double x = b.left;
        // Docked boxes ignore their own left and stack inwards from the page edge. On a page 21
        // wide, two right-docked boxes of width 3 start at 18 and 15. The widths are added before
        // the test for empty text, so an empty box still takes its room.
        if (b.dock == Dock::Left) {
          x = dockedLeft;
          dockedLeft += b.width;
        } else if (b.dock == Dock::Right) {
          dockedRight += b.width;
          x = pageWidth - dockedRight;
        } else if (b.centerH) {
          x = (pageWidth - b.width) / 2;
        }
        const QString text = layout.boxText(b);
        if (text.isEmpty()) continue;
        const int top = static_cast<int>(std::lround(b.top * 10));
        // The centre of the box decides its column, not its left edge.
        lines[top].append({x + b.width / 2, text});
        alignOf.insert(top, b.align);
      }
      for (auto it = lines.begin(); it != lines.end(); ++it) {
        const int row = static_cast<int>(sheet.rows.size());
        QList<SheetCell>& cells = newRow();
        // A text alone in its row spans the sheet and keeps its box's alignment. Several texts go
        // to the columns they stand over and keep the default alignment.
        if (it->size() == 1) {
          cells[0].value = it->first().second;
          cells[0].align = alignOf.value(it.key());
          if (width() > 1) sheet.merges.append({row, 0, row, width() - 1});
          continue;
        }
        for (const auto& [x, text] : *it) {
          SheetCell& c = cells[columnAt(x)];
          // Boxes that fall on the same column are joined by a space in the order of the section's
          // boxes, so none overwrites another.
          c.value = c.value.toString().isEmpty() ? text : c.value.toString() + QLatin1Char(' ') + text;
        }
      }
    }
  }

  // Appends one bordered row per record. A column bound to a numeric field stores a number; any
  // other column, including one without a data field, stores the text the layout would show.
  void details() {
    const DetailGrid& grid = report.grid();
    const Recordset& records = report.records();
    for (int r = 0; r < records.count(); ++r) {
      QList<SheetCell>& cells = newRow();
      for (int i = 0; i < width(); ++i) {
        const Column& column = grid.columns[shown[i]];
        SheetCell& c = cells[i];
        c.border = true;
        const int field = column.dataField.isEmpty() ? -1 : records.fieldIndex(column.dataField);
        if (field >= 0 && isNumberType(records.fields()[field].type)) {
          const QVariant v = records.value(r, field);
          c.align = column.align ? column.align : Align::MiddleRight;
          // A missing number stays an empty cell rather than becoming 0. Its border is already
          // set, so the grid line is still drawn.
          if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) continue;
          const int decimals = decimalsOf(column.format);
          // The stored value itself is rounded, not just its display, so formulas over these cells
          // add up the figures shown. Without a format the value goes in unrounded.
          c.value = column.format.isEmpty() ? val(v) : roundHalfAway(val(v), decimals);
          c.format = column.format;
        } else {
          c.align = column.align ? column.align : Align::MiddleLeft;
          const QString text = layout.cellText(r, shown[i]);
          if (!text.isEmpty()) c.value = text;
        }
      }
    }
  }
};

// Keeps to Excel's rules: no reserved characters, at most 31 characters, unique without regard to
// case. A second "Sheet" becomes "Sheet(2)"; a repeated name of 31 characters is cut to 28 to make
// room for the suffix.
QString validSheetName(QString name, QSet<QString>& used) {
  static const QString bad = QStringLiteral(":\\/?*[]");
  for (QChar& ch : name) {
    if (bad.contains(ch)) ch = QLatin1Char('_');
  }
  if (name.trimmed().isEmpty()) name = QStringLiteral("Sheet");
  name = name.left(31);
  QString candidate = name;
  for (int n = 2; used.contains(candidate.toLower()); ++n) {
    const QString suffix = QStringLiteral("(%1)").arg(n);
    candidate = name.left(31 - suffix.size()) + suffix;
  }
  used.insert(candidate.toLower());
  return candidate;
}

// Left is the fallback when neither flag is set; vertical falls back to the centre in the same
// way.
uint8_t horizontal(int align) {
  if (align & Align::Center) return LXW_ALIGN_CENTER;
  if (align & Align::Right) return LXW_ALIGN_RIGHT;
  return LXW_ALIGN_LEFT;
}

uint8_t vertical(int align) {
  if (align & Align::Top) return LXW_ALIGN_VERTICAL_TOP;
  if (align & Align::Bottom) return LXW_ALIGN_VERTICAL_BOTTOM;
  return LXW_ALIGN_VERTICAL_CENTER;
}

// Hands out one format per distinct look across all sheets of the workbook. The formats belong to
// the workbook and are freed by workbook_close, so none may be used after it.
class Formats {
 public:
  explicit Formats(lxw_workbook* wb) : wb_(wb) {}
  lxw_format* get(const SheetCell& c) {
    // The key must name every cell property applied below; one left out would let cells of
    // different looks share a format.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6").arg(c.format).arg(c.align).arg(c.bold).arg(c.border).arg(c.fontSize).arg(c.wrap);
    if (lxw_format* f = cache_.value(key)) return f;
    lxw_format* f = workbook_add_format(wb_);
    format_set_font_name(f, "宋体");
    format_set_font_size(f, c.fontSize);
    format_set_align(f, horizontal(c.align));
    format_set_align(f, vertical(c.align));
    if (c.wrap) format_set_text_wrap(f);
    if (c.bold) format_set_bold(f);
    if (c.border) format_set_border(f, LXW_BORDER_THIN);
    if (!c.format.isEmpty()) format_set_num_format(f, excelNumberFormat(c.format).toUtf8().constData());
    cache_.insert(key, f);
    return f;
  }

 private:
  lxw_workbook* wb_;
  QHash<QString, lxw_format*> cache_;
};

}  // namespace

// Expects a report that has been prepared, since it reads the records as they stand and raises no
// events itself.
ReportSheet reportSheet(Report& report, const QString& sheetName) {
  Builder b(report);
  const DetailGrid& grid = report.grid();
  for (int i = 0; i < grid.columns.size(); ++i) {
    if (grid.columns[i].visible) b.shown.append(i);
  }
  b.sheet.name = sheetName;
  // Rounded to hundredths: a column of 2 cm gives 10.8.
  for (int i : b.shown) b.sheet.widths.append(std::round(grid.columns[i].width * kCharsPerCm * 100) / 100);
  // A report without columns (a rich-text page) is as wide as its page.
  if (b.sheet.widths.isEmpty()) b.sheet.widths.append(std::round(report.tmpl().page.pageWidth() * kCharsPerCm * 100) / 100);

  b.sections(report.tmpl().reportHeaders);
  if (grid.title.visible) {
    const int depth = depthOf(grid.title.cells);
    b.sheet.titleRow = static_cast<int>(b.sheet.rows.size());
    b.sheet.titleRows = depth;
    // All title rows are made first, as a leaf in the top row also marks the cells beneath it.
    for (int r = 0; r < depth; ++r) b.newRow();
    b.titleCells(grid.title.cells, b.sheet.titleRow, depth);
  }
  b.details();
  b.sections(report.tmpl().reportFooters);
  // The page footer's texts (the compiler and checker of the header and footer settings) close the
  // sheet as they close every printed page; a workbook has no page numbers.
  Section footer = report.tmpl().pageFooter;
  // Works on a copy of the section, so the report's own footer keeps its page number.
  footer.boxes.removeIf([](const Box& box) { return box.name == kPageNumberBox; });
  b.sections({footer});
  return b.sheet;
}

// Until replaceFile runs, a file already at path is untouched; failures in closing or replacing
// also remove the temporary file.
bool writeWorkbook(const QList<ReportSheet>& sheets, const QString& path, QString* error) {
  const QString temp = store::temporaryPathFor(path);
  lxw_workbook* wb = workbook_new(QFile::encodeName(temp).constData());
  if (!wb) {
    if (error) *error = QStringLiteral("不能写入文件：") + path;
    return false;
  }
  Formats formats(wb);
  QSet<QString> used;
  // Each sheet is written in the order column widths, row heights, repeated titles, merges, cells.
  for (const ReportSheet& sheet : sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, validSheetName(sheet.name, used).toUtf8().constData());
    if (!ws) continue;
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9);
    for (int c = 0; c < sheet.widths.size(); ++c) {
      worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), sheet.widths[c], nullptr);
    }
    for (auto it = sheet.rowHeights.begin(); it != sheet.rowHeights.end(); ++it) {
      worksheet_set_row(ws, static_cast<lxw_row_t>(it.key()), it.value(), nullptr);
    }
    if (sheet.titleRows > 0) {
      // The last row is inclusive: titleRow 3 with titleRows 2 repeats rows 3 and 4.
      worksheet_repeat_rows(ws, static_cast<lxw_row_t>(sheet.titleRow), static_cast<lxw_row_t>(sheet.titleRow + sheet.titleRows - 1));
    }
    QSet<quint64> merged;  // cells inside a merged range other than its first
    for (const SheetMerge& m : sheet.merges) {
      const SheetCell& first = sheet.rows[m.firstRow][m.firstCol];
      const QByteArray text = first.value.toString().toUtf8();
      worksheet_merge_range(ws, static_cast<lxw_row_t>(m.firstRow), static_cast<lxw_col_t>(m.firstCol), static_cast<lxw_row_t>(m.lastRow),
                            static_cast<lxw_col_t>(m.lastCol), text.constData(), formats.get(first));
      for (int r = m.firstRow; r <= m.lastRow; ++r) {
        // Every cell of the range is recorded, the first included, since worksheet_merge_range has
        // already written its text and format. The cell loop would otherwise overwrite them. Row
        // and column are packed into one key; Excel's 16384 columns fit the lower 16 bits.
        for (int c = m.firstCol; c <= m.lastCol; ++c) merged.insert(quint64(r) << 16 | quint64(c));
      }
    }
    for (int r = 0; r < sheet.rows.size(); ++r) {
      for (int c = 0; c < sheet.rows[r].size(); ++c) {
        if (merged.contains(quint64(r) << 16 | quint64(c))) continue;
        const SheetCell& cell = sheet.rows[r][c];
        lxw_format* f = formats.get(cell);
        const auto row = static_cast<lxw_row_t>(r);
        const auto col = static_cast<lxw_col_t>(c);
        // Only a double is written as a number; any other value goes in as text. An empty cell is
        // written just for its border, and one without a border is left out.
        if (cell.value.typeId() == QMetaType::Double) {
          worksheet_write_number(ws, row, col, cell.value.toDouble(), f);
        } else if (!cell.value.isNull() && !cell.value.toString().isEmpty()) {
          worksheet_write_string(ws, row, col, cell.value.toString().toUtf8().constData(), f);
        } else if (cell.border) {
          worksheet_write_blank(ws, row, col, f);
        }
      }
    }
  }
  // Writes the file and frees the workbook even when it fails, so wb must not be used or closed
  // again afterwards.
  const lxw_error result = workbook_close(wb);
  if (result != LXW_NO_ERROR) {
    QFile::remove(temp);
    if (error) *error = QStringLiteral("不能写入文件：") + path + QStringLiteral(" (") + QString::fromUtf8(lxw_strerror(result)) + QLatin1Char(')');
    return false;
  }
  try {
    // A StoreError ends here and becomes a false result with its message, like the other failures.
    store::replaceFile(temp, path);
  } catch (const store::StoreError& e) {
    QFile::remove(temp);
    if (error) *error = QStringLiteral("不能写入文件：") + path + QStringLiteral(" (") + store::userMessage(e) + QLatin1Char(')');
    return false;
  }
  return true;
}

}  // namespace ostrel::report
