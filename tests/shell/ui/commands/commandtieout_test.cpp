// Every command that changes figures, run as the window runs it (tools through the main window's
// dispatcher, cells typed into the grids, the window's own handlers, dialogs answered as a user
// answers them) in a random order, seeded, over projects made as a cost engineer makes them: a
// budget on each of the 2007, 2016 and 2019 templates and a bid on the bill template, each of two
// unit projects. After every command the project shows one set of figures:
//  - the sheet's total, the status bar, the fee summary (工程总价表 / 投标报价汇总), the printed total
//    (总预算书, a bid's 投标报价汇总表), the Excel export's 工程总造价 and the unit's stored total agree;
//  - every unit's stored total is its top row's, and 造价计算 of every unit changes no figure;
//  - the saved file, opened again, holds the figures the window shows;
//  - the quantities of each resource agree on 工料机分析, the exported 工料机分析表 and 总工料机, and
//    differ on 02表 by the auxiliary production its note leaves out;
//  - each line of 分部分项预算表 (08-2表) is costed at the price it prints.
// The seed is printed with every failure; OSTREL_TIEOUT_SEED replays one, OSTREL_TIEOUT_ROUNDS runs
// more commands per project.

#include "base/keys.h"
#include "calc/staleness.h"
#include "calc/summary/rcj.h"
#include "calc/ui/feeratepage.h"
#include "calc/ui/feetablepage.h"
#include "calc/ui/resourcepage.h"
#include "calc/uptodate.h"
#include "content/ui/aggregateswapdialog.h"
#include "content/ui/quantityadjustdialog.h"
#include "exchange/ui/sheetimportdialog.h"
#include "exchange/excel/estimateexport.h"
#include "exchange/import/xlsxreader.h"
#include "grid/ui/gridview.h"
#include "mkdata/sampleproject.h"
#include "report/data/recordfetch.h"
#include "report/reportsession.h"
#include "report/reportstate.h"
#include "sheet/grids/sheetgrid.h"
#include "sheet/ui/estimatesheetview.h"
#include "sheet/ui/lowerpane/librarypane.h"
#include "sheet/ui/lowerpane/lowerpane.h"
#include "sheet/ui/lowerpane/paneediting.h"
#include "sheet/ui/sheetediting.h"
#include "shell/appstate.h"
#include "shell/branding.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"
#include "store/numbers/values.h"
#include "support/figures.h"
#include "support/gridtyping.h"
#include "support/printedtotal.h"
#include "support/testhome.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>

using namespace ostrel;

namespace {

AppState& state() { return AppState::instance(); }


// The projects, described for the data builder (the new-project steps of the wizard, the items and
// their quota sub-items, priced and computed).
QJsonArray quotas(std::initializer_list<QJsonArray> q) {
  QJsonArray a;
  for (const QJsonArray& x : q) a.append(x);
  return a;
}
QJsonObject item(const char* code, double quantity, const QJsonArray& subItems = {}, const char* formula = nullptr) {
  QJsonObject o{{QStringLiteral("code"), QString::fromUtf8(code)}, {QStringLiteral("quantity"), quantity}};
  if (!subItems.isEmpty()) o.insert(QStringLiteral("quotas"), subItems);
  if (formula) o.insert(QStringLiteral("formula"), QString::fromUtf8(formula));
  return o;
}
QJsonObject unit(const char* name, double length, std::initializer_list<QJsonObject> items) {
  QJsonArray a;
  for (const QJsonObject& i : items) a.append(i);
  return {{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("length"), length}, {QStringLiteral("items"), a}};
}

QJsonArray budgetUnits() {
  return QJsonArray{
      unit("第一合同段 K0+000~K3+000", 3,
           {item("1010101", 3.2, quotas({{"7-1-1-1", 3.2}, {"7-1-1-11", 20}})),
            item("1020201", 12000, quotas({{"1-1-9-8", 12}, {"1-1-11-17", 12, 3}})),
            item("1020202", 3000, quotas({{"1-1-9-5", 3}, {"1-1-11-9", 3, 2}}))}),
      unit("第二合同段 K3+000~K5+000", 2,
           {item("1020302", 3500, quotas({{"1-1-9-8", 3.5}, {"1-1-11-17", 3.5, 2.5}, {"1-1-18-4", 3.5}})),
            item("10102", 40, quotas({{"7-1-2-1", 4}}))}),
  };
}

QJsonArray bidUnits() {
  return QJsonArray{
      unit("第1合同段", 3,
           {item("101-1-a", 1, {}, "(A2+A3+A4+A5+A6+A7)*0.003"), item("102-1", 1), item("104-1", 1),
            item("103-1", 1, quotas({{"7-1-1-1", 3.2}, {"7-1-1-11", 60}})),
            item("203-1-a", 12000, quotas({{"1-1-9-8", 12}, {"1-1-11-17", 12, 2}})),
            item("203-1-b", 1500, quotas({{"1-1-15-24", 1.5}, {"1-1-9-12", 1.5}})),
            item("304-2", 11200, quotas({{"2-1-7-5", 11.2, 20}, {"2-1-9-9", 11.2}}))}),
      unit("第2合同段", 2,
           {item("102-1", 1), item("204-1-b", 13500, quotas({{"1-1-18-4", 13.5}})),
            item("302-1", 11800, quotas({{"1-3-3-2", 1.77}}))}),
  };
}

struct Kind {
  QString name, templateName, itemTable;
  int jjlb;
  QJsonArray units;
  bool bid() const { return jjlb <= 1; }
};

QString makeProject(const test::TestHome& home, const Kind& k) {
  const QJsonObject description{{QStringLiteral("projectName"), k.name},
                                {QStringLiteral("template"), k.templateName},
                                {QStringLiteral("library"), QStringLiteral("公路工程预算定额2007")},
                                {QStringLiteral("itemTable"), k.itemTable},
                                {QStringLiteral("category"), QStringLiteral("路线工程")},
                                {QStringLiteral("jjlb"), k.jjlb},
                                {QStringLiteral("priceFile"), QStringLiteral("2026年4季度信息价")},
                                {QStringLiteral("units"), k.units}};
  QFile f(home.file(k.name + QStringLiteral(".json")));
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(QJsonDocument(description).toJson());
  f.close();
  mkdata::buildSampleProject(f.fileName(), home.path());
  return home.file(QStringLiteral("我的工程文件/") + k.name + QStringLiteral(".qzgl"));
}

QString figures(const store::Database& db) { return test::projectFigures(db); }
QString difference(const QString& now, const QString& before) {
  return test::figureDifference(now, before, qEnvironmentVariableIsSet("OSTREL_TIEOUT_TRACE") ? 40 : 6);
}

double cents(double v) { return roundHalfAway(v, 2); }
QString money(double v) { return formatNumber(v, QStringLiteral("0.00")); }

}  // namespace

class CommandTieOutTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void budgets_data();
  void budgets();
  void aBid();

 private:
  // One project opened, commanded at random and checked after every command, closed.
  void run(const Kind& kind, unsigned seed);
  // One random command, as the window runs it; answers what it did ("" when it found nothing to do).
  QString command(std::mt19937& random);
  // The checks after a command; each failure names the step and the seed.
  void tiesOut(const QString& step);
  // A check: a non-empty difference fails, unless another piece of work owns its fault.
  void check(const QString& name, const QString& difference);

  Fortb* window() const { return main->gcform(slot); }
  DocSlot& doc() const { return state().slot(slot); }
  const store::Database& db() const { return doc().gcdb; }
  int unit() const { return doc().dqsy; }
  bool bid() const { return doc().zblx.value_or(2) <= 1; }
  sheet::EstimateSheetView* sheet1() const { return window()->mstj(1); }
  double number(const QString& sql, const QVariantList& params = {}) const { return val(db().scalar(sql, params)); }
  double zzj(int u) const { return number(QStringLiteral("SELECT nr FROM gcxx WHERE sy = ? AND bl = 'zzj'"), {u}); }
  std::vector<qint64> rows(const QString& where) const {
    std::vector<qint64> ids;
    for (const store::Row& r : db().query(QStringLiteral("SELECT id FROM tjb WHERE sy = ? AND bg = 1 AND (") + where + QStringLiteral(") ORDER BY syid"), {unit()}))
      ids.push_back(r[0].toLongLong());
    return ids;
  }
  void showPage(int page);
  void clickCell(GridView* view, int row, int col) { test::clickGridCell(view, row, col); }
  void typeInto(GridView* view, int row, int col, const QString& text) { test::typeIntoGridCell(view, row, col, text); }
  // The row of the sheet made current, as a click on its name does.
  void choose(qint64 id);
  // The report's total as the report tab shows it, the workbook's as the export writes it.
  double reportTotal();
  double workbookTotal();
  QString resourceDifferences();
  QString sectionBudgetDifferences();

  std::unique_ptr<test::TestHome> home;
  std::unique_ptr<MDIForm1> main;
  int slot = -1;
  QString path;
  unsigned seed_ = 0;
  QStringList told_;        // the messages answered during the last command
  QString command_;         // the description of the command last run
  bool madeAsBid_ = false;  // the project was made as a bid (定额计价 may have turned it into a budget)
  QStringList failures_;    // the checks that failed after it
  QObject* answerer_ = nullptr;
  std::deque<std::function<void(QDialog*)>> dialogActions_;  // what the next dialogs are answered with
};

void CommandTieOutTest::initTestCase() {
  home = std::make_unique<test::TestHome>();
  main = std::make_unique<MDIForm1>(loadBranding());
  main->resize(1400, 900);
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));
  // Every message box is answered as a user who goes on (是, else 确定), its text kept; a dialog
  // is handled by the command that opened it, or else accepted as offered.
  answerer_ = new QObject(this);
  auto* timer = new QTimer(answerer_);
  timer->setInterval(5);
  connect(timer, &QTimer::timeout, this, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      told_ << box->text();
      QAbstractButton* b = box->button(QMessageBox::Yes);
      if (!b) b = box->button(QMessageBox::Ok);
      if (!b) b = box->defaultButton();
      if (!b && !box->buttons().isEmpty()) b = box->buttons().first();
      if (b) b->click();
      return;
    }
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog || qobject_cast<QProgressDialog*>(modal) || dialog->property("answered").toBool()) return;
    // Answered once each time it shows (a dialog kept between uses shows again).
    dialog->setProperty("answered", true);
    connect(dialog, &QDialog::finished, dialog, [dialog] { dialog->setProperty("answered", false); }, Qt::SingleShotConnection);
    std::function<void(QDialog*)> action = [](QDialog* d) { d->accept(); };
    if (!dialogActions_.empty()) {
      action = std::move(dialogActions_.front());
      dialogActions_.pop_front();
    }
    // Outside this watch, which must go on answering what the dialog asks meanwhile.
    QTimer::singleShot(0, dialog, [action, d = QPointer<QDialog>(dialog)] {
      if (d) action(d);
    });
  });
  timer->start();
}

void CommandTieOutTest::cleanupTestCase() {
  main.reset();
  home.reset();
}

void CommandTieOutTest::check(const QString& check, const QString& difference) {
  if (difference.isEmpty()) return;
  // A bid turned into a budget by 定额计价 is checked as a budget, under a name of its own.
  const QString name = check + (bid() ? QStringLiteral(" (bid)") : madeAsBid_ ? QStringLiteral(" (converted bid)") : QStringLiteral(" (budget)"));
  failures_ << QStringLiteral("%1\n%2").arg(name, difference);
}

void CommandTieOutTest::showPage(int page) {
  QTabBar* tabs = window()->SSTab1_0->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
  QTRY_COMPARE(window()->SSTab1_0->currentIndex(), page);
}

void CommandTieOutTest::choose(qint64 id) {
  showPage(Fortb::kEstimatePage);
  sheet::SheetGrid& s = sheet1()->sheet();
  s.grid().revealRow(s.findRow(id));
  clickCell(sheet1()->view(), s.findRow(id), sheet::kNameCol);
}

double CommandTieOutTest::reportTotal() { return test::printedTotal(state(), slot).value_or(-1); }

double CommandTieOutTest::workbookTotal() {
  const QString target = home->file(QStringLiteral("导出格式/核对.xlsx"));
  exchange::ExcelTemplate fees;
  for (const exchange::ExcelTemplate& t : exchange::excelTemplates(home->file(QStringLiteral("导出格式/清单计价")))) {
    if (t.name == QStringLiteral("工程费用计算表")) fees = t;
  }
  QString error;
  if (!exchange::exportEstimate(doc(), state(), {fees}, target, {}, &error)) return -1;
  const auto book = exchange::readXlsx(target);
  if (!book || book->sheets.isEmpty()) return -1;
  const exchange::XlsxSheet& s = book->sheets.first();
  for (int r = 0; r < s.rowCount; ++r) {
    if (s.cell(r, 1).toString() == QStringLiteral("工程总造价")) return s.cell(r, 4).toDouble();
  }
  return -1;
}

