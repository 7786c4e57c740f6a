// Every form of the report tree read as a reviewing office reads it: from the text its pages
// print, each column that has a total re-added and compared with the printed total and with the
// figures the project stores, and where a form says so a printed price times a printed quantity
// compared with the printed amount. The budget and the bid sample, and a budget (2019 template)
// and a bid of two units made as a cost engineer makes them.

#include "document/projectoption.h"
#include "report/builtsample.h"
#include "report/data/partparameters.h"
#include "report/printedform.h"
#include "report/reportstate.h"
#include "report/template/reporttree.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/quantities/quantity.h"
#include "support/newproject.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace {

using namespace ostrel;
using namespace ostrel::test;

// Both sides are normally figures of two decimals, or sums of them, so the limit lets
// floating-point noise and a half cent pass while a whole cent fails: 12.34 against 12.35 differs
// by 0.01 and is reported.
bool sameCents(double a, double b) { return std::abs(a - b) < 0.0051; }
// Four decimals, so that a message still shows a difference smaller than a cent.
QString figure(double v) { return QString::number(v, 'f', 4); }

// A form generated part by part, as printing it does.
struct PrintedParts {
  QString title;
  // Index k holds part k + 1; the rules report k + 1 in their messages.
  QList<PrintedForm> parts;
  QStringList itemKeys;  // the key of each part's item (report::reportState(doc).hzmc)
};

// Generates a form once for each part and keeps what every part prints. showSample has already
// produced part 1, so the loop reads that output first and generates again from part 2 on.
PrintedParts printAll(BuiltSample& sample, const QString& name) {
  PrintedParts f;
  f.title = name;
  ShownSample s = showSample(sample, name);
  // At least one part is read even when bbys is 0, so parts is not empty and the rules may call
  // f.parts.first() without a check.
  const int parts = std::max(report::reportState(sample.doc()).bbys, 1);
  for (int part = 1; part <= parts; ++part) {
    if (part > 1) {
      // The part to generate is handed over through the report state of the document, so it has to
      // be set before generate() is called.
      report::reportState(sample.doc()).bbpart = part;
      s.out = s.session->generate();
    }
    // Read at once, because the next turn of the loop replaces s.out with the output of the
    // following part.
    f.parts << readPrinted(s.out, s.session->report().tmpl(), s.records());
    if (part == 1) f.itemKeys = report::reportState(sample.doc()).hzmc;
  }
  return f;
}

// The names feeIdentities picks out of a form. A name used in one of its identities has to stand
// here too, or that identity is silently passed over.
const QStringList kFeeLines = {QStringLiteral("直接工程费"), QStringLiteral("其他工程费"), QStringLiteral("直接费"), QStringLiteral("规费"),
                               QStringLiteral("企业管理费"), QStringLiteral("间接费"), QStringLiteral("利润"), QStringLiteral("税金"),
                               QStringLiteral("建筑安装工程费")};

// Checks the printed forms of one project and gathers what disagrees instead of stopping at the
// first difference. Call unit() before form(): the rules query the database with unit_, and the
// messages name the unit and form in use. Each rule takes the parts that printAll read and
// compares printed figures with each other and with the stored ones.
class Review {
 public:
  Review(BuiltSample& sample, const QString& project) : sample_(sample), project_(project) {
    // The category of a resource by its code as stored and as the library prints it.
    const store::Database& db = sample.db();
    // Codes are kept in lower case here and in printedCategories_, because category() lowers the
    // code it looks up.
    for (const store::Row& r : db.query(QStringLiteral("SELECT cjid, cjlb FROM cjb"))) categories_.insert(r[0].toString().toLower(), r[1].toInt());
    const store::Database& library = sample.doc().dedb;
    // With no library open, category() knows resources by their stored code alone.
    if (library.isOpen()) {
      for (const store::Row& r : library.query(QStringLiteral("SELECT cjid, cjid1 FROM %1 WHERE cjid1 IS NOT NULL").arg(sample.doc().cjtable))) {
        const auto c = categories_.constFind(r[0].toString().toLower());
        // A library code gets an entry only if the project itself holds the resource, since its
        // category comes from the project's own table.
        if (c != categories_.constEnd()) printedCategories_.insert(r[1].toString().toLower(), *c);
      }
    }
  }

  // Read by reviewEveryForm once all forms are done; empty means that every check held.
  QStringList failures;

  // Makes u the unit in use, both for the document and for the queries of the rules. useUnit comes
  // first because settjb and resetid work on the document's current unit, and both must have run
  // before a form of the unit is printed.
  void unit(qint64 u) {
    unit_ = u;
    sample_.useUnit(u);
    // As entering the report tab leaves the unit: the sheet read, the items numbered.
    sheet::SheetGrid sheet1(1), sheet10(10);
    sheet::settjb(sample_.doc(), sheet1, sheet10);
    sheet::resetid(sample_.doc(), sheet1);
  }

  // Prints the form and runs the rule registered for its name. A form without a rule is still
  // generated and read part by part, but its figures are not compared.
  void form(const QString& name) {
    const PrintedParts f = printAll(sample_, name);
    form_ = name;
    // The keys must match the names in the report tree letter by letter, brackets included,
    // because reviewEveryForm passes those names on unchanged. A misspelt key raises no error: its
    // rule is just not reached. 单价分析表 and 合价分析表 share one rule, which tells them apart by the
    // title.
    static const QHash<QString, void (Review::*)(const PrintedParts&)> rules = {
        {QStringLiteral("总预算书"), &Review::estimateBook},
        {QStringLiteral("总预算汇总表"), &Review::summaryOverUnits},
        {QStringLiteral("人工、主要材料、机械台班数量汇总表"), &Review::quantitySummary},
        {QStringLiteral("建筑安装工程费计算表"), &Review::installationCosts},
        {QStringLiteral("分部分项预算表"), &Review::sectionBudget},
        {QStringLiteral("单价分析表"), &Review::unitPriceAnalysis},
        {QStringLiteral("合价分析表"), &Review::unitPriceAnalysis},
        {QStringLiteral("总工料机"), &Review::unitTotals},
        {QStringLiteral("主要工料机用量分析表"), &Review::usage},
        {QStringLiteral("工程项目单价构成表"), &Review::composition},
        {QStringLiteral("机械台班单价计算表"), &Review::machineShifts},
        {QStringLiteral("自采材料料场价格计算表"), &Review::selfProcured},
        {QStringLiteral("其他直接费统计表"), &Review::otherDirectRates},
        {QStringLiteral("投标报价汇总表"), &Review::bidSummary},
        {QStringLiteral("工程量清单"), &Review::billList},
        {QStringLiteral("计日工表"), &Review::dayWork},
        {QStringLiteral("综合单价分析表"), &Review::comprehensive},
        {QStringLiteral("综合单价分析表(格式一)"), &Review::comprehensiveFormatOne},
        {QStringLiteral("材料价差表"), &Review::priceDifferences},
        {QStringLiteral("人工材料机械分类汇总表"), &Review::byCategory},
    };
    // The iterator yields a pointer to a member function, so *rule is applied to this with ->*.
    if (const auto rule = rules.constFind(name); rule != rules.constEnd()) (this->**rule)(f);
    // A form whose figures are not plain products and sums of what it prints says how they are.
    static const QHash<QString, QString> notes = {
        {QStringLiteral("分部分项预算表"), QStringLiteral("尾差")},  {QStringLiteral("单价分析表"), QStringLiteral("尾差")},
        {QStringLiteral("合价分析表"), QStringLiteral("尾差")},      {QStringLiteral("工程项目单价构成表"), QStringLiteral("尾差")},
        {QStringLiteral("建筑安装工程费计算表"), QStringLiteral("直接工程费")},
        {QStringLiteral("自采材料料场价格计算表"), QStringLiteral("预算单价")},
        {QStringLiteral("人工、主要材料、机械台班数量汇总表"), QStringLiteral("不计入总数量")},
    };
    // A form that printed no rows on its first part is not asked for its note.
    if (const auto note = notes.constFind(name); note != notes.constEnd() && !f.parts.isEmpty() && !f.parts.first().rows.isEmpty()) {
      bool said = false;
      // The box is copied because remove() changes it. Line breaks are taken out first, so a
      // phrase that is wrapped across two printed lines is still found.
      for (QString b : f.parts.first().boxes) said = said || (b.startsWith(QStringLiteral("注：")) && b.remove(QLatin1Char('\n')).contains(*note));
      expect(QStringLiteral("its note says how its figures are formed"), said, 1, *note);
    }
  }

