/*
 * Turns the rows a query left in the state's work table into finished detail rows and copies them
 * into the report's records. The steps edit that one shared table in place and look columns up by
 * field name, taking a position of 0 or less as a missing field. Headings and subtotals are made
 * while walking from the last row up: a block's sums are complete at its top row, and a row
 * inserted there does not move the rows still to visit. fillbbmx runs its steps in a fixed order
 * and appends last, because the records take the cells as they stand then.
 */
#include "report/forms/detailrows.h"

#include "document/projectoption.h"
#include "report/forms/cents.h"
#include "report/forms/estimatebook.h"
#include "store/numbers/values.h"

#include <QDateTime>
#include <QHash>

namespace ostrel::report {

namespace {

const QString kCategory = QStringLiteral("类别");
const QString kName = QStringLiteral("名称");
const QString kCode = QStringLiteral("编码");
const QString kUnit = QStringLiteral("单位");
const QString kQuota = QStringLiteral("定额合价");
const QString kMarket = QStringLiteral("市场合价");
const QString kDifference = QStringLiteral("价差合计");

// A category as the headings count it: 4 (mixes) with the materials; "" when the row has none.
QString blockOf(const QString& category) { return category == QLatin1String("4") ? QStringLiteral("2") : category; }

// Categories count from 1 and the list from 0, so category 1 with the name "人工费" gives "人工". A
// number outside the list gives an empty text.
QString twoChars(const ProgramValues& app, int c) { return app.fymc.value(c - 1).left(2); }

// Running amounts of a category block or of a source section, gathered while a walk goes up the
// table.
struct Sums {
  double quota = 0, market = 0, difference = 0;
};

// Row indexes that move down as rows are inserted above them.
void shiftFrom(QList<int>& rows, int at) {
  // A row at the insertion point moves too: after an insert at 4, the rows 2, 4 and 7 are 2, 5 and
  // 8.
  for (int& r : rows) {
    if (r >= at) ++r;
  }
}

int sourceColumnOf(const FeedState& s) {
  // Such a query selects the source as its last field, which is the last column of the table;
  // column 0 holds no field (appendRows reads field f from column f + 1).
  if (s.sql.contains(QStringLiteral("lb as 来源 from"))) return s.table.cols() - 1;
  return s.pos(QStringLiteral("来源"));
}

double parameterNumber(FeedState& s, const QString& name) {
  const Parameter* p = s.report.parameter(name);
  // A report without the parameter counts as 0, so the heading still gets a subtotal.
  return p ? p->asFloat() : 0;
}

void removeZeroDifferences(FeedState& s) {
  const int d = s.pos(kDifference);
  if (d <= 0) return;
  // Upwards, because removing a row moves the ones below it up; a walk down would skip the row
  // after a removed one.
  for (int row = s.table.lastRow(); row >= 1; --row) {
    if (s.table.number(row, d) == 0) s.table.removeRow(row);
  }
}

// "[措施项目]:" above the first measure row, then "[实体项目]:" above the first entity row; with
// totals they carry the subtotals of the parameters jzjc and szjc. Without entityAlone (the source
// sections of resource lists) a list of entity rows alone gets no headings and ends with its total
// instead. Answers whether the entity heading went in.
bool sourceHeadings(FeedState& s, int source, bool totals, bool entityAlone = true) {
  if (source <= 0) return false;
  // Without a measure row there is nothing to set the entity rows apart from, so the table stays
  // as it is and the caller learns that no entity heading exists.
  if (!entityAlone && s.table.find(source, QStringLiteral("2")) < 0) return false;
  bool entity = false;
  for (const char* which : {"2", "1"}) {
    const QString value = QString::fromLatin1(which);
    const int at = s.table.find(source, value);
    if (at < 0) continue;
    s.table.insertRow(at);
    s.put(at, kCode, value == QLatin1String("2") ? QStringLiteral("[措施项目]:") : QStringLiteral("[实体项目]:"));
    // The heading carries the source value of its section. entityAndMeasureTotals relies on it to
    // choose between the entity and the measure total when it meets the heading.
    s.table.setCell(at, source, value);
    if (totals) {
      s.put(at, kDifference, numberText(parameterNumber(s, value == QLatin1String("2") ? QStringLiteral("jzjc") : QStringLiteral("szjc"))));
    }
    if (value == QLatin1String("1")) entity = true;
  }
  return entity;
}

// A heading row above each block of one category with the block's sums ("[人工价差]:").
void categoryHeadings(FeedState& s) {
  const int cat = s.pos(kCategory);
  if (cat <= 0) return;
  QHash<QString, Sums> sums;
  for (int row = s.table.lastRow(); row >= 1; --row) {
    // Mixes fall into the material block: with categories 1, 2, 4 and differences 5, 7, 3, the
    // last two rows share one heading of 10 and the first gets its own of 5.
    const QString c = blockOf(s.table.cell(row, cat));
    // Rows without a category, such as the source headings, are not summed. They also end a block,
    // so materials above and below one get separate headings.
    if (c.isEmpty()) continue;
    Sums& sum = sums[c];
    sum.difference += val(s.get(row, kDifference));
    sum.quota += val(s.get(row, kQuota));
    sum.market += val(s.get(row, kMarket));
    // The block goes on upwards, so its heading has to wait until the topmost row is added in.
    if (blockOf(s.table.cell(row - 1, cat)) == c) continue;
    s.table.insertRow(row);
    s.put(row, kName, QStringLiteral("[") + twoChars(s.app, static_cast<int>(val(c))) + QStringLiteral("价差]:"));
    s.put(row, kUnit, QStringLiteral("元"));
    s.put(row, kDifference, numberText(sum.difference));
    s.put(row, kQuota, numberText(sum.quota));
    s.put(row, kMarket, numberText(sum.market));
    // A later block of the same category, for example in the other source section, starts from
    // zero again.
    sum = Sums();
  }
}

}  // namespace

// One walk up fills both levels: a category block adds its sums to the total of its source when
// its top row is reached, and the source heading, which stands above its blocks, is met after them
// and takes the finished total. The source headings must therefore go in before the walk.
void entityAndMeasureTotals(FeedState& s, int source) {
  const bool entityHeading = sourceHeadings(s, source, false, false);
  const int cat = s.pos(kCategory);
  QHash<QString, Sums> sums;
  Sums entity, measure;
  for (int row = s.table.lastRow(); row >= 1; --row) {
    const QString c = cat > 0 ? blockOf(s.table.cell(row, cat)) : QString();
    const bool isEntity = s.table.cell(row, source) == QLatin1String("1");
    // A row without a category is taken for a source heading and gets the total gathered so far
    // for its source.
    if (c.isEmpty()) {
      const Sums& total = isEntity ? entity : measure;
      s.put(row, kQuota, numberText(total.quota));
      s.put(row, kMarket, numberText(total.market));
      continue;
    }
    Sums& sum = sums[c];
    sum.quota += val(s.get(row, kQuota));
    sum.market += val(s.get(row, kMarket));
    if (blockOf(s.table.cell(row - 1, cat)) == c) continue;
    // The source is read from the block's top row, and its sums move into the total before they
    // are cleared below.
    Sums& total = isEntity ? entity : measure;
    total.quota += sum.quota;
    total.market += sum.market;
    s.table.insertRow(row);
    s.put(row, kName, QStringLiteral("[") + twoChars(s.app, static_cast<int>(val(c))) + QStringLiteral("]:"));
    s.put(row, kQuota, numberText(sum.quota));
    s.put(row, kMarket, numberText(sum.market));
    sum = Sums();
  }
  // With entity rows alone there is no heading to hold their total, so a closing row takes it.
  if (!entityHeading) {
    const int row = s.table.rows();
    s.table.insertRow(row);
    s.put(row, kName, QStringLiteral("合计:"));
    s.put(row, kQuota, numberText(entity.quota));
    s.put(row, kMarket, numberText(entity.market));
  }
}

namespace {

void appendRows(FeedState& s, Recordset& records) {
  const QList<Field>& fields = s.report.grid().fields;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    // Rows hidden in the work table stay there but make no record.
    if (s.table.isHidden(row)) continue;
    const int record = records.append();
    for (int f = 0; f < fields.size(); ++f) {
      QString v = s.table.cell(row, f + 1);
      FieldType type = fields[f].type;
      // An empty cell is handled as text whatever the field's type, which leaves the field unset
      // instead of storing a 0.
      if (v.isEmpty()) type = FieldType::String;
      if (type != FieldType::String && !isNumeric(v)) v = QStringLiteral("0");
      switch (type) {
        case FieldType::String:
          if (!v.isEmpty()) records.setValue(record, f, v);
          break;
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Integer:
          records.setValue(record, f, val(v));
          break;
        case FieldType::Boolean:
          records.setValue(record, f, val(v) != 0);
          break;
        case FieldType::DateTime:
          records.setValue(record, f, QDateTime::fromString(v, Qt::ISODate));
          break;
      }
    }
  }
}

}  // namespace

