#pragma once
// Queries written for Access (Jet SQL) in configuration files of other programs, rewritten for
// SQLite: "..." string literals, LIKE patterns with * ? #, & joining texts, True/False, and the
// functions Len, Mid, UCase and LCase, and DistinctRow. Text inside string literals is never
// changed except for a LIKE pattern.

#include <QString>

namespace ostrel::exchange {

QString sqliteFromAccess(const QString& sql);

}  // namespace ostrel::exchange
