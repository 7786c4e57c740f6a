#include "calc/kept/unitsums.h"

#include "base/freememory.h"
#include "calc/enginestate.h"
#include "calc/rows/rowtable.h"
#include "calc/rows/storednumber.h"
#include "calc/rows/unitrows.h"
#include "store/ownwrites.h"
#include "store/pagecache.h"
#include "store/scaledwrites.h"
#include "store/stretchreads.h"
#include "store/writeaheadlog.h"
#include "store/numbers/values.h"

#include <algorithm>
#include <future>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace ostrel::calc {

namespace {

// The columns every reading of the sums selects, before the fee program's own.
constexpr char kSummedColumns[] = "rowid,sy,lb,tj,zs,gcl,rgf,clf,jxf,hj";

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr int kFixedColumns = 10;  // rowid, sy, lb, tj, zs, gcl, rgf, clf, jxf, hj

// The room kept for the rows of a whole reading: theirs and some to spare, so that the rows an edit
// adds afterwards fit without moving every row's terms to new memory (~50 MB at 500,000 rows, on
// the first paste after opening). The room to spare is never touched until used.
size_t withRoom(size_t rows) { return rows + rows / 16 + 1024; }

// The sums the engine keeps for the document, made when first asked for.
UnitSums& keptSums(DocSlot& doc) {
  std::shared_ptr<UnitSums>& sums = engine(doc).sums;
  if (!sums) sums = std::make_shared<UnitSums>();
  return *sums;
}

}  // namespace

UnitSums::Sums UnitSums::of(DocSlot& doc, int unit, const QStringList& columns) {
  return keptSums(doc).sums(doc.gcdb, unit, columns);
}

UnitSums::~UnitSums() {
  for (Stretch& s : ahead_)
    if (s.read.valid()) s.read.wait();
}

bool UnitSums::readAhead(DocSlot& doc, int unit, const QStringList& columns) {
  UnitSums& sums = keptSums(doc);
  sums.awaitAhead();
  sums.unit_ = unit;
  for (const QString& c : columns)
    if (!sums.columns_.contains(c)) sums.columns_ << c;
  // Watched from the document's connection, before the other ones read anything.
  sums.restart(doc.gcdb);
  // The rowids in stretches of about kRowsPerStretch, each read on a thread of its own (each
  // connection decrypts its own pages).
  constexpr qint64 kRowsPerStretch = 50000;
  constexpr qint64 kMostStretches = 4;
  const std::optional<std::pair<qint64, qint64>> ends = store::rowidEnds(doc.gcdb, QStringLiteral("tjb"));
  const qint64 first = ends ? ends->first : 0, last = ends ? ends->second : 0;
  const qint64 stretches = std::clamp((last - first) / kRowsPerStretch, qint64(1), kMostStretches);
  for (qint64 i = 0; i < stretches; ++i) {
    std::optional<store::Database> reader = store::openLoggedReader(doc.gcdb);
    if (!reader) break;
    auto part = std::make_unique<UnitSums>();
    part->unit_ = unit;
    part->columns_ = sums.columns_;
    part->clear();
    const qint64 from = i == 0 ? std::numeric_limits<qint64>::min() : first + (last - first) / stretches * i;
    const qint64 to = i == stretches - 1 ? std::numeric_limits<qint64>::max() : first + (last - first) / stretches * (i + 1) - 1;
    std::promise<std::optional<std::vector<ContentRow>>> contentRows;
    std::future<std::optional<std::vector<ContentRow>>> contentRowsRead = contentRows.get_future();
    try {
      std::future<bool> read = std::async(std::launch::async, [part = part.get(), reader = std::move(*reader), from, to, shares = int(stretches),
                                                               contentRows = std::move(contentRows)]() mutable {
        bool done = true;
        std::optional<std::vector<ContentRow>> rows(std::in_place);
        try {
          store::setCacheKiB(reader, store::SmallCachePass::kKiB);  // the sums are kept, not the pages
          part->readRows(reader, from, to, shares, &*rows);
        } catch (const store::StoreError&) {
          done = false;
          rows.reset();
        }
        reader.close();
        contentRows.set_value(std::move(rows));
        return done;
      });
      sums.ahead_.push_back({std::move(part), std::move(read)});
      sums.contentRows_.push_back(std::move(contentRowsRead));
    } catch (const std::system_error&) {
      break;  // no thread to be had
    }
  }
  if (qint64(sums.ahead_.size()) == stretches) return true;
  sums.awaitAhead();
  sums.watch_.reset();  // read when asked
  return false;
}

