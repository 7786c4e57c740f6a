/*
 * Splits a table's rowid range into equal steps and has each read through a connection of its own.
 * rowidEnds gives the range, readInStretches derives the number of stretches from it, opens all
 * the readers, and hands the stretches to inParts. The readers are closed on every way out.
 */
#include "store/stretchreads.h"

#include "store/inparts.h"
#include "store/pagecache.h"
#include "store/writeaheadlog.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace ostrel::store {

std::optional<std::pair<qint64, qint64>> rowidEnds(const Database& db, const QString& table) {
  const QString name = quoteIdentifier(table);
  const std::optional<Row> ends =
      db.queryOne(QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(name));
  // min() over an empty table is null.
  if (!ends || (*ends)[0].isNull()) return std::nullopt;
  return std::pair((*ends)[0].toLongLong(), (*ends)[1].toLongLong());
}

bool readInStretches(const Database& db, const QString& table, qint64 rowsPerStretch, int most,
                     const std::function<void(const Database& reader, qint64 first, qint64 last, int stretch)>& read) {
  const std::optional<std::pair<qint64, qint64>> ends = rowidEnds(db, table);
  if (!ends) return false;
  const qint64 low = ends->first, high = ends->second;
  // Counts rowids, not rows, so gaps make stretches lighter: rowids 1 to 1000 at 300 per stretch
  // give 999 / 300 = 3.
  const qint64 stretches = std::clamp<qint64>((high - low) / std::max<qint64>(rowsPerStretch, 1), 1, std::max(most, 1));
  if (stretches < 2) return false;
  std::vector<Database> readers;
  for (qint64 k = 0; k < stretches; ++k) {
    // Every reader is opened before any reading starts, so answering false means read was never
    // called.
    std::optional<Database> reader = openLoggedReader(db);
    if (!reader) {
      for (Database& r : readers) r.close();
      return false;
    }
    setCacheKiB(*reader, SmallCachePass::kKiB);  // each page is read once
    readers.push_back(std::move(*reader));
  }
  const auto stretch = [&](int k) {
    const qint64 step = (high - low) / stretches;
    // The outer stretches are open-ended. With rowids 1 to 1000 in 3 stretches the step is 333: up
    // to 333, 334 to 666, and from 667 on, which takes the remainder.
    const qint64 first = k == 0 ? std::numeric_limits<qint64>::min() : low + step * k;
    const qint64 last = k == stretches - 1 ? std::numeric_limits<qint64>::max() : low + step * (k + 1) - 1;
    read(readers[size_t(k)], first, last, k);
  };
  // The calling thread reads the first stretch, and any no thread took.
  try {
    inParts(int(stretches), stretch);
  } catch (...) {
    for (Database& r : readers) r.close();
    throw;
  }
  for (Database& r : readers) r.close();
  return true;
}

}  // namespace ostrel::store
