/*
 * Runs a report's query for one sheet and turns the result into the records of the report. fillbb
 * leads: it narrows the query to the current sheet, loads the rows, lets steps picked by title,
 * query text and columns rewrite them in place, and has them copied into typed records at the end.
 * The steps share one FeedState and work on what earlier ones left, so their order matters.
 * Rich-text pages leave before the reshaping and make no records. The answer is an empty string,
 * or a notice when the query was stopped.
 */
#include "report/data/feeder.h"

#include "document/projectoption.h"
#include "report/data/partparameters.h"
#include "report/data/scratchtables.h"
#include "report/forms/compiletables.h"
#include "report/forms/comprehensive.h"
#include "report/forms/crosstable.h"
#include "report/forms/detailrows.h"
#include "report/forms/estimatebook.h"
#include "report/forms/quantitysummary.h"
#include "report/forms/unitprice.h"
#include "report/richtext/richpage.h"
#include "base/compute.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QRegularExpression>

namespace ostrel::report {

namespace {

// The unit filter put in front of a condition; with a first " or " on both of its sides.
// The first " or " of a condition that stands outside parentheses and quotes; -1 when none.
int topLevelOr(const QString& condition) {
  int depth = 0;
  bool quoted = false;
  for (int i = 0; i < condition.size(); ++i) {
    const QChar c = condition[i];
    if (c == QLatin1Char('\'')) quoted = !quoted;
    // Quoted text is passed over, parentheses included; a doubled quote switches the flag twice
    // and so changes nothing.
    if (quoted) continue;
    if (c == QLatin1Char('(')) ++depth;
    if (c == QLatin1Char(')')) --depth;
    if (depth == 0 && condition.mid(i, 4) == QLatin1String(" or ")) return i;
  }
  return -1;
}

// And binds tighter than or, so a filter on the left side alone would let rows of other units
// through on the right. With the filter " sy=2 And " the condition "a=1 or b=2" becomes " sy=2 And
// a=1 or sy=2 And b=2".
QString filtered(const QString& condition, const QString& filter) {
  const int orAt = topLevelOr(condition);
  if (orAt < 0) return filter + condition;
  return filter + condition.left(orAt) + QStringLiteral(" or") + filter + condition.mid(orAt + 4);
}

// "from <table>" of a per-unit table: the unit put into its where-clause, or a where-clause added.
QString perUnitTable(const QString& query, const QString& table, const QString& column, int dqsy) {
  if (!query.contains(QStringLiteral("from ") + table)) return query;  // spares compiling the pattern
  // Compiled once per table and thread: every part of a paged report narrows its query anew.
  thread_local QHash<QString, QRegularExpression> patterns;
  auto from = patterns.constFind(table);
  // The lookahead keeps a longer table name from matching and leaves the blank after the name in
  // the rest, where the where-pattern and the cut of one character below expect it.
  if (from == patterns.constEnd()) from = patterns.insert(table, QRegularExpression(QStringLiteral("from %1(?=\\s|$)").arg(table)));
  const QRegularExpressionMatch m = from->match(query);
  if (!m.hasMatch()) return query;
  const int end = static_cast<int>(m.capturedEnd());
  const QString rest = query.mid(end);
  const QString unit = QStringLiteral("%1=%2").arg(column).arg(dqsy);
  static const QRegularExpression where(QStringLiteral("^\\s+where\\s"));
  const QRegularExpressionMatch w = where.match(rest);
  if (w.hasMatch()) {
    return query.left(end) + QStringLiteral(" where ") + filtered(rest.mid(w.capturedEnd()), QLatin1Char(' ') + unit + QStringLiteral(" And "));
  }
  // Without a where-clause the condition goes ahead of what follows: for sheet 3 "from fl order by
  // id" becomes "from fl where sy=3 order by id".
  return query.left(end) + QStringLiteral(" where ") + unit + QLatin1Char(' ') + rest.mid(rest.isEmpty() ? 0 : 1);
}

// Alternative codes of the 2007 library: a resource's code as the library lists it for print.
class AlternativeCodes {
 public:
  // An early return leaves sql_ empty, and map then hands every code back unchanged. A library
  // without the table or column, or one that fails on being asked, is no error for the report.
  explicit AlternativeCodes(const DocSlot& doc) {
    if (!doc.dekmc.contains(QStringLiteral("2007")) || !doc.dedb.isOpen()) return;
    try {
      if (!doc.dedb.hasTable(doc.cjtable) || !doc.dedb.hasColumn(doc.cjtable, QStringLiteral("cjid1"))) return;
    } catch (const store::StoreError&) {
      return;
    }
    db_ = doc.dedb;
    sql_ = QStringLiteral("SELECT cjid1 FROM %1 WHERE cjid = ?").arg(store::quoteIdentifier(doc.cjtable));
  }
  QString map(const QString& code) {
    if (sql_.isEmpty()) return code;
    auto it = cache_.find(code);
    if (it == cache_.end()) {
      QString alt = code;
      try {
        if (const auto row = db_.queryOne(sql_, {code}); row && !(*row)[0].toString().isEmpty()) alt = (*row)[0].toString();
      } catch (const store::StoreError&) {
      }
      it = cache_.insert(code, alt);
    }
    return *it;
  }

