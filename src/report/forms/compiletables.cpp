/*
 * Fills in the work tables of several cost forms after their query has run, reading sub-items,
 * resource lines and prices from the project database. Each table function takes the FeedState,
 * finds its columns by header name and rewrites cells row by row; some also set title texts and
 * column visibility of the report. The two forms with one column group per resource share a path:
 * collect the resources of all rows, choose those of the current part, write them, then hide the
 * unused columns. Several lookups catch a store error for one row or cell, so the rest of the
 * table is still filled.
 */
#include "report/forms/compiletables.h"

#include "report/forms/cents.h"
#include "report/forms/directcosts.h"
#include "report/forms/estimatebook.h"
#include "report/reportstate.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QSet>

namespace ostrel::report {

namespace {

const QString kFixedCostKey = QStringLiteral("机械不变费编码");

// "a part of": the kind text is one of the words of the list (an empty kind is none).
bool kindIn(const QString& kind, const QString& list) { return !kind.isEmpty() && list.contains(kind); }

// In ItemResources::order only the code, mc and dw count; the quantity there is just that of the
// first line met, while the totals are in byRow.
struct ResourceLine {
  QString code, mc, dw;
  double quantity = 0;
};

// The resource lines with numeric codes of an item's sub-items, in the order they come, each at the
// sub-item's quantity; answers the sub-items' quota numbers too.
std::vector<std::pair<QString, std::vector<ResourceLine>>> itemLines(const store::Database& db, qint64 item, int sy) {
  std::vector<std::pair<QString, std::vector<ResourceLine>>> result;
  // The + before sy keeps SQLite from using an index on that column for this term, which leaves
  // the search to sybh. The order by syid fixes the order of resources and quota numbers later on.
  for (const store::Row& sub : db.query(QStringLiteral("SELECT deh, id, gcl FROM tjb WHERE sybh = ? AND +sy = ? ORDER BY syid"), {item, sy})) {
    std::vector<ResourceLine> lines;
    for (const store::Row& l : db.query(QStringLiteral("SELECT cjid, mc, dw, shl, xs FROM hlb WHERE id = ? AND cjlb > 0 AND shl <> 0 "
                                                       "ORDER BY cjlb, stid"),
                                        {sub[1]})) {
      if (!isNumeric(l[0].toString())) continue;
      // A sub-item quantity of 2, shl 1.5 and xs 1.1 give 3.3.
      lines.push_back({l[0].toString(), l[1].toString(), l[2].toString(), val(sub[2]) * val(l[3]) * val(l[4])});
    }
    // Added even without lines, so the sub-item's quota number still reaches the list.
    result.emplace_back(sub[0].toString(), std::move(lines));
  }
  return result;
}

// How a converted sub-item (quota number marked 换) departs from its quota: the auxiliary quotas
// its conversion added ("+1-1-12-16"), the options ticked, and the short description the
// conversion wrote into the row ("×2", "定额×1.25", "C40水泥混凝土"); "" for a row not converted.
QString conversionText(const store::Database& db, const QString& id) {
  const auto row = db.queryOne(QStringLiteral("SELECT deh, nr FROM tjb WHERE id = ?"), {id});
  if (!row) return {};
  const std::vector<store::Row> choices = db.query(QStringLiteral("SELECT lb, nr FROM hsb WHERE id = ? ORDER BY lb"), {id});
  // A row without the mark is still described when it has stored choices; only when both are
  // absent is the text empty.
  if (!(*row)[0].toString().contains(QStringLiteral("换")) && choices.empty()) return {};
  QString added, options;
  for (const store::Row& choice : choices) {
    // Choices are entries "key|value" joined by backslashes; an entry without a bar is passed
    // over. With lb 0, "a:1-1-12-16|2" adds "+1-1-12-16" and its value is not used; with lb 1,
    // "o:1|X" adds "X ".
    for (const QString& item : choice[1].toString().split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
      const int bar = item.indexOf(QLatin1Char('|'));
      if (bar < 0) continue;
      const QString key = item.left(bar);
      const QString value = item.mid(bar + 1).trimmed();
      if (choice[0].toInt() == 0 && key.startsWith(QStringLiteral("a:"))) added += QLatin1Char('+') + key.mid(2);
      if (choice[0].toInt() == 1 && key.startsWith(QStringLiteral("o:")) && !value.isEmpty()) options += value + QLatin1Char(' ');
    }
  }
  QString description = (*row)[1].toString().trimmed();
  while (description.endsWith(QLatin1Char(';'))) description.chop(1);
  // The closing semicolons were cut from the description, so one put back here ends the whole
  // text: "×2;;" comes out as "×2;".
  const QString text = (options + added + description).trimmed();
  return text.isEmpty() ? QString() : text + QLatin1Char(';');
}

// Counts up to the first gap: with columns 1, 2 and 4 of a prefix the answer is 2.
int countColumns(const Report& report, const QString& prefix) {
  int n = 0;
  while (report.tmpl().grid.column(prefix + QString::number(n + 1))) ++n;
  return n;
}

// The resources of the items of a table (the rows, whose column id holds an item's id): each
// resource once, in the order it first occurs, and its quantity in every row.
struct ItemResources {
  std::vector<ResourceLine> order;
  QHash<int, QHash<QString, double>> byRow;  // row → code → quantity
  QHash<int, QString> quotas;                // row → the quota numbers of its sub-items, "," between

