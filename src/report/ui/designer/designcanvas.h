#pragma once
// The sheet of the report designer: the template laid out by the report engine, with the bands
// marked and captioned in the left margin and the selected boxes outlined. A click selects a box
// (Ctrl adds to the selection), dragging moves the selection, dragging the handle at the lower
// right of a single selected box resizes it; a click on the column titles or the detail row
// marks that column (outlined) for the column commands; the arrow keys move the selection by a millimetre
// (with Shift they resize), Delete removes it.

#include "report/template/design.h"

#include <QWidget>

namespace ostrel::report {

class DesignCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit DesignCanvas(Design& design, QWidget* parent = nullptr);

  // Lays the design out again (after any change of the template).
  void refresh();
  const DesignView& view() const { return view_; }
  double zoom() const { return zoom_; }
  void setZoom(double zoom);

  // The band last clicked and the point clicked in it (cm within the band): where new boxes go.
  BandRef currentBand() const { return band_; }
  QPointF currentPoint() const { return point_; }
  // The template index of the column last clicked; -1 when the last click was elsewhere.
  int currentColumn() const { return column_; }

  // Sheet centimetres to widget pixels and back.
  QPointF toPixels(const QPointF& cm) const;
  QPointF toSheet(const QPointF& px) const;

  QSize sizeHint() const override;

 signals:
  void selectionChanged();
  void changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  double pixelsPerCm() const;
  QRectF handleRect(const QRectF& boxPx) const;

  Design& design_;
  DesignView view_;
  double zoom_ = 1.0;
  BandRef band_;
  QPointF point_;
  int column_ = -1;
  enum class Drag { None, Move, Resize } drag_ = Drag::None;
  QPointF dragStart_;  // sheet cm
  QPointF dragNow_;
};

}  // namespace ostrel::report
