/*
 * Runs a generation in two halves, prepare and layOut, which share the template, records and page
 * counters.
 */
#include "report/report.h"

#include "report/layout/textmeasure.h"

namespace ostrel::report {

void Report::load(Template tpl) {
  tpl_ = std::move(tpl);
  records_.reset(tpl_.grid.fields);
  pageNumber_ = 0;
  pageCount_ = 0;
}

LaidOutReport Report::generate() {
  prepare();
  return layOut();
}

// Initialise runs before the reset, so fields it changes shape the emptied recordset that the
// fetch then fills.
void Report::prepare() {
  pageNumber_ = 0;
  pageCount_ = 0;
  if (events.initialize) events.initialize(*this);
  records_.reset(tpl_.grid.fields);
  if (events.fetchRecords) events.fetchRecords(*this, records_);
}

void Report::takePrepared(Template tpl, Recordset records) {
  tpl_ = std::move(tpl);
  records_ = std::move(records);
  pageNumber_ = 0;
  pageCount_ = 0;
}

LaidOutReport Report::layOut() {
  if (!measure_) measure_ = std::make_shared<TextMeasure>();
  Layout layout(tpl_, records_, measure_);
  const QList<PagePlan> plans = layout.paginate();
  LaidOutReport out;
  out.title = tpl_.title;
  out.page = tpl_.page;
  pageCount_ = static_cast<int>(plans.size());
  // The page count is set before the first page start, and each page is built after its event, so
  // the handler's changes show on it.
  for (int i = 0; i < pageCount_; ++i) {
    pageNumber_ = i + 1;
    if (events.pageStart) events.pageStart(*this, pageNumber_);
    out.pages.append(layout.build(plans[i], pageNumber_, pageCount_));
  }
  return out;
}

}  // namespace ostrel::report
