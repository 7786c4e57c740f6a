/*
 * Turns edits of a report template into undo steps and works out where its bands and boxes lie on
 * one design sheet. A box is addressed by its band and its index in that band's list, so a
 * reference goes stale when boxes are removed and is checked before use. Edits hand a lambda to
 * change(), which stores the whole template first; an edit refused before that call leaves no undo
 * step. designView() works on a copy of the template, so its result has to be computed again after
 * an edit.
 */
#include "report/design.h"

#include "report/layout.h"

#include <algorithm>

namespace ostrel::report {

namespace {

// In cm, for both sides of a box; resize() lets lines go down to 0 instead.
constexpr double kMinBoxSize = 0.1;

// An expression column's text shown as written, its references as "[name]" instead of values.
QString asWritten(const QString& text) {
  // Both marks are replaced wherever they occur, so "[#a#]*[#b#]" becomes "[a]*[b]".
  return QString(text).replace(QStringLiteral("[#"), QStringLiteral("[")).replace(QStringLiteral("#]"), QStringLiteral("]"));
}

// Memos and fields become static text, so the layout has no value to fill in. A hidden section is
// shown, and a height below 0.5, such as 0 or 0.3, is raised to 0.5. No box is added or removed,
// so box indexes still match those of the edited template.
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

// The index counts only for report headers and footers; one outside their list gives null, which
// callers must test. The pointer leads into tpl, so fetch it again once the lists change.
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
  }
  return nullptr;
}

// The cast lets both overloads share one lookup; nothing is written, and the result is const
// again.
const Section* bandSection(const Template& tpl, const BandRef& band) {
  return bandSection(const_cast<Template&>(tpl), band);
}

QString bandCaption(const BandRef& band) {
  switch (band.kind) {
    case BandRef::PageHeader:
      return QStringLiteral("页眉");
    case BandRef::PageFooter:
      return QStringLiteral("页脚");
    case BandRef::ReportHeader:
      return QStringLiteral("报表头%1").arg(band.index + 1);
    case BandRef::ReportFooter:
      return QStringLiteral("报表尾%1").arg(band.index + 1);
  }
  return {};
}

// Searched from the last box back, since a later box lies over an earlier one. With the margin, a
// line of height 0 at y = 3 is hit from 2.92 to 3.08.
BoxRef DesignView::boxAt(const QPointF& at) const {
  for (auto it = boxes.crbegin(); it != boxes.crend(); ++it) {
    // Flat lines are hit within a small distance.
    if (it->rect.normalized().adjusted(-0.08, -0.08, 0.08, 0.08).contains(at)) return it->ref;
  }
  return {};
}

// The bottom edge is excluded, so a point on the border of two touching bands belongs to the lower
// one. Only y counts: a point beside the band finds it too.
const DesignView::Band* DesignView::bandAt(const QPointF& at) const {
  for (const Band& b : bands) {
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

DesignView designView(const Template& tpl) {
  Template shown = tpl;
  showAsWritten(shown.pageHeader);
  showAsWritten(shown.pageFooter);
  for (Section& s : shown.reportHeaders) showAsWritten(s);
  for (Section& s : shown.reportFooters) showAsWritten(s);
  for (Column& c : shown.grid.columns) {
    // The expression is built from dataField before that is emptied; a column of field "Price"
    // shows "[Price]".
    c.expression = c.dataField.isEmpty() ? asWritten(c.expression) : QLatin1Char('[') + c.dataField + QLatin1Char(']');
    c.dataField.clear();
  }
  // One sheet holds every band.
  double height = shown.page.topMargin + shown.page.bottomMargin + shown.pageHeader.height + shown.pageFooter.height +
                  shown.grid.title.rowHeight * 4 + shown.grid.rowHeight + 1;
  // Summed after showAsWritten() has raised the low bands, so their added height is counted too.
  for (const Section& s : shown.reportHeaders) height += s.height;
  for (const Section& s : shown.reportFooters) height += s.height;
  const QSizeF paper = tpl.page.paperSize();
  shown.page.paper = Paper::Custom;
  shown.page.landscape = false;
  shown.page.paperWidth = paper.width();
  // The sheet grows with the bands but is not shorter than the paper: a need of 35 cm on paper
  // 29.7 cm high gives 35, a need of 12 gives 29.7.
  shown.page.paperHeight = std::max(height, paper.height());
  shown.grid.appendBlankRows = false;

  // One record without values gives the grid a detail row to lay out.
  Recordset records(shown.grid.fields);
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
      case Placement::Title:
      case Placement::Row:
      case Placement::BlankRow:
        // Titles and rows have no BandRef, so they are merged into one rectangle and skip the band
        // and box lists.
        view.grid = view.grid.united(QRectF(x0, p.top, width, p.height));
        continue;
    }
    view.bands.append({ref, QRectF(x0, p.top, width, p.height)});
    const Section* section = bandSection(shown, ref);
    const QList<double> lefts = boxLefts(*section, width);
    for (int i = 0; i < section->boxes.size(); ++i) {
      const Box& b = section->boxes[i];
      // Box positions are relative to their band; adding the band's place gives sheet coordinates.
      // Index i is valid in the edited template as well.
      view.boxes.append({BoxRef{ref, i}, QRectF(x0 + lefts[i], p.top + b.top, b.width, b.height)});
    }
  }
  return view;
}