  // A resource the row does not use gives 0, without adding an entry to the hashes.
  double quantity(int row, const QString& code) const { return byRow.value(row).value(code); }
};

ItemResources itemResources(FeedState& s, int id) {
  ItemResources result;
  QSet<QString> seen;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    std::vector<std::pair<QString, std::vector<ResourceLine>>> subs;
    try {
      subs = itemLines(s.doc.gcdb, s.table.cell(row, id).toLongLong(), s.doc.dqsy);
    } catch (const store::StoreError&) {
      // The row stays without quantities and quota numbers; the other rows are still collected.
      continue;
    }
    QStringList quotas;
    for (const auto& [deh, lines] : subs) {
      for (const ResourceLine& l : lines) {
        // A resource used by several sub-items of the row adds up: 2 and 3 give 5.
        result.byRow[row][l.code] += l.quantity;
        // The set spans all rows, so a resource has one place in the order and thus the same
        // column in each row.
        if (!seen.contains(l.code)) {
          seen.insert(l.code);
          result.order.push_back(l);
        }
      }
      quotas << deh;
    }
    result.quotas.insert(row, quotas.join(QLatin1Char(',')));
  }
  return result;
}

// The resources a part of a table shows when the form has room resource columns: resources
// beyond them continue on further parts. Answers the index of the part's first resource and how
// many it shows; sets the part count and the part parameters when there is more than one part.
std::pair<int, int> resourcePart(FeedState& s, int resources, int room) {
  // Also keeps the divisions below from dividing by 0.
  if (room <= 0) return {0, 0};
  DocSlot& doc = s.doc;
  int offset = 0;
  if (resources > room) {
    // Rounded up: 25 resources with room for 10 make (25 + 9) / 10 = 3 parts. The part asked for
    // is brought into 1..3; part 3 starts at resource 20 and shows the 5 left. When everything
    // fits, the stored part count and number are not touched.
    reportState(doc).bbys = (resources + room - 1) / room;
    reportState(doc).bbpart = std::clamp(reportState(doc).bbpart, 1, reportState(doc).bbys);
    s.report.addParameter(QStringLiteral("页数"), ParameterType::Float).setNumber(reportState(doc).bbpart);
    s.report.addParameter(QStringLiteral("总页数"), ParameterType::Float).setNumber(reportState(doc).bbys);
    offset = (reportState(doc).bbpart - 1) * room;
  }
  return {offset, std::max(0, std::min(room, resources - offset))};
}

// Shows the report columns 定额1 … 定额<count> and hides the later ones, which no resource of the
// part takes (the title groups Column<n> of width columns each losing their text with them).
void showQuotaColumns(Report& report, int count, int width) {
  // With count 4 and width 2, the columns 定额1 to 定额4 stay and the title texts from Column3 on are
  // cleared, as 3 * 2 > 4. Visibility is set both ways, but a cleared text is not brought back
  // here.
  const int total = countColumns(report, QStringLiteral("定额"));
  for (int n = 1; n <= total; ++n) {
    if (Column* c = report.grid().column(QStringLiteral("定额%1").arg(n))) c->visible = n <= count;
  }
  for (int g = 1; g * width <= total; ++g) {
    if (TitleCell* cell = report.grid().title.cell(QStringLiteral("Column%1").arg(g)); cell && g * width > count) cell->text.clear();
  }
}

}  // namespace