 private:
  store::Database db_;
  QString sql_;
  QHash<QString, QString> cache_;
};


// The rows become records, each cell converted by its field's type.
void finalCopy(FeedState& s, Recordset& records, bool byQuantity) {
  const QList<Field>& fields = s.report.grid().fields;
  // The field map: the k-th field that has a query column of its name takes column k.
  QList<int> map;
  for (int f = 0; f < fields.size(); ++f) {
    // Names decide which fields take part, positions where their values come from: with fields A,
    // B, C and columns A, C the map is 0, 2, and C reads column 2. The query therefore has to list
    // these columns first and in field order.
    if (s.table.column(fields[f].name) > 0) map.append(f);
  }
  const bool format1 = s.title == QStringLiteral("综合单价分析表(格式一)");
  const bool codes = s.sql.contains(QStringLiteral("cjb"));
  AlternativeCodes alternatives(s.doc);
  const int kindCol = s.pos(QStringLiteral("类别"));
  QString code;      // the code of the row, carried on
  QString unitText;  // a price text with 元 remembered from its bill row
  const int maximum = s.table.lastRow() + 2;  // the rows with the header row, and one
  int done = 0;
  if (s.hooks.progress) s.hooks.progress(0, maximum);
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    if (s.table.isHidden(row)) continue;
    const int record = records.append();
    if (s.hooks.progress) s.hooks.progress(++done, maximum);
    const bool bill = kindCol > 0 && s.table.cell(row, kindCol) == QStringLiteral("清单");
    // Reset for each row and set while its cells are copied, so 工程量 has to precede the fee fields
    // and be a Currency field for the multiplication to see it.
    double quantity = 0;
    for (int k = 0; k < map.size(); ++k) {
      const Field& field = fields[map[k]];
      QString v = s.table.cell(row, k + 1);
      if (codes && field.name == QStringLiteral("编码")) v = alternatives.map(v);
      FieldType type = field.type;
      // An empty cell goes the text way whatever the field's type, so its field stays unset
      // instead of turning into 0; non-numeric text in a number field does count as 0.
      if (v.isEmpty()) type = FieldType::String;
      if (type != FieldType::String && !isNumeric(v)) v = QStringLiteral("0");
      switch (type) {
        case FieldType::String:
          if (field.name == QStringLiteral("工作内容") && !format1 && bill && (v.isEmpty() || v.contains(QLatin1Char('\n')))) {
            v = QStringLiteral("小计");
          }
          if (field.name == QStringLiteral("定额号") && bill) v.clear();
          if (field.name == QStringLiteral("编码")) code = v;
          // A price text holding 元 is repeated from the bill onto the rows beneath it. In format
          // one formatOneRows hides the bill rows, so a code of 12 or more characters marks a row
          // that supplies the text; 编码 has to come before 单价 in the fields.
          if (field.name == QStringLiteral("单价") && v.contains(QStringLiteral("元"))) {
            if (format1) {
              if (code.size() >= 12) unitText = v; else v = unitText;
            } else if (bill) {
              unitText = v;
            } else {
              v = unitText;
            }
          }
          if (!v.isEmpty()) records.setValue(record, map[k], v);
          break;
        case FieldType::Float:
          records.setValue(record, map[k], val(v));
          break;
        case FieldType::Currency: {
          double number = val(v);
          if (byQuantity) {
            if (field.name == QStringLiteral("工程量")) quantity = number;
            // A bill's fees are multiplied out: 人工费 5 at 工程量 12 gives 60. Rows other than bills
            // keep their figures.
            if (bill && (field.name.contains(QStringLiteral("费")) || field.name == QStringLiteral("利润"))) number *= quantity;
          }
          records.setValue(record, map[k], number);
          break;
        }
        case FieldType::Boolean:
          records.setValue(record, map[k], val(v) != 0);
          break;
        case FieldType::DateTime:
          records.setValue(record, map[k], QDateTime::fromString(v, Qt::ISODate));
          break;
        case FieldType::Integer:
          records.setValue(record, map[k], isNumeric(v) ? QVariant(val(v)) : QVariant(v));
          break;
      }
    }
  }
  if (s.hooks.progress) s.hooks.progress(0, maximum);
}

}  // namespace