// 工料机分析 (the unit's summary) and 总工料机 list each resource's quantity alike; 02表 lists it
// without the auxiliary production of the self-procured material sheet, and the exported
// 工料机分析表 the quotas' own consumption (a machine's crew and fuel left in the shift), as their
// notes say.
QString CommandTieOutTest::resourceDifferences() {
  QHash<QString, double> summary;
  for (const store::Row& r : db().query(QStringLiteral("SELECT lower(cjid), shl FROM rcj WHERE lb = ? AND cjlb <> 4 AND shl <> 0"), {unit()}))
    summary.insert(r[0].toString(), val(r[1]));
  QStringList out;
  // The workbook: the lines' own consumption of the resources it lists (priced, no mix, no fee line).
  QHash<QString, double> own;
  for (const store::Row& r : db().query(QStringLiteral(
           "SELECT lower(h.cjid), sum(t.gcl * h.shl * h.xs) FROM tjb t JOIN hlb h ON h.id = t.id JOIN cjb c ON c.cjid = h.cjid "
           "WHERE t.sy = ? AND c.cjlb <> 4 AND h.cjid <> 'glf' AND h.cjid NOT LIKE '%tz' AND c.scdj * coalesce(c.xs, 1) <> 0 "
           "GROUP BY h.cjid"), {unit()})) {
    if (val(r[1]) != 0) own.insert(r[0].toString(), val(r[1]));
  }
  exchange::ExcelTemplate sheet;
  for (const exchange::ExcelTemplate& t : exchange::excelTemplates(home->file(QStringLiteral("导出格式/清单计价")))) {
    if (t.name == QStringLiteral("工料机分析表")) sheet = t;
  }
  const QString target = home->file(QStringLiteral("导出格式/工料机.xlsx"));
  QString error;
  if (!exchange::exportEstimate(doc(), state(), {sheet}, target, {}, &error)) return QStringLiteral("工料机分析表 not exported: ") + error;
  const auto book = exchange::readXlsx(target);
  if (!book || book->sheets.isEmpty()) return QStringLiteral("工料机分析表 not read");
  QHash<QString, double> exported;
  const exchange::XlsxSheet& s = book->sheets.first();
  for (int r = 4; r < s.rowCount; ++r) {
    const QString code = s.cell(r, 1).toString().trimmed().toLower();
    if (!code.isEmpty() && s.cell(r, 5).isValid()) exported.insert(code, s.cell(r, 5).toDouble());
  }
  for (auto it = own.constBegin(); it != own.constEnd(); ++it) {
    if (std::abs(exported.value(it.key()) - roundHalfAway(it.value(), 3)) > 1e-9 && out.size() < 6)
      out << QStringLiteral("%1: the lines' own %2, 工料机分析表 %3").arg(it.key()).arg(it.value()).arg(exported.value(it.key()));
  }
  // The reports, by the project's own codes.
  // The quantities a report of the project's tree prints; none when the tree lacks it.
  const auto shown = [&](const QString& name, const QString& field) -> std::optional<QHash<QString, double>> {
    QHash<QString, double> q;
    report::ReportSession session(state(), slot);
    report::installReportData(session);
    if (session.load(name).status != report::ReportSession::LoadStatus::Loaded) return std::nullopt;
    report::reportState(doc()).bbreload = 1;
    report::reportState(doc()).bbpart = 1;
    session.generate();
    QHash<QString, QString> own;
    for (const store::Row& r : doc().dedb.query(QStringLiteral("SELECT cjid, cjid1 FROM %1 WHERE cjid1 IS NOT NULL").arg(store::quoteIdentifier(doc().cjtable))))
      own.insert(r[1].toString(), r[0].toString());
    report::Recordset& rs = session.report().records();
    const int code = rs.fieldIndex(QStringLiteral("编码")), value = rs.fieldIndex(field);
    if (code < 0 || value < 0) return std::nullopt;
    for (int i = 0; i < rs.count(); ++i) {
      const QString printed = rs.value(i, code).toString();
      q.insert(own.value(printed, printed).toLower(), val(rs.value(i, value)));
    }
    return q;
  };
  if (!bid()) {
    // 总工料机 lists every unit in a column of its own, in the order of the project tree.
    int column = 0;
    for (const store::Row& u : db().query(QStringLiteral("SELECT id FROM xmb WHERE lb = 2 ORDER BY rowid"))) {
      ++column;
      if (u[0].toInt() == unit()) break;
    }
    const auto totals = shown(QStringLiteral("总工料机"), QStringLiteral("数量%1").arg(column));
    const auto form02 = shown(QStringLiteral("人工、主要材料、机械台班数量汇总表"), QStringLiteral("消耗量"));
    const QHash<QString, double> auxiliary = calc::sheetQuantities(db(), unit(), 10);
    // The forms print three decimals: half a unit of the last one apart, and no more, is the same.
    constexpr double kPrinted = 5e-4 + 1e-9;
    // 02表 totals what it prints for each top chapter, each to three decimals: as many half
    // thousandths apart as the unit has such chapters.
    const int chapters = std::max(1, db().scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = ? AND bg = 1 AND lbid = 2"), {unit()}).toInt());
    for (auto it = summary.constBegin(); it != summary.constEnd(); ++it) {
      if (totals && std::abs(totals->value(it.key()) - it.value()) > kPrinted && out.size() < 6)
        out << QStringLiteral("%1: 工料机分析 %2, 总工料机 %3").arg(it.key()).arg(it.value(), 0, 'f', 4).arg(totals->value(it.key()), 0, 'f', 4);
      if (form02 && form02->contains(it.key()) && std::abs(form02->value(it.key()) + auxiliary.value(it.key()) - it.value()) > kPrinted * chapters &&
          out.size() < 6)
        out << QStringLiteral("%1: 工料机分析 %2, 02表 %3 + 辅助生产 %4").arg(it.key()).arg(it.value(), 0, 'f', 4).arg(form02->value(it.key()), 0, 'f', 4).arg(auxiliary.value(it.key()), 0, 'f', 4);
    }
  }
  return out.join(u'\n');
}

// Each resource line of 分部分项预算表 prints its quantity, its price and their amount.
QString CommandTieOutTest::sectionBudgetDifferences() {
  if (bid()) return {};
  report::ReportSession session(state(), slot);
  report::installReportData(session);
  if (session.load(QStringLiteral("分部分项预算表")).status != report::ReportSession::LoadStatus::Loaded) return {};
  report::reportState(doc()).bbreload = 1;
  report::reportState(doc()).bbpart = 1;
  session.generate();
  report::Recordset& rs = session.report().records();
  QStringList out;
  const int name = rs.fieldIndex(QStringLiteral("名称")), price = rs.fieldIndex(QStringLiteral("单价"));
  if (name < 0 || price < 0) return {};
  for (int k = 1; k <= 12 && out.size() < 6; ++k) {
    const int q = rs.fieldIndex(QStringLiteral("市场数量%1").arg(k)), a = rs.fieldIndex(QStringLiteral("市场金额%1").arg(k));
    if (q < 0 || a < 0) break;
    for (int i = 0; i < rs.count() && out.size() < 6; ++i) {
      const QString p = rs.value(i, price).toString(), n = rs.value(i, q).toString(), m = rs.value(i, a).toString();
      if (p.isEmpty() || n.isEmpty() || m.isEmpty()) continue;
      if (std::abs(cents(val(p) * val(n)) - val(m)) > 0.011)
        out << QStringLiteral("%1 column %2: %3 × %4 printed as %5").arg(rs.value(i, name).toString()).arg(k).arg(p, n, m);
    }
  }
  return out.join(u'\n');
}

void CommandTieOutTest::tiesOut(const QString& step) {
  const QString where = QStringLiteral(" [%1]").arg(step);
  const double total = zzj(unit());
  check(QStringLiteral("nothing stale") + QString(),
        calc::anyStale(doc(), unit(), false) ? QStringLiteral("figures of the unit in use left stale") + where : QString());
  // The status bar and the sheet's total row.
  const QString status = QStringLiteral("工程造价:") + formatNumber(total, doc().xsfmt) + QStringLiteral("元");
  check(QStringLiteral("status bar"), main->text->text() == status ? QString() : main->text->text() + QStringLiteral(" ≠ ") + status + where);
  const qint64 top = number(QStringLiteral("SELECT id FROM tjb WHERE sy = ? AND bg = 1 AND bl = 'zzj'"), {unit()});
  const sheet::SheetGrid& s = sheet1()->sheet();
  const QString shown = s.grid().text(s.findRow(top), sheet::kTotalCol);
  check(QStringLiteral("sheet"), cents(val(shown)) == cents(total) ? QString() : QStringLiteral("sheet %1, stored %2").arg(shown, money(total)) + where);
  // The fee summary ends on the estimate's total.
  calc::FeeTablePage* summary = window()->feePage(13);
  summary->load();
  const GridModel& g = summary->grid();
  const QString feeTotal = g.rows() > 1 ? g.text(g.rows() - 1, 6) : QString();
  check(QStringLiteral("fee summary"), cents(val(feeTotal)) == cents(total) ? QString() : QStringLiteral("%1 %2, estimate %3").arg(bid() ? QStringLiteral("投标报价汇总") : QStringLiteral("工程总价表"), feeTotal, money(total)) + where);
  // One profit rate: the box's, every unit's 利润率(%) and the rate of every fee class (no command
  // here sets one class's profit rate apart).
  {
    QStringList off;
    for (const store::Row& r : db().query(QStringLiteral("SELECT DISTINCT sy, lr FROM fl ORDER BY sy, lr")))
      if (val(r[1]) != val(doc().settings.lrl)) off << QStringLiteral("unit %1 rate %2").arg(r[0].toString(), r[1].toString());
    for (const store::Row& r : db().query(QStringLiteral("SELECT sy, nr FROM gcxx WHERE bl = 'lr' ORDER BY sy")))
      if (val(r[1]) != val(doc().settings.lrl)) off << QStringLiteral("unit %1 利润率(%) %2").arg(r[0].toString(), r[1].toString());
    check(QStringLiteral("profit rate"), off.isEmpty() ? QString() : QStringLiteral("box %1: ").arg(doc().settings.lrl) + off.join(QStringLiteral(", ")) + where);
  }
  // A bid's 其他项目费 shows the estimate's 暂列金额.
  if (bid()) {
    for (const store::Row& r : db().query(QStringLiteral("SELECT q.sy, q.je, t.hj FROM qtxmf q JOIN tjb t ON t.sy = q.sy AND upper(t.bl) = 'ZLJE' "
                                                        "WHERE q.mc = '暂列金额' ORDER BY q.sy"))) {
      check(QStringLiteral("provisional sum"), cents(val(r[1])) == cents(val(r[2])) ? QString()
                : QStringLiteral("unit %1: 其他项目费 %2, estimate %3").arg(r[0].toString(), money(val(r[1])), money(val(r[2]))) + where);
    }
  }
  // Every unit's stored total is its top row's.
  for (const store::Row& u : db().query(QStringLiteral("SELECT DISTINCT sy FROM tjb WHERE bg = 1 ORDER BY sy"))) {
    const int sy = u[0].toInt();
    const double row = number(QStringLiteral("SELECT hj FROM tjb WHERE sy = ? AND bg = 1 AND bl = 'zzj'"), {sy});
    check(QStringLiteral("stored totals"), cents(row) == cents(zzj(sy)) ? QString() : QStringLiteral("unit %1: top row %2, stored %3").arg(sy).arg(money(row), money(zzj(sy))) + where);
  }

  // Reading, as the report tab and the exports read (every unit brought up to date with its
  // summary), changes nothing: the command left its figures computed.
  const QString before = figures(db());
  window()->bringUpToDate(true, true);
  check(QStringLiteral("reading changes nothing"), difference(figures(db()), before));
  // The printed and exported totals and resources, read as they are read; printing and exporting
  // change nothing either.
  const QString afterReading = figures(db());
  const double read = zzj(unit());
  const double printed = reportTotal();
  check(QStringLiteral("report"), printed == cents(read) ? QString() : QStringLiteral("%1 %2, estimate %3").arg(bid() ? QStringLiteral("投标报价汇总表") : QStringLiteral("总预算书"), money(printed), money(read)) + where);
  const double exported = workbookTotal();
  check(QStringLiteral("workbook"), exported == cents(read) ? QString() : QStringLiteral("工程费用计算表 %1, estimate %2").arg(money(exported), money(read)) + where);
  check(QStringLiteral("resources"), resourceDifferences());
  check(QStringLiteral("08-2表 prices"), sectionBudgetDifferences());
  check(QStringLiteral("printing changes nothing"), difference(figures(db()), afterReading));

  // Saved and opened again: the file holds what the window shows.
  QVERIFY(window()->save(2));
  const store::Database reopened = store::Database::open(path, Keys::current().project, store::OpenMode::ReadOnly);
  check(QStringLiteral("saved"), difference(figures(reopened), figures(db())));

  // 造价计算 of every unit: the others as its computation does them, then the unit in use through
  // the command (the project's variables are those of the unit computed last).
  const QString shownFigures = figures(db());
  for (const store::Row& u : db().query(QStringLiteral("SELECT DISTINCT sy FROM tjb WHERE bg = 1 AND sy <> ? ORDER BY sy"), {unit()})) {
    for (const calc::Derived d : {calc::Derived::MaterialSheet, calc::Derived::Summary, calc::Derived::FeeTables})
      calc::markStale(doc(), u[0].toInt(), d);
    calc::bringUpToDate(doc(), u[0].toInt(), true);
  }
  main->dispatch(QStringLiteral("miEzjs"));
  check(QStringLiteral("造价计算 changes nothing"), difference(figures(db()), shownFigures));
}

void CommandTieOutTest::run(const Kind& kind, unsigned seed) {
  seed_ = seed;
  path = makeProject(*home, kind);
  QVERIFY(QFile::exists(path));
  main->openProjectFile(path);
  QVERIFY(state().dqgc);
  slot = *state().dqgc;
  madeAsBid_ = bid();
  QVERIFY(window());
  window()->closeQuery = [] { return true; };
  window()->frame()->showMaximized();
  showPage(Fortb::kEstimatePage);
  failures_.clear();
  command_.clear();
  try {
    tiesOut(QStringLiteral("as made"));
  } catch (const std::exception& e) {
    QFAIL(e.what());
  }
  if (!failures_.isEmpty()) QFAIL(qPrintable(QStringLiteral("as made:\n") + failures_.join(u'\n')));
  int rounds = 20;
  if (const QByteArray r = qgetenv("OSTREL_TIEOUT_ROUNDS"); !r.isEmpty()) rounds = r.toInt();
  std::mt19937 random(seed);
  for (int i = 0; i < rounds; ++i) {
    told_.clear();
    failures_.clear();
    command_.clear();
    try {
      command_ = command(random);
      if (qEnvironmentVariableIsSet("OSTREL_TIEOUT_TRACE")) qInfo("step %d: %s", i, qPrintable(command_));
      tiesOut(QStringLiteral("seed %1 step %2: %3%4").arg(seed).arg(i).arg(command_, told_.isEmpty() ? QString() : QStringLiteral(" (told: ") + told_.join(u';') + u')'));
    } catch (const std::exception& e) {
      QFAIL(qPrintable(QStringLiteral("seed %1 step %2 (%3): %4").arg(seed).arg(i).arg(command_, QString::fromUtf8(e.what()))));
    }
    if (!failures_.isEmpty()) {
      const QString report = QStringLiteral("seed %1 step %2 (%3):\n%4").arg(seed).arg(i).arg(command_, failures_.join(u'\n'));
      // OSTREL_TIEOUT_GOON lists every failure of a run instead of stopping at the first step that has one.
      if (!qEnvironmentVariableIsSet("OSTREL_TIEOUT_GOON")) QFAIL(qPrintable(report));
      qWarning("%s", qPrintable(report));
    }
    if (QTest::currentTestFailed()) return;
  }
  QVERIFY(window()->unload());
  QTRY_VERIFY(!state().slot(slot).isTaken());
}

QString CommandTieOutTest::command(std::mt19937& random) {
  const auto between = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  const auto pick = [&](const auto& v) { return v[size_t(between(0, int(v.size()) - 1))]; };
  const std::vector<qint64> subItems = rows(QStringLiteral("lb = '子目'"));
  enum { Quantity, ItemQuantity, Delete, Undo, Paste, Merge, ChapterRows, AdjustQuantities, MarketPrice, Rate, Profit, OtherFees,
         FeeSummary, MainMaterial, LumpSum, ProvisionalSum, QuotaPricing, Template, PriceFile, Guide, TypedQuota, Aggregates,
         ImportRows, MaterialPrice, PriceAdjustment, Commands };
  const int chosen = between(0, Commands - 1);
  if (qEnvironmentVariableIsSet("OSTREL_TIEOUT_TRACE")) qInfo("command %d", chosen);
  switch (chosen) {
    case Quantity: {  // a quantity typed on a sub-item
      if (subItems.empty()) return {};
      const qint64 id = pick(subItems);
      choose(id);
      const QString typed = QString::number(between(1, 40000) / 1000.0, 'f', 3);
      typeInto(sheet1()->view(), sheet1()->sheet().findRow(id), sheet::kQuantityCol, typed);
      return QStringLiteral("quantity %1 of %2").arg(typed).arg(id);
    }
    case ItemQuantity: {  // the quantity of an item or bill item, which its sub-items follow
      const std::vector<qint64> items = rows(bid() ? QStringLiteral("lb = '清单'") : QStringLiteral("lb = '分项' AND lbid >= 4"));
      if (items.empty()) return {};
      const qint64 id = pick(items);
      choose(id);
      const QString typed = QString::number(between(100, 20000));
      typeInto(sheet1()->view(), sheet1()->sheet().findRow(id), sheet::kQuantityCol, typed);
      return QStringLiteral("item quantity %1 of %2").arg(typed).arg(id);
    }
    case Delete: {  // a sub-item deleted (删除, 是)
      if (subItems.size() < 3) return {};
      const qint64 id = pick(subItems);
      choose(id);
      main->dispatch(QStringLiteral("miEDelete"));
      return QStringLiteral("deleted %1").arg(id);
    }
    case Undo: {  // 撤消
      if (!main->tool(QStringLiteral("miEundo"))->isEnabled()) return {};
      main->dispatch(QStringLiteral("miEundo"));
      return QStringLiteral("undone");
    }
    case Paste: {  // a row copied and pasted beside another of its kind
      const std::vector<qint64> kinds = rows(bid() ? QStringLiteral("lb = '清单'") : QStringLiteral("lb = '子目'"));
      if (kinds.size() < 2) return {};
      const qint64 from = pick(kinds), at = pick(kinds);
      choose(from);
      main->dispatch(QStringLiteral("miECopy"));
      choose(at);
      main->dispatch(QStringLiteral("miEPaste"));
      return QStringLiteral("%1 pasted at %2").arg(from).arg(at);
    }
    case Merge:  // 合并相同定额编号
      choose(rows(QStringLiteral("lbid = 1")).front());
      main->dispatch(QStringLiteral("miEhb"));
      return QStringLiteral("merged");
    case ChapterRows:  // 自动产生章节行
      choose(rows(QStringLiteral("lbid = 1")).front());
      main->dispatch(QStringLiteral("misort1"));
      return QStringLiteral("chapter rows");
    case AdjustQuantities: {  // 调整工程量 of the whole sheet
      choose(rows(QStringLiteral("lbid = 1")).front());
      const QString factor = pick(std::vector<QString>{QStringLiteral("1.1"), QStringLiteral("0.9"), QStringLiteral("1.25")});
      dialogActions_.push_back([factor](QDialog* dialog) {
        auto* d = qobject_cast<content::Frmtzgcl*>(dialog);
        if (!d) return dialog->reject();
        d->Check1->setChecked(false);
        d->Check2->setChecked(false);
        d->Text1->setText(factor);
        QTest::mouseClick(d->okButton, Qt::LeftButton);
        if (d->isVisible()) d->reject();
      });
      main->dispatch(QStringLiteral("miEtzgcl"));
      return QStringLiteral("quantities × %1").arg(factor);
    }
    case MarketPrice: {  // a market price typed on 工料机分析
      showPage(Fortb::kResourcePage);
      calc::ResourcePage* page = window()->resourcePage();
      const GridModel& g = page->grid12();
      constexpr int kFirst = 2;  // below the two heading rows
      if (g.rows() <= kFirst) return {};
      const int row = between(kFirst, g.rows() - 1);
      const double old = val(g.text(row, calc::ResourcePage::kMarketPrice));
      if (old <= 0) return {};
      const QString price = QString::number(old * between(80, 125) / 100.0, 'f', 2);
      const QString code = g.text(row, calc::ResourcePage::kCode);
      typeInto(page->mstj12(), row, calc::ResourcePage::kMarketPrice, price);
      return QStringLiteral("market price %1 of %2").arg(price, code);
    }
    case Rate: {  // a rate typed on 设置费率
      showPage(Fortb::kRatePage);
      calc::FeeRatePage* page = window()->ratePage();
      GridView* view = page->findChild<GridView*>(QStringLiteral("mstj(19)"));
      const GridModel& g = page->grid19();
      int col = -1;
      // The management-fee rate the page shows and takes typed: its basic rate where the page splits
      // it (its 综合费率 is computed), else the last column of that name; a hidden one is never typed.
      for (int c = 1; c < g.cols(); ++c) {
        if (g.isColHidden(c)) continue;
        const bool management = g.text(1, c) == QStringLiteral("企业管理费") || g.text(0, c).contains(QStringLiteral("管理费"));
        if (management && g.text(1, c) == QStringLiteral("基本费用")) {
          col = c;
          break;
        }
        if (management && g.text(1, c) != QStringLiteral("综合费率")) col = c;
      }
      if (!view || col < 0 || g.rows() < 4) return {};
      const int row = between(2, std::min(g.rows() - 1, 8));
      const QString rate = QString::number(between(100, 900) / 100.0, 'f', 2);
      typeInto(view, row, col, rate);
      return QStringLiteral("rate %1 at %2,%3").arg(rate).arg(row).arg(col);
    }
    case Profit: {  // 利润率(%) of 设置费率
      showPage(Fortb::kRatePage);
      QComboBox* box = window()->ratePage()->Combo1_4;
      const QString rate = pick(std::vector<QString>{QStringLiteral("6"), QStringLiteral("7.42"), QStringLiteral("8.5")});
      box->lineEdit()->selectAll();
      box->setFocus();
      QTest::keyClicks(box->lineEdit(), rate);
      QTest::keyClick(box->lineEdit(), Qt::Key_Return);
      return QStringLiteral("profit rate %1").arg(rate);
    }
    case OtherFees: {  // 其他项目: a rate of a measure or a day-work quantity
      showPage(Fortb::kOtherFeePage);
      calc::FeeTablePage* page = window()->feePage(11);
      const int kind = between(0, 1) ? 1 : 4;
      page->showKind(kind);
      GridView* view = page->view();
      const GridModel& g = page->grid();
      std::vector<int> candidates;
      const int col = kind == 1 ? 7 : 8;  // 费率 of a measure, 工程量 of day work
      for (int r = 1; r + 1 < g.rows(); ++r) {
        if (!g.text(r, col).trimmed().isEmpty()) candidates.push_back(r);
      }
      if (candidates.empty()) return {};
      const int row = pick(candidates);
      const QString typed = kind == 1 ? QString::number(between(5, 30) / 10.0, 'f', 1) : QString::number(between(5, 200));
      typeInto(view, row, col, typed);
      return QStringLiteral("其他项目 %1 row %2: %3").arg(kind).arg(row).arg(typed);
    }
    case FeeSummary: {  // 工程总价表 / 投标报价汇总: a base made to part from the estimate, refused
      showPage(Fortb::kSummaryPage);
      calc::FeeTablePage* page = window()->feePage(13);
      const GridModel& g = page->grid();
      if (g.rows() < 3) return {};
      const int row = between(1, g.rows() - 2);
      const QString base = g.text(row, 3);
      if (base.trimmed().isEmpty()) return {};
      typeInto(page->view(), row, 3, base + QStringLiteral("+120000"));
      return QStringLiteral("summary row %1 base %2+120000").arg(row).arg(base);
    }
    case MainMaterial: {  // 插入主材设备 under a sub-item, with its quantity and price
      if (subItems.empty()) return {};
      const qint64 id = pick(subItems);
      choose(id);
      main->dispatch(QStringLiteral("miEzc"));
      const int row = sheet1()->sheet().grid().row();
      if (row < sheet::kFirstDataRow || sheet1()->sheet().kind(row) != QStringLiteral("主材")) return QStringLiteral("main material refused");
      typeInto(sheet1()->view(), row, sheet::kQuantityCol, QStringLiteral("12.5"));
      typeInto(sheet1()->view(), sheet1()->sheet().grid().row(), sheet::kPriceCol, QStringLiteral("3850"));
      return QStringLiteral("main material under %1").arg(id);
    }
    case LumpSum: {  // a price typed on a 总额 bill item, or on 暂列金额: kept, or refused with a message
      const std::vector<qint64> lumps = rows(QStringLiteral("(dw = '总额' AND NOT EXISTS (SELECT 1 FROM tjb c WHERE c.sybh = tjb.id)) OR upper(bl) = 'ZLJE'"));
      if (lumps.empty()) return {};
      const qint64 id = pick(lumps);
      choose(id);
      if (!sheet1()->sheet().grid().isCellEditable(sheet1()->sheet().findRow(id), sheet::kUnitPriceCol)) return {};
      const QString price = QString::number(between(10, 90) * 1000);
      told_.clear();
      typeInto(sheet1()->view(), sheet1()->sheet().findRow(id), sheet::kUnitPriceCol, price);
      const bool kept = number(QStringLiteral("SELECT dj FROM tjb WHERE id = ?"), {id}) == val(price);
      check(QStringLiteral("typed price"), kept || !told_.isEmpty() ? QString()
                : QStringLiteral("the price %1 typed on row %2 (%3, %4) neither kept nor refused")
                      .arg(price).arg(id).arg(db().scalar(QStringLiteral("SELECT lb FROM tjb WHERE id = ?"), {id}).toString(),
                                              db().scalar(QStringLiteral("SELECT js FROM tjb WHERE id = ?"), {id}).toString()));
      return QStringLiteral("price %1 on %2%3").arg(price).arg(id).arg(kept ? QString() : QStringLiteral(" (refused)"));
    }
    case ProvisionalSum: {  // 暂列金额 made a fixed sum with 设置基数计算
      const std::vector<qint64> provisional = rows(QStringLiteral("upper(bl) = 'ZLJE'"));
      if (provisional.empty()) return {};
      choose(provisional.front());
      const QString sum = QString::number(between(10, 40) * 10000);
      dialogActions_.push_back([sum](QDialog* d) {
        auto* text = d->findChild<QLineEdit*>(QStringLiteral("Text1"));
        auto* ok = d->findChild<QPushButton*>(QStringLiteral("cmdex(1)"));
        if (!text || !ok) return d->reject();
        text->setText(sum);
        QTest::mouseClick(ok, Qt::LeftButton);
      });
      main->dispatch(QStringLiteral("miEbl"));
      return QStringLiteral("暂列金额 %1").arg(sum);
    }
    case QuotaPricing:  // 定额计价 of a bid, once
      if (!bid()) return {};
      choose(rows(QStringLiteral("lbid = 1")).front());
      main->dispatch(QStringLiteral("miEdejj"));
      return QStringLiteral("定额计价");
    case Template: {  // 更换工程模板 of a budget
      if (bid()) return {};
      const QString other = pick(std::vector<QString>{QStringLiteral("公路工程概预算2007"), QStringLiteral("公路工程概预算2016营改增"),
                                                     QStringLiteral("公路工程概预算2019增值税")});
      window()->openmbfile(home->file(QStringLiteral("模板文件/") + other + QStringLiteral(".qzgl")));
      return QStringLiteral("template %1").arg(other);
    }
    case PriceFile: {  // 应用价格文件, every choice as offered
      const QString file = pick(std::vector<QString>{QStringLiteral("2026年3季度信息价"), QStringLiteral("2016年4季度信息价"),
                                                    QStringLiteral("2026年4季度信息价")});
      window()->drscjg(home->file(QStringLiteral("价格文件/") + file + QStringLiteral(".qzjg")));
      return QStringLiteral("price file %1").arg(file);
    }
    case Guide: {  // an item of 项目指引 (标准项目) double-clicked, in any order: the row it goes to is any row
      sheet::LibraryPane* pane = window()->libraryPane();
      pane->showSource(4);
      QTreeWidget* tree = pane->Tree1_4;
      const std::vector<QString> codes = bid() ? std::vector<QString>{QStringLiteral("203-1-a"), QStringLiteral("203"), QStringLiteral("204-1"),
                                                                      QStringLiteral("102-1"), QStringLiteral("302-1")}
                                               : std::vector<QString>{QStringLiteral("1010101"), QStringLiteral("10101"), QStringLiteral("101"),
                                                                      QStringLiteral("1020301"), QStringLiteral("10203"), QStringLiteral("1030201")};
      const QString code = pick(codes);
      const QList<QTreeWidgetItem*> found = tree->findItems(code, Qt::MatchStartsWith | Qt::MatchRecursive);
      QTreeWidgetItem* node = nullptr;
      for (QTreeWidgetItem* f : found) {
        if (f->text(0).section(u' ', 0, 0) == code) node = f;
      }
      if (!node) return {};
      const std::vector<qint64> targets = rows(QStringLiteral("lbid <= 4"));
      choose(pick(targets));
      for (QTreeWidgetItemIterator it(tree); *it; ++it) (*it)->setCheckState(0, Qt::Unchecked);
      tree->setCurrentItem(node);
      emit tree->itemDoubleClicked(node, 0);
      return QStringLiteral("项目指引 %1").arg(code);
    }
    case TypedQuota: {  // another quota typed over a sub-item's (replacing its content)
      if (subItems.empty()) return {};
      const qint64 id = pick(subItems);
      choose(id);
      const QString code = pick(std::vector<QString>{QStringLiteral("1-1-9-8"), QStringLiteral("1-1-11-17"), QStringLiteral("1-1-9-5"),
                                                     QStringLiteral("2-1-7-5"), QStringLiteral("1-1-18-4")});
      typeInto(sheet1()->view(), sheet1()->sheet().findRow(id), sheet::kCodeCol, code);
      if (GridView* v = sheet1()->view(); v->isEditing()) QTest::keyClick(v->editor(), Qt::Key_Escape);
      return QStringLiteral("quota %1 on %2").arg(code).arg(id);
    }
    case Aggregates: {  // 统一集料: one aggregate variant for another in every mix
      dialogActions_.push_back([&random](QDialog* dialog) {
        auto* d = qobject_cast<content::Frmjl*>(dialog);
        if (!d || d->combo(0)->count() < 1 || d->combo(1)->count() < 2) return dialog->reject();
        d->combo(0)->setCurrentIndex(std::uniform_int_distribution<int>(0, d->combo(0)->count() - 1)(random));
        d->combo(1)->setCurrentIndex(std::uniform_int_distribution<int>(0, d->combo(1)->count() - 1)(random));
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        if (d->isVisible()) d->reject();
      });
      main->dispatch(QStringLiteral("miEjl"));
      return QStringLiteral("统一集料");
    }
    case ImportRows: {  // 导入公路工程文件: a row of the shipped sample of the same kind, beside a row of its kind
      const QString source = home->file(bid() ? QStringLiteral("我的工程文件/示例公路工程投标文件.qzgl") : QStringLiteral("我的工程文件/示例公路工程.qzgl"));
      const std::vector<qint64> targets = rows(bid() ? QStringLiteral("lb = '清单' AND lbid = 3") : QStringLiteral("lb = '分项' AND lbid = 4"));
      if (targets.empty()) return {};
      choose(pick(targets));
      const QString kind = bid() ? QStringLiteral("清单") : QStringLiteral("分项");
      const int depth = bid() ? 3 : 4;
      dialogActions_.push_back([source](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        auto* name = files ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name) return d->reject();
        name->setText(source);
        d->accept();
      });
      dialogActions_.push_back([kind, depth, &random](QDialog* d) {
        auto* rowsDialog = qobject_cast<exchange::Frmgcl*>(d);
        if (!rowsDialog) return d->reject();
        GridModel* m = rowsDialog->VS1->model();
        std::vector<int> candidates;
        for (int r = 1; r < m->rows(); ++r) {
          if (m->text(r, sheet::kKindCol) == kind && m->outlineLevel(r) == depth - 1) candidates.push_back(r);
        }
        if (candidates.empty()) return d->reject();
        m->setCurrent(candidates[size_t(std::uniform_int_distribution<int>(0, int(candidates.size()) - 1)(random))], sheet::kNameCol);
        rowsDialog->cmdqd_0->click();
        if (d->isVisible()) d->reject();
      });
      main->dispatch(QStringLiteral("miFyy"));
      dialogActions_.clear();
      return QStringLiteral("导入公路工程文件");
    }
    case MaterialPrice: {  // 材料单价计算 of a material (a double click on 工料机分析) with a freight line
      showPage(Fortb::kResourcePage);
      calc::ResourcePage* page = window()->resourcePage();
      const GridModel& g = page->grid12();
      std::vector<int> materials;
      for (int r = 2; r < g.rows(); ++r) {
        const QVariant kind = db().scalar(QStringLiteral("SELECT cjlb FROM cjb WHERE cjid = ?"), {g.text(r, calc::ResourcePage::kCode)});
        if (kind.toInt() == 2 && val(g.text(r, calc::ResourcePage::kQuantity)) > 0) materials.push_back(r);
      }
      if (materials.empty()) return {};
      const int row = pick(materials);
      const QString code = g.text(row, calc::ResourcePage::kCode);
      clickCell(page->mstj12(), row, calc::ResourcePage::kName);
      page->startCalculation(row);
      if (!page->mstj15()->isVisible() || page->grid15().rows() < 2) return QStringLiteral("材料单价计算 of %1").arg(code);
      const struct {
        int col;
        QString text;
      } freight[] = {{3, QStringLiteral("0.6")}, {4, QString::number(between(5, 40))}, {9, QStringLiteral("1")}};
      for (const auto& f : freight) typeInto(page->mstj15(), 1, f.col, f.text);
      return QStringLiteral("材料单价计算 of %1 with freight").arg(code);
    }
    case PriceAdjustment: {  // 工程调价 of an item's sub-items by a percentage of their labour, material or machinery
      const std::vector<qint64> items = rows(bid() ? QStringLiteral("lb = '清单'") : QStringLiteral("lb = '分项' AND lbid >= 4"));
      if (items.empty()) return {};
      const qint64 id = pick(items);
      choose(id);
      sheet::PaneEditing* pane = window()->editing()->paneEditing();
      GridModel* g = window()->lowerPane()->grid(16);
      if (!pane || !g || g->rows() < 5) return {};
      const int line = between(2, 4);
      const QString percent = QString::number(between(-10, 15));
      for (int r = 2; r <= 4; ++r) g->setText(r, 3, r == line ? percent : QString());
      pane->adjustPrices();
      return QStringLiteral("工程调价 %1%% line %2 of %3").arg(percent).arg(line).arg(id);
    }
    default:
      return {};
  }
}