// A missing entry, a blank one and a failed query all lead to the default at the end.
QString fixedCostCode(const store::Database& db) {
  try {
    if (const auto row = db.queryOne(QStringLiteral("SELECT nr FROM xtxx WHERE mc = ?"), {kFixedCostKey}); row && !(*row)[0].toString().trimmed().isEmpty()) {
      return (*row)[0].toString().trimmed();
    }
  } catch (const store::StoreError&) {
  }
  return QStringLiteral("1003");
}

// Each row first gets its adjustment text, then the count of its direct sub-rows in the column
// that suits its kind, while code and count columns of other levels are emptied. A column missing
// from the query has index -1, and writes to it are ignored.
void installationDataTable(FeedState& s) {
  const auto col = [&s](const char* caption) { return s.table.column(QString::fromUtf8(caption)); };
  const int xiang = col("项的代号"), mu = col("目的代号"), jie = col("节点代号"), xi = col("细目代号"), quota = col("定额代号");
  const int items = col("本项目数"), sections = col("本目节数"), subs = col("本节目数"), quotas = col("定额个数");
  const int fee = col("费用代号"), adjust = col("调整");
  const int kind = col("类别名称"), level = col("类别");
  const auto clear = [&s](int row, std::initializer_list<int> cols) {
    for (const int c : cols) s.table.setCell(row, c, QString());
  };
  const store::Database& db = s.doc.gcdb;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    const QString id = s.table.cell(row, 1);
    try {
      // Starts from what the query put there and is written back only at the end, so a failed
      // lookup leaves the cell as it was.
      QString text = s.table.cell(row, adjust);
      for (const store::Row& l : db.query(QStringLiteral("SELECT cjid, note, shl FROM hlb WHERE note IS NOT NULL AND id = ? ORDER BY stid"), {id})) {
        const QString note = l[1].toString();
        // The three tests are independent, so a note holding two of the words adds two pieces.
        // Code 1001 with note "原5" and shl 2.5 gives "1001原5->2.5;".
        if (note.contains(QStringLiteral("原"))) text += l[0].toString() + note + QStringLiteral("->") + numberText(val(l[2])) + QLatin1Char(';');
        if (note.contains(QStringLiteral("替换"))) text += note + QStringLiteral("->") + l[0].toString() + QLatin1Char(';');
        if (note.contains(QStringLiteral("增加"))) text += note + QLatin1Char(':') + l[0].toString() + QLatin1Char(';');
      }
      text += conversionText(db, id);
      s.table.setCell(row, adjust, text);
    } catch (const store::StoreError&) {
    }
    const QString n = numberText(val(db.scalar(QStringLiteral("SELECT count(id) FROM tjb WHERE sybh = ? AND +sy = ?"), {id, s.doc.dqsy})));
    const QString k = s.table.cell(row, kind);
    // kindIn() looks for the kind inside the list, not the other way round, so a part of the
    // list's text matches as well.
    if (kindIn(k, QStringLiteral("分部"))) {
      double chapter = s.table.number(row, xiang);
      // The whole part of the quotient is the chapter: 203 becomes 2.03 and then 2, while 2 is
      // used as it is.
      if (chapter >= 100) chapter /= 100;
      s.table.setCell(row, xiang, chapterNumeral(static_cast<int>(chapter)));
      clear(row, {mu, jie, xi, sections, subs, quotas});
      s.table.setCell(row, items, n);
    } else {
      s.table.setCell(row, xiang, QString());
    }
    if (kindIn(k, QStringLiteral("分项清单"))) {
      clear(row, {xiang, items});
      const QString l = s.table.cell(row, level);
      // Level 3 keeps its 目 code and puts the count under 本目节数, level 4 keeps its 节 code and puts
      // it under 本节目数; any other level keeps the 细目 code and counts quotas.
      if (l == QLatin1String("3")) {
        s.table.setCell(row, sections, n);
        clear(row, {jie, subs, xi, quotas});
      } else if (l == QLatin1String("4")) {
        s.table.setCell(row, subs, n);
        clear(row, {mu, sections, xi, quotas});
      } else {
        s.table.setCell(row, quotas, n);
        clear(row, {jie, subs, mu, sections});
      }
    }
    if (kindIn(k, QStringLiteral("子目估价人工材料机械"))) {
      const QString f = s.table.cell(row, fee);
      // Only what stands before the bracket is kept: "5)X" becomes "5". A text without a bracket
      // stays whole.
      if (const int at = f.indexOf(QLatin1Char(')')); at >= 0) s.table.setCell(row, fee, f.left(at));
      clear(row, {mu, jie, xi, items, sections, subs, quotas});
    } else {
      s.table.setCell(row, quota, QString());
    }
  }
}

