// Consistency checks the data builder runs on every quota library and price file it builds.
#pragma once

#include <QStringList>

namespace ostrel::store {
class Database;
}

namespace ostrel::mkdata {

// Problems of a quota library, one readable line each; empty when the library is consistent:
// - a quota's labour, material and machinery costs are its consumption lines of categories 1, 2
//   and 3 at quota prices (a mix line is carried by its component lines), to the cent;
// - a machine shift or mix is priced (quota, market and internal price) from its breakdown;
// - every code a line names exists: consumption and breakdown resources, quotas of texts and
//   conversion rules, chapters of quotas and resources, chapter codes of quotas;
// - a quota holding a mix holds the mix's components.
QStringList checkQuotaLibrary(const store::Database& db);

// Problems of a price file against its quota library, one readable line each: every resource of the
// library has its price in the file, and the file prices no code the library lacks.
QStringList checkPriceFile(const store::Database& prices, const store::Database& library);

}  // namespace ostrel::mkdata
