#include "report/layout/layout.h"

#include "report/layout/memotext.h"
#include "report/layout/textmeasure.h"
#include "report/layout/valuetext.h"
#include "store/numbers/values.h"

#include <QDate>
#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ostrel::report {

namespace {

constexpr double kEpsilon = 1e-6;
constexpr double kBoxPadding = 0.05;     // cm between a box's edge and its text
constexpr double kCellVPadding = 0.05;   // cm above and below the lines of a growing cell
constexpr double kMinimumSlice = 0.5;    // cm: the least room a section is cut into

// The lines of a detail cell as a row continued over pages shows them: from the top of the row,
// below a padding of kCellVPadding.
struct CellLines {
  int column;  // the template's column index
  QStringList lines;
  double lineHeight;
  bool tooWide;
  ReportFont font;
};

// The smallest size a figure is shrunk to so that it keeps to one line of its cell.
constexpr double kSmallestFigureSize = 4.0;

struct ColumnGeom {
  int index;  // into the template's columns
  double x;   // from the left margin
  double width;
};

struct TitleGeom {
  const TitleCell* cell;  // null: a column without a title cell
  int column;             // leaf: the template's column index; group: -1
  double x;
  double width;
  int row;
  int rowSpan;
};

// A bound column: where its text comes from.
struct ColumnSource {
  int field = -1;
  FieldType type = FieldType::String;
  QList<MemoPart> expression;
  int align = Align::MiddleLeft;
  ReportFont font;
};

// What references in a text resolve against.
struct TextContext {
  int row = -1;         // fields: this record
  int firstRow = -1;    // sums: these records
  int lastRow = -1;
  int pageNumber = 0;
  int pageCount = 0;
};

int titleDepth(const QList<TitleCell>& cells) {
  int depth = 0;
  for (const TitleCell& c : cells) depth = std::max(depth, c.children.isEmpty() ? 1 : 1 + titleDepth(c.children));
  return depth;
}

}  // namespace

struct Layout::Impl {
  const Template& tpl;
  const Recordset& records;
  std::shared_ptr<TextMeasure> measured;  // what the texts measured, shared with the report's other layouts
  TextMeasure& measure;

  double x0 = 0;
  double pageWidth = 0;
  double contentTop = 0;
  double contentBottom = 0;

  ReportFont gridFont;
  QList<ColumnGeom> columns;  // visible columns, left to right
  QHash<int, int> columnPos;  // template column index -> position in columns
  QList<ColumnSource> sources;  // per template column
  double tableWidth = 0;
  QList<TitleGeom> titleCells;
  int titleRows = 0;
  QList<double> titleRowHeights;  // per title row, grown where a cell's text needs more
  int breakField = -1;
  QList<int> groupFields;  // per group: the field of the records (-1: none)
  QList<double> rowHeights;  // per record, computed on demand
  QHash<int, double> totals;  // field -> sum over every record
  QHash<QString, QImage> images;

  Impl(const Template& t, const Recordset& r, std::shared_ptr<TextMeasure> m)
      : tpl(t), records(r), measured(m ? std::move(m) : std::make_shared<TextMeasure>()), measure(*measured) {
    const QSizeF paper = tpl.page.paperSize();
    x0 = tpl.page.leftMargin;
    pageWidth = tpl.page.pageWidth();
    contentTop = tpl.page.topMargin;
    contentBottom = paper.height() - tpl.page.bottomMargin;
    gridFont = tpl.grid.font.value_or(tpl.font);
    bindColumns();
    layoutTitle();
    breakField = tpl.grid.pageBreakField.isEmpty() ? -1 : records.fieldIndex(tpl.grid.pageBreakField);
    for (const Group& g : tpl.groups) groupFields.append(records.fieldIndex(g.field));
  }

  // ---- groups ----

  int groupCount() const { return static_cast<int>(groupFields.size()); }

  // The outermost group that starts at the record (0 at the first record and past the last;
  // groupCount() when every group goes on).
  int startLevel(int row) const {
    if (row <= 0 || row >= records.count()) return 0;
    for (int g = 0; g < groupCount(); ++g) {
      const int f = groupFields[g];
      if (f >= 0 && records.value(row, f) != records.value(row - 1, f)) return g;
    }
    return groupCount();
  }

  // The last record of the group of that level which holds the record.
  int groupEnd(int level, int row) const {
    while (row + 1 < records.count() && startLevel(row + 1) > level) ++row;
    return row;
  }

  int groupStart(int level, int row) const {
    while (row > 0 && startLevel(row) > level) --row;
    return row;
  }