void otherDirectCostTable(FeedState& s) {
  // Goes upwards because removing a row moves the later ones up; going down would skip the row
  // after each removed one.
  for (int row = s.table.lastRow(); row >= 1; --row) {
    // Rebuilds the text stored in fy from two cells: "3" and "X" give "3)X". A row stays when a
    // sub-item of this section has that fy, and also when the lookup fails.
    const QString fy = s.table.cell(row, 1) + QLatin1Char(')') + s.table.cell(row, 2);
    try {
      if (!s.doc.gcdb.queryOne(QStringLiteral("SELECT 1 FROM tjb WHERE fy = ? AND sy = ? LIMIT 1"), {fy, s.doc.dqsy})) s.table.removeRow(row);
    } catch (const store::StoreError&) {
    }
  }
}

// The header tells what a column holds: "jd" and a resource code for the consumption, "j" and the
// code for consumption times price.
void machineShiftTable(FeedState& s) {
  const int code = s.pos(QStringLiteral("编码"));
  const store::Database& db = s.doc.gcdb;
  const QString fixed = fixedCostCode(db);
  const QString fixedColumn = QStringLiteral("jd") + fixed;
  int variable = -1;
  // Runs from right to left, so 可变费用 has to stand to the right of the amount columns: only amounts
  // met after it are added to it.
  for (int c = s.table.cols() - 1; c >= 1; --c) {
    const QString name = s.table.cell(0, c).toLower();
    if (name == QStringLiteral("可变费用")) {
      variable = c;
      continue;
    }
    if (!name.contains(QLatin1Char('j'))) continue;
    const bool consumption = name.contains(QStringLiteral("jd"));
    const QString resource = name.mid(consumption ? 2 : 1);
    // The fixed cost as the library's composition gives it; everything else as the project's.
    const store::Database& source = name == fixedColumn && s.doc.dedb.isOpen() ? s.doc.dedb : db;
    double price = 0;
    bool priced = false;
    // The price is the same for the whole column, so it is read once. Without a price the amount
    // cells keep what the query gave; a found price of 0 still writes amounts.
    if (!consumption) {
      try {
        if (const auto r = db.queryOne(QStringLiteral("SELECT scdj FROM rcj WHERE cjid = ? AND lb = ?"), {resource, s.doc.dqsy})) {
          price = val((*r)[0]);
          priced = true;
        }
      } catch (const store::StoreError&) {
      }
    }
    for (int row = 1; row <= s.table.lastRow(); ++row) {
      // A machine whose composition lacks the resource keeps 0, so its consumption cell is written
      // as zero rather than left alone.
      double sl = 0;
      try {
        if (const auto r = source.queryOne(QStringLiteral("SELECT sl FROM cjphb WHERE phid = ? AND cjid = ?"), {s.table.cell(row, code), resource})) {
          sl = val((*r)[0]);
        }
      } catch (const store::StoreError&) {
      }
      if (consumption) {
        s.table.setCell(row, c, numberText(sl));
      } else if (priced) {
        s.table.setCell(row, c, numberText(price * sl));
        // The fixed cost and codes that are not numbers stay out of the variable total. A price of
        // 10 and a consumption of 2.5 add 25 to what the cell already holds.
        if (variable > 0 && isNumeric(resource) && resource != fixed) {
          s.table.setCell(row, variable, numberText(s.table.number(row, variable) + price * sl));
        }
      }
    }
  }
}

