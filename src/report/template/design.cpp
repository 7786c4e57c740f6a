/*
 * Shows a report template as one sheet with placeholders for its data, and carries out the edits
 * made to it, with undo and redo. designView() alters a copy so that its bands can be seen, runs
 * it through the ordinary layout and turns the placements into rectangles, which the hit tests
 * then search. Design holds the template itself; its editing methods check their arguments and
 * hand the modification to change() as a function. Boxes are addressed by band and position, so
 * references go stale when boxes or bands are removed, and undo, redo and removals clear the
 * selection.
 */
#include "report/template/design.h"

#include "report/layout/layout.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace ostrel::report {

namespace {

// Applied by resize() alone; setBox() and alignSelected() take sizes as they come.
constexpr double kMinBoxSize = 0.1;

// An expression column's text shown as written, its references as "[name]" instead of values.
QString asWritten(const QString& text) {
  return QString(text).replace(QStringLiteral("[#"), QStringLiteral("[")).replace(QStringLiteral("#]"), QStringLiteral("]"));
}

// Searches depth first for the title without children that bears the name, and inserts into the
// list holding it, so the new cell gets the same parent. A title with children is never matched
// itself, even if its name fits. False means that nothing was inserted.
bool insertTitleBefore(QList<TitleCell>& cells, const QString& next, const TitleCell& cell) {
  for (qsizetype i = 0; i < cells.size(); ++i) {
    if (cells[i].children.isEmpty()) {
      if (cells[i].name.compare(next, Qt::CaseInsensitive) != 0) continue;
      cells.insert(i, cell);
      return true;
    }
    if (insertTitleBefore(cells[i].children, next, cell)) return true;
  }
  return false;
}

// Prepares a band of the copy for display: a hidden or very low one is shown and raised so that it
// can be seen and clicked. A memo keeps its text, marks included; a field box gets its data name
// in brackets, so one bound to Qty reads "[Qty]". This overwrites the boxes, so it must not be run
// on the template being edited.
void showAsWritten(Section& s) {
  s.visible = true;
  if (s.height < kEmptyBandHeight) s.height = kEmptyBandHeight;
  for (Box& b : s.boxes) {
    if (b.kind == BoxKind::Memo) {
      b.kind = BoxKind::StaticText;
    } else if (b.kind == BoxKind::Field) {
      b.kind = BoxKind::StaticText;
      b.text = QLatin1Char('[') + b.dataName + QLatin1Char(']');
    }
  }
}

}  // namespace

// The result points into the template and lasts only until the list holding the band changes. An
// index out of range gives null, which is how callers notice a reference to a group that is gone;
// the index is ignored for the page header and footer.
Section* bandSection(Template& tpl, const BandRef& band) {
  switch (band.kind) {
    case BandRef::PageHeader:
      return &tpl.pageHeader;
    case BandRef::PageFooter:
      return &tpl.pageFooter;
    case BandRef::ReportHeader:
      return band.index >= 0 && band.index < tpl.reportHeaders.size() ? &tpl.reportHeaders[band.index] : nullptr;
    case BandRef::ReportFooter:
      return band.index >= 0 && band.index < tpl.reportFooters.size() ? &tpl.reportFooters[band.index] : nullptr;
    case BandRef::GroupHeader:
    case BandRef::GroupFooter:
      if (band.index < 0 || band.index >= tpl.groups.size()) return nullptr;
      return band.kind == BandRef::GroupHeader ? &tpl.groups[band.index].header : &tpl.groups[band.index].footer;
  }
  return nullptr;
}

const Section* bandSection(const Template& tpl, const BandRef& band) {
  // The cast is sound because the other overload only looks the band up, and the result is const
  // again.
  return bandSection(const_cast<Template&>(tpl), band);
}