// Works in two passes. The first goes up, reads the categories out of "序号", empties those cells
// and puts in the headings; the second goes down and numbers the rows, which needs the final row
// positions. The list of heading rows links the two and has to follow each insertion and removal.
void resourceCategories(FeedState& s, int first) {
  const int seq = s.pos(QStringLiteral("序号"));
  const int market = s.pos(kMarket);
  const bool dotted = s.doc.xtcs[kDottedNumbers];
  const bool lettered = s.doc.xtcs[kLetteredNumbers];
  QHash<QString, Sums> sums;
  QList<int> headings;
  for (int row = s.table.lastRow(); row >= first; --row) {
    QString c = s.table.cell(row, seq);
    s.table.setCell(row, seq, QString());
    if (c.isEmpty()) continue;
    c = blockOf(c);
    // Read from the row above before the walk gets there, since that row's own turn empties the
    // cell.
    const QString above = blockOf(s.table.cell(row - 1, seq));
    Sums& sum = sums[c];
    sum.quota += val(s.get(row, kQuota));
    sum.market += val(s.get(row, kMarket));
    // The row is added to the sums before it goes, so its quota amount still counts in the
    // heading. The test is on the text "0"; an empty amount keeps its row.
    if (market > 0 && s.table.cell(row, market) == QLatin1String("0")) {
      s.table.removeRow(row);
      for (int& h : headings) {
        if (h > row) --h;
      }
    }
    // This also holds for a row just removed: if it was the top of its block, the heading goes in
    // at its place, above the lines that moved up.
    if (above == c) continue;
    const int n = static_cast<int>(val(c));
    s.table.insertRow(row);
    // Shifted before the new row joins the list, or the new heading would be moved as well.
    shiftFrom(headings, row);
    headings.append(row);
    // Categories from 4 on get a blank here, so the second pass finds no number to build dotted
    // numbers on.
    s.table.setCell(row, seq, n < 4 ? c : QStringLiteral(" "));
    if (n < 4) s.put(row, kCode, lettered ? c : QStringLiteral("一二三四五六七八九").mid(n - 1, 1));
    const QString fee = s.app.fymc.value(n - 1);
    s.put(row, kName, lettered ? fee + QStringLiteral(" (a+b+......)") : fee);
    s.put(row, kUnit, QStringLiteral("元"));
    s.put(row, kQuota, numberText(sum.quota));
    s.put(row, kMarket, numberText(sum.market));
    if (!s.workbook) sum = Sums();
  }
  // The 25 letters leave out x: the 23rd row under a heading gets w and the 24th y.
  const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwyz");
  QString group;
  int k = 0;
  for (int row = first; row <= s.table.lastRow(); ++row) {
    if (dotted || lettered) {
      if (headings.contains(row)) {
        group = s.table.cell(row, seq);
        k = 0;
        continue;
      }
      ++k;
      // Dotted numbers win when both options are set; the lettered option then still shapes the
      // headings.
      if (dotted) {
        if (isNumeric(group)) s.table.setCell(row, seq, group + QLatin1Char('.') + QString::number(k));
      } else {
        // Outside a workbook the letters start over, so the 26th row gets a again.
        const bool beyond = s.workbook && k > letters.size();
        s.table.setCell(row, seq, beyond ? QString() : letters.mid((k - 1) % letters.size(), 1));
      }
    } else {
      // Without either option the count takes in the headings too and replaces the category digit
      // they were given.
      s.table.setCell(row, seq, QString::number(row - first + 1));
    }
  }
}

