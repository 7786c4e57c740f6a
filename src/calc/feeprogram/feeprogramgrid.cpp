/*
 * Turns edits of the fee-program grid into rows of zjb, one cell at a time or the whole grid at
 * once. A grid column finds its database field by position in a fixed table, and a number cell is
 * checked before its text is converted and bound. The edit functions store first and then mark the
 * document's figures stale; the store functions and the whole-grid write touch only the database.
 */
#include "calc/feeprogram/feeprogramgrid.h"

#include "calc/rates/feerates.h"
#include "calc/staleness.h"
#include "grid/gridmodel.h"
#include "store/database.h"
#include "store/numbers/values.h"

#include <QStringList>

namespace ostrel::calc {

namespace {

// Indexed by grid column, in step with kCaptions. An empty name means the column has no field in
// zjb: it is neither editable nor stored, as with columns 0, 5 and 13.
const char* const kFields[kFeeProgramCols] = {"", "dh", "mc", "gs", "fl", "", "mc1", "dh1", "note", "sc", "st", "st1", "gs1", ""};
const char* const kCaptions[kFeeProgramCols] = {"序号", "代号", "费用名称", "计算基础", "费率(%)", "金额(元)", "费率代号",
                                                "顺序", "计算表达式", "分析表(I)", "分析表(II)", "分析表(III)", "表达式", "行"};

bool isNumberColumn(int col) {
  return col == kFpRate || col == kFpOrder || col == kFpAnalysis1 || col == kFpAnalysis2 || col == kFpAnalysis3;
}

// The value stored for a cell: a number column's empty text is its default (an empty rate NULL,
// which counts 100; an empty order 0).
QVariant cellValue(int col, const QString& text) {
  if (!isNumberColumn(col)) return text;
  if (text.trimmed().isEmpty()) return col == kFpRate ? QVariant(QMetaType(QMetaType::Double)) : QVariant(0);
  return val(text);
}

}  // namespace

QString feeProgramField(int col) { return col >= 0 && col < kFeeProgramCols ? QString::fromLatin1(kFields[col]) : QString(); }

bool isFeeProgramEditable(int col) { return !feeProgramField(col).isEmpty(); }

// Nullopt means the text can be stored. Blank text passes even in a number column, because
// cellValue turns it into that column's default.
std::optional<QString> refusedFeeProgramCell(int col, const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty() || !isNumberColumn(col) || isNumeric(t)) return std::nullopt;
  // Both texts go in through one arg call, so a "%1" typed into the cell is not taken for a
  // placeholder.
  return QStringLiteral("[%1]只能填数字，\"%2\"不能保存。").arg(QString::fromUtf8(kCaptions[col]), text);
}

void storeFeeProgramCell(const store::Database& db, const QString& fy, int line, int col, const QString& text) {
  const QString field = feeProgramField(col);
  if (field.isEmpty()) throw store::StoreError(QStringLiteral("取费程序第%1列不能保存。").arg(col));
  if (const auto refused = refusedFeeProgramCell(col, text)) throw store::StoreError(*refused);
  // Only the field name is spliced into the statement, and it comes from kFields; the cell's value
  // is bound.
  const int changed = db.execute(QStringLiteral("UPDATE zjb SET %1 = ? WHERE fy = ? AND \"row\" = ?").arg(store::quoteIdentifier(field)),
                                 {cellValue(col, text), fy, line});
  // An update that matches no row is reported as an error, so an edit of a missing line does not
  // pass as saved.
  if (changed == 0) throw store::StoreError(QStringLiteral("取费程序没有第%1行。").arg(line));
}

QString classRates(const store::Database& db, const QString& fy, int line) {
  return db.scalar(QStringLiteral("SELECT flxx FROM zjb WHERE fy = ? AND \"row\" = ?"), {fy, line}).toString();
}

void storeClassRates(const store::Database& db, const QString& fy, int line, const QString& list) {
  db.execute(QStringLiteral("UPDATE zjb SET flxx = ? WHERE fy = ? AND \"row\" = ?"), {list, fy, line});
}

void markFeeProgramChanged(DocSlot& doc) {
  markStale(doc, doc.dqsy, Derived::MaterialSheet);
  rereadRates(doc);
}

void editFeeProgramCell(DocSlot& doc, const QString& fy, int line, int col, const QString& text) {
  storeFeeProgramCell(doc.gcdb, fy, line, col, text);
  // These columns feed the calculation; readFeeProgram selects or sorts by their fields. Edits of
  // the others, such as the note, leave the computed figures current.
  if (col == kFpBase || col == kFpRate || col == kFpRateCode || col == kFpOrder) markFeeProgramChanged(doc);
}

void editClassRates(DocSlot& doc, const QString& fy, int line, const QString& list) {
  storeClassRates(doc.gcdb, fy, line, list);
  markFeeProgramChanged(doc);
}

void writeFeeProgramGrid(const store::Database& db, const QString& fy, const GridModel& grid) {
  if (grid.cols() < kFeeProgramCols - 1) throw store::StoreError(QStringLiteral("取费程序的列数不对。"));
  // All cells are checked before the delete, so a refused text leaves the stored program untouched
  // and the message names its line.
  for (int r = kFeeProgramHeaderRows; r < grid.rows(); ++r) {
    for (int c = 1; c < kFeeProgramCols; ++c) {
      if (const auto refused = refusedFeeProgramCell(c, grid.text(r, c))) {
        throw store::StoreError(QStringLiteral("第%1行%2").arg(r - kFeeProgramHeaderRows + 1).arg(*refused));
      }
    }
  }
  store::Transaction tx(db);
  db.execute(QStringLiteral("DELETE FROM zjb WHERE fy = ?"), {fy});
  for (int r = kFeeProgramHeaderRows; r < grid.rows(); ++r) {
    QStringList columns{QStringLiteral("fy"), QStringLiteral("\"row\"")};
    QVariantList values{fy, r - kFeeProgramHeaderRows + 1};
    for (int c = 1; c < kFeeProgramCols; ++c) {
      const QString field = feeProgramField(c);
      if (field.isEmpty()) continue;
      const QString text = grid.text(r, c);
      if (isNumberColumn(c) && text.trimmed().isEmpty()) continue;  // the column's default
      columns << store::quoteIdentifier(field);
      values << cellValue(c, text);
    }
    const QString marks = QStringList(values.size(), QStringLiteral("?")).join(u',');
    db.execute(QStringLiteral("INSERT INTO zjb (%1) VALUES (%2)").arg(columns.join(u','), marks), values);
  }
  tx.commit();
}

}  // namespace ostrel::calc