void auxiliaryProductionTable(FeedState& s) {
  const int dj1 = s.pos(QStringLiteral("dj1"));
  const int id = s.pos(QStringLiteral("编号"));
  if (dj1 <= 0 || id <= 0) return;
  const ItemResources items = itemResources(s, id);
  // Bounded by the table columns from dj1 on and by the report's own columns: 14 table columns
  // with dj1 at 5 leave 9, so a form with 8 shows 8.
  const int room = std::min(s.table.cols() - dj1, countColumns(s.report, QStringLiteral("定额")));
  const auto [first, shown] = resourcePart(s, static_cast<int>(items.order.size()), room);
  for (int k = 0; k < shown; ++k) {
    // The part decides the resource, the table column starts again at dj1: with room for 10, part
    // 2 puts resource 10 into dj1.
    const ResourceLine& l = items.order[size_t(first + k)];
    if (TitleCell* title = s.report.grid().title.cell(QStringLiteral("定额%1").arg(k + 1))) {
      title->text = l.mc + QStringLiteral("\r(") + l.dw + QLatin1Char(')');
      title->wordWrap = true;
    }
    for (int row = 1; row <= s.table.lastRow(); ++row) {
      if (const double q = items.quantity(row, l.code); q != 0) s.table.setCell(row, dj1 + k, numberText(q));
    }
  }
  // At least one column stays visible, even when no resource was found.
  showQuotaColumns(s.report, std::max(shown, 1), 1);
}

