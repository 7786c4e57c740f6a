#pragma once
// The resource lines the labour-material-machine summary (calc/summary/rcj.h) adds up, each with its code
// and quantity, in stored order, and their sums by code. The lines of a whole unit are kept between
// summaries with what the engine keeps of the document (KeptUnit::summaryLines): after an edit only
// the lines the connection changed since, and the lines of the rows it changed, are read again
// (store::TableWatch), and the kept quantities are added up again in the same order, so the sums
// are bit for bit those of a reading afresh. Everything is read again for another unit, when the watch lost track (a rollback,
// another connection, a new schema) and when more than an eighth of the lines changed.

#include "base/largeblocks.h"
#include "calc/rows/bytesmap.h"
#include "calc/summary/contentrows.h"
#include "calc/summary/linecodes.h"
#include "calc/summary/stidruns.h"
#include "document/docslot.h"

#include <QHash>
#include <QString>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::calc {

class SummaryLines {
 public:
  // The lines of one code (codes differing in case share one), as the code was first met in stored
  // order: direct lines and mix lines summed apart, each in stored order.
  struct Sum {
    QString code;
    double direct = 0, mix = 0;
    bool hasDirect = false, hasMix = false;
  };

  // The lines of the unit's content rows (both sheets, 配合比 rows not) with the row's quantity, the
  // line's copy where the row has none: coalesce(row's gcl, line's gcl) × shl × xs.
  static std::vector<Sum> ofUnit(DocSlot& doc, int unit);
  // The same over the content rows of one sheet, read afresh.
  static std::vector<Sum> ofSheet(const store::Database& db, int unit, int sheet);
  // The lines marked with the unit, with the quantities copied into them (gcl × shl × xs).
  static std::vector<Sum> ofMarkedLines(const store::Database& db, int unit);
  // Starts reading the lines of the unit's content rows on a connection and a thread of their own
  // (store::openLoggedReader) while the document's connection goes on, e.g. with the rest of an
  // opening. The next ofUnit waits for the reading and takes it, the lines the document's connection
  // changed meanwhile read again as after any edit. Answers whether the reading started: not where
  // no reader can be had or no thread.
  static bool readAhead(DocSlot& doc, int unit);

 private:
  // Waits for a reading ahead; false when it failed (the lines are then read afresh).
  bool awaitAhead();
  // Gives back the room grown for reading, for lines kept until the next summary.
  void keepTight();
  // Reads the lines of the unit's content rows (of one sheet when sheet is not 0); a large unit in
  // stretches of rowids on connections and threads of their own (store/stretchreads.h), each into
  // lines of its own that are then taken in stored order. The rows are those read ahead of the
  // whole unit where given and every stretch of them was read, else they are read here.
  void readRows(const store::Database& db, int unit, int sheet, ContentRowsAhead rowsAhead = {});
  // The lines with rowids from first to last, of the rows given (ascending ids).
  void readLines(const store::Database& db, int unit, int sheet, const std::vector<ContentRow>& rows, qint64 first, qint64 last);
  // Takes the lines of a reading of later rowids after the lines held.
  void append(SummaryLines&& later);
  // Brings the kept lines up to date with what the connection changed; false when they must be read
  // afresh.
  bool follow(const store::Database& db);
  // Adds a line after the last (lines are added in stored order); its code is column 0 of st.
  void add(const store::Statement& st, qint64 stid, bool mix, double q);
  // The index of the code in column 0 of st.
  qint32 codeAt(const store::Statement& st);
  // The index of a code read as a text (by its bytes) or as another value (by its text).
  qint32 codeOf(bool isText, std::string_view bytes, const QString& code);
  std::vector<Sum> sums() const;
  // The sums of the lines as they stand, added up again only after a line changed.
  const std::vector<Sum>& keptSums();

  int unit_ = -1;
  std::shared_ptr<store::TableWatch> rowWatch_;   // tjb
  std::shared_ptr<store::TableWatch> lineWatch_;  // hlb
  // Each line by ascending stid: its quantity and its code's index × 2, plus 1 for a mix line; -1
  // for a line that no longer counts. Stids are kept in 32 bits (a unit holds millions of lines),
  // as runs; lines past that are summed but not followed.
  StidRuns stids_;
  bool followable_ = true;
  LargeVector<double> quantities_;
  LineCodes codes_;
  size_t gone_ = 0;  // lines that no longer count
  // The codes as stored, each with the index of its case-folded key.
  std::vector<QString> codeTexts_;
  std::vector<qint32> codeKeys_;
  std::vector<std::string> codeBytes_;  // of a code read as a text; a code read otherwise has none
  std::vector<bool> codeIsText_;
  BytesMap<qint32> byBytes_;  // a text code by its bytes, so that a line makes no string
  QHash<QString, qint32> byText_;
  QHash<QString, qint32> byKey_;
  std::optional<std::vector<Sum>> sums_;  // keptSums, until a line changes
  // A reading ahead, which alone touches what is held until it has ended. Declared last: it is
  // destroyed first, its destructor waiting for the reading to end.
  std::future<bool> ahead_;
};

}  // namespace ostrel::calc
