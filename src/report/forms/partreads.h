#pragma once
// What the parts of one run of a report read alike from the project: the price list and the fee
// program of the unit shown. Read by the first part that asks, and held until the run of parts
// ends (nothing changes the project meanwhile; see PartRun). Outside a run each part reads its own.

#include "report/forms/directcosts.h"
#include "store/database.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace ostrel::report {

class PartReads {
 public:
  explicit PartReads(const store::Database& db) : db_(db) {}

  // The project's price list (priceList).
  const PriceList& prices();
  // The rows of sql with params, run once for each text and values.
  const std::vector<store::Row>& rows(const QString& sql, const QVariantList& params);
  // Whether the project's table has that column (without regard to case).
  bool hasColumn(const QString& table, const QString& column);

 private:
  store::Database db_;
  std::optional<PriceList> prices_;
  QHash<QString, std::vector<store::Row>> rows_;
  QHash<QString, QSet<QString>> columns_;  // lower case, by table
};

}  // namespace ostrel::report