QString bandCaption(const BandRef& band) {
  switch (band.kind) {
    case BandRef::PageHeader:
      return QStringLiteral("页眉");
    case BandRef::PageFooter:
      return QStringLiteral("页脚");
    case BandRef::ReportHeader:
      // Indexes count from 0, captions from 1: index 0 reads 报表头1.
      return QStringLiteral("报表头%1").arg(band.index + 1);
    case BandRef::ReportFooter:
      return QStringLiteral("报表尾%1").arg(band.index + 1);
    case BandRef::GroupHeader:
      return QStringLiteral("分组头%1").arg(band.index + 1);
    case BandRef::GroupFooter:
      return QStringLiteral("分组尾%1").arg(band.index + 1);
  }
  return {};
}

BoxRef DesignView::boxAt(const QPointF& at) const {
  // Searched from the end, so where boxes overlap the one added last wins.
  for (auto it = boxes.crbegin(); it != boxes.crend(); ++it) {
    // Flat lines are hit within a small distance.
    if (it->rect.normalized().adjusted(-0.08, -0.08, 0.08, 0.08).contains(at)) return it->ref;
  }
  return {};
}

const DesignView::Band* DesignView::bandAt(const QPointF& at) const {
  for (const Band& b : bands) {
    // Only the height counts, so a point beside the band hits it too. The bottom edge is excluded,
    // and a point on the border of two bands belongs to the lower one.
    if (at.y() >= b.rect.top() && at.y() < b.rect.bottom()) return &b;
  }
  return nullptr;
}

QRectF DesignView::rectOf(const BoxRef& ref) const {
  for (const BoxRect& b : boxes) {
    if (b.ref == ref) return b.rect;
  }
  return {};
}

