#include "sheet/roworder.h"

#include "sheet/sheetgrid.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace ostrel::sheet {

namespace {

// Numbers stay within the 32-bit range that readers of the files hold them in.
constexpr qint64 kLargest = std::numeric_limits<qint32>::max();
// Rows spread out again get at least this much room each, so the next insert there finds a gap.
constexpr qint64 kRoomPerRow = 8;

}  // namespace

void orderRows(const store::Database& db, int count, int first, int n, const std::function<qint64(int)>& idAt,
               int follows) {
  if (n <= 0) return;
  store::Statement read = db.prepare(QStringLiteral("SELECT syid FROM tjb WHERE id = ?"));
  const auto number = [&](int i) -> std::optional<qint64> {
    const qint64 id = idAt(i);
    if (id == 0) return std::nullopt;
    read.reset();
    read.bindInteger(1, id);
    if (!read.next() || read.value(0).isNull()) return std::nullopt;
    return read.value(0).toLongLong();
  };

  // Rows lo and hi bound the rows numbered; lo -1 is the start of the sheet (0), hi count its end.
  int lo = first - 1;
  int hi = first + n;
  if (follows >= 0 && follows < lo) {
    const auto sibling = number(follows);
    const auto below = number(lo);
    if (!sibling || !below || *sibling >= *below) lo = follows;
  }
  for (int widen = 1;; widen *= 2) {
    const bool open = hi >= count;
    const std::optional<qint64> low = lo < 0 ? std::optional<qint64>(0) : number(lo);
    const std::optional<qint64> high = open ? std::nullopt : number(hi);
    const qint64 rows = hi - lo - 1;
    if (low && (open || high)) {
      qint64 step = open ? std::min(kRowOrderStep, (kLargest - *low) / (rows + 1)) : (*high - *low) / (rows + 1);
      // Only the new rows between their neighbours: any room will do. Rows spread out again need
      // room to spare, except over the whole sheet, which always fits.
      const qint64 needed = rows == n ? 1 : kRoomPerRow;
      if (step >= needed || (lo < 0 && open && step >= 1)) {
        store::Statement write = db.prepare(QStringLiteral("UPDATE tjb SET syid = ?1 WHERE id = ?2 AND (syid IS NULL OR syid <> ?1)"));
        for (int i = lo + 1; i < hi; ++i) {
          const qint64 id = idAt(i);
          if (id == 0) continue;
          write.reset();
          write.bindInteger(1, *low + (i - lo) * step).bindInteger(2, id);
          write.execute();
        }
        return;
      }
    }
    if (lo < 0 && open) throw store::StoreError(QStringLiteral("表中行数过多，无法排序"));
    lo = std::max(-1, lo - widen);
    hi = std::min(count, hi + widen);
  }
}

void orderGridRows(const store::Database& db, const SheetGrid& sheet, int first, int last) {
  const int count = sheet.grid().rows() - kFirstDataRow;
  orderRows(db, count, first - kFirstDataRow, last - first + 1, [&sheet](int i) { return sheet.rowId(kFirstDataRow + i); });
}

}  // namespace ostrel::sheet
