#pragma once
// The report object of a document window: the report shown on the report tab, loaded from the
// project's report table and generated with the document's page frame and parameters.
//
// A generation raises the three events:
// - initialise: the page switches and the page header and footer from the document's settings,
//   with the loaded template's own page-header band under them (pageframe.h); on the first part the
//   parameter set from the project (reportparameters.h); then the parameters of the part, through
//   the partParameters hook of the report data;
// - fetch records: through the fetchRecords hook of the report data (no hook: no records);
// - page start: the running page number "编页" (pageframe.h).
// The state the report tab keeps (part shown, part count, page switches, page counter, fee lines)
// lives in the document's slot.

#include "report/data/scratchtables.h"
#include "report/forms/partreads.h"
#include "report/report.h"
#include "report/template/templatelookup.h"
#include "document/documents.h"

#include <functional>
#include <memory>

namespace ostrel::report {

class PartsAhead;

class ReportSession {
 public:
  ReportSession(Documents& app, int slot);
  ~ReportSession();
  ReportSession(const ReportSession&) = delete;
  ReportSession& operator=(const ReportSession&) = delete;

  DocSlot& doc() { return app_.slot(slot_); }
  int slot() const { return slot_; }
  Report& report() { return report_; }
  // True once a template has been loaded.
  bool hasTemplate() const { return loaded_; }
  // The template as it was loaded, without what generations added (header and footer boxes,
  // parameters): what saving the shown report writes.
  const Template& loadedTemplate() const { return pristine_; }

  enum class LoadStatus {
    Loaded,      // the template of a stored design or of a file replaced the report's
    NoRow,       // no row of that name: the report keeps its template
    NotFound,    // neither a stored design nor a template file: the report keeps its template
    Unreadable,  // the design or file is not a template of this program (error tells why)
  };
  struct LoadResult {
    LoadStatus status = LoadStatus::NoRow;
    TemplateSource source;
    QString error;
  };
  // Loads the named report's template from the project's report table (Fortb.loadview, data
  // side): the part shown becomes 1 and the loaded-file note the template file (empty for a stored
  // design or when nothing was loaded).
  LoadResult load(const QString& name);
  // Replaces the report's template (a template the caller made or read).
  void setTemplate(Template tpl);

  // Generates the report for the part shown. In a PartRun that asks for it, a unit-price analysis
  // shown one item per part has its parts after the first prepared ahead (PartsAhead), to be taken
  // as long as they are asked for in order.
  LaidOutReport generate();
  // Whether parts are being prepared ahead.
  bool preparesAhead() const { return ahead_ != nullptr; }

  // Whether the supplementary sub-item of a report on one has been asked for; reloads of the report
  // (page switches, printing, export) keep the choice until the user picks a report again.
  bool supplementaryAsked = false;
  void forgetChoices();

  // Hooks of the report data.
  std::function<void(ReportSession&)> partParameters;
  std::function<void(ReportSession&, Recordset&)> fetchRecords;

  // The resource stand-ins of a part's sub-items (rcjsl, rcjsl1) kept made from one part to the
  // next while a PartRun lasts: making and dropping a table changes the connection's schema, after
  // which every statement it has prepared is compiled again. Null outside a run.
  ScratchTables* partScratch() { return partScratch_.get(); }
  // What the parts read alike, read once while a PartRun lasts. Null outside a run.
  PartReads* partReads() { return partReads_.get(); }

 private:
  friend class PartRun;
  void initialize();

  Documents& app_;
  int slot_;
  Report report_;
  Template pristine_;
  bool loaded_ = false;
  std::unique_ptr<ScratchTables> partScratch_;
  std::unique_ptr<PartReads> partReads_;
  int aheadThreads_ = 0;  // of the run; 0: parts are prepared as they are asked for
  std::unique_ptr<PartsAhead> ahead_;
};

// How many threads a run of parts prepares them ahead on: half the processors, at most four.
int aheadThreads();

// Generating the parts of one report one after another (printing or exporting every part): the
// parts' resource stand-ins stay made until the run ends, and are dropped then, and what every part
// reads alike is read once. A run covers one
// report's parts only, and nothing else uses the project's connection during it, since the
// stand-ins hide the project's own tables. Given threads, the parts are to be asked for in order
// from the first, and those after it are prepared ahead on that many threads where they can be.
class PartRun {
 public:
  explicit PartRun(ReportSession& session, int threads = 0);
  ~PartRun();
  PartRun(const PartRun&) = delete;
  PartRun& operator=(const PartRun&) = delete;

 private:
  ReportSession& session_;
  bool outermost_ = false;
};

}  // namespace ostrel::report