// Whatever format Qt can read is stored as PNG. An empty result means the file could not be read,
// and addBox() then keeps the file name instead.
QByteArray pictureDataOf(const QString& file) {
  const QImage image(file);
  if (image.isNull()) return {};
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

int DesignView::columnAt(const QPointF& at) const {
  for (const ColumnRect& c : columns) {
    // The number returned is the position in the grid's full column list, hidden columns counted,
    // and not the position among the visible ones.
    if (c.rect.contains(at)) return c.column;
  }
  return -1;
}

DesignView designView(const Template& tpl) {
  Template shown = tpl;
  showAsWritten(shown.pageHeader);
  showAsWritten(shown.pageFooter);
  for (Section& s : shown.reportHeaders) showAsWritten(s);
  for (Section& s : shown.reportFooters) showAsWritten(s);
  for (Group& g : shown.groups) {
    showAsWritten(g.header);
    showAsWritten(g.footer);
  }
  for (Column& c : shown.grid.columns) {
    // The brackets are built from dataField, so it can be cleared only afterwards. A column bound
    // to Qty thus becomes an expression column with the text "[Qty]".
    c.expression = c.dataField.isEmpty() ? asWritten(c.expression) : QLatin1Char('[') + c.dataField + QLatin1Char(']');
    c.dataField.clear();
  }
  // One sheet holds every band.
  double height = shown.page.topMargin + shown.page.bottomMargin + shown.pageHeader.height + shown.pageFooter.height +
                  shown.grid.title.rowHeight * 4 + shown.grid.rowHeight + 1;
  for (const Section& s : shown.reportHeaders) height += s.height;
  for (const Section& s : shown.reportFooters) height += s.height;
  for (const Group& g : shown.groups) height += g.header.height + g.footer.height;
  const QSizeF paper = tpl.page.paperSize();
  shown.page.paper = Paper::Custom;
  shown.page.landscape = false;
  shown.page.paperWidth = paper.width();
  shown.page.paperHeight = std::max(height, paper.height());
  shown.grid.appendBlankRows = false;

  Recordset records(shown.grid.fields);
  // One record without values gives the layout a detail row to place.
  records.append();
  Layout layout(shown, records);
  const QList<PagePlan> plans = layout.paginate();
  DesignView view;
  view.sheet.title = shown.title;
  view.sheet.page = shown.page;
  if (plans.isEmpty()) return view;
  view.sheet.pages.append(layout.build(plans.first(), 1, 1));

  const double x0 = shown.page.leftMargin;
  const double width = shown.page.pageWidth();
  QRectF table;  // the column titles and the detail row, without the group bands between them
  for (const Placement& p : plans.first().items) {
    BandRef ref;
    switch (p.kind) {
      case Placement::PageHeader:
        ref = {BandRef::PageHeader, 0};
        break;
      case Placement::PageFooter:
        ref = {BandRef::PageFooter, 0};
        break;
      case Placement::ReportHeader:
        ref = {BandRef::ReportHeader, p.index};
        break;
      case Placement::ReportFooter:
        ref = {BandRef::ReportFooter, p.index};
        break;
      case Placement::GroupHeader:
        ref = {BandRef::GroupHeader, p.index};
        break;
      case Placement::GroupFooter:
        ref = {BandRef::GroupFooter, p.index};
        break;
      case Placement::Title:
      case Placement::Row:
      case Placement::BlankRow:
        // view.grid takes in blank rows as well, while table, which sets the height of the column
        // rectangles, leaves them out. Both start as null rectangles, and united() with a null one
        // returns the other. The continue skips the band code below, as these rows belong to no
        // band.
        view.grid = view.grid.united(QRectF(x0, p.top, width, p.height));
        if (p.kind != Placement::BlankRow) table = table.united(QRectF(x0, p.top, width, p.height));
        continue;
    }
    view.bands.append({ref, QRectF(x0, p.top, width, p.height)});
    // Not checked for null: this relies on a placement's index being the position in the lists of
    // the same copy that was laid out.
    const Section* section = bandSection(shown, ref);
    // The left edges come from boxLefts() and not from Box::left, in the order of the boxes.
    const QList<double> lefts = boxLefts(*section, width);
    for (int i = 0; i < section->boxes.size(); ++i) {
      const Box& b = section->boxes[i];
      view.boxes.append({BoxRef{ref, i}, QRectF(x0 + lefts[i], p.top + b.top, b.width, b.height)});
    }
  }
  double x = x0;
  for (int i = 0; i < shown.grid.columns.size(); ++i) {
    const Column& c = shown.grid.columns[i];
    // A hidden column takes no width but keeps its number. With x0 at 1 and widths 2, 3 (hidden)
    // and 4, column 0 starts at 1 and column 2 at 3.
    if (!c.visible) continue;
    view.columns.append({i, QRectF(x, table.top(), c.width, table.height())});
    x += c.width;
  }
  return view;
}

Design::Design(Template tpl) : tpl_(std::move(tpl)) {}

// The undo and redo steps are whole templates, so those of the former one must go, or undo() would
// bring it back.
void Design::reset(Template tpl, bool modified) {
  tpl_ = std::move(tpl);
  undo_.clear();
  redo_.clear();
  selection.clear();
  modified_ = modified;
}

void Design::undo() {
  if (undo_.isEmpty()) return;
  // The current state goes to the other stack before it is replaced; redo() does the same in
  // reverse. The design counts as modified afterwards, even when the step leads back to an earlier
  // state.
  redo_.append(tpl_);
  tpl_ = undo_.takeLast();
  selection.clear();
  modified_ = true;
}

void Design::redo() {
  if (redo_.isEmpty()) return;
  undo_.append(tpl_);
  tpl_ = redo_.takeLast();
  selection.clear();
  modified_ = true;
}

// Null for a reference that no longer fits. The pointer leads into tpl_, so it must not be used
// after a change.
const Box* Design::box(const BoxRef& ref) const {
  const Section* s = bandSection(tpl_, ref.band);
  return s && ref.box >= 0 && ref.box < s->boxes.size() ? &s->boxes[ref.box] : nullptr;
}

// Names are compared without case over all bands, and the lowest free number is taken: with Text1
// and Text3 present the result is Text2. Boxes not yet in the template are not seen.
QString Design::uniqueName(const QString& stem) const {
  QStringList taken;
  const auto collect = [&taken](const Section& s) {
    for (const Box& b : s.boxes) taken << b.name.toLower();
  };
  collect(tpl_.pageHeader);
  collect(tpl_.pageFooter);
  for (const Section& s : tpl_.reportHeaders) collect(s);
  for (const Section& s : tpl_.reportFooters) collect(s);
  for (const Group& g : tpl_.groups) {
    collect(g.header);
    collect(g.footer);
  }
  for (int n = 1;; ++n) {
    const QString name = stem + QString::number(n);
    if (!taken.contains(name.toLower())) return name;
  }
}

// The position is relative to the band. What data means depends on the kind: the text itself, a
// field or parameter name, a picture's file or rich text; page numbers, dates and lines ignore it.
// An unknown band adds nothing and returns a default reference.
BoxRef Design::addBox(const BandRef& band, NewBoxKind kind, const QPointF& at, const QString& data) {
  if (!bandSection(tpl_, band)) return {};
  Box b;
  b.left = std::max(0.0, at.x());
  b.top = std::max(0.0, at.y());
  switch (kind) {
    case NewBoxKind::Text:
      b.kind = BoxKind::StaticText;
      b.name = uniqueName(QStringLiteral("Text"));
      b.text = data.isEmpty() ? QStringLiteral("文本") : data;
      break;
    case NewBoxKind::Field:
      b.kind = BoxKind::Field;
      b.name = uniqueName(QStringLiteral("Field"));
      b.dataName = data;
      break;
    case NewBoxKind::Parameter:
      b.kind = BoxKind::Memo;
      b.name = uniqueName(QStringLiteral("Param"));
      b.text = QStringLiteral("[#") + data + QStringLiteral("#]");
      break;
    case NewBoxKind::PageNumber:
      b.kind = BoxKind::Memo;
      b.name = uniqueName(QStringLiteral("PageNo"));
      b.text = QStringLiteral("第[#PageNumber#]页 共[#PageCount#]页");
      b.align = Align::MiddleCenter;
      break;
    case NewBoxKind::PageCount:
      b.kind = BoxKind::Memo;
      b.name = uniqueName(QStringLiteral("Count"));
      b.text = QStringLiteral("[#PageCount#]");
      break;
    case NewBoxKind::Date:
      b.kind = BoxKind::Memo;
      b.name = uniqueName(QStringLiteral("Date"));
      b.text = QStringLiteral("[#Date#]");
      break;
    case NewBoxKind::Picture:
      b.kind = BoxKind::Picture;
      b.name = uniqueName(QStringLiteral("Picture"));
      b.pictureData = pictureDataOf(data);
      b.width = 2;
      b.height = 1.5;
      if (b.pictureData.isEmpty()) {
        b.pictureFile = data;
      } else if (const QImage image = QImage::fromData(b.pictureData); image.width() > 0) {
        // The height follows the picture's proportions: 800 by 600 pixels at width 2 give 1.5. The
        // limits catch extreme shapes, as 100 by 1000 would give 20 and is held at 6.
        b.height = std::clamp(b.width * image.height() / image.width(), 0.3, 6.0);
      }
      break;
    case NewBoxKind::RichText:
      b.kind = BoxKind::RichText;
      b.name = uniqueName(QStringLiteral("RichText"));
      b.richText = data;
      b.width = 8;
      b.height = 2;
      break;
    case NewBoxKind::Line:
      b.kind = BoxKind::Line;
      b.name = uniqueName(QStringLiteral("Line"));
      b.width = 5;
      b.height = 0;
      break;
  }
  // The box number is known only once the function below has appended the box, so change() has to
  // run it before returning.
  BoxRef ref{band, -1};
  change([&](Template& t) {
    Section* s = bandSection(t, band);
    s->boxes.append(b);
    // Here and in the other box edits the band grows to hold the box and is not lowered again.
    s->height = std::max(s->height, b.top + b.height);
    ref.box = static_cast<int>(s->boxes.size()) - 1;
  });
  selection = {ref};
  return ref;
}

// Sorting by box number alone is enough, since a removal in one band shifts nothing in another. If
// box 1 went before box 3 of the same band, the old box 3 would be number 2 and the wrong one
// would go.
void Design::removeSelected() {
  if (selection.isEmpty()) return;
  QList<BoxRef> gone = selection;
  // Later boxes first, so the earlier indexes stay valid.
  std::sort(gone.begin(), gone.end(), [](const BoxRef& a, const BoxRef& b) { return a.box > b.box; });
  change([&](Template& t) {
    for (const BoxRef& r : gone) {
      Section* s = bandSection(t, r.band);
      if (s && r.box >= 0 && r.box < s->boxes.size()) s->boxes.removeAt(r.box);
    }
  });
  selection.clear();
}

void Design::moveSelected(double dx, double dy) {
  if (selection.isEmpty()) return;
  change([&](Template& t) {
    for (const BoxRef& r : selection) {
      Section* s = bandSection(t, r.band);
      if (!s || r.box < 0 || r.box >= s->boxes.size()) continue;
      Box& b = s->boxes[r.box];
      // Each box stops at the edge by itself, so distances can shrink: left edges 0.5 and 2 moved
      // by -1 become 0 and 1.
      b.left = std::max(0.0, b.left + dx);
      b.top = std::max(0.0, b.top + dy);
      s->height = std::max(s->height, b.top + b.height);
    }
  });
}

void Design::resize(const BoxRef& ref, double width, double height) {
  const Box* b = box(ref);
  if (!b) return;
  // A line may be flat in either direction; other boxes keep a size that can still be clicked.
  const double minHeight = b->kind == BoxKind::Line ? 0.0 : kMinBoxSize;
  const double minWidth = b->kind == BoxKind::Line ? 0.0 : kMinBoxSize;
  change([&](Template& t) {
    Section* s = bandSection(t, ref.band);
    Box& box = s->boxes[ref.box];
    box.width = std::max(minWidth, width);
    box.height = std::max(minHeight, height);
    s->height = std::max(s->height, box.top + box.height);
  });
}

void Design::setBox(const BoxRef& ref, const Box& edited) {
  const Box* b = box(ref);
  // An edit that alters nothing ends here, without a call to change().
  if (!b || *b == edited) return;
  change([&](Template& t) {
    Section* s = bandSection(t, ref.band);
    s->boxes[ref.box] = edited;
    s->height = std::max(s->height, edited.top + edited.height);
  });
}

void Design::alignSelected(Edge edge) {
  if (selection.size() < 2) return;
  const Box* first = box(selection.first());
  if (!first) return;
  // A copy, because the pointer leads into the template that change() is about to modify. The box
  // selected first sets the measure, and the others follow it.
  const Box anchor = *first;
  change([&](Template& t) {
    for (const BoxRef& r : selection.mid(1)) {
      Section* s = bandSection(t, r.band);
      if (!s || r.box < 0 || r.box >= s->boxes.size()) continue;
      Box& b = s->boxes[r.box];
      switch (edge) {
        case Edge::Left:
          b.left = anchor.left;
          break;
        case Edge::Right:
          // With the anchor at 2 and 5 wide, a box 3 wide goes to 4. If the result is negative it
          // is set to 0 below, and the right edges then do not meet.
          b.left = anchor.left + anchor.width - b.width;
          break;
        case Edge::Top:
          b.top = anchor.top;
          break;
        case Edge::Bottom:
          b.top = anchor.top + anchor.height - b.height;
          break;
        case Edge::Width:
          b.width = anchor.width;
          break;
        case Edge::Height:
          b.height = anchor.height;
          break;
      }
      b.left = std::max(0.0, b.left);
      b.top = std::max(0.0, b.top);
      s->height = std::max(s->height, b.top + b.height);
    }
  });
}

// Builds the whole group outside the template and appends it in one change. uniqueName() does not
// see the boxes of g, so their stems must differ among themselves; the level and, for sums, the
// column number see to that.
void Design::addGroup(const QString& field) {
  const double rowHeight = tpl_.grid.rowHeight;
  const QString level = QString::number(tpl_.groups.size() + 1);
  Group g;
  g.field = field;
  g.header.height = rowHeight;
  Box& value = g.header.addBox(BoxKind::Memo, uniqueName(QStringLiteral("G%1Value").arg(level)));
  value.text = QStringLiteral("[#") + field + QStringLiteral("#]");
  value.width = std::max(3.0, tpl_.page.pageWidth() / 2);
  value.height = rowHeight;
  value.font = tpl_.grid.font.value_or(tpl_.font);
  value.font->bold = true;
  g.footer.height = rowHeight;
  Box& caption = g.footer.addBox(BoxKind::StaticText, uniqueName(QStringLiteral("G%1Subtotal").arg(level)));
  caption.text = QStringLiteral("小计");
  caption.height = rowHeight;
  caption.align = Align::MiddleCenter;
  // The sums stand below their columns.
  double x = 0;
  for (int i = 0; i < tpl_.grid.columns.size(); ++i) {
    const Column& c = tpl_.grid.columns[i];
    if (!c.visible) continue;
    const int f = tpl_.grid.fieldIndex(c.dataField);
    // Sums are made for Float and Currency fields only; columns of other types get none.
    if (f >= 0 && (tpl_.grid.fields[f].type == FieldType::Float || tpl_.grid.fields[f].type == FieldType::Currency)) {
      Box& sum = g.footer.addBox(BoxKind::Memo, uniqueName(QStringLiteral("G%1Sum%2_").arg(level).arg(i + 1)));
      // A field Amount with format 0.00 gives "[#Sum(Amount):0.00#]", and without a format
      // "[#Sum(Amount)#]". Both values go into one arg() call, so a percent sign with a digit in
      // the field name is not taken for a placeholder.
      sum.text = QStringLiteral("[#Sum(%1)%2#]").arg(c.dataField, c.format.isEmpty() ? QString() : QLatin1Char(':') + c.format);
      sum.left = x;
      sum.width = c.width;
      sum.height = rowHeight;
      sum.align = Align::MiddleRight;
    }
    // Visible columns without a sum advance x too, or later sums would stand under the wrong
    // columns.
    x += c.width;
  }
  change([&g](Template& t) { t.groups.append(g); });
  selection.clear();
}

void Design::removeGroup(int index) {
  if (index < 0 || index >= tpl_.groups.size()) return;
  change([index](Template& t) { t.groups.removeAt(index); });
  // Later groups move down by one, so a kept reference could mean a box of another group.
  selection.clear();
}

int Design::insertColumn(int before, const QString& field) {
  QString name = field;
  // Only the column's name is made unique: a second column for Qty is called Qty2 and still reads
  // the field Qty.
  for (int n = 2; tpl_.grid.columnIndex(name) >= 0; ++n) name = field + QString::number(n);
  const int at = before < 0 || before > tpl_.grid.columns.size() ? static_cast<int>(tpl_.grid.columns.size()) : before;
  change([&](Template& t) {
    Column c;
    c.name = name;
    c.dataField = field;
    const int f = t.grid.fieldIndex(field);
    if (f >= 0 && isNumberType(t.grid.fields[f].type)) c.format = QStringLiteral("0.00");
    t.grid.columns.insert(at, c);
    TitleCell cell;
    cell.name = name;
    cell.text = field;
    // The new title stands beside the next column's, inside the same group of titles.
    if (at + 1 >= t.grid.columns.size() || !insertTitleBefore(t.grid.title.cells, t.grid.columns[at + 1].name, cell)) {
      t.grid.title.cells.append(cell);
    }
  });
  selection.clear();
  return at;
}

void Design::removeColumn(int index) {
  // Also turns away the -1 that columnAt() gives where no column is hit.
  if (index < 0 || index >= tpl_.grid.columns.size()) return;
  change([index](Template& t) { t.grid.removeColumn(index); });
  selection.clear();
}

}  // namespace ostrel::report
