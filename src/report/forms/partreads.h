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
#include <utility>
#include <vector>

namespace ostrel::report {

// The rows under an item (tjb rows whose sybh is the item, of unit sy) in sheet order, with what
// the item's forms read of them: its sub-items listed, costed and their fee class.
namespace childcolumn {
enum { Id, Kind, Code, Name, Unit, Quantity, Price, Amount, Labour, Material, Machinery, FeeClass };
}
std::vector<store::Row> readItemChildren(const store::Database& db, qint64 item, int sy);

class PartReads {
 public:
  explicit PartReads(const store::Database& db) : db_(db) {}

  // The project's price list (priceList).
  const PriceList& prices();
  // The rows of sql with params, run once for each text and values.
  const std::vector<store::Row>& rows(const QString& sql, const QVariantList& params);
  // Whether the project's table has that column (without regard to case).
  bool hasColumn(const QString& table, const QString& column);
  // The rows under an item (readItemChildren), read once for the item of the part: the part's
  // parameters and its forms ask for them several times.
  const std::vector<store::Row>& children(qint64 item, int sy);

 private:
  store::Database db_;
  std::optional<PriceList> prices_;
  QHash<QString, std::vector<store::Row>> rows_;
  QHash<QString, QSet<QString>> columns_;  // lower case, by table
  std::optional<std::pair<qint64, int>> childrenOf_;  // the item and unit of children_
  std::vector<store::Row> children_;
};

}  // namespace ostrel::report