 private:
  // A check of the form in use: its name says what a reviewer expects.
  void expect(const QString& check, bool ok, int part, const QString& detail) {
    if (ok) return;
    // At most 60 failures are kept, which keeps the final message readable when one wrong figure
    // upsets many rows. Check and detail are filled in by a single arg() call, so a percent sign
    // and digit within the check text are not taken for a place marker.
    if (failures.size() < 60) failures << QStringLiteral("%1 unit %2, %3, part %4: %5 — %6").arg(project_).arg(unit_).arg(form_).arg(part).arg(check, detail);
  }
  void expectCents(const QString& check, double printed, double expected, int part, const QString& where) {
    // arg() is applied to the literal before it is joined to where, so a percent sign in a row's
    // name stays as it is.
    expect(check, sameCents(printed, expected), part, where + QStringLiteral(": prints %1, expected %2").arg(figure(printed), figure(expected)));
  }

  double stored(const QString& sql, const QVariantList& params = {}) { return val(sample_.db().scalar(sql, params)); }
  // The total stored for a unit, not yet rounded. Callers round it to the cent before they compare
  // it with a printed figure.
  double zzj(qint64 unit) { return stored(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zzj'"), {unit}); }
  // Looks a row's code up as the project stores it, then as the library prints it, and gives -1
  // when neither is known. The rules count 1 to 3 as the labour, material and machinery that make
  // up 直接工程费.
  int category(const PrintedForm& p, int r) {
    const QString code = p.field(r, QStringLiteral("编码")).toLower();
    return categories_.value(code, printedCategories_.value(code, -1));
  }
  // Rows of a part in record order.
  static QList<int> rows(const PrintedForm& p) { return p.rows.keys(); }

  // Each row whose code (a field) is the prefix of others prints the sum of the rows nearest
  // below it, column by column; a row without a code at the top is the whole form's.
  void nested(const PrintedForm& p, int part, const QString& codeField, const QStringList& columns, bool printedCode = false) {
    // Works in two passes: first each row is put under its nearest ancestor, then each ancestor is
    // compared with the sum of its direct children. Summing direct children alone keeps a deep row
    // from being counted once per level.
    QHash<int, QString> code;
    for (const int r : rows(p)) code.insert(r, printedCode ? p.text(r, codeField).trimmed() : p.field(r, codeField).trimmed());
    QHash<int, QList<int>> children;
    const QList<int> all = rows(p);
    // A first row without a code collects the rows that have no ancestor by code. If the first row
    // has a code, top is -1 and such rows are compared with nothing.
    const int top = !all.isEmpty() && code.value(all.first()).isEmpty() ? all.first() : -1;
    for (const int r : all) {
      const QString c = code.value(r);
      if (c.isEmpty()) continue;
      int parent = top;
      qsizetype longest = 0;
      for (const int o : all) {
        const QString oc = code.value(o);
        // Picks the longest code that is a proper prefix. With the codes 1, 101 and 10101, the
        // last one goes under 101 and not under 1. Rows of equal code do not become each other's
        // parent, and of two possible parents with the same code the first one gets the children.
        if (o == r || oc.isEmpty() || oc.size() >= c.size() || !c.startsWith(oc) || oc.size() <= longest) continue;
        parent = o;
        longest = oc.size();
      }
      if (parent >= 0) children[parent] << r;
    }
    for (auto it = children.constBegin(); it != children.constEnd(); ++it) {
      for (const QString& column : columns) {
        double sum = 0;
        bool any = false;
        for (const int c : it.value()) {
          if (const auto v = p.number(c, column)) {
            sum += *v;
            any = true;
          }
        }
        // Skipped when neither the row nor a child prints a figure in this column. A row that
        // prints a figure over children that print none is still compared, with 0.
        if (!any && !p.number(it.key(), column)) continue;
        expectCents(QStringLiteral("a row is the sum of the rows under it"), p.figure(it.key(), column), sum, part,
                    QStringLiteral("%1 %2").arg(p.text(it.key(), QStringLiteral("名称")), column));
      }
    }
  }

  // 单价 = 合价 ÷ 工程量 as printed (a derived index: its product with the quantity is not the total).
  void unitPrices(const PrintedForm& p, int part, const QString& total, const QString& price, const QString& quantity) {
    for (const int r : rows(p)) {
      const auto q = p.number(r, quantity);
      const auto t = p.number(r, total);
      const auto u = p.number(r, price);
      // A row has to print all three figures, and a quantity of 0 is passed over because the price
      // could not be derived by division.
      if (!q || !t || !u || *q == 0) continue;
      // The limit allows for two roundings: half a cent on the printed price, and half a cent on
      // the printed total, which the division spreads over the quantity. For a quantity of 0.5 it
      // is 0.0051 + 0.01 = 0.0151; for 1000 it is hardly more than half a cent.
      expect(QStringLiteral("单价 is 合价 ÷ 工程量"), std::abs(*u - *t / *q) < 0.0051 + 0.005 / std::abs(*q), part,
             QStringLiteral("%1: %2 ÷ %3 prints %4").arg(p.text(r, QStringLiteral("名称")), figure(*t), figure(*q), figure(*u)));
    }
  }

  // A row's column is the sum of other columns of the row.
  void rowSum(const PrintedForm& p, int part, const QString& check, const QString& total, const QStringList& parts) {
    // Rows that print no total, such as headings, are passed over. The other rows are compared
    // even if some of their parts are blank.
    for (const int r : rows(p)) {
      if (!p.number(r, total)) continue;
      double sum = 0;
      for (const QString& c : parts) sum += p.figure(r, c);
      expectCents(check, p.figure(r, total), sum, part, p.text(r, QStringLiteral("名称")));
    }
  }

  // amount = quantity × price to the cent.
  void products(const PrintedForm& p, int part, const QString& check, const QString& amount, const QString& quantity, const QString& price,
                const std::function<bool(int)>& only = {}) {
    for (const int r : rows(p)) {
      // An empty function means that every row is checked.
      if (only && !only(r)) continue;
      const auto a = p.number(r, amount), q = p.number(r, quantity), u = p.number(r, price);
      if (!a || !q || !u) continue;
      // The product is rounded half away from zero before it is compared, so 2.5 × 1.25 = 3.125 is
      // expected to print as 3.13.
      expectCents(check, *a, roundHalfAway(*q * *u, 2), part, p.text(r, QStringLiteral("名称")));
    }
  }

  // The fee lines of a program as their formulas add them (where the form prints them).
  void feeIdentities(const PrintedForm& p, int part, const QString& column) {
    // First collects the fee lines that print a figure in the column, then checks the identities
    // among them. If a name stands on two rows, the later row counts.
    QHash<QString, double> fee;
    for (const int r : rows(p)) {
      const QString name = p.text(r, QStringLiteral("名称")).trimmed();
      if (kFeeLines.contains(name) && p.number(r, column)) fee.insert(name, p.figure(r, column));
    }
    const auto identity = [&](const QString& total, const QStringList& parts) {
      // An identity is tested when its total and every one of its parts are printed. A form that
      // leaves a fee line out is therefore not blamed for a sum that could not be formed from the
      // page.
      if (!fee.contains(total)) return;
      double sum = 0;
      for (const QString& n : parts) {
        if (!fee.contains(n)) return;
        sum += fee.value(n);
      }
      expectCents(QStringLiteral("the fee lines add up"), fee.value(total), sum, part, total + QLatin1Char(' ') + column);
    };
    identity(QStringLiteral("直接费"), {QStringLiteral("直接工程费"), QStringLiteral("其他工程费")});
    identity(QStringLiteral("间接费"), {QStringLiteral("规费"), QStringLiteral("企业管理费")});
    identity(QStringLiteral("建筑安装工程费"), {QStringLiteral("直接费"), QStringLiteral("间接费"), QStringLiteral("利润"), QStringLiteral("税金")});
  }

  // 01表.
  void estimateBook(const PrintedParts& f) {
    const PrintedForm& p = f.parts.first();
    const QList<int> all = rows(p);
    // A unit without items prints no rows, and the lines below need a first row to serve as the
    // total.
    if (all.isEmpty()) return;
    const int top = all.first();
    nested(p, 1, QStringLiteral("编码"), {QStringLiteral("合价")});
    unitPrices(p, 1, QStringLiteral("合价"), QStringLiteral("单价"), QStringLiteral("工程量"));
    const double total = p.figure(top, QStringLiteral("合价"));
    // Ties the total row to the stored total of the unit; the next check ties the box 总金额 to that
    // row. A box that is not found counts as 0 and fails against any other total.
    expectCents(QStringLiteral("the total is the unit's"), total, roundHalfAway(zzj(unit_), 2), 1, QStringLiteral("公路基本造价"));
    expectCents(QStringLiteral("the total is the unit's"), p.boxFigure(QStringLiteral("总金额：")).value_or(0), total, 1, QStringLiteral("总金额"));
    for (const int r : all) {
      // 比例 is a percentage: 25 out of a total of 200 has to print as 12.5. Rows without one are
      // skipped, and a total of 0 is skipped because it would be the divisor.
      if (!p.number(r, QStringLiteral("比例")) || total == 0) continue;
      expect(QStringLiteral("比例 is the share of the total"), std::abs(p.figure(r, QStringLiteral("比例")) - 100 * p.figure(r, QStringLiteral("合价")) / total) < 0.0051,
             1, p.text(r, QStringLiteral("名称")));
    }
    // The items of the sheet with an amount, each on its line.
    QSet<QString> listed;
    // The codes come from the records behind the rows, which is how the deh values of the sheet
    // can be looked up in them.
    for (const int r : all) listed.insert(p.field(r, QStringLiteral("编码")));
    // Works in the other direction from the checks above: it starts from the sheet, so an item
    // that dropped out of the form is found even if the printed rows still add up. Rows with lbid
    // 1, sub-items and items with an amount of 0 are not expected on a line of their own.
    for (const store::Row& item : sample_.db().query(QStringLiteral("SELECT deh, mc FROM tjb WHERE sy = ? AND bg = 1 AND WBS IS NOT NULL AND lbid > 1 "
                                                                    "AND lb <> '子目' AND hj <> 0 ORDER BY syid"),
                                                     {unit_})) {
      expect(QStringLiteral("every item of the sheet is listed"), listed.contains(item[0].toString()), 1, item[0].toString() + QLatin1Char(' ') + item[1].toString());
    }
    const QString length = sample_.db().scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'sl'"), {unit_}).toString();
    // Compared when the first row is measured in 公路公里 and the stored length is a number; a length
    // that is empty or holds other text gives nothing to compare.
    if (p.text(top, QStringLiteral("单位")) == QStringLiteral("公路公里") && isNumeric(length)) {
      expect(QStringLiteral("the route length heads the form"), std::abs(p.figure(top, QStringLiteral("工程量")) - val(length)) < 0.0005, 1,
             QStringLiteral("%1 against 路线长度 %2").arg(p.text(top, QStringLiteral("工程量")), length));
    }
  }

  // 01-1表.
  void summaryOverUnits(const PrintedParts& f) {
    const QList<qint64> units = sample_.units();
    QHash<QString, double> byColumn;  // the 01 row's unit columns over the parts
    for (int k = 0; k < f.parts.size(); ++k) {
      const PrintedForm& p = f.parts[k];
      QStringList amounts;
      for (int c = 1; c <= 5; ++c) amounts << QStringLiteral("金额%1").arg(c);
      // Here the nesting follows the code printed in 编号 and not the record's field, which is what
      // the last argument asks for.
      nested(p, k + 1, QStringLiteral("编号"), QStringList{QStringLiteral("合价")} + amounts, true);
      unitPrices(p, k + 1, QStringLiteral("合价"), QStringLiteral("单价"), QStringLiteral("工程量"));
      // With more than five units the columns run on over further parts while 合价 still covers the
      // whole project, so the row adds up on the page when there is a single part.
      if (f.parts.size() == 1) rowSum(p, k + 1, QStringLiteral("合价 is the sum of the units"), QStringLiteral("合价"), amounts);
      const int top = p.find(QStringLiteral("编号"), QStringLiteral("01"));
      if (top < 0) continue;
      for (int c = 1; c <= 5; ++c) {
        // Five units stand on each part: on part 2 (k = 1) column 3 gives 1 × 5 + 3 - 1 = 7, the
        // eighth unit. Columns beyond the last unit are skipped.
        const int unitIndex = k * 5 + c - 1;
        if (unitIndex < units.size() && p.number(top, amounts[c - 1])) {
          expectCents(QStringLiteral("each unit's column is its total"), p.figure(top, amounts[c - 1]), roundHalfAway(zzj(units[unitIndex]), 2), k + 1,
                      amounts[c - 1]);
        }
      }
      double all = 0;
      // Each unit is rounded before it is added, because the printed unit columns are what the
      // total has to match. Two units of 0.125 give 0.13 + 0.13 = 0.26, where rounding their sum
      // would give 0.25.
      for (const qint64 u : units) all += roundHalfAway(zzj(u), 2);
      expectCents(QStringLiteral("the total is the project's"), p.figure(top, QStringLiteral("合价")), all, k + 1, QStringLiteral("01"));
      expectCents(QStringLiteral("the total is the project's"), p.boxFigure(QStringLiteral("总金额：")).value_or(0), all, k + 1, QStringLiteral("总金额"));
    }
  }

  // 02表: each resource's total is its chapters' quantities as printed, its transport loss the
  // printed rate of that total.
  void quantitySummary(const PrintedParts& f) {
    for (int k = 0; k < f.parts.size(); ++k) {
      const PrintedForm& p = f.parts[k];
      for (const int r : rows(p)) {
        // Once the form has several parts, one part no longer holds all the chapter columns, so
        // the sum across the row is checked for a single part alone.
        if (f.parts.size() == 1) {
          double sum = 0;
          for (int c = 1; c <= 10; ++c) sum += p.figure(r, QStringLiteral("Column%1").arg(c));
          expect(QStringLiteral("总数量 is the sum of the chapters"), std::abs(p.figure(r, QStringLiteral("消耗量")) - sum) < 0.0005, k + 1,
                 QStringLiteral("%1: %2 against %3").arg(p.text(r, QStringLiteral("名称")), p.text(r, QStringLiteral("消耗量")), figure(sum)));
        }
        if (const auto rate = p.number(r, QStringLiteral("场外运输损耗率"))) {
          // The rate is a percentage and the loss prints to three decimals: 2.5 on a total of 200
          // gives 5.000. The printed total is used, not the unrounded one behind it.
          const double loss = roundHalfAway(p.figure(r, QStringLiteral("消耗量")) * *rate / 100, 3);
          expect(QStringLiteral("the transport loss is its rate of the total"), std::abs(p.figure(r, QStringLiteral("场外运输损耗量")) - loss) < 0.0005, k + 1,
                 p.text(r, QStringLiteral("名称")));
        }
      }
    }
  }

  // 03表.
  void installationCosts(const PrintedParts& f) {
    const PrintedForm& p = f.parts.first();
    rowSum(p, 1, QStringLiteral("直接工程费 is labour, material and machinery"), QStringLiteral("直接工程费"),
           {QStringLiteral("人工费"), QStringLiteral("材料费"), QStringLiteral("机械使用费")});
    rowSum(p, 1, QStringLiteral("直接费 is 直接工程费 and 其他工程费"), QStringLiteral("直接费"), {QStringLiteral("直接工程费"), QStringLiteral("其他工程费")});
    rowSum(p, 1, QStringLiteral("合计 adds the fees"), QStringLiteral("合计"),
           {QStringLiteral("直接费"), QStringLiteral("间接费"), QStringLiteral("利润"), QStringLiteral("税金")});
    unitPrices(p, 1, QStringLiteral("合计"), QStringLiteral("单价"), QStringLiteral("工程量"));
    double sum = 0;
    for (const int r : rows(p)) {
      sum += p.figure(r, QStringLiteral("合计"));
      // 行号 carries the item's id in tjb, which leads from the printed row back to the sheet.
      const qint64 id = p.field(r, QStringLiteral("行号")).toLongLong();
      expectCents(QStringLiteral("an item's figures are the sheet's"), p.figure(r, QStringLiteral("合计")),
                  roundHalfAway(stored(QStringLiteral("SELECT hj FROM tjb WHERE id = ?"), {id}), 2), 1, p.text(r, QStringLiteral("名称")));
      expectCents(QStringLiteral("an item's figures are the sheet's"), p.figure(r, QStringLiteral("直接工程费")),
                  roundHalfAway(stored(QStringLiteral("SELECT scjf FROM tjb WHERE id = ?"), {id}), 2), 1, p.text(r, QStringLiteral("名称")));
    }
    // The footer is compared with the sum of the amounts as printed, so it has to agree with what
    // a reader gets by adding up the column. A form without this box skips the check.
    if (const auto footer = p.boxFigure(QStringLiteral("建筑安装工程费合计："))) {
      expectCents(QStringLiteral("the footer is the sum of the items"), *footer, sum, 1, QStringLiteral("建筑安装工程费合计"));
    }
  }

  // A resource line: its amount is its quantity × price, the quantity before the rounding it
  // prints with (half a unit of its last decimal), and for labour, material and machinery with at
  // most its category's share of the rounding of the per-unit costs (half a cent for each unit of
  // quantity over which the cost was rounded, and half a cent a line).
  void linesWithShares(const PrintedForm& p, int part, const QString& amount, const QString& quantity, const QString& price, double shown,
                       double units, const std::function<bool(int)>& only) {
    // The rows are counted ahead of the comparison because every line's limit depends on how many
    // lines share the rounding.
    int lines = 0;
    for (const int r : rows(p)) lines += only(r) ? 1 : 0;
    for (const int r : rows(p)) {
      if (!only(r)) continue;
      const auto a = p.number(r, amount), q = p.number(r, quantity), u = p.number(r, price);
      if (!a || !q || !u) continue;
      const int c = category(p, r);
      // For a quantity printed to 0.001, a price of 300, 12 units and 8 lines, the limit is 0.0051
      // + 0.0005 × 300 + 0.005 × 20 = 0.2551. A line outside categories 1 to 3 takes no share and
      // gets 0.1551. The price enters by its absolute value, so that a negative one cannot shrink
      // the limit.
      const double bound = 0.0051 + shown / 2 * std::abs(*u) + (c >= 1 && c <= 3 ? 0.005 * (units + lines) : 0);
      expect(QStringLiteral("a line's amount is its quantity × price"), std::abs(*a - *q * *u) < bound, part,
             QStringLiteral("%1: %2 × %3 prints %4").arg(p.text(r, QStringLiteral("名称")), figure(*q), figure(*u), figure(*a)));
    }
  }

  // 08-2表.
  void sectionBudget(const PrintedParts& f) {
    // Maps the running number of a printed group to the id of the sub-item in it. Each part has
    // four groups, so group 2 of part 3 is slot 2 + 4 × 2 = 10.
    const QHash<int, qint64> slotIds = report::subItemSlots(sample_.db(), sample_.doc().dqsy);
    // The section's totals over its sub-items as the groups print them: section → code → figures.
    QHash<qint64, QHash<QString, std::array<double, 3>>> groupsOfSection;
    // Parts are taken in ascending order, because a section's total column is compared with the
    // sums gathered from its groups on earlier parts and on its own.
    for (int k = 0; k < f.parts.size(); ++k) {
      const PrintedForm& p = f.parts[k];
      const int part = k + 1;
      for (int g = 1; g <= 4; ++g) {
        const auto slot = slotIds.constFind(g + 4 * (part - 1));
        const QString market = QStringLiteral("市场金额%1").arg(g);
        const int direct = p.find(QStringLiteral("名称"), QStringLiteral("直接工程费"));
        // A group that prints no 直接工程费 is empty on this part.
        if (direct < 0 || !p.number(direct, market)) continue;
        double lines = 0;
        for (const int r : rows(p)) {
          const int c = category(p, r);
          if (c >= 1 && c <= 3) lines += p.figure(r, market);
        }
        expectCents(QStringLiteral("直接工程费 is the sum of its lines"), p.figure(direct, market), lines, part, market);
        feeIdentities(p, part, market);
        // The two checks above hold for a total column as well; the ones below need a sub-item to
        // look up.
        if (slot == slotIds.constEnd()) continue;  // the section's total column
        const qint64 sub = *slot;
        const double gcl = stored(QStringLiteral("SELECT gcl FROM tjb WHERE id = ?"), {sub});
        linesWithShares(p, part, market, QStringLiteral("数量%1").arg(g), QStringLiteral("市场单价"), 0.001, std::abs(gcl),
                        [&](int r) { return !p.field(r, QStringLiteral("编码")).isEmpty(); });
        expectCents(QStringLiteral("a sub-item's figures are the sheet's"), p.figure(direct, market),
                    roundHalfAway(stored(QStringLiteral("SELECT scjf FROM tjb WHERE id = ?"), {sub}), 2), part, market);
        const int total = p.find(QStringLiteral("名称"), QStringLiteral("建筑安装工程费"));
        if (total >= 0) {
          expectCents(QStringLiteral("a sub-item's figures are the sheet's"), p.figure(total, market),
                      roundHalfAway(stored(QStringLiteral("SELECT hj FROM tjb WHERE id = ?"), {sub}), 2), part, market);
        }
        // The parent of the sub-item. All groups with the same parent are summed together, on
        // whichever part they print.
        const qint64 section = stored(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {sub});
        for (const int r : rows(p)) {
          // Fee lines have no code and are known by their printed name. The total column below
          // builds its key in the same way, and the two have to stay alike or its rows find no
          // sums.
          const QString key = p.field(r, QStringLiteral("编码")).isEmpty() ? p.text(r, QStringLiteral("名称")) : p.field(r, QStringLiteral("编码"));
          // The three sums are the quantity, the quota amount and the market amount, in this
          // order.
          std::array<double, 3>& sum = groupsOfSection[section][key];
          sum[0] += p.figure(r, QStringLiteral("数量%1").arg(g));
          sum[1] += p.figure(r, QStringLiteral("定额金额%1").arg(g));
          sum[2] += p.figure(r, market);
        }
      }
      // The total column of a section ending on this part: its groups over the parts.
      if (!slotIds.contains(4 * part) && slotIds.contains(4 * part - 3) && p.find(QStringLiteral("名称"), QStringLiteral("直接工程费")) >= 0) {
        // The total column is expected in group 4 when that slot is free and the first slot of the
        // part is taken. If a section's last two sub-items stand in slots 5 and 6 of part 2, slot
        // 8 is free and slot 5 tells which section it is.
        const qint64 section = stored(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {slotIds.value(4 * part - 3)});
        const auto sums = groupsOfSection.value(section);
        for (const int r : rows(p)) {
          const QString key = p.field(r, QStringLiteral("编码")).isEmpty() ? p.text(r, QStringLiteral("名称")) : p.field(r, QStringLiteral("编码"));
          if (key.isEmpty()) continue;
          // A key that no group printed gives three zeros, so a row that appears in the total
          // column alone must show nothing but zeros.
          const std::array<double, 3> s = sums.value(key);
          expect(QStringLiteral("the total column is the sum of the groups"), std::abs(p.figure(r, QStringLiteral("数量4")) - s[0]) < 0.0005, part,
                 QStringLiteral("%1 数量").arg(p.text(r, QStringLiteral("名称"))));
          expectCents(QStringLiteral("the total column is the sum of the groups"), p.figure(r, QStringLiteral("定额金额4")), s[1], part,
                      p.text(r, QStringLiteral("名称")) + QStringLiteral(" 定额金额"));
          expectCents(QStringLiteral("the total column is the sum of the groups"), p.figure(r, QStringLiteral("市场金额4")), s[2], part,
                      p.text(r, QStringLiteral("名称")) + QStringLiteral(" 金额"));
        }
        const int total = p.find(QStringLiteral("名称"), QStringLiteral("建筑安装工程费"));
        if (total >= 0) {
          // The stored amounts of the section's 子目 and 估价 rows are added first and rounded once.
          expectCents(QStringLiteral("a section's figures are the sheet's"), p.figure(total, QStringLiteral("市场金额4")),
                      roundHalfAway(stored(QStringLiteral("SELECT sum(hj) FROM tjb WHERE sybh = ? AND lb IN ('子目', '估价')"), {section}), 2), part,
                      QStringLiteral("建筑安装工程费"));
        }
      }
    }
  }

  // 08-3表: per unit of the item, or (合价分析表) for the whole item.
  void unitPriceAnalysis(const PrintedParts& f) {
    const bool whole = f.title == QStringLiteral("合价分析表");
    for (int k = 0; k < f.parts.size(); ++k) {
      const PrintedForm& p = f.parts[k];
      const int part = k + 1;
      // The key that the report state gave for this part is the id of the item it analyses;
      // without a key the id is 0.
      const qint64 item = f.itemKeys.value(k).toLongLong();
      const int direct = p.find(QStringLiteral("名称"), QStringLiteral("直接工程费"));
      if (direct < 0) continue;
      const int subTotal = p.find(QStringLiteral("名称"), QStringLiteral("合计"));
      // The rows above 合计 list the sub-items and must not be counted as resources. If the form has
      // no 合计, subTotal is negative and the position excludes no row.
      const auto resource = [&](int r) { return r > subTotal && !p.field(r, QStringLiteral("编码")).isEmpty() && category(p, r) >= 0; };
      double lines = 0;
      for (const int r : rows(p)) {
        const int c = category(p, r);
        if (resource(r) && c >= 1 && c <= 3) lines += p.figure(r, QStringLiteral("市场合价"));
      }
      expectCents(QStringLiteral("直接工程费 is the sum of its lines"), p.figure(direct, QStringLiteral("市场合价")), lines, part, QStringLiteral("市场合价"));
      feeIdentities(p, part, QStringLiteral("市场合价"));
      // The sum over the sub-items is checked when 合计 stands above 直接工程费, that is, when it closes
      // the list at the head of the part.
      if (subTotal >= 0 && subTotal < direct) {
        double subs = 0;
        for (const int r : rows(p)) subs += r < subTotal ? p.figure(r, QStringLiteral("市场合价")) : 0;
        expectCents(QStringLiteral("合计 is the sum of the sub-items"), p.figure(subTotal, QStringLiteral("市场合价")), subs, part, QStringLiteral("合计"));
      }
      const double quantity = stored(QStringLiteral("SELECT gcl FROM tjb WHERE id = ?"), {item});
      // Quantities enter by absolute value, since a negative sub-item adds to the rounding just as
      // a positive one does.
      const double units = stored(QStringLiteral("SELECT sum(abs(gcl)) FROM tjb WHERE sybh = ?"), {item});
      const int total = p.find(QStringLiteral("名称"), QStringLiteral("建筑安装工程费"));
      if (total >= 0) {
        // For the whole item the stored jahj of its sub-items is added up. Per unit, each jahj is
        // first divided by its xs, so 500 with an xs of 4 counts 125; a sub-item whose xs is 0
        // counts 0 instead of dividing by it.
        const double jahj = whole ? stored(QStringLiteral("SELECT sum(jahj) FROM tjb WHERE sybh = ? AND lb = '子目'"), {item})
                                  : stored(QStringLiteral("SELECT sum(CASE WHEN xs <> 0 THEN jahj / xs ELSE 0 END) FROM tjb WHERE sybh = ? AND lb = '子目'"), {item});
        expectCents(QStringLiteral("the item's figures are the sheet's"), p.figure(total, QStringLiteral("市场合价")), roundHalfAway(jahj, 2), part,
                    QStringLiteral("建筑安装工程费"));
      }
      // The form prints 消耗量 to 4 decimals; per unit of the item the rounding is the item's over
      // its quantity.
      if (whole) {
        linesWithShares(p, part, QStringLiteral("市场合价"), QStringLiteral("消耗量"), QStringLiteral("市场单价"), 0.001, units, resource);
      } else if (quantity != 0) {
        // Sub-items of 36 units in all under an item of 12 leave 36 / 12 = 3 units of rounding for
        // each unit of the item. An item with a quantity of 0 skips the line check.
        linesWithShares(p, part, QStringLiteral("市场合价"), QStringLiteral("消耗量"), QStringLiteral("市场单价"), 0.0001, units / std::abs(quantity),
                        resource);
      }
    }
  }

  // 总工料机: each unit's quantity is its summary's, the total their sum.
  void unitTotals(const PrintedParts& f) {
    const QList<qint64> units = sample_.units();
    for (int k = 0; k < f.parts.size(); ++k) {
      const PrintedForm& p = f.parts[k];
      for (const int r : rows(p)) {
        double sum = 0;
        for (int c = 1; c <= 5; ++c) {
          const QString column = QStringLiteral("Column%1").arg(c);
          sum += p.figure(r, column);
          // Five units to a part, as in 01-1表: the first column of part 2 is the sixth unit.
          const int unitIndex = k * 5 + c - 1;
          if (unitIndex >= units.size()) continue;
          // In rcj the unit's id stands in lb. The rows of a resource are added up and then
          // rounded to the three decimals that the form prints.
          const double own = roundHalfAway(stored(QStringLiteral("SELECT sum(shl) FROM rcj WHERE lb = ? AND cjid = ?"),
                                                  {units[unitIndex], p.field(r, QStringLiteral("编码"))}), 3);
          expect(QStringLiteral("each unit's quantity is its summary's"), std::abs(p.figure(r, column) - own) < 0.0005, k + 1,
                 QStringLiteral("%1 %2: %3 against %4").arg(p.text(r, QStringLiteral("名称")), column, p.text(r, column), figure(own)));
        }
        // 消耗量 covers all units, so it can be added up from the page when one part shows them all.
        if (f.parts.size() == 1) {
          expect(QStringLiteral("the total is the sum of the units"), std::abs(p.figure(r, QStringLiteral("消耗量")) - sum) < 0.0005, k + 1,
                 p.text(r, QStringLiteral("名称")));
        }
      }
    }
  }

  // 主要工料机用量分析表: the consumption per unit is the amount ÷ the quantity, as printed.
  void usage(const PrintedParts& f) {
    const PrintedForm& p = f.parts.first();
    for (const int r : rows(p)) {
      const auto q = p.number(r, QStringLiteral("工程量")), a = p.number(r, QStringLiteral("合价")), c = p.number(r, QStringLiteral("消耗量"));
      if (!q || !a || !c || *q == 0) continue;
      // Both 消耗量 and 合价 are taken as rounded to three decimals, and the error of the latter
      // shrinks with the quantity: for a quantity of 2 the limit is 0.0005 + 0.00025 = 0.00075.
      expect(QStringLiteral("消耗量 is 合价 ÷ 工程量"), std::abs(*c - *a / *q) < 0.0005 + 0.0005 / std::abs(*q), 1, p.text(r, QStringLiteral("名称")));
    }
  }

  // 工程项目单价构成表: an item's processes (on the rows below it) add up to its unit price.
  void composition(const PrintedParts& f) {
    const PrintedForm& p = f.parts.first();
    const QList<int> all = rows(p);
    for (int i = 0; i < all.size(); ++i) {
      const int r = all[i];
      // A row with a code opens an item; the rows without one that follow belong to it.
      if (p.field(r, QStringLiteral("编码")).isEmpty()) continue;
      const qint64 id = p.field(r, QStringLiteral("编号")).toLongLong();
      expectCents(QStringLiteral("an item's figures are the sheet's"), p.figure(r, QStringLiteral("合价")),
                  roundHalfAway(stored(QStringLiteral("SELECT hj FROM tjb WHERE id = ?"), {id}), 2), 1, p.text(r, QStringLiteral("名称")));
      // The row after the item carries its unit price in the 名称 column. Where that cell holds no
      // number, or the item is the last row, there are no processes to add.
      if (i + 1 >= all.size() || !p.number(all[i + 1], QStringLiteral("名称"))) continue;
      double sum = 0;
      // Runs over as many rows as the item's processes take up and stops at the next row with a
      // code. 单价2 to 单价12 are added on each of them.
      for (int j = i + 1; j < all.size() && p.field(all[j], QStringLiteral("编码")).isEmpty(); ++j) {
        for (int c = 2; c <= 12; ++c) sum += p.figure(all[j], QStringLiteral("单价%1").arg(c));
      }
      expectCents(QStringLiteral("the processes add up to the unit price"), p.figure(all[i + 1], QStringLiteral("名称")), sum, 1,
                  p.text(r, QStringLiteral("名称")));
    }
  }

  // 机械台班单价计算表: fixed and variable cost make the shift price; the variable cost is the
  // sum of its resources' amounts.
  void machineShifts(const PrintedParts& f) {
    const PrintedForm& p = f.parts.first();
    for (const int r : rows(p)) {
      double variable = 0;
      const QHash<QString, QString> cells = p.rows.value(r);
      // The resource columns differ from form to form, so they are found by field name: those that
      // begin with j are amounts of the variable cost, except those that begin with jd, such as
      // the fixed cost jd1003.
      for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        if (it.key().startsWith(QLatin1Char('j')) && !it.key().startsWith(QStringLiteral("jd"))) variable += p.figure(r, it.key());
      }
      expectCents(QStringLiteral("可变费用 is the sum of its resources"), p.figure(r, QStringLiteral("可变费用")), variable, 1, p.text(r, QStringLiteral("名称")));
      if (!p.number(r, QStringLiteral("jd1003")) && !p.number(r, QStringLiteral("可变费用"))) continue;  // priced as a sum of money, no shift
      expectCents(QStringLiteral("台班单价 is the fixed and variable cost"), p.figure(r, QStringLiteral("台班单价")),
                  p.figure(r, QStringLiteral("jd1003")) + p.figure(r, QStringLiteral("可变费用")), 1, p.text(r, QStringLiteral("名称")));
    }
  }

  // 自采材料料场价格计算表: the amounts of every resource (on whatever part they print) and the
  // indirect cost make the total of the material.
  void selfProcured(const PrintedParts& f) {
    // Summed by record row over all parts before anything is compared, because the resource
    // columns of one material are spread over the parts. This relies on a row number meaning the
    // same material on each part.
    QHash<int, double> amounts;
    for (const PrintedForm& p : f.parts) {
      for (const int r : rows(p)) {
        const QHash<QString, QString> cells = p.rows.value(r);
        for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
          // Matches 定额 followed by digits and nothing else. The amounts are in the even columns,
          // so 定额4 is added and 定额3 is not.
          static const QRegularExpression even(QStringLiteral("^定额(\\d+)$"));
          const auto m = even.match(it.key());
          if (m.hasMatch() && m.captured(1).toInt() % 2 == 0) amounts[r] += p.figure(r, it.key());
        }
      }
    }
    // 合价 and 间接费 are taken from the first part, so they are counted once however many parts there
    // are.
    const PrintedForm& p = f.parts.first();
    for (const int r : rows(p)) {
      expectCents(QStringLiteral("合价 is the resources and the indirect cost"), p.figure(r, QStringLiteral("合价")),
                  amounts.value(r) + p.figure(r, QStringLiteral("间接费")), 1, p.text(r, QStringLiteral("名称")));
      const qint64 id = p.field(r, QStringLiteral("编号")).toLongLong();
      expectCents(QStringLiteral("a material's figures are the sheet's"), p.figure(r, QStringLiteral("合价")),
                  roundHalfAway(stored(QStringLiteral("SELECT hj FROM tjb WHERE id = ?"), {id}), 2), 1, p.text(r, QStringLiteral("名称")));
    }
  }