  void bindColumns() {
    double x = 0;
    for (int i = 0; i < tpl.grid.columns.size(); ++i) {
      const Column& c = tpl.grid.columns[i];
      ColumnSource s;
      s.font = c.font.value_or(gridFont);
      if (!c.dataField.isEmpty()) {
        s.field = records.fieldIndex(c.dataField);
        if (s.field >= 0) s.type = records.fields()[s.field].type;
      } else {
        s.expression = parseMemo(c.expression);
      }
      const bool number = s.field >= 0 && isNumberType(s.type);
      s.align = c.align != 0 ? c.align : (number ? Align::MiddleRight : Align::MiddleLeft);
      sources.append(s);
      if (!c.visible) continue;
      columnPos.insert(i, static_cast<int>(columns.size()));
      columns.append({i, x, c.width});
      x += c.width;
    }
    tableWidth = x;
  }

  // Collects the geometry of the cells of one level; answers the horizontal extent covered.
  std::optional<std::pair<double, double>> titleLevel(const QList<TitleCell>& cells, int level,
                                                      QList<bool>& headed) {
    std::optional<std::pair<double, double>> extent;
    for (const TitleCell& c : cells) {
      std::optional<std::pair<double, double>> span;
      if (c.children.isEmpty()) {
        const int col = tpl.grid.columnIndex(c.name);
        const auto pos = columnPos.constFind(col);
        if (col < 0 || pos == columnPos.cend()) continue;
        const ColumnGeom& g = columns[*pos];
        titleCells.append({&c, col, g.x, g.width, level, titleRows - level});
        headed[*pos] = true;
        span = std::make_pair(g.x, g.x + g.width);
      } else {
        span = titleLevel(c.children, level + 1, headed);
        if (!span) continue;
        titleCells.append({&c, -1, span->first, span->second - span->first, level, 1});
      }
      if (!extent) {
        extent = span;
      } else {
        extent->first = std::min(extent->first, span->first);
        extent->second = std::max(extent->second, span->second);
      }
    }
    return extent;
  }

  void layoutTitle() {
    if (!tpl.grid.title.visible || columns.isEmpty()) return;
    titleRows = std::max(1, titleDepth(tpl.grid.title.cells));
    QList<bool> headed(columns.size(), false);
    titleLevel(tpl.grid.title.cells, 0, headed);
    for (int i = 0; i < columns.size(); ++i) {
      if (!headed[i]) titleCells.append({nullptr, columns[i].index, columns[i].x, columns[i].width, 0, titleRows});
    }
    growTitleRows();
  }

  // A title cell whose lines are taller than its rows grows them: a cell of one row its own row,
  // a cell over several rows (after the single ones) the lowest of them.
  void growTitleRows() {
    titleRowHeights.fill(tpl.grid.title.rowHeight, titleRows);
    QList<const TitleGeom*> cells;
    for (const TitleGeom& g : titleCells) {
      if (g.cell && !g.cell->text.isEmpty()) cells.append(&g);
    }
    std::stable_sort(cells.begin(), cells.end(), [](const TitleGeom* a, const TitleGeom* b) { return a->rowSpan < b->rowSpan; });
    for (const TitleGeom* g : cells) {
      const ReportFont font = g->cell->font.value_or(gridFont);
      const int n = static_cast<int>(
          measure.lines(g->cell->text, font, g->width - 2 * tpl.grid.cellPadding, g->cell->wordWrap).size());
      const double lines = n * measure.lineHeight(font);
      const double height = titleSpan(g->row, g->rowSpan);
      if (lines > height + kEpsilon) titleRowHeights[g->row + g->rowSpan - 1] += lines + 2 * kCellVPadding - height;
    }
  }

  double titleSpan(int row, int rowSpan) const {
    double h = 0;
    for (int r = row; r < row + rowSpan && r < titleRowHeights.size(); ++r) h += titleRowHeights[r];
    return h;
  }

  double titleHeight() const { return titleSpan(0, titleRows); }

  // ---- texts ----

  QString fieldText(int row, int field, const QString& format) const {
    const FieldType type = records.fields()[field].type;
    return displayValue(records.value(row, field), type, format);
  }

  double sum(int field, int first, int last) {
    if (first <= 0 && last >= records.count() - 1) {
      const auto it = totals.constFind(field);
      if (it != totals.cend()) return *it;
    }
    double s = 0;
    for (int r = std::max(0, first); r <= last && r < records.count(); ++r) s += val(records.value(r, field));
    if (first <= 0 && last >= records.count() - 1) totals.insert(field, s);
    return s;
  }

  QString reference(const MemoPart& part, const TextContext& ctx) {
    const auto number = [&part](double v) {
      return part.format.isEmpty() ? numberText(v) : formatNumber(v, part.format);
    };
    if (part.kind == MemoPart::Sum) {
      const int field = records.fieldIndex(part.text);
      if (field < 0 || ctx.firstRow < 0) return {};
      return number(sum(field, ctx.firstRow, ctx.lastRow));
    }
    if (part.text.compare(kPageNumber, Qt::CaseInsensitive) == 0) return number(ctx.pageNumber);
    if (part.text.compare(kPageCount, Qt::CaseInsensitive) == 0) return number(ctx.pageCount);
    if (part.text.compare(kPrintDate, Qt::CaseInsensitive) == 0) return QDate::currentDate().toString(QStringLiteral("yyyy年M月d日"));
    if (const Parameter* p = tpl.parameter(part.text)) {
      if (!part.format.isEmpty() && (p->type != ParameterType::String || p->value.typeId() == QMetaType::Double)) {
        return formatNumber(p->asFloat(), part.format);
      }
      return p->displayText();
    }
    const int field = records.fieldIndex(part.text);
    if (field >= 0 && ctx.row >= 0) return fieldText(ctx.row, field, part.format);
    return {};
  }

