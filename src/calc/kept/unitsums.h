#pragma once
// Sums over the stored estimate rows of one unit that every edit needs and that would otherwise
// cost a scan of the unit each time: the spread denominator, the totals of the counted rows and the
// column sums of the summary variables. The document keeps them (DocSlot::sums): the unit's rows
// are read once, then only the rows the connection changed since are read again (store::TableWatch),
// whatever wrote them. They are read whole again when the watch lost track (a rollback, another
// connection, a new schema), for another unit, for a new column and when more than an eighth of
// the unit's rows changed (a recalculation, which offers its rows instead: Offer). Sums are exact (calc/kept/exactsum.h), so sums kept over
// any number of edits equal the sums read afresh.

#include "calc/kept/exactsum.h"
#include "calc/summary/contentrows.h"
#include "document/docslot.h"

#include <QHash>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel::calc {

class RowTable;

class UnitSums {
 public:
  struct Sums {
    // Labour, material and machinery at quota prices times quantity over the 子目 and 估价 rows
    // that count for the spread (tj<>0); nothing when no row counts.
    std::optional<double> rcjhj;
    ExactSum rcjhjTerms;  // the terms of rcjhj, to be changed exactly
    int rcjhjCount = 0;   // the rows that count for it
    double billTotal = 0;  // hj of the 清单 rows counted in the total (zs<>0)
    double itemTotal = 0;  // hj of the 子目 and 估价 rows counted in the total (zs<>0)
    QHash<QString, double> columns;  // each asked-for column summed over the 子目 and 估价 rows
  };

  // The sums of the unit over its stored rows as they stand now; columns are real tjb column names.
  static Sums of(DocSlot& doc, int unit, const QStringList& columns = {});

  // Starts reading the unit's sums with these columns on a connection and a thread of their own
  // (store::openLoggedReader) while the document's connection goes on, e.g. with the rest of an
  // opening. The next `of` waits for the reading and takes it, the rows that connection changed
  // meanwhile read again as after any edit. Answers whether the reading started: not where no
  // reader can be had (store::openLoggedReader) or no thread.
  static bool readAhead(DocSlot& doc, int unit, const QStringList& columns);
  // The unit's content rows as the summary reads them (calc/summary/contentrows.h), gathered by the
  // unit's reading ahead as it goes, for the summary's own reading ahead: given once, only while the
  // reading is the unit's and nothing has changed the rows since it began (else none).
  static ContentRowsAhead takeContentRows(DocSlot& doc, int unit);

  UnitSums() = default;
  ~UnitSums();
  UnitSums(const UnitSums&) = delete;
  UnitSums& operator=(const UnitSums&) = delete;

  // While it lives, rows held in memory stand for the unit's stored rows: a whole-unit computation
  // offers its table (every row of the unit) with the watch that follows it, and the sums that would
  // read the whole unit take the rows from the table instead, as long as the watch shows that
  // nothing but the table's own writes changed the rows since they were read (store::watchQuiet).
  class Offer {
   public:
    Offer(DocSlot& doc, int unit, const RowTable& table, std::shared_ptr<store::TableWatch> watch);
    ~Offer();
    Offer(const Offer&) = delete;
    Offer& operator=(const Offer&) = delete;

   private:
    std::shared_ptr<UnitSums> sums_;
  };

 private:
  // One row's part in the sums, as read from the file or from an offered table.
  struct Terms {
    bool priced = false;  // 子目 or 估价
    bool bill = false;    // 清单
    std::optional<double> tj, zs, gcl, rgf, clf, jxf, hj;
    std::vector<std::optional<double>> columns;
  };
  struct Offered {
    int unit = -1;
    const RowTable* table = nullptr;
    std::shared_ptr<store::TableWatch> watch;
  };
  // Whether the scaled writes since the sums were read leave them as they are (an order spread out).
  bool scalesLeaveSums();
  // Starts the sums afresh, watched from now on.
  void restart(const store::Database& db);
  // Reads the whole unit from the offered table; false when none serves.
  bool readOffered(const store::Database& db);
  void placeTerms(qint64 rowid, const Terms& terms);
  // Keeps the row's slot: after the rows of a whole reading when its rowid comes after theirs (as
  // each row of a whole reading does) within 32 bits of the first, else in the hash.
  void keepSlot(qint64 rowid, int slot);

  Sums sums(const store::Database& db, int unit, const QStringList& columns);
  QString selectList() const;
  void readUnit(const store::Database& db);
  // Holds no rows.
  void clear();
  // Reads the unit's rows with rowids from first to last into the sums; shares is the part of
  // the unit's rows this is expected to meet (one in shares).
  // With contentRows, the summary's content rows among them are gathered there too.
  void readRows(const store::Database& db, qint64 first, qint64 last, int shares, std::vector<ContentRow>* contentRows = nullptr);
  // Takes the rows of sums read from rowids after those held.
  void append(UnitSums&& later);
  // Waits for a reading ahead and takes it; without it (it failed) the sums are read whole again.
  void awaitAhead();
  void reread(const store::Database& db, const std::vector<qint64>& rows);
  // The row's terms from a statement positioned on it ("rowid, sy, …" as selectList gives); t is
  // scratch space reused from row to row.
  void place(qint64 rowid, const store::Statement& row, Terms& t);
  void drop(qint64 rowid);

  int unit_ = -1;
  QStringList columns_;
  std::shared_ptr<store::TableWatch> watch_;
  int stride_ = 0;                // terms per row: rcjhj, billTotal, itemTotal, then the columns
  // rowid -> first term of the row in terms_: the rows of a whole reading by ascending rowid, found
  // by halving (a dropped row's slot -1), and the rows placed out of that order since in a hash.
  // A whole reading meets the rows in rowid order, so a unit of any size is kept without hashing.
  // The rowids and their slots lie apart, and each rowid is kept as its distance from the first in
  // 32 bits: eight bytes a row rather than a pair's sixteen. A rowid further off goes in the hash.
  qint64 readBase_ = 0;           // the first rowid of readIds_
  std::vector<quint32> readIds_;  // rowid - readBase_
  std::vector<int> readSlots_;    // by readIds_
  QHash<qint64, int> laterSlots_;
  qint64 rows_ = 0;  // rows held
  std::vector<double> terms_;     // NaN where the row adds nothing
  std::vector<int> freeSlots_;
  std::vector<ExactSum> totals_;  // one per term
  std::vector<int> counts_;       // terms present per total
  std::optional<Offered> offered_;
  // A stretch of the unit's rowids read ahead on a connection and a thread of its own, into sums of
  // its own that only that thread touches until it ends.
  struct Stretch {
    std::unique_ptr<UnitSums> sums;
    std::future<bool> read;
  };
  std::vector<Stretch> ahead_;  // by rowid
  ContentRowsAhead contentRows_;  // of the stretches, until taken or the reading is
};

}  // namespace ostrel::calc
