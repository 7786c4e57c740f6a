/*
 * Turns a grid of fee lines into the zjb rows of one fee file. A small field table pairs grid
 * columns with database columns and drives two passes over the data rows: the first only checks
 * number cells, the second replaces the lines inside one transaction. A bad cell therefore stops
 * the work before the old lines are deleted.
 */
#include "calc/feeprogramfile.h"

#include "grid/gridmodel.h"
#include "store/database.h"
#include "store/values.h"

#include <QStringList>

namespace ostrel::calc {

namespace {

constexpr int kFirstLineRow = 2;

struct Field {
  int col;           // grid column
  const char* name;  // zjb column
  bool number;
};

const Field kFields[] = {
    {1, "dh", false},  {2, "mc", false},    {3, "gs", false},    {4, "fl", true},  {6, "mc1", false}, {7, "dh1", true},
    {8, "note", false}, {9, "sc", true},    {10, "st", true},    {11, "st1", true}, {12, "gs1", false},
};

}  // namespace

void writeFeeProgram(const store::Database& db, const QString& fy, const GridModel& grid) {
  // Column 12 is the highest that kFields reads, so 13 columns are the least that will do.
  if (grid.cols() < 13) throw store::StoreError(QStringLiteral("取费程序的列数不对。"));
  // Every cell is checked before anything is written.
  for (int r = kFirstLineRow; r < grid.rows(); ++r) {
    for (const Field& f : kFields) {
      const QString text = grid.text(r, f.col);
      if (f.number && !text.trimmed().isEmpty() && !isNumeric(text)) {
        throw store::StoreError(QStringLiteral("第%1行第%2列不是数字: %3").arg(r).arg(f.col).arg(text));
      }
    }
  }
  store::Transaction tx(db);
  db.execute(QStringLiteral("DELETE FROM zjb WHERE fy = ?"), {fy});
  for (int r = kFirstLineRow; r < grid.rows(); ++r) {
    QStringList columns{QStringLiteral("fy"), QStringLiteral("\"row\"")};
    QVariantList values{fy, r - 1};
    for (const Field& f : kFields) {
      const QString text = grid.text(r, f.col);
      // Leaving the column out of the INSERT is what lets the database default apply.
      if (f.number && text.trimmed().isEmpty()) continue;
      columns << store::quoteIdentifier(QString::fromLatin1(f.name));
      values << (f.number ? QVariant(val(text)) : QVariant(text));
    }
    const QString marks = QStringList(values.size(), QStringLiteral("?")).join(u',');
    db.execute(QStringLiteral("INSERT INTO zjb (%1) VALUES (%2)").arg(columns.join(u','), marks), values);
  }
  tx.commit();
}

}  // namespace ostrel::calc
