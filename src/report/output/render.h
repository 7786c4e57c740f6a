#pragma once
// Painting laid-out pages: on any painter (screen, printer), to an image, and to a PDF file.

#include "report/layout/page.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace ostrel::report {

// Paints the page so that the whole sheet fills target (device coordinates of the painter).
void paintPage(QPainter& painter, const Page& page, const PageSetup& setup, const QRectF& target);

// The page at that resolution on a white sheet.
QImage pageImage(const LaidOutReport& report, int pageIndex, double dpi);

// Writes the pages (all when pageIndexes is empty) to a PDF file of the report's paper size, with
// no margins of its own (the layout placed everything on the sheet). The file is written beside
// the target and renamed over it. False with the reason in error on failure.
bool writePdf(const LaidOutReport& report, const QString& path, QString* error = nullptr,
              const QList<int>& pageIndexes = {});

}  // namespace ostrel::report
