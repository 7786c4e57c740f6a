#pragma once
// Writes a keeper of rows made itself, left out of its table watch (store::TableWatch): a keeper
// that holds what it wrote need not read those rows again. Only a change that is the one write of
// the keeper's row is left out; any other change (another writer's, a trigger's) stays in the watch.

#include "store/database.h"

namespace ostrel::store {

// The changes the watch noted since its last take(), to be given to forgetOwnWrite.
size_t notedChanges(const TableWatch& watch);
// Leaves out the one change noted since `noted` when it is this row's.
void forgetOwnWrite(TableWatch& watch, size_t noted, qint64 rowid);
// Whether take() would answer no rowid now: nothing changed and the watch has not lost track.
bool watchQuiet(const TableWatch& watch);

}  // namespace ostrel::store
