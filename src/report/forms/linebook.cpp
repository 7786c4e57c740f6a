#include "report/forms/linebook.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ostrel::report {

LineBook::LineBook(const store::Database& db) {
  using Type = store::Statement::Type;
  std::vector<qint64> ids;  // of lines_, in the order read
  QHash<QByteArray, int> known;
  store::Statement lines = db.prepare(QStringLiteral("SELECT id, cjid, cjlb, shl, xs FROM main.hlb ORDER BY stid"));
  while (lines.next()) {
    // A line whose id is no whole number belongs to no row a part lists.
    if (lines.typeAt(0) != Type::Integer) continue;
    ids.push_back(lines.integerAt(0));
    BookLine& line = lines_.emplace_back();
    const Type code = lines.typeAt(1);
    const Type category = lines.typeAt(2);
    const Type shl = lines.typeAt(3);
    const Type xs = lines.typeAt(4);
    const auto number = [](Type t) { return t == Type::Real || t == Type::Null; };
    line.reproduced = code == Type::Text && (category == Type::Integer || category == Type::Null) && number(shl) && number(xs);
    if (!line.reproduced) continue;
    // Looked up in place: a code is copied only the first time it is met.
    const QByteArrayView stored = lines.textAt(1);
    auto at = known.constFind(QByteArray::fromRawData(stored.data(), stored.size()));
    if (at == known.constEnd()) {
      const QByteArray copy = stored.toByteArray();
      at = known.insert(copy, int(codes_.size()));
      codes_.push_back({copy, QString::fromUtf8(copy)});
    }
    line.code = *at;
    if (category == Type::Integer) {
      const qint64 c = lines.integerAt(2);
      line.category = int(c);
      line.taken = c != 4;
    }
    line.shlReal = shl == Type::Real;
    line.xsReal = xs == Type::Real;
    if (line.shlReal) line.shl = lines.realAt(3);
    if (line.xsReal) line.xs = lines.realAt(4);
    // shl × xs as SQLite multiplies two reals (a result that is no number is null, read as 0).
    if (line.shlReal && line.xsReal && !std::isnan(line.shl * line.xs)) line.consumption = line.shl * line.xs;
  }
  lines.reset();
  // The lines of a row mostly come together already; otherwise they are put together, each row's
  // in the order read.
  if (!std::is_sorted(ids.begin(), ids.end())) {
    std::vector<size_t> order(ids.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&ids](size_t a, size_t b) { return ids[a] < ids[b]; });
    std::vector<BookLine> sorted;
    std::vector<qint64> sortedIds;
    sorted.reserve(order.size());
    sortedIds.reserve(order.size());
    for (const size_t k : order) {
      sorted.push_back(lines_[k]);
      sortedIds.push_back(ids[k]);
    }
    lines_ = std::move(sorted);
    ids = std::move(sortedIds);
  }
  lines_.shrink_to_fit();
  for (size_t first = 0; first < ids.size();) {
    size_t last = first;
    while (last < ids.size() && ids[last] == ids[first]) ++last;
    rows_.insert(ids[first], {first, last});
    first = last;
  }
}

std::span<const BookLine> LineBook::of(qint64 id) const {
  const auto at = rows_.constFind(id);
  if (at == rows_.constEnd()) return {};
  return std::span<const BookLine>(lines_).subspan(at->first, at->second - at->first);
}

}  // namespace ostrel::report