  // 其他直接费统计表: the combined rate is the sum of the rates.
  void otherDirectRates(const PrintedParts& f) {
    const PrintedForm& p = f.parts.first();
    // The list has to name each rate column that enters the combined rate; one that is left out
    // shows up as a difference on the rows where it is not 0.
    const QStringList rates = {QStringLiteral("冬季施工"), QStringLiteral("雨季施工"), QStringLiteral("夜间施工"), QStringLiteral("高原地区施工"),
                               QStringLiteral("风沙地区施工"), QStringLiteral("沿海地区施工"), QStringLiteral("行车干扰施工"),
                               QStringLiteral("安全及文明施工"), QStringLiteral("临时设施"), QStringLiteral("施工辅助"), QStringLiteral("工地转移")};
    for (const int r : rows(p)) {
      double sum = 0;
      for (const QString& c : rates) sum += p.figure(r, c);
      expect(QStringLiteral("the combined rate is the sum of the rates"), std::abs(p.figure(r, QStringLiteral("其他工程费综合费率")) - sum) < 0.0005, 1,
             p.text(r, QStringLiteral("名称")));
    }
  }

  // 投标报价汇总表: its coded lines make the bid; a subtotal line (no code) adds the lines above it.
  void bidSummary(const PrintedParts& f) {
    const PrintedForm& p = f.parts.first();
    double sum = 0;
    for (const int r : rows(p)) {
      if (!p.text(r, QStringLiteral("编码")).trimmed().isEmpty()) {
        // The sum runs on through the whole form. A subtotal is compared with it but not added, so
        // nothing counts twice: lines of 100 and 200, a subtotal of 300 and a line of 50 give a
        // bid of 350.
        sum += p.figure(r, QStringLiteral("合价"));
      } else if (p.number(r, QStringLiteral("合价"))) {
        expectCents(QStringLiteral("a subtotal adds the lines above it"), p.figure(r, QStringLiteral("合价")), sum, 1, p.text(r, QStringLiteral("名称")));
      }
    }
    const double total = roundHalfAway(zzj(unit_), 2);
    // The sum of the lines is held against both the printed box and the stored total of the unit,
    // which ties all three together.
    expectCents(QStringLiteral("the bid is the sum of its lines"), p.boxFigure(QStringLiteral("投标报价：")).value_or(0), sum, 1, QStringLiteral("投标报价"));
    expectCents(QStringLiteral("the bid is the unit's"), sum, total, 1, QStringLiteral("投标报价"));
  }

