#include "report/data/worktable.h"

#include "store/numbers/values.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace ostrel::report {

namespace {

// A report query is compiled and its statement refused unless it changes nothing. (A pragma making
// the whole connection refuse changes would also make it compile every prepared statement again.)
// Whether a statement writes follows from its text, so a text found to change nothing is not
// compiled again to tell: each part of a paged report runs the same query.
void refuseChanges(const store::Database& db, const QString& sql) {
  thread_local QSet<QString> readOnly;
  if (readOnly.contains(sql)) return;
  if (!store::changesNothing(db, sql)) throw store::StoreError(QStringLiteral("报表查询只能读取数据：") + sql);
  if (readOnly.size() >= 256) readOnly.clear();
  readOnly.insert(sql);
}

// cellText of the statement's column i, a number or text read without making a value first.
QString cellTextAt(const store::Statement& st, int i) {
  switch (st.typeAt(i)) {
    case store::Statement::Type::Integer:
      return numberText(static_cast<double>(st.integerAt(i)));
    case store::Statement::Type::Real:
      return numberText(st.realAt(i));
    case store::Statement::Type::Text:
      return QString::fromUtf8(st.textAt(i));
    default:
      return cellText(st.value(i));
  }
}

}  // namespace

// A report query is data (a template file or the project's report table): only a query (SELECT,
// or WITH … SELECT) whose statement changes nothing is run, so no text of a template can alter
// the project file.
bool isReportQuery(const QString& sql) {
  static const QRegularExpression head(QStringLiteral("^[\\s(]*(select|with)\\b"), QRegularExpression::CaseInsensitiveOption);
  return head.match(sql).hasMatch();
}

bool checkReportQuery(const store::Database& db, const QString& sql, QString* error) {
  if (!isReportQuery(sql)) {
    if (error) *error = QStringLiteral("报表查询只能读取数据：") + sql;
    return false;
  }
  try {
    refuseChanges(db, sql);
    db.prepare(sql);
    return true;
  } catch (const store::StoreError& e) {
    if (error) *error = e.message();
    return false;
  }
}

QString cellText(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return {};
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
      return numberText(value.toDouble());
    case QMetaType::QByteArray:
      return QString::fromUtf8(value.toByteArray());
    default:
      return value.toString();
  }
}

QString queryStopReason(store::QueryWatch::Stop stop, const QueryLimit& limit) {
  using Stop = store::QueryWatch::Stop;
  switch (stop) {
    case Stop::Cancelled: return QStringLiteral("报表数据的查询已被取消");
    case Stop::TimedOut: return QStringLiteral("报表数据的查询超过了%1秒，已停止").arg(limit.limitMs / 1000);
    case Stop::OutOfMemory: return QStringLiteral("报表数据的查询占用的内存超过了%1MB，已停止").arg(limit.memoryBytes >> 20);
    case Stop::TextTooLong: return QStringLiteral("报表数据中的文字或数据超过了%1KB，已停止").arg(store::kDataQueryTextBytes >> 10);
    case Stop::TooManyRows: return QStringLiteral("报表数据超过了%1行或%2MB，已停止").arg(limit.maxRows).arg(limit.maxBytes >> 20);
    case Stop::None: break;
  }
  return {};
}