ContentRowsAhead UnitSums::takeContentRows(DocSlot& doc, int unit) {
  const std::shared_ptr<UnitSums>& sums = engine(doc).sums;
  if (!sums || sums->unit_ != unit || sums->ahead_.empty() || !sums->watch_ || !sums->watch_->follows(doc.gcdb) ||
      !store::watchQuiet(*sums->watch_)) {
    return {};
  }
  return std::exchange(sums->contentRows_, {});
}

void UnitSums::awaitAhead() {
  contentRows_.clear();  // read again by the summary when not taken by now
  if (ahead_.empty()) return;
  bool read = true;
  for (Stretch& s : ahead_) read = s.read.get() && read;
  if (read) {
    size_t termCount = terms_.size(), readCount = readSlots_.size();
    for (const Stretch& s : ahead_) {
      termCount += s.sums->terms_.size();
      readCount += s.sums->readSlots_.size();
    }
    for (Stretch& s : ahead_) {
      append(std::move(*s.sums));
      // Room for them all, made once the first are taken as they lie: the parts are never copied twice.
      terms_.reserve(withRoom(termCount / size_t(std::max(stride_, 1))) * size_t(stride_));
      readIds_.reserve(withRoom(readCount));
      readSlots_.reserve(withRoom(readCount));
      s.sums.reset();  // its room given back before the next is taken
    }
  } else {
    watch_.reset();
  }
  ahead_.clear();
  // What the other threads freed (their connections' pages and statements) goes back to the system.
  returnFreeMemory();
}

void UnitSums::append(UnitSums&& later) {
  if (rows_ == 0 && terms_.empty()) {
    readBase_ = later.readBase_;
    readIds_ = std::move(later.readIds_);
    readSlots_ = std::move(later.readSlots_);
    laterSlots_ = std::move(later.laterSlots_);
    terms_ = std::move(later.terms_);
  } else {
    const int offset = int(terms_.size());
    terms_.insert(terms_.end(), later.terms_.begin(), later.terms_.end());
    readIds_.reserve(readIds_.size() + later.readIds_.size());
    readSlots_.reserve(readSlots_.size() + later.readSlots_.size());
    for (size_t i = 0; i < later.readIds_.size(); ++i) keepSlot(later.readBase_ + qint64(later.readIds_[i]), later.readSlots_[i] + offset);
    for (auto it = later.laterSlots_.cbegin(); it != later.laterSlots_.cend(); ++it) laterSlots_.insert(it.key(), it.value() + offset);
  }
  rows_ += later.rows_;
  for (int i = 0; i < stride_; ++i) {
    totals_[size_t(i)].add(later.totals_[size_t(i)]);
    counts_[size_t(i)] += later.counts_[size_t(i)];
  }
}

UnitSums::Sums UnitSums::sums(const store::Database& db, int unit, const QStringList& columns) {
  awaitAhead();
  bool whole = unit != unit_ || !watch_ || !watch_->follows(db);
  for (const QString& c : columns) {
    if (!columns_.contains(c)) {
      columns_ << c;
      whole = true;
    }
  }
  if (!whole) whole = !scalesLeaveSums();
  if (!whole) {
    const auto changed = watch_->take();
    whole = !changed || changed->size() > std::max<size_t>(64, size_t(rows_) / 8);
    if (!whole) reread(db, *changed);
  }
  if (whole) {
    unit_ = unit;
    if (!readOffered(db)) readUnit(db);
  }

  Sums s;
  if (counts_[0] > 0) s.rcjhj = totals_[0].value();
  s.rcjhjTerms = totals_[0];
  s.rcjhjCount = counts_[0];
  s.billTotal = totals_[1].value();
  s.itemTotal = totals_[2].value();
  for (int i = 0; i < columns_.size(); ++i) s.columns.insert(columns_[i], totals_[size_t(3 + i)].value());
  return s;
}

bool UnitSums::scalesLeaveSums() {
  static const QStringList summed = QString::fromLatin1(kSummedColumns).split(QLatin1Char(','));
  for (const store::ColumnScale& s : store::takeScales(*watch_)) {
    if (summed.contains(s.column, Qt::CaseInsensitive) || columns_.contains(s.column, Qt::CaseInsensitive)) return false;
  }
  return true;
}

QString UnitSums::selectList() const {
  QString list = QString::fromLatin1(kSummedColumns);
  for (const QString& c : columns_) list += QLatin1Char(',') + store::quoteIdentifier(c);
  return list;
}

