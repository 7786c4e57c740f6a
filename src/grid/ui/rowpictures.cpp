/*
 * Draws 16 by 16 row pictures with QPainter and hands them to a grid view. setRowPictures asks
 * rowPicture for each number it registers; rowPicture prepares a transparent pixmap and passes a
 * fresh painter to one of three drawing helpers.
 */
#include "grid/ui/rowpictures.h"

#include "grid/ui/gridview.h"

#include <QPainter>
#include <QPainterPath>

namespace ostrel {

namespace {

constexpr int kSide = 16;

void bentArrow(QPainter& p, const QColor& color) {
  QPainterPath path;  // down from the top left, then right to an arrow head
  path.moveTo(3, 2);
  path.lineTo(3, 10);
  path.lineTo(11, 10);
  p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(path);
  p.setPen(Qt::NoPen);
  // Set after the bend is stroked: with a brush already in place, drawPath would fill the corner
  // too.
  p.setBrush(color);
  p.drawPolygon(QPolygonF({QPointF(10, 6), QPointF(15, 10), QPointF(10, 14)}));
}

void book(QPainter& p) {
  p.setPen(QPen(QColor(0x60, 0x10, 0x10), 1));
  p.setBrush(QColor(0xb0, 0x20, 0x20));
  p.drawRect(QRectF(3.5, 1.5, 10, 13));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(11.5, 2.5, 2, 11));  // page edges
  p.setPen(QPen(QColor(0xf0, 0xd0, 0x60), 1));
  p.drawLine(QPointF(5.5, 5.5), QPointF(9.5, 5.5));
  p.drawLine(QPointF(5.5, 7.5), QPointF(9.5, 7.5));
}

void page(QPainter& p) {
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(10.5, 1.5), QPointF(13.5, 4.5), QPointF(13.5, 14.5),
                           QPointF(3.5, 14.5)}));
  p.drawPolyline(QPolygonF({QPointF(10.5, 1.5), QPointF(10.5, 4.5), QPointF(13.5, 4.5)}));
  p.setPen(QPen(QColor(0x40, 0x60, 0xa0), 1));
  // Text lines at y 6.5, 8.5, 10.5 and 12.5. Half coordinates centre a pen of width 1 on a pixel
  // row, which keeps the strokes sharp under antialiasing.
  for (double y = 6.5; y < 14; y += 2) p.drawLine(QPointF(5.5, y), QPointF(11.5, y));
}

}  // namespace

QPixmap rowPicture(int number) {
  // Other numbers leave here, because the default branch below would draw them as a page.
  if (number != 1 && number != 2 && number != 4 && number != 6) return {};
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (number) {
    case 1: bentArrow(p, QColor(0x10, 0x90, 0x30)); break;
    case 2: bentArrow(p, QColor(0x20, 0x50, 0xd0)); break;
    case 4: book(p); break;
    default: page(p); break;
  }
  return pixmap;
}

void setRowPictures(GridView& view) {
  for (int number : {1, 2, 4, 6}) view.setPicture(number, rowPicture(number));
}

}  // namespace ostrel