bool WorkTable::load(const store::Database& db, const QString& sql, const QVariantList& params, QString* error, const QueryLimit& limit) {
  clear();
  stopped_ = store::QueryWatch::Stop::None;
  if (!isReportQuery(sql)) {
    if (error) *error = QStringLiteral("报表查询只能读取数据：") + sql;
    return false;
  }
  // What a text of the table costs beside its characters.
  constexpr qint64 kCellBytes = 32;
  try {
    refuseChanges(db, sql);
    const store::QueryWatch watch(db, limit.limitMs, limit.keepRunning, limit.memoryBytes);
    try {
      store::Statement st = db.prepare(sql);
      st.bindAll(params);
      const int n = st.columnCount();
      cols_ = n + 1;
      Row header;
      header.cells.reserve(cols_);
      header.cells << QString();
      for (int i = 0; i < n; ++i) header.cells << st.columnName(i);
      cells_.append(std::move(header));
      qint64 bytes = 0;
      while (st.next()) {
        Row row;
        row.cells.reserve(cols_);
        row.cells << QString();
        for (int i = 0; i < n; ++i) {
          row.cells << cellTextAt(st, i);
          bytes += kCellBytes + 2 * row.cells.last().size();
        }
        cells_.append(std::move(row));
        if (rows() - 1 > limit.maxRows || bytes > limit.maxBytes) {
          stopped_ = store::QueryWatch::Stop::TooManyRows;
          throw store::StoreError(queryStopReason(stopped_, limit));
        }
      }
    } catch (const store::StoreError& e) {
      if (stopped_ == store::QueryWatch::Stop::None) stopped_ = watch.stopOf(e);
      throw;
    }
    return true;
  } catch (const store::StoreError& e) {
    // A stopped query keeps none of its rows: part of a report is never shown as the whole.
    clear();
    if (error) *error = stopped_ != store::QueryWatch::Stop::None ? queryStopReason(stopped_, limit) + QStringLiteral("。") : e.message();
    return false;
  }
}

void WorkTable::clear() {
  cells_.clear();
  cols_ = 0;
}

QString WorkTable::cell(int row, int col) const {
  if (row < 0 || row >= rows() || col < 0 || col >= cols_) return {};
  return cells_[row].cells.value(col);
}

void WorkTable::setCell(int row, int col, const QString& text) {
  if (row < 0 || row >= rows() || col < 0 || col >= cols_) return;
  QStringList& cells = cells_[row].cells;
  while (cells.size() < cols_) cells << QString();
  cells[col] = text;
}

double WorkTable::number(int row, int col) const { return val(cell(row, col)); }

void WorkTable::insertRow(int row) {
  if (row < 0 || row > rows()) return;
  Row r;
  for (int i = 0; i < cols_; ++i) r.cells << QString();
  cells_.insert(row, std::move(r));
}

void WorkTable::removeRow(int row) {
  if (row < 1 || row >= rows()) return;
  cells_.removeAt(row);
}

void WorkTable::setRowCount(int count) {
  if (count < 1) count = 1;
  while (rows() > count) cells_.removeLast();
  while (rows() < count) insertRow(rows());
}

void WorkTable::hideRow(int row, bool hidden) {
  if (row < 0 || row >= rows()) return;
  cells_[row].hidden = hidden;
}

bool WorkTable::isHidden(int row) const { return row >= 0 && row < rows() && cells_[row].hidden; }

int WorkTable::find(int col, const QString& text) const {
  if (col < 0 || col >= cols_) return -1;
  for (int r = 1; r < rows(); ++r) {
    if (cell(r, col) == text) return r;
  }
  return -1;
}

double WorkTable::sum(int r1, int c1, int r2, int c2) const {
  double total = 0;
  for (int r = r1; r <= r2; ++r) {
    for (int c = c1; c <= c2; ++c) total += number(r, c);
  }
  return total;
}

void WorkTable::sortRows(int col) {
  if (col < 0 || col >= cols_ || rows() < 3) return;
  const auto less = [col](const Row& a, const Row& b) {
    const QString x = a.cells.value(col), y = b.cells.value(col);
    const bool nx = isNumeric(x), ny = isNumeric(y);
    if (nx && ny) return val(x) < val(y);
    if (nx != ny) return nx;
    return x < y;
  };
  std::stable_sort(cells_.begin() + 1, cells_.end(), less);
}

int WorkTable::column(const QString& name) const {
  if (cells_.isEmpty()) return -1;
  for (int c = 1; c < cols_; ++c) {
    if (cells_[0].cells.value(c).compare(name, Qt::CaseInsensitive) == 0) return c;
  }
  return -1;
}

}  // namespace ostrel::report