namespace {

// A project-information page: its text (stored, from its template file, or the template's own)
// with the project's values filled in goes into the rich-text box RichTextBox1 of the first report
// header; no records.
void fillRichPage(FeedState& s) {
  Template& tpl = s.report.tmpl();
  if (tpl.reportHeaders.isEmpty()) return;
  Box* box = tpl.reportHeaders.first().box(QStringLiteral("RichTextBox1"));
  if (!box) return;
  // The box's own text is the fallback: it stays when the query found no row and is handed to
  // richPageText otherwise. The result replaces the text in the report's template itself.
  QString text = box->richText;
  if (s.table.lastRow() >= 1) {
    const int nr = s.table.column(QStringLiteral("nr"));
    const int path = s.table.column(QStringLiteral("path"));
    text = richPageText(s.table.cell(1, nr), s.table.cell(1, path), s.title, text);
  }
  const store::Database& db = s.doc.gcdb;
  box->richText = fillMarkers(text, [&db](const QString& name) { return projectVariable(db, name); });
}

}  // namespace

// Fills 工作内容 from the quota name for the layouts that formatOneRows does not handle. Bill rows are
// left alone, so finalCopy can still label them 小计. With both options set the plain name wins;
// otherwise code 1-2 with name X gives [1-2] X, and a row without a code shows the name alone.
void workContent(FeedState& s) {
  const bool names = s.doc.xtcs[kWorkAsQuotaNames];
  if (!names && !s.doc.xtcs[kWorkAsQuotaCodesAndNames]) return;
  if (!s.has(QStringLiteral("编码")) || !s.has(QStringLiteral("工作内容"))) return;
  for (int row = 1; row <= s.table.lastRow(); ++row) {
    const QString code = s.get(row, QStringLiteral("编码"));
    if (s.get(row, QStringLiteral("类别")) == QStringLiteral("清单") && !code.contains(QLatin1Char('+'))) continue;
    const QString whole = s.get(row, QStringLiteral("名称"));
    const QString name = s.workbook ? whole : firstLine(whole);
    s.put(row, QStringLiteral("工作内容"), code.isEmpty() || names ? name : QStringLiteral("[") + code + QStringLiteral("] ") + name);
  }
}

