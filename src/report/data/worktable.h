#pragma once
// The work table of the report data (msbb): the rows of a report query as text cells, reshaped
// in memory before they become report records. Row 0 holds the query's column names, rows 1 .. n
// the records in query order; column 0 is an empty fixed column and column k (k >= 1) holds the
// k-th column of the query. Reads outside the table give the empty text, writes outside it are
// ignored, so a rule whose column is missing has no effect.

#include "store/database.h"
#include "store/queryguard.h"

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

namespace ostrel::report {

// The time a report query may run before it is stopped, the most rows it may give and the most
// memory its rows may take in the work table (each cell counted with what a text costs beside its
// characters).
inline constexpr qint64 kReportQueryLimitMs = 15000;
inline constexpr int kReportQueryMaxRows = 1000000;
inline constexpr qint64 kReportQueryMaxBytes = qint64(256) << 20;

// How long a report query may run and what it may take: it is stopped after limitMs, as soon as
// keepRunning (asked every few milliseconds with the milliseconds the query has run) answers false,
// when SQLite takes more than memoryBytes for it, or when its rows pass maxRows or maxBytes.
struct QueryLimit {
  qint64 limitMs = kReportQueryLimitMs;
  std::function<bool(qint64 elapsedMs)> keepRunning;
  qint64 memoryBytes = store::kDataQueryMemoryBytes;
  int maxRows = kReportQueryMaxRows;
  qint64 maxBytes = kReportQueryMaxBytes;
};

// Why a report query was stopped, for the user: which bound of the limit it reached.
QString queryStopReason(store::QueryWatch::Stop stop, const QueryLimit& limit = {});

class WorkTable {
 public:
  // Runs the query with its parameters bound and keeps its result; a query that fails or is
  // stopped (by the limit, or on reaching a bound of the watch or of the table) leaves the table
  // empty (the error, naming the bound, is given back when asked for). Only a query (SELECT or
  // WITH) runs, and it cannot change the database: a statement that would write fails.
  bool load(const store::Database& db, const QString& sql, const QVariantList& params = {}, QString* error = nullptr,
            const QueryLimit& limit = {});
  // Why the last query was stopped (None when it ran to its end or failed by itself).
  store::QueryWatch::Stop stopped() const { return stopped_; }
  void clear();

  // Rows including the header row 0, columns including the fixed column 0.
  int rows() const { return static_cast<int>(cells_.size()); }
  int cols() const { return cols_; }
  // The last record row (0 when there is none).
  int lastRow() const { return rows() - 1; }

  QString cell(int row, int col) const;
  void setCell(int row, int col, const QString& text);
  double number(int row, int col) const;  // the cell read as a number (val)

  // Inserts an empty row at that index; the rows from there on move down.
  void insertRow(int row);
  void removeRow(int row);
  void setRowCount(int count);  // rows added at the end are empty
  void hideRow(int row, bool hidden = true);
  bool isHidden(int row) const;
  // The first row from 1 on whose cell in col equals text; -1 when none.
  int find(int col, const QString& text) const;
  // Sum of the numbers of the rectangle (rows r1..r2, columns c1..c2).
  double sum(int r1, int c1, int r2, int c2) const;
  // Sorts the record rows ascending by one column: numbers by value, before texts; rows of equal
  // cells keep their order.
  void sortRows(int col);

  // The column whose header is that name (without regard to case); -1 when none.
  int column(const QString& name) const;

 private:
  struct Row {
    QStringList cells;
    bool hidden = false;
  };
  QList<Row> cells_;
  int cols_ = 0;
  store::QueryWatch::Stop stopped_ = store::QueryWatch::Stop::None;
};


// True for a text that is a query (SELECT, or WITH … SELECT): the only statements a report runs.
bool isReportQuery(const QString& sql);
// True when the text is a query the report can run on this database (its tables and columns
// exist); otherwise the reason is given back.
bool checkReportQuery(const store::Database& db, const QString& sql, QString* error = nullptr);

// A query value as the work table keeps it: numbers in their shortest text, null as "".
QString cellText(const QVariant& value);

}  // namespace ostrel::report
