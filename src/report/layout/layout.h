#pragma once
// Laying out a report: pagination of the sections and detail rows, then the items of each page.
//
// A page holds, from the top margin down: the page header; on the first page the report
// headers; the column titles and as many detail rows as fit above the page footer; after the
// last row the report footers; and the page footer at the bottom margin. The column titles
// repeat on every page that continues the grid; a title cell whose text does not fit grows its
// title row. A row starts a new page when it does not fit, when its record asks for it, or when
// the grid's page-break field changes its value; a row taller than a whole page starts where it
// is and continues on the following pages, cut between lines of its cells, its texts from the top
// of the row and its borders drawn on every page. With
// "fill the page with blank rows" on, a page that ends before its bottom is filled with blank
// rows, on the last page leaving room for the report footers. Each group of records opens with
// its group header, kept on one page with the group's first row, and closes with its footer. A
// growing rich-text box continues
// on the following pages, broken between its lines.
//
// Pagination needs only the template and the records; the texts of a page are evaluated when the
// page is built, so a page-start handler that changes parameters shows on its own page.

#include "report/layout/page.h"
#include "report/recordset.h"
#include "report/template/template.h"

#include <QList>

#include <memory>

namespace ostrel::report {

class TextMeasure;

struct Placement {
  enum Kind { PageHeader, ReportHeader, Title, Row, BlankRow, ReportFooter, PageFooter, GroupHeader, GroupFooter };
  Kind kind = Row;
  int index = -1;     // record (Row), section (ReportHeader, ReportFooter), group (GroupHeader, GroupFooter)
  double top = 0;     // cm from the top of the sheet
  double height = 0;  // cm
  double from = 0;    // a continued section or row: where this slice starts within it
  double until = 0;   // a row continued over pages: where this slice ends within the row (0: whole row)
  int firstRow = -1;  // group header or footer: the group's records
  int lastRow = -1;
};

struct PagePlan {
  QList<Placement> items;
  int firstRow = -1;  // the records whose rows start on the page (page sums); -1 when none
  int lastRow = -1;
};

class Layout {
 public:
  // The template and records must outlive the layout; the template's parameters are read when
  // each page is built. A measure given keeps the texts measured from one layout to the next
  // (none: the layout measures on its own).
  Layout(const Template& tpl, const Recordset& records, std::shared_ptr<TextMeasure> measure = nullptr);
  ~Layout();
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  // Always at least one page.
  QList<PagePlan> paginate();
  Page build(const PagePlan& plan, int number, int count);

  // Texts as the pages show them, for the whole report (sums over every record, one page): a
  // detail cell of a record and column, and a box of a report header or footer.
  QString cellText(int row, int column);
  QString boxText(const Box& box);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// Where each box of a section starts, cm from the left margin: docked boxes stack from the
// section's left or right edge, centred ones sit in the middle of the page width.
QList<double> boxLefts(const Section& section, double pageWidth);

// Paginates and builds every page (no page-start handler).
LaidOutReport layOut(const Template& tpl, const Recordset& records);

// Pages of several parts put one after the other: numbered through from 1, their page numbers and
// counts ("第k页 共n页") counting every page of the whole.
void numberPagesThrough(LaidOutReport& report);

}  // namespace ostrel::report
