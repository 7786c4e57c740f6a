#pragma once
// Writes a keeper of rows made itself, left out of its table watch (store::TableWatch): a keeper
// that holds what it wrote need not read those rows again. Only a change that is the one write of
// the keeper's row is left out; any other change (another writer's, a trigger's) stays in the watch.
// A keeper of rows read through another watch may look at what that watch noted without taking it.

#include "store/database.h"

#include <optional>
#include <vector>

namespace ostrel::store {

// The changes the watch noted since its last take(), to be given to forgetOwnWrite.
size_t notedChanges(const TableWatch& watch);
// Leaves out the one change noted since `noted` when it is this row's.
void forgetOwnWrite(TableWatch& watch, size_t noted, qint64 rowid);
// Whether take() would answer no rowid now: nothing changed and the watch has not lost track.
bool watchQuiet(const TableWatch& watch);
// What take() would answer now, left for it; nothing also while a scaled write waits to be taken
// (store/scaledwrites.h), as the rows it changed are not named.
std::optional<std::vector<qint64>> watchPending(const TableWatch& watch);

}  // namespace ostrel::store