void UnitSums::restart(const store::Database& db) {
  // The watch first: a change made while the unit is read is read again later. It follows the
  // columns read alone (with the id), so that an update told as setting other columns (the reports'
  // links, store/columnwrites.h) leaves the rows out.
  QStringList watched = QString::fromLatin1(kSummedColumns).split(QLatin1Char(','));
  watched << QStringLiteral("id") << columns_;
  watch_ = db.watchTable(QStringLiteral("tjb"), watched);
  store::takeScalesInstead(*watch_);
  clear();
}

void UnitSums::clear() {
  stride_ = 3 + int(columns_.size());
  readIds_.clear();
  readSlots_.clear();
  laterSlots_.clear();
  rows_ = 0;
  terms_.clear();
  freeSlots_.clear();
  totals_.assign(size_t(stride_), ExactSum());
  counts_.assign(size_t(stride_), 0);
}

void UnitSums::readUnit(const store::Database& db) {
  restart(db);
  const store::SmallCachePass pass(db, true);  // the sums are kept, not the pages they come from
  readRows(db, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 1);
}

void UnitSums::readRows(const store::Database& db, qint64 first, qint64 last, int shares, std::vector<ContentRow>* contentRows) {
  const UnitRows unit = unitRows(db, unit_);
  const size_t expected = size_t(unit.rows / shares);
  readIds_.reserve(withRoom(expected));
  readSlots_.reserve(withRoom(expected));
  terms_.reserve(withRoom(expected) * size_t(stride_));
  if (contentRows) contentRows->reserve(expected);
  store::Statement st = db.prepare(QStringLiteral("select ") + selectList() + QStringLiteral(" from tjb where ") + unit.condition() +
                                   QStringLiteral(" and rowid between ? and ?"));
  st.bindInteger(1, unit_).bindInteger(2, first).bindInteger(3, last);
  Terms t;
  while (st.next()) {
    const qint64 rowid = st.integerAt(0);
    // Taken before the terms, whose reading converts what it reads (a kind stored as a blob reads
    // as a text afterwards). The rowid is the row's id; the unit's condition is the summary's.
    if (contentRows && isSummaryContentKind(st, 2)) contentRows->push_back({rowid, sqlNumberAt(st, 5)});
    place(rowid, st, t);
  }
}

void UnitSums::reread(const store::Database& db, const std::vector<qint64>& rows) {
  store::Statement st = db.prepare(QStringLiteral("select ") + selectList() + QStringLiteral(" from tjb where rowid=?"));
  Terms t;
  for (const qint64 rowid : rows) {
    drop(rowid);
    st.reset();
    st.bindInteger(1, rowid);
    if (st.next()) place(rowid, st, t);
  }
}

void UnitSums::drop(qint64 rowid) {
  int slot = -1;
  if (const auto found = laterSlots_.constFind(rowid); found != laterSlots_.constEnd()) {
    slot = *found;
    laterSlots_.erase(found);
  } else if (const quint64 offset = quint64(rowid) - quint64(readBase_); offset <= std::numeric_limits<quint32>::max()) {
    if (const auto read = std::lower_bound(readIds_.begin(), readIds_.end(), quint32(offset)); read != readIds_.end() && *read == offset) {
      slot = std::exchange(readSlots_[size_t(read - readIds_.begin())], -1);
    }
  }
  if (slot < 0) return;
  for (int i = 0; i < stride_; ++i) {
    const double term = terms_[size_t(slot + i)];
    if (std::isnan(term)) continue;
    totals_[size_t(i)].remove(term);
    --counts_[size_t(i)];
  }
  --rows_;
  freeSlots_.push_back(slot);
}

UnitSums::Offer::Offer(DocSlot& doc, int unit, const RowTable& table, std::shared_ptr<store::TableWatch> watch) {
  keptSums(doc);
  sums_ = engine(doc).sums;
  sums_->offered_ = Offered{unit, &table, std::move(watch)};
}

UnitSums::Offer::~Offer() { sums_->offered_.reset(); }