  // The text with the page number and count left as marks; empty when it names neither.
  QString pagedText(const QList<MemoPart>& parts, const TextContext& ctx) {
    QString out;
    bool paged = false;
    for (const MemoPart& p : parts) {
      const bool number = p.kind == MemoPart::Reference && p.text.compare(kPageNumber, Qt::CaseInsensitive) == 0;
      const bool count = p.kind == MemoPart::Reference && p.text.compare(kPageCount, Qt::CaseInsensitive) == 0;
      paged = paged || number || count;
      out += number ? kPageNumberMark : count ? kPageCountMark : p.kind == MemoPart::Literal ? p.text : reference(p, ctx);
    }
    return paged ? out : QString();
  }

  QString evaluate(const QList<MemoPart>& parts, const TextContext& ctx) {
    QString out;
    for (const MemoPart& p : parts) out += p.kind == MemoPart::Literal ? p.text : reference(p, ctx);
    return out;
  }

  QString boxText(const Box& b) {
    TextContext ctx;
    ctx.firstRow = records.count() > 0 ? 0 : -1;
    ctx.lastRow = records.count() - 1;
    ctx.pageNumber = 1;
    ctx.pageCount = 1;
    switch (b.kind) {
      case BoxKind::StaticText:
        return b.text;
      case BoxKind::Memo:
        return evaluate(parseMemo(b.text), ctx);
      case BoxKind::Field:
        return reference(MemoPart{MemoPart::Reference, b.dataName, b.format}, ctx);
      default:
        return {};
    }
  }

  QString cellText(int row, int column) {
    const ColumnSource& s = sources[column];
    if (s.field >= 0) return fieldText(row, s.field, tpl.grid.columns[column].format);
    if (s.expression.isEmpty()) return {};
    TextContext ctx;
    ctx.row = row;
    ctx.firstRow = 0;
    ctx.lastRow = records.count() - 1;
    return evaluate(s.expression, ctx);
  }

  // ---- heights ----

  double rowHeight(int row) {
    if (rowHeights.isEmpty()) rowHeights.fill(-1, records.count());
    double& h = rowHeights[row];
    if (h >= 0) return h;
    h = tpl.grid.rowHeight;
    const double pad = tpl.grid.cellPadding;
    for (const ColumnGeom& g : columns) {
      const Column& c = tpl.grid.columns[g.index];
      const ColumnSource& s = sources[g.index];
      // Text that does not fit its cell grows the row instead of being cut ("公路公里" in a narrow
      // unit column); numbers keep their one line.
      if (!c.canGrow && (!c.wordWrap || isNumberType(s.type))) continue;
      const QString text = cellText(row, g.index);
      if (text.isEmpty() || isFigure(g.index, text)) continue;
      const int n = static_cast<int>(measure.lines(text, s.font, g.width - 2 * pad, c.wordWrap).size());
      if (!c.canGrow && n <= 1) continue;
      h = std::max(h, n * measure.lineHeight(s.font) + 2 * kCellVPadding);
    }
    return h;
  }

  // A figure (a number field, or a text that is a number) is never broken over lines: one that is
  // wider than its cell is printed in a smaller size of the cell's font. So is a code or a unit
  // (one short word that opens with a Latin letter or digit: "1000m3", "7-1-1-11", "7-1-1-3换"),
  // which a break would make into two codes.
  bool isFigure(int column, const QString& text) const {
    return isNumberType(sources[column].type) || isNumeric(text) || isCode(text);
  }
  static bool isCode(const QString& text) {
    if (text.isEmpty() || text.size() > 12 || text.front().unicode() >= 0x80 || !text.front().isLetterOrNumber()) return false;
    return std::none_of(text.begin(), text.end(), [](QChar ch) { return ch.isSpace(); });
  }
  ReportFont figureFont(const QString& text, ReportFont font, double width) {
    for (int i = 0; i < 8 && font.size > kSmallestFigureSize; ++i) {
      const double w = measure.width(font, text);
      if (w <= width + kEpsilon) break;
      font.size = std::max(kSmallestFigureSize, std::min(font.size - 0.5, std::floor(font.size * width / w * 2) / 2));
    }
    return font;
  }

