/*
 * Draws the laid-out template and turns mouse and key input into edits of the shared design.
 * Painting and hit testing read view_, a snapshot in sheet centimetres that refresh() rebuilds, so
 * a change of the template has to be followed by refresh(). A press picks band, column and box and
 * may start a drag, moving only records the point, and the release makes one edit of the whole
 * drag. The owner hears of edits through changed() and of a new pick through selectionChanged().
 */
#include "report/ui/designer/designcanvas.h"

#include "report/output/render.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ostrel::report {

namespace {

// Side of the square handle in widget pixels, so it stays the same size at every zoom.
constexpr double kHandlePx = 7;
constexpr double kStepCm = 0.1;

}  // namespace

DesignCanvas::DesignCanvas(Design& design, QWidget* parent) : QWidget(parent), design_(design) {
  setObjectName(QStringLiteral("GRDesigner1"));
  // The canvas must be able to take the focus, or the arrow and Delete keys would not reach
  // keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  refresh();
}

// At 96 dpi and zoom 1 a centimetre is 96 / 2.54, about 37.8 pixels.
double DesignCanvas::pixelsPerCm() const { return logicalDpiX() / 2.54 * zoom_; }

QPointF DesignCanvas::toPixels(const QPointF& cm) const { return cm * pixelsPerCm(); }

QPointF DesignCanvas::toSheet(const QPointF& px) const { return px / pixelsPerCm(); }

QSize DesignCanvas::sizeHint() const {
  // The cast cuts the fraction off and the added pixel makes up for it: 21 cm at 37.8 pixels is
  // 793.7, which gives 794.
  const QSizeF sheet = view_.sheet.page.paperSize();
  return QSize(int(sheet.width() * pixelsPerCm()) + 1, int(sheet.height() * pixelsPerCm()) + 1);
}

void DesignCanvas::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  setFixedSize(sizeHint());
  update();
}

void DesignCanvas::refresh() {
  view_ = designView(design_.tmpl());
  // A band that is gone (undo) gives way to the first one.
  bool known = false;
  for (const DesignView::Band& b : view_.bands) known = known || b.ref == band_;
  if (!known && !view_.bands.isEmpty()) band_ = view_.bands.first().ref;
  bool shown = false;
  // A marked column that the new layout no longer shows is dropped, so currentColumn() does not
  // hand out the index of a removed column.
  for (const DesignView::ColumnRect& c : view_.columns) shown = shown || c.column == column_;
  if (!shown) column_ = -1;
  setFixedSize(sizeHint());
  update();
}

QRectF DesignCanvas::handleRect(const QRectF& boxPx) const {
  // Centred on the lower right corner, so the handle reaches 3.5 pixels beyond the box on both
  // sides.
  return QRectF(boxPx.bottomRight() - QPointF(kHandlePx / 2, kHandlePx / 2), QSizeF(kHandlePx, kHandlePx));
}

void DesignCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  if (!view_.sheet.pages.isEmpty()) {
    const QSizeF sheet = view_.sheet.page.paperSize();
    paintPage(painter, view_.sheet.pages.first(), view_.sheet.page, QRectF(QPointF(0, 0), sheet * pixelsPerCm()));
  }
  const double ppc = pixelsPerCm();
  const auto px = [ppc](const QRectF& cm) { return QRectF(cm.topLeft() * ppc, cm.size() * ppc); };
  QFont small = font();
  small.setPointSizeF(8);
  painter.setFont(small);
  for (const DesignView::Band& b : view_.bands) {
    const QRectF r = px(b.rect);
    painter.setPen(QPen(b.ref == band_ ? QColor(0, 120, 215) : QColor(170, 170, 170), 1, Qt::DashLine));
    painter.drawRect(r);
    painter.drawText(QRectF(0, r.top(), r.left() - 2, r.height()), Qt::AlignRight | Qt::AlignTop, bandCaption(b.ref));
  }
  if (!view_.grid.isEmpty()) {
    const QRectF r = px(view_.grid);
    painter.setPen(QPen(QColor(170, 170, 170), 1, Qt::DashLine));
    painter.drawText(QRectF(0, r.top(), r.left() - 2, r.height()), Qt::AlignRight | Qt::AlignTop, QStringLiteral("明细"));
  }
  for (const DesignView::ColumnRect& c : view_.columns) {
    if (c.column != column_) continue;
    painter.setPen(QPen(QColor(0, 120, 215), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(px(c.rect));
  }
  // Faint outlines show where the boxes are, the selection in colour with its handle.
  for (const DesignView::BoxRect& b : view_.boxes) {
    const bool selected = design_.selection.contains(b.ref);
    QRectF r = px(b.rect.normalized());
    // The design stays untouched during a drag; just the outline follows the mouse, by the
    // unsnapped distance. The box contents move after the release.
    if (selected && drag_ == Drag::Move) r.translate((dragNow_ - dragStart_) * ppc);
    if (selected && drag_ == Drag::Resize) r.setBottomRight(r.bottomRight() + (dragNow_ - dragStart_) * ppc);
    painter.setPen(QPen(selected ? QColor(0, 120, 215) : QColor(200, 200, 230), 1, selected ? Qt::SolidLine : Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A flat box, such as a horizontal line, gets one more pixel of height so that its outline can
    // be seen.
    painter.drawRect(r.adjusted(0, 0, 0, r.height() < 1 ? 1 : 0));
    if (selected && design_.selection.size() == 1) painter.fillRect(handleRect(r), QColor(0, 120, 215));
  }
}

void DesignCanvas::mousePressEvent(QMouseEvent* event) {
  setFocus();
  const QPointF at = toSheet(event->position());
  const DesignView::Band* band = view_.bandAt(at);
  // A click outside the bands keeps the last band and point, so a new box still has a place to go.
  if (band) {
    band_ = band->ref;
    point_ = QPointF(at.x() - band->rect.left(), at.y() - band->rect.top());
  }
  column_ = band ? -1 : view_.columnAt(at);
  // Other buttons stop here: a right click sets the band and column for the context menu but
  // leaves the selection alone.
  if (event->button() != Qt::LeftButton) {
    update();
    return;
  }
  if (design_.selection.size() == 1) {
    const QRectF r = view_.rectOf(design_.selection.first());
    // Tested before the boxes, because part of the handle lies outside its box and a press there
    // would otherwise clear the selection.
    if (handleRect(QRectF(toPixels(r.topLeft()), toPixels(r.bottomRight()))).contains(event->position())) {
      drag_ = Drag::Resize;
      dragStart_ = dragNow_ = at;
      return;
    }
  }
  const BoxRef hit = view_.boxAt(at);
  if (hit.box < 0) {
    if (!(event->modifiers() & Qt::ControlModifier)) design_.selection.clear();
  } else if (event->modifiers() & Qt::ControlModifier) {
    if (design_.selection.contains(hit)) {
      design_.selection.removeAll(hit);
    } else {
      design_.selection.append(hit);
    }
  } else {
    // Pressing a box that is already selected keeps the whole selection, so several boxes can be
    // dragged together.
    if (!design_.selection.contains(hit)) design_.selection = {hit};
    drag_ = Drag::Move;
    dragStart_ = dragNow_ = at;
  }
  update();
  emit selectionChanged();
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (drag_ == Drag::None) return;
  dragNow_ = toSheet(event->position());
  update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_ == Drag::None) return;
  dragNow_ = toSheet(event->position());
  // Moves snap to millimetres.
  const auto snap = [](double v) { return std::round(v * 10) / 10; };
  // The distance is rounded, not the position: a drag of 1.26 cm moves a box from 2.04 to 3.34.
  // Below half a millimetre it becomes zero, so a plain click with a slight shake makes no edit.
  const QPointF delta(snap(dragNow_.x() - dragStart_.x()), snap(dragNow_.y() - dragStart_.y()));
  const Drag drag = drag_;
  drag_ = Drag::None;
  if (delta.isNull()) {
    update();
    return;
  }
  if (drag == Drag::Move) {
    design_.moveSelected(delta.x(), delta.y());
  } else if (const Box* b = design_.box(design_.selection.first())) {
    design_.resize(design_.selection.first(), b->width + delta.x(), b->height + delta.y());
  }
  refresh();
  emit changed();
}

void DesignCanvas::keyPressEvent(QKeyEvent* event) {
  // With nothing selected the key goes on to the base class, and from there the parent can get it.
  if (design_.selection.isEmpty()) {
    QWidget::keyPressEvent(event);
    return;
  }
  double dx = 0;
  double dy = 0;
  switch (event->key()) {
    case Qt::Key_Left:
      dx = -kStepCm;
      break;
    case Qt::Key_Right:
      dx = kStepCm;
      break;
    case Qt::Key_Up:
      dy = -kStepCm;
      break;
    case Qt::Key_Down:
      dy = kStepCm;
      break;
    case Qt::Key_Delete:
      design_.removeSelected();
      refresh();
      emit selectionChanged();
      emit changed();
      return;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  // With Shift just the first selected box is resized: Right adds 0.1 cm to its width, Up takes
  // 0.1 cm off its height.
  if (event->modifiers() & Qt::ShiftModifier) {
    const BoxRef ref = design_.selection.first();
    if (const Box* b = design_.box(ref)) design_.resize(ref, b->width + dx, b->height + dy);
  } else {
    design_.moveSelected(dx, dy);
  }
  refresh();
  emit changed();
}

}  // namespace ostrel::report
