/*
 * Loads a report's template and generates the part named in the document's slot. load and
 * setTemplate replace the template; generate then takes a part prepared ahead or runs the report,
 * which calls back into initialize and the hooks through the events set in the constructor. Part
 * number, part count and page counter are shared through the slot's report state. A PartRun held
 * around repeated generate calls supplies the tables, reads and threads.
 */
#include "report/reportsession.h"

#include "report/data/partparameters.h"
#include "report/data/reportparameters.h"
#include "report/layout/pageframe.h"
#include "report/partsahead.h"
#include "report/reportstate.h"
#include "report/template/templatejson.h"

#include <algorithm>
#include <thread>

namespace ostrel::report {

ReportSession::ReportSession(Documents& app, int slot) : app_(app), slot_(slot) {
  report_.events.initialize = [this](Report&) { initialize(); };
  report_.events.fetchRecords = [this](Report&, Recordset& records) {
    if (fetchRecords) fetchRecords(*this, records);
  };
  report_.events.pageStart = [this](Report& report, int) { countPage(report.tmpl(), reportState(doc()).bbreload); };
}

// Defined here because destroying ahead_ needs PartsAhead complete, and the header only declares
// it.
ReportSession::~ReportSession() = default;

ReportSession::LoadResult ReportSession::load(const QString& name) {
  DocSlot& d = doc();
  LoadResult result;
  // Reset before the lookup: a failed load also goes back to part 1 with no file, though the old
  // template stays.
  reportState(d).bbpart = 1;
  reportState(d).bbfile.clear();
  result.source = findTemplate(d.gcdb, name);
  std::optional<Template> tpl;
  switch (result.source.kind) {
    case TemplateSource::NoRow:
      result.status = LoadStatus::NoRow;
      return result;
    case TemplateSource::NotFound:
      result.status = LoadStatus::NotFound;
      return result;
    case TemplateSource::Stored:
      tpl = templateFromJson(result.source.design.toUtf8(), &result.error);
      if (!tpl) result.error = QStringLiteral("报表[%1]不能使用：%2").arg(name, result.error);
      break;
    case TemplateSource::File:
      tpl = loadTemplateFile(result.source.file, &result.error);
      break;
  }
  if (!tpl) {
    result.status = LoadStatus::Unreadable;
    return result;
  }
  setTemplate(std::move(*tpl));
  reportState(d).bbfile = result.source.file;
  result.status = LoadStatus::Loaded;
  return result;
}

void ReportSession::forgetChoices() {
  supplementaryAsked = false;
  reportState(doc()).bcde.clear();
}

void ReportSession::setTemplate(Template tpl) {
  // Copied before the move, so that generations change only the report's own template.
  pristine_ = tpl;
  report_.load(std::move(tpl));
  loaded_ = true;
}

LaidOutReport ReportSession::generate() {
  ReportState& state = reportState(doc());
  if (ahead_) {
    std::optional<PartsAhead::Part> part;
    try {
      part = ahead_->take(state.bbpart);
    } catch (...) {
      ahead_.reset();
      throw;
    }
    if (part) {
      // The running page number is this report's own.
      const int pages = state.bbreload;
      state = std::move(part->state);
      state.bbreload = pages;
      report_.takePrepared(std::move(part->tpl), std::move(part->records));
      return report_.layOut();
    }
    ahead_.reset();  // a part out of order: the rest as they are asked for
  }
  LaidOutReport out = report_.generate();
  // Tested after part 1 has been generated. With 2 parts the one left is generated on demand; with
  // 5, parts 2 to 5 are prepared.
  if (aheadThreads_ > 0 && state.bbpart == 1 && state.bbys > 2 && isPagedAnalysis(report_.title())) {
    ahead_ = PartsAhead::start(*this, 2, state.bbys, aheadThreads_);
  }
  return out;
}

void ReportSession::initialize() {
  DocSlot& d = doc();
  Template& tpl = report_.tmpl();
  layOutPageFrame(tpl, pristine_.pageHeader, d.ymset, PageSwitches{reportState(d).buta3, reportState(d).butline, reportState(d).butblank});
  // Later parts reuse the fee lines kept in the state, so part 1 has to be generated first.
  if (reportState(d).bbpart == 1) {
    const FeeLineParameters fees = setbbcs(tpl, d.gcdb, d.dqsy, d.settings.bzyj);
    reportState(d).bbfyl = fees.bbfyl;
    reportState(d).bbfymc = fees.bbfymc;
  }
  if (partParameters) partParameters(*this);
}

// An unknown processor count reads as 0 and gives 1 thread; 6 gives 3, 16 gives 4.
int aheadThreads() { return std::clamp(int(std::thread::hardware_concurrency()) / 2, 1, 4); }

PartRun::PartRun(ReportSession& session, int threads) : session_(session) {
  // A nested run leaves everything, threads included, to the outer one.
  if (session_.partScratch_) return;
  session_.partScratch_ = std::make_unique<ScratchTables>(session_.doc().gcdb);
  session_.partReads_ = std::make_unique<PartReads>(session_.doc().gcdb);
  session_.aheadThreads_ = threads;
  outermost_ = true;
}

PartRun::~PartRun() {
  if (!outermost_) return;
  session_.ahead_.reset();
  session_.aheadThreads_ = 0;
  session_.partScratch_.reset();
  session_.partReads_.reset();
}

}  // namespace ostrel::report