  QList<CellLines> cellLines(int row) {
    QList<CellLines> out;
    for (const ColumnGeom& g : columns) {
      const QString text = cellText(row, g.index);
      if (text.isEmpty()) continue;
      const ColumnSource& s = sources[g.index];
      const double width = g.width - 2 * tpl.grid.cellPadding;
      const bool figure = isFigure(g.index, text);
      const ReportFont font = figure ? figureFont(text, s.font, width) : s.font;
      CellLines c{g.index, {}, measure.lineHeight(font), false, font};
      c.lines = measure.lines(text, font, width, !figure && tpl.grid.columns[g.index].wordWrap, &c.tooWide);
      out.append(std::move(c));
    }
    return out;
  }

  // Where a row may be cut, from its top: below a line of some cell and not through a line of
  // any other cell.
  QList<double> rowCuts(int row) {
    const QList<CellLines> cells = cellLines(row);
    const auto throughALine = [&cells](double at) {
      for (const CellLines& c : cells) {
        const double offset = (at - kCellVPadding) / c.lineHeight;
        if (offset > kEpsilon && offset < c.lines.size() - kEpsilon && std::abs(offset - std::round(offset)) > kEpsilon)
          return true;
      }
      return false;
    };
    QList<double> cuts;
    for (const CellLines& c : cells) {
      for (int k = 1; k <= c.lines.size(); ++k) {
        const double at = kCellVPadding + k * c.lineHeight;
        if (!throughALine(at)) cuts.append(at);
      }
    }
    std::sort(cuts.begin(), cuts.end());
    return cuts;
  }

  double boxHeight(const Box& b) {
    if (b.kind != BoxKind::RichText || !b.canGrow) return b.height;
    const auto doc = measure.richDocument(b.richText, b.font.value_or(tpl.font), b.width);
    return std::max(b.height, doc->size().height() / kDotsPerCm);
  }

  double sectionHeight(const Section& s) {
    if (!s.visible) return 0;
    double h = s.height;
    for (const Box& b : s.boxes) {
      if (b.kind == BoxKind::RichText && b.canGrow) h = std::max(h, b.top + boxHeight(b));
    }
    return h;
  }

