// The reading of a unit's estimate rows and of its sheet's resource lines for a whole computation
// (UnitCalc::readUnit), as the computation reads them and ahead of it.

#include "calc/estimate/unitcalc.h"

#include "store/pagecache.h"
#include "store/stretchreads.h"

#include <future>
#include <system_error>

namespace ostrel::calc {

namespace {

// A unit read in one pass over the table is read in stretches of rowids, each on a connection and
// a thread of its own (store/stretchreads.h), rows and lines apart, and taken in rowid order.
constexpr qint64 kRowsPerStretch = 25000;
constexpr qint64 kLinesPerStretch = 8 * kRowsPerStretch;
constexpr int kMostStretches = 4;

}  // namespace

void UnitCalc::readUnit(const store::Database& db, std::optional<store::Database> linesReader, const UnitRows& size, int unit,
                        int sheet, int bg, RowTable& table, ResourceLines& lines, const std::function<void()>& rowsRead) {
  const auto readLines = [&lines, &size, unit, sheet](const store::Database& on) {
    if (size.scan) {
      // A unit read in one pass over the table has its lines read in one pass too.
      std::vector<ResourceLines> parts(kMostStretches);
      if (store::readInStretches(on, QStringLiteral("hlb"), kLinesPerStretch, kMostStretches,
                                 [&parts](const store::Database& reader, qint64 first, qint64 last, int k) {
                                   parts[size_t(k)].readAhead(reader, QStringLiteral("rowid between ? and ?"), {first, last});
                                 })) {
        lines.appendAhead(parts);
      } else {
        lines.readAhead(on, QStringLiteral("1"), {});
      }
      return;
    }
    lines.readAhead(on, QStringLiteral("id in (select id from tjb where sy=? and bg=?)"), {unit, sheet});
  };
  // The lines are read on their own connection and thread while this one reads the rows (each
  // decrypts its own pages).
  std::future<void> linesRead;
  if (linesReader) {
    // Closed once read.
    store::setCacheKiB(*linesReader, store::SmallCachePass::kKiB);
    try {
      linesRead = std::async(std::launch::async, [&readLines, &linesReader] {
        readLines(*linesReader);
        linesReader->close();
      });
    } catch (const std::system_error&) {
      linesReader.reset();  // no thread to be had
    }
  }
  if (!linesReader) {
    // The lines first on this connection.
    readLines(db);
  }
  std::vector<RowTable> parts;
  if (size.scan) {
    for (int k = 0; k < kMostStretches; ++k) parts.push_back(table.emptyLike(size.rows));
  }
  const QString stretch = size.condition() + QStringLiteral(" and id between ? and ?");
  if (size.scan && store::readInStretches(db, QStringLiteral("tjb"), kRowsPerStretch, kMostStretches,
                                          [&](const store::Database& reader, qint64 first, qint64 last, int k) {
                                            parts[size_t(k)].load(reader, stretch, {unit, first, last});
                                          })) {
    table.appendParts(parts);
  } else {
    // Counted first so that the cells are laid out once, never moved as they grow.
    table.reserve(size.rows);
    table.load(db, size.condition(), {unit});
  }
  if (rowsRead) rowsRead();
  if (linesRead.valid()) linesRead.get();
  lines.attach(table, bg, sheet);
}

}  // namespace ostrel::calc