QString unitQuery(const QString& query, const QString& title, int dqsy) {
  // Every part of a run narrows the same text alike: the last answer is kept for the next part.
  thread_local struct {
    QString query, title, narrowed;
    int dqsy = 0;
    bool kept = false;
  } last;
  if (last.kept && last.dqsy == dqsy && last.query == query && last.title == title) return last.narrowed;
  QString q = query;
  const QString tjbWhere = QStringLiteral("from tjb where");
  // The summary over the units keeps its query whole. The extra 1 in the cut skips the blank after
  // where, as the blanks are supplied anew.
  if (const int at = q.indexOf(tjbWhere); at >= 0 && title != QStringLiteral("总预算汇总表")) {
    const QString filter = QStringLiteral(" sy=%1 And bg=1 And ").arg(dqsy);
    q = q.left(at) + QStringLiteral(" from tjb where ") + filtered(q.mid(at + tjbWhere.size() + 1), filter);
  }
  // An aliased estimate table ("from tjb t where t.bg=10", "from tjb t inner join gcl on … where")
  // names its sheet; its first where-clause gets the unit.
  static const QRegularExpression aliased(QStringLiteral("from tjb (?:as )?(?!(?:where|order|group|inner|left|join|on)\\b)([A-Za-z_]\\w*)\\b"));
  // Words such as where or order are shut out as aliases, so a plain "from tjb where", handled
  // above, is not narrowed twice. This filter sets the sheet and no bg, for the query may ask for
  // its own, as with t.bg=10.
  if (const QRegularExpressionMatch m = aliased.match(q); m.hasMatch() && title != QStringLiteral("总预算汇总表")) {
    const int where = q.indexOf(QStringLiteral(" where "), m.capturedEnd());
    if (where >= 0) {
      const int at = where + 7;
      const QString filter = QStringLiteral(" %1.sy=%2 And ").arg(m.captured(1)).arg(dqsy);
      q = q.left(at) + filtered(q.mid(at), filter).mid(1);
    }
  }
  // rcj is narrowed by lb, the tables below by sy; 总工料机 reads rcj across the sheets.
  if (title != QStringLiteral("总工料机")) q = perUnitTable(q, QStringLiteral("rcj"), QStringLiteral("lb"), dqsy);
  for (const char* table : {"fl", "csxmb", "qtcsf", "qtxmf", "qtgzf", "hzb"}) {
    q = perUnitTable(q, QString::fromLatin1(table), QStringLiteral("sy"), dqsy);
  }
  last = {query, title, q, dqsy, true};
  return q;
}

QString queryStoppedNotice(store::QueryWatch::Stop stop) { return queryStopReason(stop) + QStringLiteral("，本表没有输出数据。"); }