  // 工程量清单: one chapter a part, its total under its items; with 清单合价=单价*工程量 each item
  // is its quantity × price, otherwise its price is its total ÷ quantity.
  void billList(const PrintedParts& f) {
    // The project's option decides which figure is derived. If the price comes from dividing a
    // rounded total, its product with the quantity may miss that total, so the two cases need
    // different checks.
    const bool product = sample_.doc().xtcs[kBillPriceTimesQuantity];
    for (int k = 0; k < f.parts.size(); ++k) {
      const PrintedForm& p = f.parts[k];
      double sum = 0;
      for (const int r : rows(p)) sum += p.figure(r, QStringLiteral("合价"));
      static const QRegularExpression chapter(QStringLiteral("章合计："));
      for (const QString& b : p.boxes) {
        if (!b.contains(chapter)) continue;
        // Takes the text after 合计： and strips the separators and the currency: 第100章合计：1,234.50元
        // becomes 1234.5. Only the first box of this kind on a part is read.
        expectCents(QStringLiteral("a chapter's total is the sum of its items"),
                    val(b.section(QStringLiteral("合计："), 1).remove(QLatin1Char(',')).remove(QStringLiteral("元"))), sum, k + 1, b);
        break;
      }
      if (product) {
        products(p, k + 1, QStringLiteral("合价 is 工程量 × 单价"), QStringLiteral("合价"), QStringLiteral("工程量"), QStringLiteral("单价"));
      } else {
        unitPrices(p, k + 1, QStringLiteral("合价"), QStringLiteral("单价"), QStringLiteral("工程量"));
      }
    }
  }

