#pragma once
// SQL functions that stored query texts use, with the meaning they had in the database engine the
// files come from: format, iif, val, nz, int, fix, round (halves to even), left, mid, right, len, chr.

struct sqlite3;

namespace ostrel::store {

void registerJetFunctions(sqlite3* db);

}  // namespace ostrel::store
