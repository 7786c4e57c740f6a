#pragma once
// The bid copy (投标文件) of a tender project: the project without the tender base, handed to the
// bidders. It is written as a new file beside the project files; the open project is never changed.
// Every amount of every unit project and both sheets is cleared (the bidder's program computes its
// own) except the other-item fees (qtxmf: 暂列金额 and the other fixed sums every bidder carries
// as given), and what the options do not keep is removed.

#include "store/database.h"

#include <QString>
#include <QStringList>

namespace ostrel::exchange {

// The choices of the bid-copy dialog.
struct BidCopyOptions {
  bool subItems = false;        // 1.导出定额子目: quota sub-items and resource rows stay
  bool quantities = false;      // 1.1 their quantities and quantity formulas stay
  bool marketPrices = false;    // 1.2 market prices stay (else quota prices take their place)
  bool conversions = false;     // 1.3 conversion choices stay
  bool feeAdjustments = false;  // 1.4 fee rates and fee-adjustment lines stay
  bool mainMaterials = true;    // 2. main materials stay in the resource lists
  bool bidMaterials = true;     // 3. materials designated for the bid stay
  bool ownerMaterials = true;   // 4. owner-supplied materials stay
  QString password;             // the bid copy's password; empty leaves the project's password
};

// The bid copy's path: folder + "/" + base name + "(投标文件).qzgl" (the base name of a project
// that is a bid copy already is not marked twice).
QString bidCopyPath(const QString& gcfile, const QString& folder);

// Every statement that strips a copy of the project for these options, in order.
QStringList bidCopyStatements(const store::Database& db, const BidCopyOptions& options);

// Strips an open copy of the project in one transaction (raises store::StoreError; the copy is
// then unchanged).
void stripForBid(const store::Database& copy, const BidCopyOptions& options);

// Writes the bid copy of the project database to target: a complete copy is stripped beside it and
// renamed into place when done (an existing file of that name is replaced; target must not be the
// project's own file). Raises store::StoreError with a message for the user.
void writeBidCopy(const store::Database& project, const QString& projectFile, const QString& target,
                  const BidCopyOptions& options);

// The cost columns of the project file that a bid copy leaves at 0: table name and columns.
struct CostColumns {
  QString table;
  QStringList columns;
  QString where;  // rows concerned; empty for all
};
QList<CostColumns> bidCostColumns(const store::Database& db);

}  // namespace ostrel::exchange