  // 计日工表.
  void dayWork(const PrintedParts& f) {
    const PrintedForm& p = f.parts.first();
    products(p, 1, QStringLiteral("合价 is 工程量 × 单价"), QStringLiteral("合价"), QStringLiteral("工程量"), QStringLiteral("单价"));
    const int total = p.find(QStringLiteral("名称"), QStringLiteral("计日工合计"));
    if (total < 0) return;
    double sum = 0;
    // A row counts if it prints a quantity, so headings and subtotals without one stay out of the
    // sum, as does the total row itself.
    for (const int r : rows(p)) sum += r != total && p.number(r, QStringLiteral("工程量")) ? p.figure(r, QStringLiteral("合价")) : 0;
    expectCents(QStringLiteral("计日工合计 is the sum of its lines"), p.figure(total, QStringLiteral("合价")), sum, 1, QStringLiteral("计日工合计"));
  }

  // 综合单价分析表: each line's parts make its unit price; the lines of a bill item make the bill
  // item's, column by column.
  void comprehensive(const PrintedParts& f) {
    const QStringList parts = {QStringLiteral("人工费"), QStringLiteral("材料费"), QStringLiteral("机械费"), QStringLiteral("其他"),
                               QStringLiteral("管理费"), QStringLiteral("利润"), QStringLiteral("税金")};
    for (int k = 0; k < f.parts.size(); ++k) {
      const PrintedForm& p = f.parts[k];
      rowSum(p, k + 1, QStringLiteral("a line's parts make its unit price"), QStringLiteral("单价"), parts);
      // Maps the 行号 of each bill item to its row; its lines name that number in 上级.
      QHash<QString, int> bills;
      for (const int r : rows(p)) {
        if (p.field(r, QStringLiteral("类别")) == QStringLiteral("清单")) bills.insert(p.field(r, QStringLiteral("行号")), r);
      }
      for (auto b = bills.constBegin(); b != bills.constEnd(); ++b) {
        QList<int> members;
        for (const int r : rows(p)) {
          if (p.field(r, QStringLiteral("上级")) == b.key() && p.field(r, QStringLiteral("类别")) != QStringLiteral("清单")) members << r;
        }
        // A bill item without lines of its own on this part has nothing to be compared with.
        if (members.isEmpty()) continue;
        // The unit price is summed along with its parts, so the lines are tied to the bill item in
        // the total as well as in each column.
        for (const QString& c : parts + QStringList{QStringLiteral("单价")}) {
          double sum = 0;
          for (const int m : members) sum += p.figure(m, c);
          expectCents(QStringLiteral("the lines make the bill item's amounts"), p.figure(b.value(), c), sum, k + 1, p.text(b.value(), QStringLiteral("编码")) + QLatin1Char(' ') + c);
        }
        const qint64 id = b.key().toLongLong();
        expectCents(QStringLiteral("a bill item's figures are the sheet's"), p.figure(b.value(), QStringLiteral("合价")),
                    roundHalfAway(stored(QStringLiteral("SELECT hj FROM tjb WHERE id = ?"), {id}), 2), k + 1, p.text(b.value(), QStringLiteral("编码")));
      }
      products(p, k + 1, QStringLiteral("a line's 合价 is its 工程量 × 单价"), QStringLiteral("合价"), QStringLiteral("工程量"), QStringLiteral("单价"));
    }
  }

