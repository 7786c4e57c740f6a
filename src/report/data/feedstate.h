#pragma once
// One call of the report data: the work table with the query's rows, the report it feeds, the
// document it reads, and the field positions the reshaping rules address. A position is the
// 1-based index of the report field of that name and is used as the work-table column of the
// field; 0 means the report has no such field, and a rule that needs it is skipped.

#include "report/data/worktable.h"
#include "report/forms/directcosts.h"
#include "report/report.h"
#include "document/docslot.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace ostrel::report {

class PartReads;

// What the report data asks of the window: the project file compared by the audit form, and the
// supplementary sub-item a report shows, picked from the entries "code\name" (both empty when the
// user cancels).
struct FeedHooks {
  std::function<QString()> chooseAuditFile;
  std::function<QString(const QStringList& entries)> chooseSupplementarySubItem;
  // A watch for one run of the report's query: the function it gives is asked now and then with the
  // milliseconds the query has run and answers false to cancel it (the window shows a progress
  // dialog with 取消). Without it the query is only held to its time limit.
  std::function<std::function<bool(qint64 elapsedMs)>()> watchQuery;
  // The window's progress bar while the rows become records: the maximum is set first (value 0),
  // the value grows by 1 a record, and returns to 0 at the end.
  std::function<void(int value, int maximum)> progress;
};

struct FeedState {
  FeedState(DocSlot& d, const ProgramValues& a, Report& r, const FeedHooks& h) : doc(d), app(a), report(r), hooks(h) {}

  DocSlot& doc;
  const ProgramValues& app;
  Report& report;
  const FeedHooks& hooks;
  WorkTable table;
  QString title;
  QString sql;    // the query text as it was run
  int rcjbz = 0;  // the records list resources prepared for the current part
  int firstResource = 1;  // unit-price analysis: the first resource row (after the sub-item block)
  // Unit-price analysis: the fee lines' amounts per unit of the item in cents by fee number, and the
  // number of the line giving the direct cost; computed once for the part, read by its resource rows
  // and its fee lines.
  std::optional<std::pair<QHash<int, qint64>, int>> feeCentsPerUnit;
  // The rows feed an Excel workbook template instead of a report: fields are the query's own
  // columns (the last column of a name, matched with its letter case; any column whose name holds
  // "消耗量" serves as 消耗量), names stay whole where the work content is filled, and the quantity
  // sheet drops its project and fee rows.
  bool workbook = false;
  // What the parts of a run of this report read alike (null outside a run).
  PartReads* reads = nullptr;
  // The resource lines of the part's sub-items by tjb id, read with its resource list (null when
  // they were not).
  const ReadLines* lines = nullptr;

  // Position of the field of exactly that name (without regard to case); 0 when absent. For a
  // list of resources prepared for the part (rcjbz set), 消耗量 is the last field whose name holds
  // it. For a workbook, the work-table column of that name.
  int pos(const QString& name) const;
  bool has(const QString& name) const { return pos(name) > 0; }
  // The cell of a field in a row ("" when the field is absent).
  QString get(int row, const QString& name) const;
  void put(int row, const QString& name, const QString& text);

 private:
  mutable QHash<QString, int> positions_;  // pos() of the report's fields by name
  mutable std::optional<int> quantityAt_;  // pos() of 消耗量 in a resource list
};

// Text before the first line feed (the whole text when there is none).
QString firstLine(const QString& text);

}  // namespace ostrel::report
