#pragma once
// The derived figures a project file holds stale (calc/staleness.h), kept in a small table of the
// file so that what a command or a crash left stale outlives the process: written in the same
// transaction as the command's input, read when the file opens. The table (stale_figures: sy, what)
// is made the first time something stays stale in a file; a file without it holds nothing stale.

#include "store/database.h"

#include <map>

namespace ostrel::document {

// The stale figures by unit project (sy), as the table holds them; none without the table.
std::map<int, unsigned> readStaleFigures(const store::Database& db);
// Makes the table hold `stale` (units with nothing stale left out). The table is made only when
// something is to be stored; a file without it and with nothing stale is not written.
void storeStaleFigures(const store::Database& db, const std::map<int, unsigned>& stale);

}  // namespace ostrel::document
