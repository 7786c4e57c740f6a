#pragma once
// The bid-section data file (.lxb) of one unit project in a WCT exchange package: the unit's
// settings, resources with quota and market prices, the make-up of its machine shifts and its
// estimate (outline rows with WBS numbers, sub-items with consumptions and mixes, priced items), as
// the calculation engine left them.

#include "store/database.h"

#include <QString>

namespace ostrel::exchange {

struct LxbSource {
  store::Database project;  // the project database (read only)
  store::Database library;  // the document's quota library (deb, desyb); may be closed
  QString quotaTable = QStringLiteral("deb");
  int unit = 0;             // xmb.id of the unit project
  QString name;             // the unit's name as written in FileName
  qint64 priceFile = 0;     // identifier P of the package's price file
  qint64 feeFile = 0;       // identifier F of the unit's fee-rate file
};

// Writes the unit's rows into an open copy of the template (the caller's transaction).
void writeLxb(const store::Database& out, const LxbSource& source);

// "1.1.2" from the counters of depths 1..depth.
QString wbsNumber(const int* counters, int depth);

}  // namespace ostrel::exchange