  // 综合单价分析表(格式一): the lines under a bill item (its code on each) make its unit price.
  void comprehensiveFormatOne(const PrintedParts& f) {
    for (int k = 0; k < f.parts.size(); ++k) {
      const PrintedForm& p = f.parts[k];
      QHash<QString, double> byBill;
      QHash<QString, double> price;
      for (const int r : rows(p)) {
        const QString bill = p.text(r, QStringLiteral("编码"));
        byBill[bill] += p.figure(r, QStringLiteral("小计"));
        // Each line repeats the price of its bill item, so overwriting leaves one price to
        // compare; it is that of the last line.
        price.insert(bill, p.figure(r, QStringLiteral("单价")));
      }
      for (auto it = byBill.constBegin(); it != byBill.constEnd(); ++it) {
        expectCents(QStringLiteral("the lines make the bill item's unit price"), price.value(it.key()), it.value(), k + 1, it.key());
      }
    }
  }

  // 材料价差表: the difference of the prices times the quantity.
  void priceDifferences(const PrintedParts& f) {
    const PrintedForm& p = f.parts.first();
    for (const int r : rows(p)) {
      if (!p.number(r, QStringLiteral("定额价差"))) continue;
      // Market price less quota price, so a resource that is cheaper on the market prints a
      // negative difference.
      expectCents(QStringLiteral("定额价差 is the difference of the prices"), p.figure(r, QStringLiteral("定额价差")),
                  p.figure(r, QStringLiteral("市场单价")) - p.figure(r, QStringLiteral("定额单价")), 1, p.text(r, QStringLiteral("名称")));
    }
    products(p, 1, QStringLiteral("an amount is 消耗量 × its price"), QStringLiteral("价差合计"), QStringLiteral("消耗量"), QStringLiteral("定额价差"));
    products(p, 1, QStringLiteral("an amount is 消耗量 × its price"), QStringLiteral("定额合价"), QStringLiteral("消耗量"), QStringLiteral("定额单价"));
    products(p, 1, QStringLiteral("an amount is 消耗量 × its price"), QStringLiteral("市场合价"), QStringLiteral("消耗量"), QStringLiteral("市场单价"));
  }

