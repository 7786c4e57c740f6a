#pragma once
// A laid-out report: pages of positioned items, ready to paint on any device. Positions are
// centimetres from the top-left corner of the sheet.

#include "report/template/template.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QStringList>

namespace ostrel::report {

struct TextItem {
  QRectF rect;        // the box; lines outside it are clipped
  QStringList lines;  // already broken to the box's width
  ReportFont font;
  int align = Align::MiddleLeft;
  QColor color = QColor(Qt::black);
  double lineHeight = 0;  // cm
  double padding = 0;     // cm left and right of the lines
  bool clip = false;      // some line is wider or the lines are taller than the box
  int row = -1;     // detail cell: the record index (-1 elsewhere and in blank rows)
  int column = -1;  // detail or title cell: the template's column index (-1 for boxes and groups)
  // A box naming the page number or count: its text with those left as kPageNumberMark and
  // kPageCountMark, so that pages put together from several parts can be numbered through.
  QString pagedText;
};

inline const QString kPageNumberMark = QStringLiteral("\x01");
inline const QString kPageCountMark = QStringLiteral("\x02");

struct LineItem {
  QLineF line;
  double width = 0;  // cm
  QColor color = QColor(Qt::black);
};

}  // namespace ostrel::report

// A page's items are moved bytewise when their lists grow (a page of a long detail holds hundreds).
Q_DECLARE_TYPEINFO(ostrel::report::TextItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(ostrel::report::LineItem, Q_RELOCATABLE_TYPE);

namespace ostrel::report {

struct FillItem {
  QRectF rect;
  QColor color;
};

struct PictureItem {
  QRectF rect;   // the image is fitted into it keeping its proportions
  QImage image;
};

struct RichTextItem {
  QRectF rect;      // where the slice shows on the page
  QString html;
  ReportFont font;    // the text's default font
  double from = 0;  // the slice of the laid-out text shown, cm from its top
};

struct Page {
  int number = 0;  // from 1
  QList<FillItem> fills;
  QList<PictureItem> pictures;
  QList<RichTextItem> richTexts;
  QList<TextItem> texts;
  QList<LineItem> lines;
};

struct LaidOutReport {
  QString title;
  PageSetup page;
  QList<Page> pages;
};

}  // namespace ostrel::report
