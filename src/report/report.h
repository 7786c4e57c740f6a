#pragma once
// A report run: a working copy of a template, the detail records and the three events of a
// generation. generate() raises initialise, then fetch records (into an emptied recordset with
// the grid's fields), paginates, and raises page start before each page is built, so what the
// handlers change (sections, boxes, columns, parameters, records) shows in that generation.
// The viewer, printing and export regenerate through the same call.

#include "report/layout/layout.h"
#include "report/layout/page.h"
#include "report/recordset.h"
#include "report/template/template.h"

#include <functional>
#include <memory>

namespace ostrel::report {

class Report {
 public:
  struct Events {
    std::function<void(Report&)> initialize;
    std::function<void(Report&, Recordset&)> fetchRecords;
    // pageCount() is known by then. Page start may change parameters and section boxes; the
    // grid's columns, fields and titles are fixed once the records are fetched.
    std::function<void(Report&, int pageNumber)> pageStart;
  };

  Report() = default;
  explicit Report(Template tpl) : tpl_(std::move(tpl)) {}

  // Replaces the whole template (sections, boxes, grid, parameters, query) and drops the records.
  void load(Template tpl);
  Template& tmpl() { return tpl_; }
  const Template& tmpl() const { return tpl_; }

  QString title() const { return tpl_.title; }
  void setTitle(const QString& title) { tpl_.title = title; }
  PageSetup& pageSetup() { return tpl_.page; }
  Section& pageHeader() { return tpl_.pageHeader; }
  Section& pageFooter() { return tpl_.pageFooter; }
  DetailGrid& grid() { return tpl_.grid; }
  QString querySql() const { return tpl_.grid.querySql; }
  void setQuerySql(const QString& sql) { tpl_.grid.querySql = sql; }
  Parameter* parameter(const QString& name) { return tpl_.parameter(name); }
  Parameter& addParameter(const QString& name, ParameterType type = ParameterType::String) {
    return tpl_.addParameter(name, type);
  }

  Recordset& records() { return records_; }
  const Recordset& records() const { return records_; }

  // During a generation: the page being built and the number of pages.
  int pageNumber() const { return pageNumber_; }
  int pageCount() const { return pageCount_; }

  Events events;

  LaidOutReport generate();
  // generate() in two halves: prepare() raises initialise and fetch records; layOut() paginates
  // and builds the pages of the template and records as they then stand.
  void prepare();
  LaidOutReport layOut();
  // Takes the template and records of a report of the same template as its prepare() left them
  // (prepared on another thread), to be laid out here.
  void takePrepared(Template tpl, Recordset records);

 private:
  Template tpl_;
  Recordset records_;
  // The texts measured, kept from one generation to the next: the parts and pages of a report
  // repeat most of their texts.
  std::shared_ptr<TextMeasure> measure_;
  int pageNumber_ = 0;
  int pageCount_ = 0;
};

}  // namespace ostrel::report