  // 人工材料机械分类汇总表: each line its quantity × price; each category's heading the sum of its lines.
  void byCategory(const PrintedParts& f) {
    const PrintedForm& p = f.parts.first();
    products(p, 1, QStringLiteral("an amount is 数量 × its price"), QStringLiteral("定额合价"), QStringLiteral("数量"), QStringLiteral("定额单价"));
    products(p, 1, QStringLiteral("an amount is 数量 × its price"), QStringLiteral("市场合价"), QStringLiteral("数量"), QStringLiteral("市场单价"));
    const QList<int> all = rows(p);
    for (int i = 0; i < all.size(); ++i) {
      const QString name = p.text(all[i], QStringLiteral("名称"));
      // A category's heading is recognised by its printed form, a name that begins with [ and ends
      // with ]: and it stands above its lines.
      if (!name.startsWith(QLatin1Char('[')) || !name.endsWith(QStringLiteral("]:"))) continue;
      double quota = 0, market = 0;
      // The lines of a category end at the next heading, at a row whose name begins with 合计, or at
      // the end of the form.
      for (int j = i + 1; j < all.size() && !p.text(all[j], QStringLiteral("名称")).startsWith(QLatin1Char('[')) &&
                          !p.text(all[j], QStringLiteral("名称")).startsWith(QStringLiteral("合计"));
           ++j) {
        quota += p.figure(all[j], QStringLiteral("定额合价"));
        market += p.figure(all[j], QStringLiteral("市场合价"));
      }
      expectCents(QStringLiteral("a category's heading is the sum of its lines"), p.figure(all[i], QStringLiteral("定额合价")), quota, 1, name);
      expectCents(QStringLiteral("a category's heading is the sum of its lines"), p.figure(all[i], QStringLiteral("市场合价")), market, 1, name);
    }
  }