void selfProcuredPriceTable(FeedState& s) {
  const int dj1 = s.pos(QStringLiteral("dj1"));
  const int id = s.pos(QStringLiteral("编号"));
  if (dj1 <= 0 || id <= 0) return;
  const ItemResources items = itemResources(s, id);
  // Each resource at the market price the material was costed with, its amounts those of the
  // sub-items' lines as the section budget table prints them: with the indirect cost they make
  // the material's price at the pit.
  const store::Database& db = s.doc.gcdb;
  const PriceList prices = priceList(db);
  // Keyed by row like the quantities, and worked out once before the columns are filled, since
  // each resource column reads the totals of all rows.
  QHash<int, CostTotals> costs;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    std::vector<qint64> subs;
    for (const store::Row& r : db.query(QStringLiteral("SELECT id FROM tjb WHERE sybh = ? AND +sy = ? ORDER BY syid"),
                                        {s.table.cell(row, id).toLongLong(), s.doc.dqsy})) {
      subs.push_back(r[0].toLongLong());
    }
    costs.insert(row, costTotals(db, subs, s.doc.dqsy, prices, decimalsOf(s.doc.xsfmt)));
  }
  for (int row = 1; row <= s.table.lastRow(); ++row) s.put(row, QStringLiteral("定额号"), items.quotas.value(row));
  // Counted in pairs, as a resource takes a quantity and an amount column. With 10 table columns
  // from dj1 on and 8 report columns, room is min(5, 4) = 4, then lowered until the title has a
  // group cell of that number.
  int room = std::min((s.table.cols() - dj1) / 2, countColumns(s.report, QStringLiteral("定额")) / 2);
  while (room > 0 && !s.report.grid().title.cell(QStringLiteral("Column%1").arg(room))) --room;
  const auto [first, shown] = resourcePart(s, static_cast<int>(items.order.size()), room);
  for (int k = 0; k < shown; ++k) {
    const ResourceLine& l = items.order[size_t(first + k)];
    // Price and cost lookups use the code in lower case, while the quantities are kept under the
    // code as it was read.
    const double price = roundHalfAway(prices.value(l.code.toLower()).second, 2);
    if (TitleCell* cell = s.report.grid().title.cell(QStringLiteral("Column%1").arg(k + 1))) {
      // A resource measured in 元 gets just its name and unit; the others show the price per unit
      // as well.
      cell->text = l.dw == QStringLiteral("元") ? l.mc + QLatin1Char('\r') + l.dw
                                                : l.mc + QLatin1Char('\r') + numberText(price) + QStringLiteral("元/") + l.dw;
      cell->align = Align::MiddleCenter;
      cell->wordWrap = true;
    }
    for (int row = 1; row <= s.table.lastRow(); ++row) {
      const double q = items.quantity(row, l.code);
      if (q == 0) continue;
      s.table.setCell(row, dj1 + 2 * k, numberText(q));
      // The amount comes from the cost totals, not from multiplying the quantity by the price in
      // the heading, so rounding follows costTotals().
      s.table.setCell(row, dj1 + 2 * k + 1, centsText(costs.value(row).byCode.value(l.code.toLower()).market));
    }
  }
  showQuotaColumns(s.report, 2 * std::max(shown, 1), 2);
}

// All four columns are needed; if one is missing, the table stays as the query gave it.
void installationCostTable(FeedState& s) {
  const int id = s.table.column(QStringLiteral("行号"));
  const int labour = s.pos(QStringLiteral("人工费"));
  const int material = s.pos(QStringLiteral("材料费"));
  const int machinery = s.pos(QStringLiteral("机械使用费"));
  if (id < 0 || labour <= 0 || material <= 0 || machinery <= 0) return;
  const int decimals = decimalsOf(s.doc.xsfmt);
  // Prepared once and bound anew for each row. SQLite refuses new parameters on a statement that
  // has been stepped until it is reset, hence the reset at the end of every pass.
  store::Statement children = s.doc.gcdb.prepare(QStringLiteral("SELECT gcl, scrgf, scclf, scjxf FROM tjb WHERE sybh = ? AND +sy = ?"));
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    std::array<qint64, 3> sum{};
    children.bindAll({s.table.cell(row, id).toLongLong(), s.doc.dqsy});
    while (children.next()) {
      // Sub-items are added up in whole cents, so the total equals the sum of their separate
      // figures: 1050 and 250 cents give 1300, written as 13. A row without sub-items gets zero
      // amounts.
      const auto direct = directCostCents(val(children.value(0)), val(children.value(1)), val(children.value(2)), val(children.value(3)), decimals);
      for (size_t k = 0; k < 3; ++k) sum[k] += direct[k];
    }
    children.reset();
    s.table.setCell(row, labour, centsText(sum[0]));
    s.table.setCell(row, material, centsText(sum[1]));
    s.table.setCell(row, machinery, centsText(sum[2]));
  }
}

}  // namespace ostrel::report
