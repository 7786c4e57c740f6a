// Projects made as a cost engineer makes them (a budget on each template, a bid on the bill
// template), edited at random as the windows edit them: quantities, quotas typed over others,
// conversions, market prices, a price file, rates, deleted rows, pasted rows, undo, another
// template. After every edit the project shows one set of figures: the sheet's total is the status
// bar's, the fee summary's (工程总价表, a bid's 投标报价汇总), the printed report's (总预算书, a bid's
// 投标报价汇总表) and the Excel export's; showing any page, in any order, changes no figure; a
// second full recalculation changes nothing; and the saved file holds the figures the window shows.

#include "calc/rates/feeratesedit.h"
#include "calc/operation.h"
#include "calc/prices/marketprice.h"
#include "calc/prices/pricefile.h"
#include "calc/variables/variablesload.h"
#include "calc/references/templateapply.h"
#include "calc/uptodate.h"
#include "content/conversion/conversion.h"
#include "content/conversion/conversionrules.h"
#include "document/files/saving.h"
#include "document/opener.h"
#include "exchange/excel/estimateexport.h"
#include "exchange/import/xlsxreader.h"
#include "sheet/clipboard/rowclipboard.h"
#include "sheet/editing/celledit.h"
#include "sheet/editing/typing.h"
#include "sheet/editing/undosheet.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/quantities/quantity.h"
#include "sheet/rows/delrow.h"
#include "shell/appstate.h"
#include "base/keys.h"
#include "store/numbers/values.h"
#include "sheet/followfigures.h"
#include "support/figures.h"
#include "support/printedtotal.h"
#include "support/newproject.h"
#include "support/shipped.h"
#include "support/testhome.h"

#include <gtest/gtest.h>


#include <random>

namespace {

using namespace ostrel;

constexpr int kSlot = 0;

// Every figure a page, a report or a saved file shows, and the project's variables but those the
// summary itself computes when it is read (its totals and the labour days): one unit here.
QString figures(const store::Database& db) {
  QString text = test::projectFigures(db);
  for (const store::Row& r : db.query(QStringLiteral("SELECT bl, je FROM xtbl WHERE coalesce(syid, '') NOT LIKE '05%' AND bl <> 'grs' ORDER BY rowid")))
    text += QStringLiteral("xtbl:") + r[0].toString() + u'|' + r[1].toString() + u'\n';
  return text;
}

std::string difference(const QString& now, const QString& before) { return test::figureDifference(now, before).toStdString(); }

class Project {
 public:
  Project(const QString& templateName, int jjlb, const QString& itemTable, const QJsonArray& items) {
    path_ = test::makeNewProject(home_, QStringLiteral("核对"), templateName, jjlb, itemTable, items, 2);

    AppState& app = AppState::instance();
    savedStandards_ = app.xtdb;
    app.xtdb = store::Database::open(home_.file(QStringLiteral("定额文件/st.stk")), QString(), store::OpenMode::ReadOnly);
    app.slot(kSlot) = DocSlot();
    app.slot(kSlot).program = &app;
    const auto opened = document::openProject(app, kSlot, path_, false, [](document::ProjectPassword&) { return false; });
    if (opened.status != document::ProjectOpening::Status::Opened) throw std::runtime_error("cannot open the project");
    app.dqgc = kSlot;
    // As the document window opens it: the summary listed when first read, the unit's fee results
    // computed into the project's variables.
    calc::markEveryUnitStale(doc(), calc::Derived::Summary);
    calc::markStale(doc(), doc().dqsy, calc::Derived::FeeTables);
    calc::bringUpToDate(doc(), doc().dqsy, false);
    showSheets();
  }