  // Where a section may be cut: below each line of its growing rich-text boxes.
  QList<double> breakPoints(const Section& s) {
    QList<double> points;
    for (const Box& b : s.boxes) {
      if (b.kind != BoxKind::RichText || !b.canGrow) continue;
      const auto doc = measure.richDocument(b.richText, b.font.value_or(tpl.font), b.width);
      QAbstractTextDocumentLayout* layout = doc->documentLayout();
      for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block);
        const QTextLayout* lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
          const QTextLine line = lines->lineAt(i);
          points.append(b.top + (rect.top() + line.y() + line.height()) / kDotsPerCm);
        }
      }
    }
    std::sort(points.begin(), points.end());
    return points;
  }

  // ---- pagination ----

  double repeatedHeadingHeight() {
    if (columns.isEmpty() || tpl.reportHeaders.isEmpty()) return 0;
    const Section& heading = tpl.reportHeaders.first();
    for (const Box& b : heading.boxes) {
      if (b.kind == BoxKind::RichText) return 0;
    }
    const double h = sectionHeight(heading);
    return h <= (contentBottom - contentTop) / 3 ? h : 0;
  }

  QList<PagePlan> paginate() {
    QList<PagePlan> pages;
    double y = 0;
    double limit = 0;
    double bodyTop = 0;
    const double headerH = sectionHeight(tpl.pageHeader);
    const double footerH = sectionHeight(tpl.pageFooter);
    // The form's heading (its first report header: title, project, scope, form number) opens
    // every page of a tabular form; a heading of rich text or of more than a third of the page is
    // printed once.
    const double headingH = repeatedHeadingHeight();
    const double rowH = tpl.grid.rowHeight;
    bool titlePlaced = false;

    const auto add = [&](Placement::Kind kind, int index, double height, double from = 0) {
      pages.last().items.append({kind, index, y, height, from});
      y += height;
    };
    const auto startPage = [&] {
      pages.append(PagePlan());
      y = contentTop;
      if (headerH > 0) add(Placement::PageHeader, -1, headerH);
      if (headingH > 0 && pages.size() > 1) add(Placement::ReportHeader, 0, headingH);
      bodyTop = y;
      limit = contentBottom - footerH;
      titlePlaced = false;
    };
    const auto finishPage = [&] {
      if (footerH > 0) {
        y = contentBottom - footerH;
        add(Placement::PageFooter, -1, footerH);
      }
    };
    const auto fillBlankRows = [&](double bottom) {
      if (!tpl.grid.appendBlankRows || !titlePlaced || rowH <= 0) return;
      while (y + rowH <= bottom + kEpsilon) add(Placement::BlankRow, -1, rowH);
    };
    const auto placeSection = [&](Placement::Kind kind, int index, const Section& s) {
      double remaining = sectionHeight(s);
      if (remaining <= 0) return;
      double from = 0;
      std::optional<QList<double>> points;
      while (remaining > kEpsilon) {
        const double space = limit - y;
        if (remaining <= space + kEpsilon) {
          add(kind, index, remaining, from);
          return;
        }
        if (!points) points = breakPoints(s);
        double cut = from;
        for (double p : *points) {
          if (p > from + kEpsilon && p <= from + space + kEpsilon) cut = p;
        }
        if (cut <= from && y <= bodyTop + kEpsilon) {
          // Nothing fits on an empty page: cut where the page ends, or, when the page leaves no
          // room at all, let the rest run over the page footer.
          cut = from + (space > kMinimumSlice ? space : remaining);
        }
        if (cut > from) {
          add(kind, index, cut - from, from);
          remaining -= cut - from;
          from = cut;
        }
        if (remaining > kEpsilon) {
          finishPage();
          startPage();
        }
      }
    };

    startPage();
    for (int i = 0; i < tpl.reportHeaders.size(); ++i) placeSection(Placement::ReportHeader, i, tpl.reportHeaders[i]);

    if (!columns.isEmpty()) {
      const double titleH = titleHeight();
      const double pad = kCellVPadding;
      const auto placeTitle = [&] {
        if (titleH > 0) add(Placement::Title, -1, titleH);
        titlePlaced = true;
      };
      // Rows (and slices of rows) on the page.
      int rowsOnPage = 0;
      const auto nextPage = [&] {
        finishPage();
        startPage();
        placeTitle();
        rowsOnPage = 0;
      };
      const auto placeRow = [&](int i, double height, double from = 0, double until = 0) {
        if (from <= 0) {
          if (pages.last().firstRow < 0) pages.last().firstRow = i;
          pages.last().lastRow = i;
        }
        pages.last().items.append({Placement::Row, i, y, height, from, until});
        y += height;
        ++rowsOnPage;
      };
      // A row taller than a page: as much as fits on this page, cut below the last whole line
      // (the cut gets the cell padding below it, the next slice above it), the rest on the next pages.
      const auto placeTallRow = [&](int i, double h, const QList<double>& cuts) {
        double from = 0;
        while (true) {
          const double topPad = from > 0 ? pad : 0;
          const double space = limit - y - topPad;
          if (h - from <= space + kEpsilon) {
            placeRow(i, topPad + h - from, from, h);
            return;
          }
          double cut = from;
          for (double c : cuts) {
            if (c > from + kEpsilon && c - from + pad <= space + kEpsilon) cut = c;
          }
          if (cut <= from) {
            if (rowsOnPage > 0) {
              nextPage();
              continue;
            }
            // Not one line fits on an empty page: cut where the page ends, or, when the page
            // leaves no room at all, let the rest run over the page footer.
            if (space - pad < kMinimumSlice) {
              placeRow(i, topPad + h - from, from, h);
              return;
            }
            cut = from + space - pad;
          }
          placeRow(i, topPad + cut - from + pad, from, cut);
          from = cut;
          nextPage();
        }
      };
      // Group headers and footers, marked with their group's records (a band cut over pages too).
      const auto placeGroupBand = [&](Placement::Kind kind, int level, int first, int last) {
        const Group& g = tpl.groups[level];
        const qsizetype page = pages.size() - 1;
        const qsizetype item = pages.last().items.size();
        placeSection(kind, level, kind == Placement::GroupHeader ? g.header : g.footer);
        for (qsizetype p = page; p < pages.size(); ++p) {
          for (qsizetype k = p == page ? item : 0; k < pages[p].items.size(); ++k) {
            Placement& placed = pages[p].items[k];
            if (placed.kind != kind || placed.index != level) continue;
            placed.firstRow = first;
            placed.lastRow = last;
          }
        }
        if (pages.size() - 1 > page) rowsOnPage = 0;
      };
      const int groups = groupCount();
      // The most rows may take on a page of their own.
      const double pageRoom = contentBottom - footerH - contentTop - headerH - headingH - titleH;
      const int n = records.count();
      double signatures = 0;
      for (const Section& s : tpl.reportFooters) signatures += sectionHeight(s);
      for (int i = 0; i < n; ++i) {
        const double h = rowHeight(i);
        const bool tall = h > pageRoom + kEpsilon;
        const QList<double> cuts = tall ? rowCuts(i) : QList<double>();
        // The group headers that open here go on the page of the group's first row.
        const int opens = groups > 0 ? startLevel(i) : 0;
        double headers = 0;
        for (int g = opens; g < groups; ++g) headers += sectionHeight(tpl.groups[g].header);
        // What must fit below the titles: the row, or the first lines of a tall one.
        const double first = headers + (tall && !cuts.isEmpty() ? cuts.first() + pad : h);
        if (!titlePlaced) {
          if (y + titleH + first > limit + kEpsilon && y > bodyTop + kEpsilon) {
            finishPage();
            startPage();
          }
          placeTitle();
        }
        const bool groupChanged =
            breakField >= 0 && i > 0 && records.value(i, breakField) != records.value(i - 1, breakField);
        const bool asked = rowsOnPage > 0 && (records.record(i).pageBreakBefore || groupChanged);
        // The report footers (the form's total and signatures) never stand alone on a page: the
        // last row goes over with them when they do not fit below it.
        const bool keepWithFooters = i == n - 1 && groups == 0 && !tall && signatures > 0 && h + signatures <= pageRoom + kEpsilon;
        const double need = first + (keepWithFooters ? signatures : 0);
        // Nor does the last row (an item's last line, its total): when it would not fit below the
        // row before it, that row goes over with it.
        bool keepWithLast = false;
        if (i == n - 2 && groups == 0 && !tall && rowsOnPage > 1) {
          const double last = rowHeight(n - 1);
          const double lastNeed = last + (signatures > 0 && last + signatures <= pageRoom + kEpsilon ? signatures : 0);
          keepWithLast = last <= pageRoom + kEpsilon && y + h + lastNeed > limit + kEpsilon && h + lastNeed <= pageRoom + kEpsilon;
        }
        if (rowsOnPage > 0 && (asked || y + need > limit + kEpsilon || keepWithLast)) {
          fillBlankRows(limit);
          nextPage();
        }
        for (int g = opens; g < groups; ++g) placeGroupBand(Placement::GroupHeader, g, i, groupEnd(g, i));
        if (tall) {
          placeTallRow(i, h, cuts);
        } else {
          placeRow(i, h);
        }
        // Inner groups close first.
        const int closes = groups > 0 ? startLevel(i + 1) : 0;
        for (int g = groups - 1; g >= closes; --g) placeGroupBand(Placement::GroupFooter, g, groupStart(g, i), i);
      }
      // An empty grid still shows its titles (a group footer that went to a new page needs none).
      if (n == 0 && !titlePlaced && y + titleH <= limit + kEpsilon) placeTitle();
      fillBlankRows(y + signatures <= limit + kEpsilon ? limit - signatures : limit);
    }

    for (int i = 0; i < tpl.reportFooters.size(); ++i) {
      const Section& s = tpl.reportFooters[i];
      const double h = sectionHeight(s);
      if (h <= 0) continue;
      if (y + h > limit + kEpsilon && y > bodyTop + kEpsilon) {
        finishPage();
        startPage();
      }
      placeSection(Placement::ReportFooter, i, s);
    }
    finishPage();
    return pages;
  }

  // ---- building a page ----

  TextItem textItem(const QRectF& rect, const QString& text, const ReportFont& font, int align, bool wrap,
                    double padding) {
    TextItem item;
    item.rect = rect;
    item.font = font;
    item.align = align;
    item.padding = padding;
    item.lineHeight = measure.lineHeight(font);
    bool tooWide = false;
    item.lines = measure.lines(text, font, rect.width() - 2 * padding, wrap, &tooWide);
    item.clip = tooWide || item.lines.size() * item.lineHeight > rect.height() + kEpsilon;
    return item;
  }

  QImage image(const Box& b) {
    const QString key = b.pictureFile.isEmpty() ? QString::fromLatin1(b.pictureData.toBase64()) : b.pictureFile;
    auto it = images.find(key);
    if (it == images.end()) {
      QImage img;
      if (!b.pictureFile.isEmpty()) {
        img.load(b.pictureFile);
      } else {
        img.loadFromData(b.pictureData);
      }
      it = images.insert(key, img);
    }
    return *it;
  }

  void addBorder(Page& page, const QRectF& r, int sides, double width, const QColor& color) {
    if (sides & Side::Top) page.lines.append({QLineF(r.topLeft(), r.topRight()), width, color});
    if (sides & Side::Bottom) page.lines.append({QLineF(r.bottomLeft(), r.bottomRight()), width, color});
    if (sides & Side::Left) page.lines.append({QLineF(r.topLeft(), r.bottomLeft()), width, color});
    if (sides & Side::Right) page.lines.append({QLineF(r.topRight(), r.bottomRight()), width, color});
  }

  void buildSection(Page& page, const Section& s, const Placement& at, const TextContext& ctx) {
    const double origin = at.top - at.from;  // where the section's top would be
    const double sliceEnd = at.from + at.height;
    const bool whole = at.from <= kEpsilon && at.height >= sectionHeight(s) - kEpsilon;
    const QList<double> lefts = boxLefts(s, pageWidth);
    for (qsizetype i = 0; i < s.boxes.size(); ++i) {
      const Box& b = s.boxes[i];
      const double x = x0 + lefts[i];
      if (b.kind == BoxKind::RichText) {
        const double bottom = b.top + boxHeight(b);
        const double visibleTop = std::max(b.top, at.from);
        const double visibleBottom = std::min(bottom, sliceEnd);
        if (visibleBottom <= visibleTop + kEpsilon) continue;
        const QRectF rect(x, origin + visibleTop, b.width, visibleBottom - visibleTop);
        if (b.backColor.isValid()) page.fills.append({rect, b.backColor});
        page.richTexts.append({rect, b.richText, b.font.value_or(tpl.font), visibleTop - b.top});
        if (b.borderSides) addBorder(page, rect, b.borderSides, penWidthCm(b.penWidth), b.textColor);
        continue;
      }
      if (!whole && !(b.top >= at.from - kEpsilon && b.top < sliceEnd - kEpsilon)) continue;
      const QRectF rect(x, origin + b.top, b.width, b.height);
      if (b.kind == BoxKind::Line) {
        page.lines.append({QLineF(rect.topLeft(), rect.bottomRight()), penWidthCm(b.penWidth), b.textColor});
        continue;
      }
      if (b.backColor.isValid()) page.fills.append({rect, b.backColor});
      if (b.kind == BoxKind::Picture) {
        const QImage img = image(b);
        if (!img.isNull()) page.pictures.append({rect, img});
      } else {
        QString text;
        QString paged;
        if (b.kind == BoxKind::StaticText) {
          text = b.text;
        } else if (b.kind == BoxKind::Memo) {
          const QList<MemoPart> parts = parseMemo(b.text);
          text = evaluate(parts, ctx);
          paged = pagedText(parts, ctx);
        } else {
          MemoPart ref{MemoPart::Reference, b.dataName, b.format};
          text = reference(ref, ctx);
        }
        if (!text.isEmpty()) {
          TextItem item = textItem(rect, text, b.font.value_or(tpl.font), b.align, b.wordWrap, kBoxPadding);
          item.color = b.textColor;
          item.pagedText = paged;
          page.texts.append(std::move(item));
        }
      }
      if (b.borderSides) addBorder(page, rect, b.borderSides, penWidthCm(b.penWidth), b.textColor);
    }
  }

  void buildTitle(Page& page, double top) {
    const double pen = penWidthCm(tpl.grid.borderWidth);
    for (const TitleGeom& g : titleCells) {
      const QRectF rect(x0 + g.x, top + titleSpan(0, g.row), g.width, titleSpan(g.row, g.rowSpan));
      if (g.cell && !g.cell->text.isEmpty()) {
        TextItem item = textItem(rect, g.cell->text, g.cell->font.value_or(gridFont), g.cell->align,
                                 g.cell->wordWrap, tpl.grid.cellPadding);
        item.column = g.column;
        page.texts.append(std::move(item));
      }
      addBorder(page, rect, Side::All, pen, Qt::black);
    }
  }

  // A slice of a row continued over pages: the lines of each cell that start within the slice,
  // placed as they stand in the row.
  void buildRowSlice(Page& page, const Placement& at) {
    const double topPad = at.from > 0 ? kCellVPadding : 0;
    const double sliceBottom = at.top + at.height;
    for (const CellLines& c : cellLines(at.index)) {
      int first = -1;
      int last = -1;
      for (int k = 0; k < c.lines.size(); ++k) {
        const double lineTop = kCellVPadding + k * c.lineHeight;
        if (lineTop < at.from - kEpsilon || lineTop >= at.until - kEpsilon) continue;
        if (first < 0) first = k;
        last = k;
      }
      if (first < 0) continue;
      const ColumnGeom& g = columns[columnPos.value(c.column)];
      const double top = at.top + topPad + kCellVPadding + first * c.lineHeight - at.from;
      const double height = (last - first + 1) * c.lineHeight;
      TextItem item;
      item.rect = QRectF(x0 + g.x, top, g.width, std::min(height, sliceBottom - top));
      item.lines = c.lines.mid(first, last - first + 1);
      item.font = c.font;
      item.align = Align::Top | (sources[c.column].align & (Align::Left | Align::Center | Align::Right));
      item.lineHeight = c.lineHeight;
      item.padding = tpl.grid.cellPadding;
      item.clip = c.tooWide || top + height > sliceBottom + kEpsilon;
      item.row = at.index;
      item.column = c.column;
      page.texts.append(std::move(item));
    }
  }

  void buildRow(Page& page, int row, double top, double height) {
    const double pad = tpl.grid.cellPadding;
    for (const ColumnGeom& g : columns) {
      const QString text = cellText(row, g.index);
      if (text.isEmpty()) continue;
      const Column& c = tpl.grid.columns[g.index];
      const ColumnSource& s = sources[g.index];
      const QRectF rect(x0 + g.x, top, g.width, height);
      TextItem item = isFigure(g.index, text) ? textItem(rect, text, figureFont(text, s.font, g.width - 2 * pad), s.align, false, pad)
                                              : textItem(rect, text, s.font, s.align, c.wordWrap, pad);
      item.row = row;
      item.column = g.index;
      page.texts.append(std::move(item));
    }
  }

  // Lines of a run of detail rows: one across the top and below each row, and the column
  // boundaries from the top of the run to its bottom.
  void buildGridLines(Page& page, const QList<const Placement*>& rows) {
    if (rows.isEmpty() || columns.isEmpty()) return;
    const double pen = penWidthCm(tpl.grid.borderWidth);
    const double left = x0;
    const double right = x0 + tableWidth;
    const double top = rows.first()->top;
    page.lines.append({QLineF(left, top, right, top), pen, Qt::black});
    for (const Placement* p : rows) {
      const double y = p->top + p->height;
      page.lines.append({QLineF(left, y, right, y), pen, Qt::black});
    }
    const double bottom = rows.last()->top + rows.last()->height;
    for (const ColumnGeom& g : columns) page.lines.append({QLineF(x0 + g.x, top, x0 + g.x, bottom), pen, Qt::black});
    page.lines.append({QLineF(right, top, right, bottom), pen, Qt::black});
  }

  Page build(const PagePlan& plan, int number, int count) {
    Page page;
    page.number = number;
    TextContext all;
    all.pageNumber = number;
    all.pageCount = count;
    all.firstRow = records.count() > 0 ? 0 : -1;
    all.lastRow = records.count() - 1;
    TextContext onPage = all;
    onPage.firstRow = plan.firstRow;
    onPage.lastRow = plan.lastRow;

    QList<const Placement*> run;
    for (const Placement& p : plan.items) {
      if (p.kind != Placement::Row && p.kind != Placement::BlankRow) {
        buildGridLines(page, run);
        run.clear();
      }
      switch (p.kind) {
        case Placement::PageHeader: {
          TextContext ctx = onPage;
          ctx.row = plan.firstRow;
          buildSection(page, tpl.pageHeader, p, ctx);
          break;
        }
        case Placement::PageFooter: {
          TextContext ctx = onPage;
          ctx.row = plan.lastRow;
          buildSection(page, tpl.pageFooter, p, ctx);
          break;
        }
        case Placement::ReportHeader: {
          TextContext ctx = all;
          ctx.row = all.firstRow;
          buildSection(page, tpl.reportHeaders[p.index], p, ctx);
          break;
        }
        case Placement::ReportFooter: {
          TextContext ctx = all;
          ctx.row = all.lastRow;
          buildSection(page, tpl.reportFooters[p.index], p, ctx);
          break;
        }
        case Placement::GroupHeader:
        case Placement::GroupFooter: {
          TextContext ctx = all;
          ctx.firstRow = p.firstRow;
          ctx.lastRow = p.lastRow;
          ctx.row = p.kind == Placement::GroupHeader ? p.firstRow : p.lastRow;
          const Group& g = tpl.groups[p.index];
          buildSection(page, p.kind == Placement::GroupHeader ? g.header : g.footer, p, ctx);
          break;
        }
        case Placement::Title:
          buildTitle(page, p.top);
          break;
        case Placement::Row:
          if (p.until > 0) {
            buildRowSlice(page, p);
          } else {
            buildRow(page, p.index, p.top, p.height);
          }
          run.append(&p);
          break;
        case Placement::BlankRow:
          run.append(&p);
          break;
      }
    }
    buildGridLines(page, run);
    return page;
  }
};