QString fillbb(DocSlot& doc, const ProgramValues& app, Report& report, Recordset& records, QString& query, const QVariantList& params,
              int rcjbz, const FeedHooks& hooks, PartReads* reads, const ReadLines* lines) {
  FeedState s(doc, app, report, hooks);
  s.title = report.title();
  s.rcjbz = rcjbz;
  s.reads = reads;
  s.lines = lines;

  QString audited;
  if (s.title == QStringLiteral("总预算书审核表")) {
    audited = hooks.chooseAuditFile ? hooks.chooseAuditFile() : QString();
    // Cancelling the choice ends the run before the query is loaded and looks the same to the
    // caller as a run without rows.
    if (audited.isEmpty()) return {};
    report.addParameter(QStringLiteral("ssysmc")).setText(getfname(audited));
  }

  // query is the caller's own string and holds the narrowed text afterwards; the steps below test
  // this text through s.sql for table and column names.
  query = unitQuery(query, s.title, doc.dqsy);
  s.sql = query;
  QueryLimit limit;
  if (hooks.watchQuery) limit.keepRunning = hooks.watchQuery();
  s.table.load(doc.gcdb, query, params, nullptr, limit);
  limit.keepRunning = {};  // the window's watch ends with the query
  if (s.table.stopped() != store::QueryWatch::Stop::None) return queryStoppedNotice(s.table.stopped());
  // Tested ahead of the row count, since a page can be filled from the box's own text when there
  // are no rows.
  if (showsRichPage(query)) {
    fillRichPage(s);
    return {};
  }
  if (s.table.lastRow() < 1) return {};

  // The rows are reshaped by the title, reading in one transaction; the records are made after it.
  std::optional<StepTransaction> reshaping(std::in_place, doc.gcdb);
  if (s.title == QStringLiteral("总工料机")) unitSummary(s);
  if (s.title == QStringLiteral("建筑安装工程费计算数据表")) installationDataTable(s);
  if (s.title == QStringLiteral("其他直接费统计表")) otherDirectCostTable(s);
  if (s.title == QStringLiteral("机械台班单价计算表")) machineShiftTable(s);
  if (s.title == QStringLiteral("辅助生产工、料、机械台班单位数量表")) auxiliaryProductionTable(s);
  if (s.title == QStringLiteral("自采材料料场价格计算表")) selfProcuredPriceTable(s);
  if (s.title == QStringLiteral("建筑安装工程费计算表")) installationCostTable(s);
  if (s.title == QStringLiteral("人工、主要材料、机械台班数量汇总表")) chapterSummary(s);
  const bool sectionBudget = s.title.contains(QStringLiteral("分部分项预算表"));
  if (sectionBudget && s.has(QStringLiteral("定额量1"))) sectionBudgetTable(s);
  if (s.title == QStringLiteral("工程项目单价构成表")) compositionTable(s);
  putRates(s);
  if (s.title == QStringLiteral("总预算汇总表")) summaryOverUnits(s);
  if (s.sql.contains(QStringLiteral("tjb"))) {
    if (s.has(QStringLiteral("类别"))) {
      estimateBookRows(s);
    } else {
      cutNames(s);
    }
    numberRows(s);
  }
  if (!audited.isEmpty()) auditComparison(s, audited);
  if (s.title == QStringLiteral("主要工料机用量分析表")) usageBySubItem(s);
  if (s.has(QStringLiteral("消耗量")) && !keepsResourceRows(s.title)) normaliseResources(s);
  amountsAsPrinted(s);
  if (s.sql.contains(QStringLiteral("rcjsl.")) || s.sql.contains(QStringLiteral("lb as 来源 from"))) priceDifferences(s);
  if (rcjbz != 0 && !sectionBudget && s.title != QStringLiteral("主要工料机用量分析表") && s.has(QStringLiteral("序号")) && s.has(QStringLiteral("名称"))) {
    if (isPagedAnalysis(s.title)) itemResourceAmounts(s);
    analyseUnitPrice(s);
  }
  if (const int source = s.pos(QStringLiteral("来源")); source > 0) entityAndMeasureTotals(s, source);
  const bool byQuantity = s.sql.contains(QStringLiteral("rgf/xs*gcl")) && s.title != QStringLiteral("综合单价分析表(格式一)");
  if (s.title == QStringLiteral("单方造价表")) costPerArea(s);
  if (s.title == QStringLiteral("计日工表")) dayWorkSubtotals(s);
  if (s.title.contains(QStringLiteral("工程量计算表"))) quantityTable(s);
  if (s.title.contains(QStringLiteral("综合单价分析表"))) billUnitAmounts(s);
  // formatOneRows overwrites the content rows' codes, names and prices with the bill's, so a step
  // that needs the rows' own values has to stand before this point.
  if (s.title == QStringLiteral("综合单价分析表(格式一)")) {
    formatOneRows(s);
  } else {
    workContent(s);
  }
  if (s.title == QStringLiteral("综合单价分析表[分类显示]")) classifiedRows(s);
  reshaping.reset();
  finalCopy(s, records, byQuantity);
  return {};
}

}  // namespace ostrel::report