  ~Project() {
    AppState& app = AppState::instance();
    app.slot(kSlot) = DocSlot();
    app.slot(kSlot).program = &app;
    app.dqgc.reset();
    app.xtdb = savedStandards_;
  }

  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  DocSlot& doc() { return AppState::instance().slot(kSlot); }
  const store::Database& db() { return doc().gcdb; }
  int unit() { return doc().dqsy; }
  sheet::SheetGrid& sheet() { return sheet1_; }
  // Runs the writes as one command of the write path (calc/operation.h), as the window does.
  template <typename Write>
  void command(Write&& write, bool withSummary = false) {
    calc::Operation op(doc());
    write();
    calc::Operation::Commit how;
    how.withSummary = withSummary;
    op.commit(how);
  }
  const QString& path() const { return path_; }
  const test::TestHome& home() const { return home_; }
  // The undo list of the sheet, newest last: what the window's 撤消 puts back.
  std::vector<sheet::UndoEntry>& undo() { return undo_; }

  // The sheets as the window shows them after an edit.
  void showSheets() {
    sheet::settjb(doc(), sheet1_, sheet10_);
    sheet1_.grid().outline(-1);
  }

  double number(const QString& sql, const QVariantList& params = {}) { return val(db().scalar(sql, params)); }
  double zzj() { return number(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zzj'"), {unit()}); }
  double sheetTotal() { return number(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 1 AND bl = 'zzj'"), {unit()}); }
  double feeSummaryTotal() { return number(QStringLiteral("SELECT je FROM hzb WHERE sy = ? AND hj <> 0"), {unit()}); }
  std::vector<qint64> rows(const QString& kind) {
    std::vector<qint64> ids;
    for (const store::Row& r : db().query(QStringLiteral("SELECT id FROM tjb WHERE sy = ? AND bg = 1 AND lb = ? ORDER BY syid"), {unit(), kind})) {
      ids.push_back(r[0].toLongLong());
    }
    return ids;
  }

 private:
  test::TestHome home_;
  QString path_;
  store::Database savedStandards_;
  sheet::SheetGrid sheet1_{1};
  sheet::SheetGrid sheet10_{10};
  test::FollowFigures follow_{doc(), {&sheet1_, &sheet10_}};  // the sheets follow the commits
  std::vector<sheet::UndoEntry> undo_;
};

// One random edit, as the window makes it, with what the window runs after it.
QString edit(Project& p, std::mt19937& random) {
  const auto pick = [&random](const auto& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(random)]; };
  const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const std::vector<qint64> subItems = p.rows(QStringLiteral("子目"));
  switch (between(0, 9)) {
    case 0: {  // a quantity typed on a sub-item
      if (subItems.empty()) return QStringLiteral("none");
      const qint64 id = pick(subItems);
      const int row = p.sheet().findRow(id);
      const QString old = p.sheet().grid().text(row, sheet::kQuantityCol);
      const QString typed = QString::number(between(1, 40000) / 1000.0, 'f', 3);
      p.sheet().grid().setText(row, sheet::kQuantityCol, typed);
      p.command([&] { sheet::afterEdit(p.doc(), p.sheet(), row, sheet::kQuantityCol, old); });
      p.undo().push_back(sheet::sheetUndoEntry(kSlot, p.sheet(), p.sheet().findRow(id), sheet::kQuantityCol, old));
      return QStringLiteral("quantity %1 of %2").arg(typed).arg(id);
    }
    case 1: {  // another quota typed over a sub-item's
      if (subItems.empty()) return QStringLiteral("none");
      const qint64 id = pick(subItems);
      const QString code = pick(std::vector<QString>{QStringLiteral("1-1-9-8"), QStringLiteral("1-1-11-17"), QStringLiteral("1-1-9-5"),
                                                     QStringLiteral("2-1-7-5"), QStringLiteral("1-1-18-4")});
      p.command([&] { sheet::applyTypedCode(p.doc(), p.sheet(), p.sheet().findRow(id), code, true); });
      return QStringLiteral("quota %1 on %2").arg(code).arg(id);
    }
    case 2: {  // a haul distance or thickness converted
      for (const qint64 id : subItems) {
        content::ConversionSetup setup = content::loadConversion(p.doc(), id);
        if (setup.auxiliary.empty()) continue;
        setup.auxiliary.front().actual = QString::number(between(1, 9));
        content::ConversionOutcome done;
        p.command([&] { done = content::applyConversion(p.doc(), setup); });
        if (!done.applied) continue;
        return QStringLiteral("conversion %1 of %2").arg(setup.auxiliary.front().actual).arg(id);
      }
      return QStringLiteral("none");
    }
    case 3: {  // a market price typed in the summary
      const auto codes = p.db().query(QStringLiteral("SELECT cjid, scdj FROM cjb WHERE cjlb IN (1, 2) AND scdj > 0 AND cjid IN "
                                                     "(SELECT cjid FROM hlb) ORDER BY cjid"));
      if (codes.empty()) return QStringLiteral("none");
      const store::Row& r = pick(codes);
      const QString price = QString::number(val(r[1]) * between(80, 125) / 100.0, 'f', 2);
      p.command([&] { EXPECT_TRUE(calc::savescdj(p.doc(), r[0].toString(), price).ok); });
      return QStringLiteral("price %1 of %2").arg(price, r[0].toString());
    }
    case 4: {  // a rate typed on the rate page
      const auto classes = p.db().query(QStringLiteral("SELECT id FROM fl WHERE sy = ? ORDER BY id"), {p.unit()});
      if (classes.empty()) return QStringLiteral("none");
      const qint64 id = pick(classes)[0].toLongLong();
      const QString rate = QString::number(between(100, 900) / 100.0, 'f', 2);
      p.command([&] { calc::storeRate(p.doc(), p.unit(), id, QStringLiteral("lr"), rate); });
      return QStringLiteral("profit rate %1 of class %2").arg(rate).arg(id);
    }
    case 5: {  // a sub-item deleted
      if (subItems.size() < 3) return QStringLiteral("none");
      const qint64 id = pick(subItems);
      p.sheet().grid().setCurrent(p.sheet().findRow(id), 2);
      p.command([&] { sheet::deleteRows(p.doc(), p.sheet(), sheet::DeleteScope::Row); });
      return QStringLiteral("deleted %1").arg(id);
    }
    case 7: {  // a price file applied to the summary, as 应用价格文件 applies it
      const QString file = pick(std::vector<QString>{QStringLiteral("2026年4季度信息价.qzjg"), QStringLiteral("2026年3季度信息价.qzjg"),
                                                     QStringLiteral("2016年4季度信息价.qzjg")});
      calc::bringUpToDate(p.doc(), p.unit(), true);
      const calc::PriceFile prices = calc::readPriceFile(p.home().file(QStringLiteral("价格文件/") + file), Keys::current().price);
      const calc::PricePlan plan = calc::planPriceFile(p.doc(), p.unit(), prices);
      const std::vector<std::optional<int>> chosen(plan.choices.size(), 0);
      const std::vector<calc::PriceEntry> entries = calc::chosenPrices(plan, chosen);
      calc::PriceResult saved;
      p.command([&] { saved = calc::savescdj(p.doc(), entries); }, true);
      EXPECT_TRUE(saved.ok) << saved.message.toStdString();
      return QStringLiteral("price file %1 (%2 prices)").arg(file).arg(entries.size());
    }
    case 8: {  // a row copied with what it holds and pasted beside another of its kind
      const std::vector<qint64> kinds = p.rows(p.doc().zblx.value_or(2) <= 1 ? QStringLiteral("清单") : QStringLiteral("子目"));
      if (kinds.size() < 2) return QStringLiteral("none");
      const qint64 from = pick(kinds), at = pick(kinds);
      p.sheet().grid().setCurrent(p.sheet().findRow(from), 2);
      const sheet::RowClipboard clip = sheet::copyRows(p.doc(), p.sheet(), false);
      p.sheet().grid().setCurrent(p.sheet().findRow(at), 2);
      sheet::PasteResult pasted;
      p.command([&] {
        pasted = sheet::drzm(p.doc(), p.sheet(), clip, nullptr);
        EXPECT_EQ(pasted.message, QString());
        sheet::recalculatePasted(p.doc(), p.sheet(), pasted.newIds);
      });
      sheet::UndoEntry undo;
      undo.revert = [&p, ids = pasted.newIds] { p.command([&] { sheet::unpaste(p.doc(), p.sheet(), ids); }); };
      p.undo().push_back(undo);
      return QStringLiteral("%1 pasted at %2 (%3 rows)").arg(from).arg(at).arg(pasted.newIds.size());
    }
    case 9: {  // 撤消: the newest quantity or paste put back
      if (p.undo().empty()) return QStringLiteral("none");
      const sheet::UndoEntry entry = p.undo().back();
      p.undo().pop_back();
      if (entry.revert) {
        entry.revert();
        return QStringLiteral("paste undone");
      }
      p.command([&] { sheet::undoSheetCell(p.doc(), p.sheet(), entry); });
      return QStringLiteral("quantity of %1 back to %2").arg(entry.rowId).arg(entry.oldText);
    }
    default: {  // the quantity of an item or bill item
      const std::vector<qint64> items = p.rows(p.doc().zblx.value_or(2) <= 1 ? QStringLiteral("清单") : QStringLiteral("分项"));
      if (items.empty()) return QStringLiteral("none");
      const qint64 id = pick(items);
      const int row = p.sheet().findRow(id);
      const QString old = p.sheet().grid().text(row, sheet::kQuantityCol);
      const QString typed = QString::number(between(100, 20000));
      p.sheet().grid().setText(row, sheet::kQuantityCol, typed);
      p.command([&] { sheet::afterEdit(p.doc(), p.sheet(), row, sheet::kQuantityCol, old); });
      return QStringLiteral("item quantity %1 of %2").arg(typed).arg(id);
    }
  }
}

// The total the report tab prints, entered as the window enters it.
double reportTotal(Project& p) {
  calc::bringEveryUnitUpToDate(p.doc(), true);
  sheet::resetid(p.doc(), p.sheet());
  QString why;
  const std::optional<double> printed = test::printedTotal(AppState::instance(), kSlot, &why);
  EXPECT_TRUE(printed) << why.toStdString();
  return printed.value_or(-1);
}

// The 工程总造价 of the Excel export's 工程费用计算表, exported as the window exports it; the fee
// summary's own last line above it holds the same amount.
double workbookTotal(Project& p) {
  calc::bringEveryUnitUpToDate(p.doc(), true);
  const QString target = p.home().file(QStringLiteral("导出格式/核对.xlsx"));
  exchange::ExcelTemplate fees;
  for (const exchange::ExcelTemplate& t : exchange::excelTemplates(p.home().file(QStringLiteral("导出格式/清单计价")))) {
    if (t.name == QStringLiteral("工程费用计算表")) fees = t;
  }
  QString error;
  EXPECT_TRUE(exchange::exportEstimate(p.doc(), AppState::instance(), {fees}, target, {}, &error)) << error.toStdString();
  const auto book = exchange::readXlsx(target);
  if (!book || book->sheets.isEmpty()) return -1;
  const exchange::XlsxSheet& s = book->sheets.first();
  for (int r = 0; r < s.rowCount; ++r) {
    if (s.cell(r, 1).toString() != QStringLiteral("工程总造价")) continue;
    EXPECT_EQ(s.cell(r - 1, 4).toDouble(), s.cell(r, 4).toDouble()) << "the fee summary's last line (工程总价, 投标报价) is the total";
    return s.cell(r, 4).toDouble();
  }
  ADD_FAILURE() << "the workbook has no 工程总造价";
  return -1;
}

// The checks after an edit.
void tiesOut(Project& p, const QString& step) {
  SCOPED_TRACE(step.toStdString());
  const double zzj = p.zzj();
  EXPECT_DOUBLE_EQ(p.sheetTotal(), zzj) << "the sheet's total row and the status bar";
  EXPECT_EQ(roundHalfAway(p.feeSummaryTotal(), 2), roundHalfAway(zzj, 2)) << "the fee summary ends on the estimate's total";
  EXPECT_FALSE(calc::anyStale(p.doc(), p.unit(), false)) << "an edit leaves nothing stale but the summary's rows";

  const QString shown = figures(p.db());
  // The pages in some order: the sheet, the fee pages, the summary page, the reports of every unit.
  calc::bringUpToDate(p.doc(), p.unit(), false);
  EXPECT_EQ(difference(figures(p.db()), shown), "") << "showing a page changes nothing";
  calc::bringUpToDate(p.doc(), p.unit(), true);
  EXPECT_EQ(difference(figures(p.db()), shown), "") << "showing the summary changes nothing";
  calc::bringEveryUnitUpToDate(p.doc(), true);
  EXPECT_EQ(difference(figures(p.db()), shown), "") << "showing the reports changes nothing";
  EXPECT_EQ(reportTotal(p), roundHalfAway(zzj, 2)) << "the report prints the total";
  EXPECT_DOUBLE_EQ(workbookTotal(p), roundHalfAway(zzj, 2)) << "the workbook holds the total";
  EXPECT_EQ(difference(figures(p.db()), shown), "") << "printing and exporting change nothing";

  // 造价计算: every figure computed again gives the same figures.
  for (const calc::Derived d : {calc::Derived::MaterialSheet, calc::Derived::Summary, calc::Derived::FeeTables}) {
    calc::markStale(p.doc(), p.unit(), d);
  }
  calc::bringUpToDate(p.doc(), p.unit(), true);
  EXPECT_EQ(difference(figures(p.db()), shown), "") << "a second full recalculation changes nothing";
  p.showSheets();
}

void editAndTieOut(Project& p, unsigned seed, int steps) {
  std::mt19937 random(seed);
  tiesOut(p, QStringLiteral("as made"));
  for (int i = 0; i < steps; ++i) {
    const QString step = edit(p, random);
    p.showSheets();
    tiesOut(p, QStringLiteral("step %1: %2").arg(i).arg(step));
  }
  // Saved and opened again: the file holds what the window showed.
  const QString shown = figures(p.db());
  const document::SaveResult saved = document::save(AppState::instance(), kSlot, 2);
  ASSERT_TRUE(saved.ok) << saved.message.toStdString();
  const store::Database reopened = store::Database::open(p.path(), Keys::current().project, store::OpenMode::ReadOnly);
  EXPECT_EQ(difference(figures(reopened), shown), "");
}

const QJsonArray kBudgetItems = test::jsonList({
    {{"code", "1020201"}, {"quantity", 12000}, {"quotas", QJsonArray{QJsonArray{"1-1-9-8", 12}, QJsonArray{"1-1-11-17", 12, 3}}}},
    {{"code", "1020202"}, {"quantity", 3000}, {"quotas", QJsonArray{QJsonArray{"1-1-9-5", 3}, QJsonArray{"1-1-11-9", 3, 2}}}},
});

TEST(TieOut, BudgetsOnEveryTemplate) {
  unsigned seed = 11;
  for (const char* name : {"公路工程概预算2007", "公路工程概预算2016营改增", "公路工程概预算2019增值税"}) {
    SCOPED_TRACE(name);
    Project p(QString::fromUtf8(name), 2, QStringLiteral("公路工程概预算项目表(2007)"), kBudgetItems);
    editAndTieOut(p, seed++, 14);
  }
}

TEST(TieOut, ABid) {
  Project p(QStringLiteral("公路工程量清单2016营改增"), 1, QStringLiteral("公路工程标准施工招标文件工程量清单(2009)"),
            test::jsonList({{{"code", "203-1-a"}, {"quantity", 10000}, {"quotas", QJsonArray{QJsonArray{"1-1-9-8", 10}, QJsonArray{"1-1-11-17", 10, 3}}}},
                  {{"code", "204-1-b"}, {"quantity", 5000}, {"quotas", QJsonArray{QJsonArray{"1-1-18-4", 5}}}}}));
  editAndTieOut(p, 7, 24);
}

// Another template taken over: every unit computed with it at once, in one change.
TEST(TieOut, AnotherTemplate) {
  Project p(QStringLiteral("公路工程概预算2007"), 2, QStringLiteral("公路工程概预算项目表(2007)"), kBudgetItems);
  calc::applyTemplate(p.doc(), test::builtPath(QStringLiteral("模板文件/公路工程概预算2019增值税.qzgl")), [&p](const store::Database&) {
    calc::bringEveryUnitUpToDate(p.doc(), false);
  });
  p.showSheets();
  tiesOut(p, QStringLiteral("template"));
}

}  // namespace