QList<double> boxLefts(const Section& section, double pageWidth) {
  QList<double> lefts;
  lefts.reserve(section.boxes.size());
  double leftStack = 0;
  double rightStack = pageWidth;
  for (const Box& b : section.boxes) {
    double x = b.left;
    if (b.dock == Dock::Left) {
      x = leftStack;
      leftStack += b.width;
    } else if (b.dock == Dock::Right) {
      x = rightStack - b.width;
      rightStack -= b.width;
    } else if (b.centerH) {
      x = (pageWidth - b.width) / 2;
    }
    lefts.append(x);
  }
  return lefts;
}

Layout::Layout(const Template& tpl, const Recordset& records, std::shared_ptr<TextMeasure> measure)
    : d(std::make_unique<Impl>(tpl, records, std::move(measure))) {}

Layout::~Layout() = default;

QList<PagePlan> Layout::paginate() {
  return d->paginate();
}

Page Layout::build(const PagePlan& plan, int number, int count) {
  return d->build(plan, number, count);
}

QString Layout::cellText(int row, int column) { return d->cellText(row, column); }

QString Layout::boxText(const Box& box) { return d->boxText(box); }

LaidOutReport layOut(const Template& tpl, const Recordset& records) {
  Layout layout(tpl, records);
  const QList<PagePlan> plans = layout.paginate();
  LaidOutReport out;
  out.title = tpl.title;
  out.page = tpl.page;
  const int count = static_cast<int>(plans.size());
  for (int i = 0; i < count; ++i) out.pages.append(layout.build(plans[i], i + 1, count));
  return out;
}

void numberPagesThrough(LaidOutReport& report) {
  const QString count = QString::number(report.pages.size());
  for (int i = 0; i < report.pages.size(); ++i) {
    Page& page = report.pages[i];
    page.number = i + 1;
    for (TextItem& item : page.texts) {
      if (item.pagedText.isEmpty()) continue;
      QString text = item.pagedText;
      text.replace(kPageNumberMark, QString::number(i + 1)).replace(kPageCountMark, count);
      item.lines = text.split(QLatin1Char('\n'));
    }
  }
}

}  // namespace ostrel::report