  // Not owned: the sample has to outlive the review, and useUnit changes it for every other user
  // too.
  BuiltSample& sample_;
  QString project_;
  // 0 until unit() is called; the rules pass it to their queries.
  qint64 unit_ = 0;
  QString form_;
  QHash<QString, int> categories_, printedCategories_;
};

// Every form of every unit of the project.
void reviewEveryForm(BuiltSample& sample, const QString& project) {
  Review review(sample, project);
  const QList<report::ReportNode> nodes = report::loadReportTree(sample.db(), sample.doc().zblx.value_or(-1));
  // Without this a report tree that failed to load would leave nothing to check, and the test
  // would pass.
  ASSERT_GE(nodes.size(), 10);
  // The unit is the outer loop because entering one reads and renumbers its sheet, which is needed
  // once before all its forms.
  for (const qint64 unit : sample.units()) {
    review.unit(unit);
    for (const report::ReportNode& node : nodes) {
      if (!node.row.isFolder()) review.form(node.row.mc);
    }
  }
  // Comparing the joined text with an empty string makes one failed assertion print the whole list
  // of differences.
  EXPECT_EQ(review.failures.join(u'\n').toStdString(), "");
}

TEST(FormTieOut, TheBudgetSample) {
  BuiltSample sample;
  reviewEveryForm(sample, QStringLiteral("示例公路工程"));
}

TEST(FormTieOut, TheBidSample) {
  BuiltSample sample(QStringLiteral("我的工程文件/示例公路工程投标文件.qzgl"));
  reviewEveryForm(sample, QStringLiteral("示例公路工程投标文件"));
}

QJsonObject unit(const char* name, double length, const QJsonArray& items, const QJsonArray& materials = {}) {
  QJsonObject u{{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("length"), length}, {QStringLiteral("items"), items}};
  // The key is left out altogether when the unit brings no materials.
  if (!materials.isEmpty()) u.insert(QStringLiteral("materials"), materials);
  return u;
}

// Appends each line as an array of its own, so that a single line stays nested too:
// quotas({{"7-1-2-1", 6}}) gives an array that holds one array of two values.
QJsonArray quotas(std::initializer_list<QJsonArray> lines) {
  QJsonArray a;
  for (const QJsonArray& l : lines) a.append(l);
  return a;
}

QJsonObject item(const char* code, double quantity, const QJsonArray& lines) {
  return {{QStringLiteral("code"), QString::fromUtf8(code)}, {QStringLiteral("quantity"), quantity}, {QStringLiteral("quotas"), lines}};
}

// A budget of two units on the template of current practice: earthwork with a haul converted,
// a base course with its thickness converted, concrete with its mix swapped, and a material whose
// price the unit works out from its source price, freight and charges.
TEST(FormTieOut, ABudgetOfTwoUnits) {
  // Handed to the first unit alone; the second one is built without materials.
  const QJsonArray cement{QJsonObject{{"code", "832"}, {"dd", "水泥厂"}, {"dedj", 352.5}, {"ywshl", 1}, {"cgbgfl", 2.5},
                                      {"freight", QJsonArray{QJsonArray{"水泥厂—工地", "汽车", 0.55, 35.3, 3.2, 1, 0, 0, 1}}}}};
  const QJsonArray first{item("1020201", 12000, quotas({{"1-1-9-8", 12}, {"1-1-11-17", 12, 3}})),
                         item("1020202", 3000, quotas({{"1-1-9-5", 3}, {"1-1-11-9", 3, 2}})),
                         item("10306", 4200, quotas({{"2-3-5-1", 4.2, 22}, {"2-1-7-5", 4.2, 16}, {"2-1-9-9", 4.2}}))};
  // A line holds the quota's code, its quantity, then the value to convert to and an object of
  // further changes. Where there is a mix but no conversion, a null value fills the third place so
  // that the object stays in the fourth.
  const QJsonArray second{item("10102", 60, quotas({{"7-1-2-1", 6}})),
                          item("10308", 5, quotas({{"1-2-3-1", 24}, {"5-1-21-1", 6}, {"2-3-1-1", 12}})),
                          item("1040202", 120, quotas({{"4-1-3-2", 0.9}, {"4-6-13-2", 36, QJsonValue(), QJsonObject{{"mix", "1813"}}}}))};
  // The lambda refers to first, second and cement, which are declared before the sample and so
  // outlive it.
  BuiltSample sample([&](const TestHome& home) {
    return makeProjectOfUnits(home, QStringLiteral("两段预算"), QStringLiteral("公路工程概预算2019增值税"), 2,
                              QStringLiteral("公路工程概预算项目表(2007)"),
                              QJsonArray{unit("第一合同段", 2, first, cement), unit("第二合同段", 1.5, second)});
  });
  reviewEveryForm(sample, QStringLiteral("两段预算"));
}

// A bid of two units on the bill template: priced items, items priced by formula, a haul and a
// thickness converted, a mix swapped.
TEST(FormTieOut, ABidOfTwoUnits) {
  // An item priced by a formula in place of quota lines; 101-1-b below is simply the fixed sum
  // 50000.
  const auto formula = [](const char* code, const char* js) {
    return QJsonObject{{"code", QString::fromUtf8(code)}, {"quantity", 1}, {"formula", QString::fromUtf8(js)}};
  };
  const QJsonArray first{formula("101-1-b", "50000"), item("103-1", 1, quotas({{"7-1-1-1", 3.2}, {"7-1-1-11", 60}})),
                         item("203-1-a", 120000, quotas({{"1-1-9-8", 80}, {"1-1-11-17", 120, 2}})),
                         item("207-2-a", 1800, quotas({{"1-2-3-1", 180, QJsonValue(), QJsonObject{{"mix", "1802"}}}}))};
  const QJsonArray second{item("204-1-b", 135000, quotas({{"1-1-18-4", 135}})),
                          item("304-2", 112000, quotas({{"2-1-7-5", 112, 20}, {"2-1-8-21", 22.4, 3}, {"2-1-9-9", 112}}))};
  BuiltSample sample([&](const TestHome& home) {
    return makeProjectOfUnits(home, QStringLiteral("两段投标"), QStringLiteral("公路工程量清单2016营改增"), 1,
                              QStringLiteral("公路工程标准施工招标文件工程量清单(2009)"),
                              QJsonArray{unit("第1合同段", 2, first), unit("第2合同段", 1.5, second)});
  });
  reviewEveryForm(sample, QStringLiteral("两段投标"));
}

}  // namespace
