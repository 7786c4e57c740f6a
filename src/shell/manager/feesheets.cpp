// Fee programs and measure fees of a new unit project from the template's fee sheets.

#include "base/compute.h"
#include "calc/feetables.h"
#include "store/values.h"
#include "grid/gridfile.h"
#include "grid/gridmodel.h"
#include "shell/manager/contentsteps.h"

#include <QFileInfo>

#include <functional>
#include <vector>

namespace ostrel::manager::steps {

namespace {

// Text cells are written as they are, empty ones too; an empty number cell keeps the column's
// default.
enum class Kind { Text, Number };

struct Field {
  int col;          // grid column
  const char* name; // table column
  Kind kind;
};

// Loads a fee sheet; false when the file is missing.
bool loadSheet(GridModel& grid, const QString& path) {
  if (!Compute::fileexist(path)) return false;
  QString error;
  if (!gridfile::load(grid, path, &error)) {
    throw store::StoreError(QStringLiteral("费用文件[%1]格式不对: %2").arg(QFileInfo(path).fileName(), error));
  }
  return true;
}

// The value of one cell for its column; an empty QVariant leaves the column's default.
QVariant cellValue(const GridModel& grid, int row, const Field& f, const QString& path) {
  const QString text = grid.text(row, f.col);
  if (f.kind == Kind::Text) return text;
  if (text.trimmed().isEmpty()) return {};
  if (isNumeric(text)) return val(text);
  throw store::StoreError(QStringLiteral("费用文件[%1]第%2行第%3列不是数字: %4")
                              .arg(QFileInfo(path).fileName())
                              .arg(row)
                              .arg(f.col)
                              .arg(text));
}

// Inserts one table row per grid row from firstRow on: the fixed columns, then every field whose
// cell gives a value.
void insertRows(const store::Database& db, const GridModel& grid, const QString& path, const QString& table, int firstRow,
                const std::vector<Field>& fields, const std::function<QVariantList(int row)>& fixedValues,
                const QStringList& fixedColumns) {
  for (int r = firstRow; r < grid.rows(); ++r) {
    QStringList columns = fixedColumns;
    QVariantList values = fixedValues(r);
    for (const Field& f : fields) {
      const QVariant v = cellValue(grid, r, f, path);
      if (!v.isValid()) continue;
      columns << store::quoteIdentifier(QString::fromLatin1(f.name));
      values << v;
    }
    const QString marks = QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','));
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QLatin1Char(',')), marks), values);
  }
}

}  // namespace

void writeFeeProgram(const store::Database& db, const QString& sheet, int fy) {
  GridModel grid(0, 0, 0, 0);
  if (!loadSheet(grid, sheet)) return;
  static const std::vector<Field> fields = {
      {1, "dh", Kind::Text},   {2, "mc", Kind::Text},    {3, "gs", Kind::Text},     {4, "fl", Kind::Number},
      {6, "mc1", Kind::Text},  {7, "dh1", Kind::Number}, {8, "note", Kind::Text},   {9, "sc", Kind::Number},
      {10, "st", Kind::Number}, {11, "st1", Kind::Number}, {12, "gs1", Kind::Text},
  };
  const QString file = QString::number(fy);
  db.execute(QStringLiteral("DELETE FROM zjb WHERE fy=?"), {file});
  insertRows(db, grid, sheet, QStringLiteral("zjb"), 2, fields, [&](int r) { return QVariantList{file, r - 1}; },
             {QStringLiteral("fy"), QStringLiteral("\"row\"")});
}

void writeMeasureFees(const store::Database& db, const QString& sheet, int unit) {
  GridModel grid(0, 0, 0, 0);
  if (!loadSheet(grid, sheet)) return;
  try {
    calc::writeFeeTable(db, 1, unit, grid);
  } catch (const store::StoreError& e) {
    throw store::StoreError(QStringLiteral("费用文件[%1]: %2").arg(QFileInfo(sheet).fileName(), e.message()));
  }
}

}  // namespace ostrel::manager::steps
