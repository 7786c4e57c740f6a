#include "store/stretchreads.h"

#include "store/pagecache.h"
#include "store/writeaheadlog.h"

#include <algorithm>
#include <exception>
#include <future>
#include <limits>
#include <system_error>
#include <vector>

namespace ostrel::store {

bool readInStretches(const Database& db, const QString& table, qint64 rowsPerStretch, int most,
                     const std::function<void(const Database& reader, qint64 first, qint64 last, int stretch)>& read) {
  const std::optional<Row> ends = db.queryOne(QStringLiteral("SELECT min(rowid), max(rowid) FROM %1").arg(quoteIdentifier(table)));
  if (!ends || (*ends)[0].isNull()) return false;
  const qint64 low = (*ends)[0].toLongLong(), high = (*ends)[1].toLongLong();
  const qint64 stretches = std::clamp<qint64>((high - low) / std::max<qint64>(rowsPerStretch, 1), 1, std::max(most, 1));
  if (stretches < 2) return false;
  std::vector<Database> readers;
  for (qint64 k = 0; k < stretches; ++k) {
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
    const qint64 first = k == 0 ? std::numeric_limits<qint64>::min() : low + step * k;
    const qint64 last = k == stretches - 1 ? std::numeric_limits<qint64>::max() : low + step * (k + 1) - 1;
    read(readers[size_t(k)], first, last, k);
  };
  std::vector<std::future<void>> others;
  std::vector<int> here = {0};  // stretches read on this thread: the first, and any no thread took
  for (int k = 1; k < int(stretches); ++k) {
    try {
      others.push_back(std::async(std::launch::async, stretch, k));
    } catch (const std::system_error&) {
      here.push_back(k);
    }
  }
  std::exception_ptr failed;
  for (const int k : here) {
    try {
      stretch(k);
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  for (std::future<void>& f : others) {
    try {
      f.get();
    } catch (...) {
      if (!failed) failed = std::current_exception();
    }
  }
  for (Database& r : readers) r.close();
  if (failed) std::rethrow_exception(failed);
  return true;
}

}  // namespace ostrel::store
