/*
 * Draws laid-out pages, measured in centimetres, on any QPainter. paintPage scales the painter so
 * that one unit is a dot of 1/720 inch, and the helpers then convert each item to dots and draw
 * it. pageImage and writePdf only prepare their device and hand paintPage the rectangle that the
 * sheet must fill, so both give the same picture at their own resolution.
 */
#include "report/output/render.h"

#include "report/layout/textmeasure.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include <cmath>

namespace ostrel::report {

namespace {

QRectF dots(const QRectF& cm) {
  return {cm.x() * kDotsPerCm, cm.y() * kDotsPerCm, cm.width() * kDotsPerCm, cm.height() * kDotsPerCm};
}

// The lines arrive already broken and are stacked from y. In a box 300 dots high, two lines of 100
// start 50 below the top when centred and 100 below it when aligned to the bottom. A block as high
// as the box or higher starts at the top whatever its alignment, so its first lines are the ones
// kept.
void paintText(QPainter& painter, const TextItem& item) {
  if (item.lines.isEmpty()) return;
  const QRectF rect = dots(item.rect);
  const double lineHeight = item.lineHeight * kDotsPerCm;
  const double padding = item.padding * kDotsPerCm;
  const double block = lineHeight * item.lines.size();
  double y = rect.top();
  if (block < rect.height()) {
    if (item.align & Align::Bottom) {
      y = rect.bottom() - block;
    } else if (!(item.align & Align::Top)) {
      y = rect.top() + (rect.height() - block) / 2;
    }
  }
  // Only the horizontal part is used, because y already places the block; each line is centred in
  // its own strip.
  const Qt::Alignment horizontal = toQtAlignment(item.align) & Qt::AlignHorizontal_Mask;
  if (item.clip) {
    painter.save();
    // Intersecting keeps a clip the caller has set. The save above is matched by the restore after
    // the loop, under the same condition.
    painter.setClipRect(rect, Qt::IntersectClip);
  }
  painter.setPen(item.color);
  painter.setFont(toQFont(item.font));
  for (const QString& line : item.lines) {
    if (!line.isEmpty()) {
      painter.drawText(QRectF(rect.left() + padding, y, rect.width() - 2 * padding, lineHeight),
                       horizontal | Qt::AlignVCenter, line);
    }
    y += lineHeight;
  }
  if (item.clip) painter.restore();
}

void paintPicture(QPainter& painter, const PictureItem& item) {
  const QRectF rect = dots(item.rect);
  QSizeF size = item.image.size();
  // The picture fills the box in one direction and is centred in the other: 200 x 100 in a box of
  // 400 x 400 is drawn 400 x 200, with 100 free above and below.
  size.scale(rect.size(), Qt::KeepAspectRatio);
  const QRectF target(rect.left() + (rect.width() - size.width()) / 2,
                      rect.top() + (rect.height() - size.height()) / 2, size.width(), size.height());
  painter.drawImage(target, item.image);
}

void paintRichText(QPainter& painter, TextMeasure& measure, const RichTextItem& item) {
  const QRectF rect = dots(item.rect);
  const auto doc = measure.richDocument(item.html, item.font, item.rect.width());
  const double from = item.from * kDotsPerCm;
  painter.save();
  // item.from is how far down the document this slice begins. Moving the origin up by it puts that
  // height on the top edge of the box, and the rectangle given to drawContents limits the drawing
  // to the slice.
  painter.translate(rect.left(), rect.top() - from);
  doc->drawContents(&painter, QRectF(0, from, rect.width(), rect.height()));
  painter.restore();
}

}  // namespace

void paintPage(QPainter& painter, const Page& page, const PageSetup& setup, const QRectF& target) {
  const QSizeF paper = setup.paperSize();
  // One factor serves both directions and comes from the width alone, so target should have the
  // paper's proportions. Paper 21 cm wide is about 5953 dots, which on a target 794 wide gives
  // about 0.133.
  const double scale = target.width() / (paper.width() * kDotsPerCm);
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(scale, scale);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

  // The order decides what covers what: fills lie at the bottom, and lines come last so that no
  // fill or picture hides them.
  for (const FillItem& f : page.fills) painter.fillRect(dots(f.rect), f.color);
  for (const PictureItem& p : page.pictures) paintPicture(painter, p);
  if (!page.richTexts.isEmpty()) {
    // Declared outside the loop because each document refers to its measuring device while it is
    // drawn.
    TextMeasure measure;
    for (const RichTextItem& r : page.richTexts) paintRichText(painter, measure, r);
  }
  for (const TextItem& t : page.texts) paintText(painter, t);
  for (const LineItem& l : page.lines) {
    // A line is at least one dot wide. The square cap carries it half its width past each end,
    // which closes the corners where lines meet.
    QPen pen(l.color, std::max(l.width * kDotsPerCm, 1.0), Qt::SolidLine, Qt::SquareCap);
    painter.setPen(pen);
    const QLineF line = l.line;
    painter.drawLine(QLineF(line.p1() * kDotsPerCm, line.p2() * kDotsPerCm));
  }
  painter.restore();
}

QImage pageImage(const LaidOutReport& report, int pageIndex, double dpi) {
  const QSizeF paper = report.page.paperSize();
  // 21 cm at 96 dpi is 793.7, rounded to 794 pixels.
  const QSize size(static_cast<int>(std::lround(paper.width() / 2.54 * dpi)),
                   static_cast<int>(std::lround(paper.height() / 2.54 * dpi)));
  QImage image(size, QImage::Format_RGB32);
  const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  // An index outside the report gives an empty white sheet.
  if (pageIndex < 0 || pageIndex >= report.pages.size()) return image;
  QPainter painter(&image);
  paintPage(painter, report.pages[pageIndex], report.page, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

bool writePdf(const LaidOutReport& report, const QString& path, QString* error, const QList<int>& pageIndexes) {
  const auto fail = [&](const QString& reason) {
    if (error) *error = QStringLiteral("无法写入PDF文件 %1: %2").arg(path, reason);
    return false;
  };
  // The target is replaced only by commit() at the end; each earlier return leaves it as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());

  QList<int> pages = pageIndexes;
  if (pages.isEmpty()) {
    for (int i = 0; i < report.pages.size(); ++i) pages.append(i);
  }
  {
    // The block ends the writer before the commit, since the writer still refers to the file.
    QPdfWriter writer(&file);
    writer.setTitle(report.title);
    writer.setCreator(QStringLiteral("Ostrel"));
    writer.setResolution(1200);
    const QSizeF paper = report.page.paperSize();
    // QPageSize gets the upright size and the orientation turns it, so a landscape paper of 29.7 x
    // 21 is passed as 21 x 29.7, in millimetres after the factor 10.
    const QSizeF portrait = report.page.landscape ? paper.transposed() : paper;
    const QPageLayout layout(QPageSize(portrait * 10.0, QPageSize::Millimeter),
                             report.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
    if (!writer.setPageLayout(layout)) return fail(QStringLiteral("纸张设置无效"));
    QPainter painter;
    if (!painter.begin(&writer)) return fail(QStringLiteral("无法开始绘制"));
    bool first = true;
    for (int index : pages) {
      if (index < 0 || index >= report.pages.size()) continue;
      // The writer starts on its first page, so a new one is begun only before the later ones;
      // skipped indexes leave no blank page.
      if (!first) writer.newPage();
      first = false;
      const QRectF target(0, 0, writer.width(), writer.height());
      paintPage(painter, report.pages[index], report.page, target);
    }
    painter.end();
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}

}  // namespace ostrel::report
