#pragma once
// The records of an Excel estimate template (loadbbsj): the query of the template's cell A1 run on
// the document's unit project in use and reshaped by the report data's row rules, chosen by words
// of the query, the template's name and the project's option switches.
//
// The query is outside input: it runs only as a read-only query (a statement that would write,
// attach a database or change a setting is refused) and narrowed to the unit project the way the
// reports narrow theirs. The lists it may read besides the project's tables (rcjsl, rcjsl1 and the
// quantity lines gcl without zero lines) are temporary stand-ins; the project file is never written.
// The records depend only on the document and the template: a resource list of the kind the
// analysis reports show for one item finds its scratch lists empty, as when no report has chosen an
// item.

#include "document/docslot.h"
#include "report/worktable.h"

namespace ostrel::exchange {

// Fills table with the records of the template name for its record source; false with the reason
// in error when the query cannot run (the table is then empty).
bool loadbbsj(DocSlot& doc, const ProgramValues& app, const QString& name, const QString& source, report::WorkTable& table,
              QString* error = nullptr);

}  // namespace ostrel::exchange