Design::Design(Template tpl) : tpl_(std::move(tpl)) {}

// The old steps belong to another template, so both stacks go, and with them the selection, whose
// indexes would point at other boxes.
void Design::reset(Template tpl, bool modified) {
  tpl_ = std::move(tpl);
  undo_.clear();
  redo_.clear();
  selection.clear();
  modified_ = modified;
}

// The current state moves to the redo stack before it is replaced. The selection is dropped
// because its indexes may not exist in the restored template. The flag is set even when the step
// leads back to the saved state.
void Design::undo() {
  if (undo_.isEmpty()) return;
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

const Box* Design::box(const BoxRef& ref) const {
  const Section* s = bandSection(tpl_, ref.band);
  return s && ref.box >= 0 && ref.box < s->boxes.size() ? &s->boxes[ref.box] : nullptr;
}

// Compares without regard to case over all bands and takes the lowest free number: with "Text1"
// and "text3" present, the stem "Text" gives "Text2".
QString Design::uniqueName(const QString& stem) const {
  QStringList taken;
  const auto collect = [&taken](const Section& s) {
    for (const Box& b : s.boxes) taken << b.name.toLower();
  };
  collect(tpl_.pageHeader);
  collect(tpl_.pageFooter);
  for (const Section& s : tpl_.reportHeaders) collect(s);
  for (const Section& s : tpl_.reportFooters) collect(s);
  for (int n = 1;; ++n) {
    const QString name = stem + QString::number(n);
    if (!taken.contains(name.toLower())) return name;
  }
}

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
      b.pictureFile = data;
      b.width = 2;
      b.height = 1.5;
      break;
    case NewBoxKind::Line:
      b.kind = BoxKind::Line;
      b.name = uniqueName(QStringLiteral("Line"));
      b.width = 5;
      b.height = 0;
      break;
  }
  BoxRef ref{band, -1};
  // The index is known only once the box is appended, so the lambda fills it in; ref is complete
  // when change() returns.
  change([&](Template& t) {
    Section* s = bandSection(t, band);
    s->boxes.append(b);
    s->height = std::max(s->height, b.top + b.height);
    ref.box = static_cast<int>(s->boxes.size()) - 1;
  });
  selection = {ref};
  return ref;
}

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

// Stale references are skipped. Each box is limited by itself, so with dx = -2 lefts of 1 and 3
// become 0 and 1. Bands grow to hold a box moved down but do not shrink again.
void Design::moveSelected(double dx, double dy) {
  if (selection.isEmpty()) return;
  change([&](Template& t) {
    for (const BoxRef& r : selection) {
      Section* s = bandSection(t, r.band);
      if (!s || r.box < 0 || r.box >= s->boxes.size()) continue;
      Box& b = s->boxes[r.box];
      b.left = std::max(0.0, b.left + dx);
      b.top = std::max(0.0, b.top + dy);
      s->height = std::max(s->height, b.top + b.height);
    }
  });
}

void Design::resize(const BoxRef& ref, double width, double height) {
  const Box* b = box(ref);
  if (!b) return;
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

// An unchanged box returns early, so confirming without an edit adds no undo step.
void Design::setBox(const BoxRef& ref, const Box& edited) {
  const Box* b = box(ref);
  if (!b || *b == edited) return;
  change([&](Template& t) {
    Section* s = bandSection(t, ref.band);
    s->boxes[ref.box] = edited;
    s->height = std::max(s->height, edited.top + edited.height);
  });
}

// Positions are relative to the band, so aligning tops across two bands gives equal distances from
// each band's top, not one height on the sheet.
void Design::alignSelected(Edge edge) {
  if (selection.size() < 2) return;
  const Box* first = box(selection.first());
  if (!first) return;
  // A copy, so the values aligned to stay fixed while the template is being changed.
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
          // An anchor at left 2 with width 3 ends at 5, so a box of width 1 gets left 4. A box
          // wider than that end would start below 0 and is set to 0 afterwards.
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

}  // namespace ostrel::report
