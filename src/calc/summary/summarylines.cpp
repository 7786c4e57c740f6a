#include "calc/summary/summarylines.h"

#include "base/freememory.h"
#include "calc/kept/keptunit.h"
#include "calc/kept/unitsums.h"
#include "calc/rows/sqlproduct.h"
#include "store/pagecache.h"
#include "store/stretchreads.h"
#include "store/writeaheadlog.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

namespace ostrel::calc {

namespace {

constexpr int kMixCategory = 4;

constexpr qint64 kLastStid = std::numeric_limits<quint32>::max();

// The most lines a stretch makes room for at once.
constexpr qint64 kMostReserved = qint64(1) << 22;

// The unit's content rows (of sheet ?2 unless it is 0; the unit is ?1) as a condition on tjb t.
QString rowFilter() { return QStringLiteral("t.sy = ?1 AND (?2 = 0 OR t.bg = ?2) AND t.lb IN ") + summaryContentKinds(); }

// The rows' columns the lines are read by (rowFilter and the row's quantity): a row whose other
// columns alone were written (its figures) is not read again.
std::shared_ptr<store::TableWatch> watchRows(const store::Database& db) {
  return db.watchTable(QStringLiteral("tjb"), {QStringLiteral("id"), QStringLiteral("sy"), QStringLiteral("bg"), QStringLiteral("lb"), QStringLiteral("gcl")});
}

}  // namespace

std::vector<SummaryLines::Sum> SummaryLines::ofUnit(DocSlot& doc, int unit) {
  const store::Database& db = doc.gcdb;
  // Taken from the document while they change: a failure half-way leaves none kept.
  std::shared_ptr<SummaryLines> lines = std::move(KeptUnit::summaryLines(doc));
  if (lines && !lines->awaitAhead()) lines.reset();
  if (!lines || lines->unit_ != unit || !lines->follow(db)) {
    lines = std::make_shared<SummaryLines>();
    lines->unit_ = unit;
    // Watched before reading, so that nothing written from now on is missed.
    lines->rowWatch_ = watchRows(db);
    lines->lineWatch_ = db.watchTable(QStringLiteral("hlb"));
    lines->readRows(db, unit, 0);
    lines->keepTight();
  }
  KeptUnit::summaryLines(doc) = lines;
  return lines->keptSums();
}

const std::vector<SummaryLines::Sum>& SummaryLines::keptSums() {
  if (!sums_) sums_ = sums();
  return *sums_;
}

bool SummaryLines::readAhead(DocSlot& doc, int unit) {
  const store::Database& db = doc.gcdb;
  if (!db.isOpen()) return false;
  auto lines = std::make_shared<SummaryLines>();
  lines->unit_ = unit;
  // Watched from the document's connection, before the other one reads anything.
  lines->rowWatch_ = watchRows(db);
  lines->lineWatch_ = db.watchTable(QStringLiteral("hlb"));
  std::optional<store::Database> reader = store::openLoggedReader(db);
  if (!reader) return false;
  // The rows, where the unit's sums are being read ahead, come with them.
  ContentRowsAhead rows = UnitSums::takeContentRows(doc, unit);
  try {
    lines->ahead_ = std::async(std::launch::async, [held = lines.get(), reader = *reader, unit, rows = std::move(rows)]() mutable {
      bool read = true;
      try {
        store::setCacheKiB(reader, store::SmallCachePass::kKiB);  // the lines are kept, not the pages
        held->readRows(reader, unit, 0, std::move(rows));
        held->keepTight();
      } catch (const store::StoreError&) {
        read = false;
      }
      reader.close();
      return read;
    });
  } catch (const std::system_error&) {
    reader->close();  // no thread to be had
    return false;
  }
  KeptUnit::summaryLines(doc) = std::move(lines);
  return true;
}

bool SummaryLines::awaitAhead() {
  if (!ahead_.valid()) return true;
  const bool read = ahead_.get();
  // What the reading's threads freed (their connections' pages and statements) goes back to the system.
  returnFreeMemory();
  return read;
}

void SummaryLines::keepTight() {
  stids_.shrink_to_fit();
  quantities_.shrink_to_fit();
  codes_.shrink_to_fit();
}

std::vector<SummaryLines::Sum> SummaryLines::ofSheet(const store::Database& db, int unit, int sheet) {
  SummaryLines lines;
  lines.readRows(db, unit, sheet);
  return lines.sums();
}

std::vector<SummaryLines::Sum> SummaryLines::ofMarkedLines(const store::Database& db, int unit) {
  SummaryLines lines;
  store::Statement st = db.prepare(QStringLiteral("SELECT cjid, cjlb = ?2, gcl * shl * xs, rowid FROM hlb NOT INDEXED "
                                                  "WHERE lb = ?1 AND cjlb <> 0 AND cjid IS NOT NULL"));
  st.bindAll(QVariantList{unit, kMixCategory});
  while (st.next()) {
    double mix = 0, q = 0;
    st.numberAt(1, &mix);
    st.numberAt(2, &q);
    lines.add(st, st.integerAt(3), mix != 0, q);
  }
  return lines.sums();
}

namespace {

// The content rows read ahead, taken in rowid order (by ascending id, as the lines look them up);
// none unless every stretch was read.
std::optional<std::vector<ContentRow>> takeRows(ContentRowsAhead& ahead) {
  if (ahead.empty()) return std::nullopt;
  std::vector<std::vector<ContentRow>> parts;
  size_t total = 0;
  bool whole = true;
  for (auto& part : ahead) {
    try {
      std::optional<std::vector<ContentRow>> rows = part.get();
      if (!rows) {
        whole = false;
        continue;
      }
      total += rows->size();
      parts.push_back(std::move(*rows));
    } catch (const std::future_error&) {
      whole = false;  // a stretch never began
    }
  }
  ahead.clear();
  if (!whole) return std::nullopt;
  std::vector<ContentRow> rows;
  rows.reserve(total);
  for (std::vector<ContentRow>& part : parts) {
    rows.insert(rows.end(), part.begin(), part.end());
    part = {};
  }
  const auto byId = [](const ContentRow& a, const ContentRow& b) { return a.id < b.id; };
  if (!std::is_sorted(rows.begin(), rows.end(), byId)) std::sort(rows.begin(), rows.end(), byId);
  return rows;
}

}  // namespace

// Each line in stored order with its quantity: the rows are read once and the lines scanned alone;
// the product is made as the database makes it, and a line with a text or blob in it, or not plainly
// keyed to its row, is left to the database whole, so every quantity is the one the joined query
// gives. A large unit is read in stretches of rowids, each stretch's rows and lines on a connection
// and a thread of its own, taken in rowid order.
void SummaryLines::readRows(const store::Database& db, int unit, int sheet, ContentRowsAhead rowsAhead) {
  constexpr qint64 kRowsPerStretch = 25000;
  constexpr int kMostStretches = 4;
  std::vector<ContentRow> rows;
  if (std::optional<std::vector<ContentRow>> ahead = takeRows(rowsAhead)) {
    rows = std::move(*ahead);
  } else {
    // A scan in id order: the sheet's index would fetch every row's page out of order all the same.
    const QString sql = QStringLiteral("SELECT t.id, t.gcl FROM tjb t NOT INDEXED WHERE t.rowid BETWEEN ?3 AND ?4 AND ") + rowFilter() +
                        QStringLiteral(" ORDER BY t.id");
    const auto read = [&](const store::Database& on, qint64 first, qint64 last, std::vector<ContentRow>& into) {
      store::Statement st = on.prepare(sql);
      st.bindAll(QVariantList{unit, sheet, first, last});
      while (st.next()) into.push_back({st.integerAt(0), sqlNumberAt(st, 1)});
    };
    std::vector<std::vector<ContentRow>> parts(kMostStretches);
    if (store::readInStretches(db, QStringLiteral("tjb"), kRowsPerStretch, kMostStretches,
                               [&](const store::Database& reader, qint64 first, qint64 last, int k) { read(reader, first, last, parts[size_t(k)]); })) {
      for (std::vector<ContentRow>& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    } else {
      read(db, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), rows);
    }
  }
  std::vector<SummaryLines> parts(kMostStretches);
  const std::optional<std::pair<qint64, qint64>> ends = store::rowidEnds(db, QStringLiteral("hlb"));
  if (store::readInStretches(db, QStringLiteral("hlb"), 8 * kRowsPerStretch, kMostStretches,
                             [&](const store::Database& reader, qint64 first, qint64 last, int k) {
                               SummaryLines& part = parts[size_t(k)];
                               // A stretch holds at most a line a rowid: room made for that is taken
                               // only as lines come (the allocator maps a large block on its own),
                               // and the lines are never moved as they grow.
                               if (ends) {
                                 const qint64 from = std::max(first, ends->first), to = std::min(last, ends->second);
                                 if (to >= from && to - from < kMostReserved) {
                                   part.quantities_.reserve(size_t(to - from + 1));
                                   part.codes_.reserve(size_t(to - from + 1));
                                 }
                               }
                               part.readLines(reader, unit, sheet, rows, first, last);
                             })) {
    size_t total = 0;
    for (const SummaryLines& part : parts) total += part.stids_.size();
    quantities_.reserve(total);
    codes_.reserve(total);
    for (SummaryLines& part : parts) {
      append(std::move(part));
      part = SummaryLines();  // its room given back before the next is taken
    }
  } else {
    readLines(db, unit, sheet, rows, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
  }
}

void SummaryLines::readLines(const store::Database& db, int unit, int sheet, const std::vector<ContentRow>& rows, qint64 first, qint64 last) {
  store::Statement whole = db.prepare(QStringLiteral("SELECT coalesce(t.gcl, hlb.gcl) * hlb.shl * hlb.xs FROM hlb CROSS JOIN tjb t "
                                                     "ON t.id = hlb.id WHERE hlb.rowid = ?3 AND ") +
                                      rowFilter());
  // Lines are read in stored order (a scan, not index look-ups, which would read the table's pages
  // in random order).
  store::Statement st = db.prepare(QStringLiteral("SELECT cjid, cjlb = ?1, rowid, id, gcl, shl, xs FROM hlb NOT INDEXED "
                                                  "WHERE cjlb <> 0 AND cjid IS NOT NULL AND rowid BETWEEN ?2 AND ?3"));
  st.bindAll(QVariantList{kMixCategory, first, last});
  size_t at = 0;  // the row of the last line: a row's lines mostly come together and in row order
  const auto find = [&rows, &at](qint64 id) -> const ContentRow* {
    if (at < rows.size() && rows[at].id == id) return &rows[at];
    if (at + 1 < rows.size() && rows[at + 1].id == id) return &rows[++at];
    const auto it = std::lower_bound(rows.begin(), rows.end(), id, [](const ContentRow& r, qint64 v) { return r.id < v; });
    if (it == rows.end() || it->id != id) return nullptr;
    at = size_t(it - rows.begin());
    return &*it;
  };
  while (st.next()) {
    double mix = 0;
    st.numberAt(1, &mix);
    const qint64 stid = st.integerAt(2);
    const ContentRow* row = nullptr;
    SqlNumber gcl, shl, xs;
    bool plain = st.typeAt(3) == store::Statement::Type::Integer;
    if (plain) {
      row = find(st.integerAt(3));
      if (!row) continue;  // a line of another unit or sheet, or of a row that is not content
      gcl = row->gcl.isNull() ? sqlNumberAt(st, 4) : row->gcl;
      shl = sqlNumberAt(st, 5);
      xs = sqlNumberAt(st, 6);
      plain = gcl.isNumberOrNull() && shl.isNumberOrNull() && xs.isNumberOrNull();
    }
    if (plain) {
      add(st, stid, mix != 0, sqlTimes(sqlTimes(gcl, shl), xs).toDouble());
      continue;
    }
    whole.reset();
    whole.bindAll(QVariantList{unit, sheet, stid});
    if (!whole.next()) continue;
    double q = 0;
    whole.numberAt(0, &q);
    add(st, stid, mix != 0, q);
  }
}

void SummaryLines::append(SummaryLines&& later) {
  // The later reading's codes, in the order it met them, as this reading's.
  std::vector<qint32> codes(later.codeTexts_.size());
  for (size_t c = 0; c < codes.size(); ++c) codes[c] = codeOf(later.codeIsText_[c], later.codeBytes_[c], later.codeTexts_[c]);
  followable_ = followable_ && later.followable_;
  stids_.append(later.stids_);
  quantities_.insert(quantities_.end(), later.quantities_.begin(), later.quantities_.end());
  codes_.reserve(codes_.size() + later.codes_.size());
  for (size_t k = 0; k < later.codes_.size(); ++k) {
    const qint32 code = later.codes_[k];
    codes_.push_back(code < 0 ? code : codes[size_t(code / 2)] * 2 + code % 2);
  }
  gone_ += later.gone_;
}

bool SummaryLines::follow(const store::Database& db) {
  if (!followable_ || !rowWatch_->follows(db) || !lineWatch_->follows(db)) return false;
  const auto rows = rowWatch_->take();
  const auto lines = lineWatch_->take();
  if (!rows || !lines) return false;
  const size_t limit = std::max<size_t>(64, (stids_.size() - gone_) / 8);
  if (rows->size() + lines->size() > limit) return false;  // reading everything costs less
  // The lines changed, and every line of a changed row (its quantity, kind, unit or existence).
  std::vector<qint64> changed = *lines;
  store::Statement ofRow = db.prepare(QStringLiteral("SELECT rowid FROM hlb WHERE id = ?"));
  for (const qint64 id : *rows) {
    ofRow.reset();
    ofRow.bindInteger(1, id);
    while (ofRow.next()) changed.push_back(ofRow.integerAt(0));
  }
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  if (!changed.empty()) sums_.reset();
  if (changed.size() > limit || (!changed.empty() && (changed.front() < 0 || changed.back() > kLastStid))) return false;
  // The line as the whole reading counts it: the joined query's product is the one the scan makes.
  store::Statement line = db.prepare(QStringLiteral("SELECT hlb.cjid, hlb.cjlb = ?2, coalesce(t.gcl, hlb.gcl) * hlb.shl * hlb.xs "
                                                    "FROM hlb CROSS JOIN tjb t ON t.id = hlb.id WHERE hlb.rowid = ?1 "
                                                    "AND hlb.cjlb <> 0 AND hlb.cjid IS NOT NULL AND t.sy = ?3 AND t.lb IN ") +
                                     summaryContentKinds());
  // Lines that did not count before, by ascending stid.
  std::vector<quint32> addedStids;
  std::vector<double> addedQuantities;
  std::vector<qint32> addedCodes;
  for (const qint64 stid : changed) {
    line.reset();
    line.bindAll(QVariantList{stid, kMixCategory, unit_});
    const auto [k, isHeld] = stids_.find(quint32(stid));
    if (!line.next()) {
      if (isHeld && codes_[k] >= 0) {
        codes_.set(k, -1);
        ++gone_;
      }
      continue;
    }
    double mix = 0, q = 0;
    line.numberAt(1, &mix);
    line.numberAt(2, &q);
    const qint32 code = codeAt(line) * 2 + (mix != 0 ? 1 : 0);
    if (!isHeld) {
      addedStids.push_back(quint32(stid));
      addedQuantities.push_back(q);
      addedCodes.push_back(code);
      continue;
    }
    if (codes_[k] < 0) --gone_;
    codes_.set(k, code);
    quantities_[k] = q;
  }
  if (addedStids.empty() && gone_ <= stids_.size() / 4) return true;
  // Lines added are merged in (mostly after the last, as new lines take the next stid), and the
  // lines that no longer count are let go.
  StidRuns stids;
  LargeVector<double> quantities;
  LineCodes codes;
  const size_t size = stids_.size() - gone_ + addedStids.size();
  quantities.reserve(size);
  codes.reserve(size);
  const auto take = [&](quint32 stid, double q, qint32 code) {
    if (code < 0) return;
    stids.push_back(stid);
    quantities.push_back(q);
    codes.push_back(code);
  };
  size_t a = 0;
  const auto takeAddedBelow = [&](qint64 below) {
    for (; a < addedStids.size() && addedStids[a] < below; ++a) take(addedStids[a], addedQuantities[a], addedCodes[a]);
  };
  stids_.forEach([&](size_t k, quint32 stid) {
    takeAddedBelow(stid);
    take(stid, quantities_[k], codes_[k]);
  });
  takeAddedBelow(kLastStid + 1);
  stids_ = std::move(stids);
  stids_.shrink_to_fit();
  quantities_ = std::move(quantities);
  codes_ = std::move(codes);
  gone_ = 0;
  return true;
}

void SummaryLines::add(const store::Statement& st, qint64 stid, bool mix, double q) {
  if (stid < 0 || stid > kLastStid) followable_ = false;
  stids_.push_back(quint32(stid));
  quantities_.push_back(q);
  codes_.push_back(codeAt(st) * 2 + (mix ? 1 : 0));
}

qint32 SummaryLines::codeAt(const store::Statement& st) {
  if (st.typeAt(0) != store::Statement::Type::Text) return codeOf(false, {}, st.value(0).toString());
  const QByteArrayView bytes = st.textAt(0);
  const std::string_view view(bytes.data(), size_t(bytes.size()));
  if (const auto it = byBytes_.find(view); it != byBytes_.end()) return it->second;
  return codeOf(true, view, QString::fromUtf8(bytes));
}

qint32 SummaryLines::codeOf(bool isText, std::string_view bytes, const QString& code) {
  const auto index = [&] {
    const QString key = code.toLower();
    auto found = byKey_.constFind(key);
    if (found == byKey_.constEnd()) found = byKey_.insert(key, qint32(byKey_.size()));
    codeTexts_.push_back(code);
    codeKeys_.push_back(*found);
    codeBytes_.emplace_back(isText ? bytes : std::string_view());
    codeIsText_.push_back(isText);
    return qint32(codeTexts_.size() - 1);
  };
  if (!isText) {
    auto it = byText_.constFind(code);
    if (it == byText_.constEnd()) it = byText_.insert(code, index());
    return *it;
  }
  auto it = byBytes_.find(bytes);
  if (it == byBytes_.end()) it = byBytes_.emplace(std::string(bytes), index()).first;
  return it->second;
}

std::vector<SummaryLines::Sum> SummaryLines::sums() const {
  std::vector<Sum> sums;
  std::vector<qint32> slot(size_t(byKey_.size()), -1);  // a key's sum, once met
  for (size_t k = 0; k < stids_.size(); ++k) {
    const qint32 code = codes_[k];
    if (code < 0) continue;
    qint32& s = slot[size_t(codeKeys_[size_t(code / 2)])];
    if (s < 0) {
      s = qint32(sums.size());
      sums.push_back({codeTexts_[size_t(code / 2)]});
    }
    Sum& sum = sums[size_t(s)];
    if (code % 2) {
      sum.mix += quantities_[k];
      sum.hasMix = true;
    } else {
      sum.direct += quantities_[k];
      sum.hasDirect = true;
    }
  }
  return sums;
}

}  // namespace ostrel::calc