void putRates(FeedState& s) {
  const int method = s.pos(QStringLiteral("计算方法"));
  if (method <= 0) return;
  const QString rateField = s.rcjbz ? QStringLiteral("备注") : QStringLiteral("费率");
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    QString text = s.table.cell(row, method);
    // Either case of the letter matches, and the first occurrence in a text is replaced: "a*$F%"
    // with a rate of 3.5 becomes "a*3.5%".
    const int at = text.indexOf(QStringLiteral("$f"), 0, Qt::CaseInsensitive);
    if (at < 0) continue;
    text.replace(at, 2, s.get(row, rateField));
    s.table.setCell(row, method, text);
  }
}

// Must run before the headings are put in, because they add up the amounts they find in the cells.
void amountsAsPrinted(FeedState& s) {
  if (!s.title.contains(QStringLiteral("价差")) && s.title != QStringLiteral("人工材料机械分类汇总表")) return;
  const QString quantity = s.has(QStringLiteral("消耗量")) ? QStringLiteral("消耗量") : QStringLiteral("数量");
  if (!s.has(quantity)) return;
  // The quantity as its column prints it; a workbook's (no report columns) as the forms print
  // quantities, to 3 decimals.
  const Column* column = s.report.grid().column(quantity);
  const int decimals = column && !column->format.isEmpty() ? decimalsOf(column->format) : 3;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    const double q = val(s.get(row, quantity));
    // Nothing to divide by; the row keeps its amounts.
    if (q == 0) continue;
    const double shown = roundHalfAway(q, decimals);
    for (const QString& amount : {kQuota, kMarket, kDifference}) {
      // Dividing by the full quantity gives back the unit amount: 123.40 for 1.234 printed as 1.23
      // becomes 123.00. Empty cells stay empty.
      if (s.has(amount) && !s.get(row, amount).isEmpty()) s.put(row, amount, centsText(toCents(val(s.get(row, amount)) / q * shown)));
    }
  }
}