bool UnitSums::readOffered(const store::Database& db) {
  if (!offered_ || offered_->unit != unit_ || !offered_->watch || !offered_->watch->follows(db) || !store::watchQuiet(*offered_->watch)) {
    return false;
  }
  const RowTable& table = *offered_->table;
  std::vector<int> columns;
  for (const char* name : {"lb", "tj", "zs", "gcl", "rgf", "clf", "jxf", "hj"}) columns.push_back(table.columnOf(QLatin1String(name)));
  for (const QString& c : columns_) columns.push_back(table.columnOf(c));
  if (std::find(columns.begin(), columns.end(), -1) != columns.end()) return false;
  restart(db);
  readIds_.reserve(withRoom(size_t(table.rowCount())));
  readSlots_.reserve(withRoom(size_t(table.rowCount())));
  terms_.reserve(withRoom(size_t(table.rowCount())) * size_t(stride_));
  // A cell as the file gives it to storedNumber.
  const auto number = [&table](int row, int column) -> std::optional<double> {
    const Cell c = table.stored(row, column);
    switch (c.kind()) {
      case Cell::Number: return c.number();
      case Cell::Text: return val(table.cells(row).text(c));
      case Cell::Null: break;
    }
    return std::nullopt;
  };
  Terms t;
  t.columns.resize(size_t(columns_.size()));
  for (int r = 0; r < table.rowCount(); ++r) {
    const Cell lb = table.stored(r, columns[0]);
    const QString kind = lb.kind() == Cell::Text ? table.cells(r).text(lb) : QString();
    t.priced = kind == QStringLiteral("子目") || kind == QStringLiteral("估价");
    t.bill = kind == QStringLiteral("清单");
    t.tj = number(r, columns[1]);
    t.zs = number(r, columns[2]);
    t.gcl = number(r, columns[3]);
    t.rgf = number(r, columns[4]);
    t.clf = number(r, columns[5]);
    t.jxf = number(r, columns[6]);
    t.hj = number(r, columns[7]);
    for (size_t i = 0; i < t.columns.size(); ++i) t.columns[i] = t.priced ? number(r, columns[8 + i]) : std::nullopt;
    placeTerms(table.id(r), t);
  }
  return true;
}

void UnitSums::place(qint64 rowid, const store::Statement& row, Terms& t) {
  const std::optional<double> sy = storedNumber(row, 1);
  if (!sy || *sy != unit_) return;
  t.priced = t.bill = false;
  // The kind as value(2).toString() reads it: a text (or a blob) by its UTF-8 bytes; a number or
  // NULL is no kind.
  if (const store::Statement::Type type = row.typeAt(2); type == store::Statement::Type::Text || type == store::Statement::Type::Blob) {
    const QByteArrayView lb = row.textAt(2);
    t.priced = lb == QByteArrayView("子目") || lb == QByteArrayView("估价");
    t.bill = lb == QByteArrayView("清单");
  }
  t.tj = storedNumber(row, 3);
  t.zs = storedNumber(row, 4);
  t.gcl = storedNumber(row, 5);
  t.rgf = storedNumber(row, 6);
  t.clf = storedNumber(row, 7);
  t.jxf = storedNumber(row, 8);
  t.hj = storedNumber(row, 9);
  t.columns.resize(size_t(columns_.size()));
  for (size_t i = 0; i < t.columns.size(); ++i) t.columns[i] = t.priced ? storedNumber(row, kFixedColumns + int(i)) : std::nullopt;
  placeTerms(rowid, t);
}

void UnitSums::placeTerms(qint64 rowid, const Terms& t) {
  const bool priced = t.priced, bill = t.bill;
  const std::optional<double>&tj = t.tj, &gcl = t.gcl, &rgf = t.rgf, &clf = t.clf, &jxf = t.jxf, &hj = t.hj;
  const bool counted = t.zs && *t.zs != 0;

  int slot = 0;
  if (freeSlots_.empty()) {
    slot = int(terms_.size());
    terms_.resize(terms_.size() + size_t(stride_));
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  keepSlot(rowid, slot);
  ++rows_;
  const auto set = [&](int i, std::optional<double> term) {
    terms_[size_t(slot + i)] = term.value_or(kNone);
    if (!term) return;
    totals_[size_t(i)].add(*term);
    ++counts_[size_t(i)];
  };
  std::optional<double> rcj;
  if (priced && tj && *tj != 0 && gcl && rgf && clf && jxf) rcj = *rgf * *gcl + *clf * *gcl + *jxf * *gcl;
  set(0, rcj);
  set(1, bill && counted ? hj : std::nullopt);
  set(2, priced && counted ? hj : std::nullopt);
  for (size_t i = 0; i < t.columns.size(); ++i) set(3 + int(i), t.columns[i]);
}

void UnitSums::keepSlot(qint64 rowid, int slot) {
  if (readIds_.empty()) readBase_ = rowid;
  // A rowid before the first wraps round to far beyond 32 bits.
  const quint64 offset = quint64(rowid) - quint64(readBase_);
  if (offset <= std::numeric_limits<quint32>::max() && (readIds_.empty() || offset > readIds_.back())) {
    readIds_.push_back(quint32(offset));
    readSlots_.push_back(slot);
  } else {
    laterSlots_.insert(rowid, slot);
  }
}

}  // namespace ostrel::calc