void CommandTieOutTest::budgets_data() {
  QTest::addColumn<QString>("templateName");
  QTest::addColumn<unsigned>("seed");
  QTest::newRow("2007") << QStringLiteral("公路工程概预算2007") << 11u;
  QTest::newRow("2016") << QStringLiteral("公路工程概预算2016营改增") << 12u;
  QTest::newRow("2019") << QStringLiteral("公路工程概预算2019增值税") << 13u;
}

void CommandTieOutTest::budgets() {
  QFETCH(QString, templateName);
  QFETCH(unsigned, seed);
  if (const QByteArray s = qgetenv("OSTREL_TIEOUT_SEED"); !s.isEmpty()) seed = s.toUInt();
  run({QStringLiteral("预算") + templateName, templateName, QStringLiteral("公路工程概预算项目表(2007)"), 2, budgetUnits()}, seed);
}

void CommandTieOutTest::aBid() {
  unsigned seed = 7;
  if (const QByteArray s = qgetenv("OSTREL_TIEOUT_SEED"); !s.isEmpty()) seed = s.toUInt();
  run({QStringLiteral("投标"), QStringLiteral("公路工程量清单2016营改增"), QStringLiteral("公路工程标准施工招标文件工程量清单(2009)"), 1, bidUnits()}, seed);
}

QTEST_MAIN(CommandTieOutTest)
#include "commandtieout_test.moc"