void priceDifferences(FeedState& s) {
  // Zero rows go before the headings come, so that a category left without rows gets no heading
  // and a heading with a zero subtotal is not dropped as a line.
  if (s.title.contains(QStringLiteral("价差"))) removeZeroDifferences(s);
  // A workbook's source headings carry no subtotal (it has no report parameters).
  sourceHeadings(s, sourceColumnOf(s), !s.workbook);
  // After the source headings, because these split a category that runs on from entity to measure
  // rows.
  if (s.doc.xtcs[kDifferencesByCategory]) categoryHeadings(s);
}

void fillbbmx(FeedState& s, Recordset& records) {
  putRates(s);
  if (s.sql.contains(QStringLiteral("tjb"))) {
    if (s.has(kCategory)) {
      // Chapter and project rows show their amount only.
      for (int row = s.table.lastRow(); row >= 1; --row) {
        const QString kind = s.get(row, kCategory);
        if (kind == QStringLiteral("分部")) trimChapterRow(s, row);
        if (kind == QStringLiteral("工程")) clearCostCells(s, row);
      }
    } else {
      cutNames(s);
    }
    // Estimate rows are numbered by kind; in a resource list "序号" holds the category until the
    // category headings number the rows.
    if (!s.sql.contains(QStringLiteral("gcl."))) numberByKind(s);
  }
  if (s.sql.contains(QStringLiteral("rcjsl.")) || s.sql.contains(QStringLiteral("lb as 来源 from"))) {
    const int source = sourceColumnOf(s);
    removeZeroDifferences(s);
    sourceHeadings(s, source, true);
    categoryHeadings(s);
  }
  // Here "序号" must still hold the categories, which is why the numbering by kind above passes such
  // lists over.
  if (s.rcjbz && s.has(QStringLiteral("序号")) && s.has(kName)) resourceCategories(s);
  if (const int source = s.pos(QStringLiteral("来源")); source > 0) entityAndMeasureTotals(s, source);
  appendRows(s, records);
}

// Lines belong to the nearest row above them that is not a line. With a category in row 1, lines
// in 2 and 3, a category in 4 and a line in 5, the lower subtotal goes in at row 6 and then the
// upper one at row 4.
void dayWorkSubtotals(FeedState& s) {
  const int kind = s.pos(QStringLiteral("类别"));
  const int code = s.pos(QStringLiteral("编码"));
  const int name = s.pos(QStringLiteral("名称"));
  const int amount = s.pos(QStringLiteral("合价"));
  if (kind <= 0 || code <= 0 || name <= 0 || amount <= 0) return;
  const auto isLine = [&](int row) { return s.table.cell(row, kind) == QStringLiteral("费用"); };
  // From the last row up, so that a row inserted never moves a row still to visit.
  int end = -1;  // the last line of the category below the current row
  double sum = 0;
  for (int row = s.table.lastRow(); row >= 1; --row) {
    if (isLine(row)) {
      if (end < 0) end = row;
      // Rounded before adding, so the subtotal matches the printed lines: 1.006 twice gives 2.02,
      // not 2.01.
      sum += roundHalfAway(s.table.number(row, amount), 2);
      continue;
    }
    // A category without lines gets no subtotal, and neither do lines under a row without a code.
    if (end >= 0 && !s.table.cell(row, code).trimmed().isEmpty()) {
      const int at = end + 1;
      // Below the last row there is no row to insert above, so the table grows instead.
      if (at > s.table.lastRow()) s.table.setRowCount(at + 1);
      else s.table.insertRow(at);
      s.table.setCell(at, name, s.table.cell(row, name).trimmed() + QStringLiteral("小计"));
      s.table.setCell(at, amount, numberText(roundHalfAway(sum, 2)));
    }
    end = -1;
    sum = 0;
  }
}

}  // namespace ostrel::report
