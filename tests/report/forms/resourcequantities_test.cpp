// One quantity per resource on the budget sample's first unit: the quantity summary 02表 counts the
// estimate's chapters, the project's resource totals 总工料机 and the labour-material-machine
// summary 工料机分析 count the unit with the auxiliary production of its self-procured material
// sheet, as the notes of the two forms say; machine shifts count with their labour and fuel in
// all three. So for every resource the three differ by the auxiliary production alone.

#include "calc/summary/rcj.h"
#include "report/builtsample.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::test;

namespace {

QString noteOf(report::Report& r) {
  QString text;
  for (const report::Section& s : r.tmpl().reportFooters) {
    if (const report::Box* b = s.box(QStringLiteral("zs"))) text += b->text;
  }
  return text;
}

// Quantities of a form by the project's own resource code (forms on the price list print the
// library's printed codes).
QHash<QString, double> byCode(BuiltSample& sample, ShownSample& s, const char* field) {
  QHash<QString, QString> own;
  const DocSlot& doc = sample.doc();
  for (const store::Row& r : doc.dedb.query(QStringLiteral("SELECT cjid, cjid1 FROM %1 WHERE cjid1 IS NOT NULL").arg(store::quoteIdentifier(doc.cjtable)))) {
    own.insert(r[1].toString(), r[0].toString());
  }
  QHash<QString, double> out;
  for (int r = 0; r < s.records().count(); ++r) {
    const QString printed = s.text(r, "编码");
    out.insert(own.value(printed, printed).toLower(), s.number(r, field));
  }
  return out;
}

}  // namespace

TEST(ResourceQuantities, TheFormsDifferByTheAuxiliaryProductionTheirNotesName) {
  BuiltSample sample;
  const qint64 unit = sample.units().first();
  sample.useUnit(unit);
  // 02表 lists the resources ticked for output (输出): all of them here.
  sample.db().execute(QStringLiteral("UPDATE cjb SET sc = -1"));

  ShownSample chapters = showSample(sample, QStringLiteral("人工、主要材料、机械台班数量汇总表"));
  EXPECT_TRUE(noteOf(chapters.session->report()).contains(QStringLiteral("不含自采材料计算表的辅助生产数量")));
  const QHash<QString, double> form02 = byCode(sample, chapters, "消耗量");

  ShownSample totals = showSample(sample, QStringLiteral("总工料机"));
  EXPECT_TRUE(noteOf(totals.session->report()).contains(QStringLiteral("含自采材料计算表的辅助生产数量")));
  const QHash<QString, double> unitColumn = byCode(sample, totals, "数量1");

  QHash<QString, double> summary;  // the page 工料机分析 lists the unit's summary rows
  for (const store::Row& r : sample.db().query(QStringLiteral("SELECT cjid, shl FROM rcj WHERE lb = ? AND cjlb <> 4"), {unit})) {
    summary.insert(r[0].toString().toLower(), val(r[1]));
  }
  const QHash<QString, double> auxiliary = calc::sheetQuantities(sample.db(), int(unit), 10);
  ASSERT_GT(auxiliary.value(QStringLiteral("1")), 0) << "the sample's self-procured materials take labour";

  ASSERT_GE(form02.size(), 20);
  for (auto it = form02.constBegin(); it != form02.constEnd(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    const double withAuxiliary = it.value() + auxiliary.value(it.key());
    // The forms' quantities as printed, to 3 decimals.
    EXPECT_NEAR(withAuxiliary, summary.value(it.key()), 1e-3);
    EXPECT_NEAR(unitColumn.value(it.key()), summary.value(it.key()), 1e-3);
  }
  // Every resource of the summary with a quantity stands in 总工料机 with it.
  for (auto it = summary.constBegin(); it != summary.constEnd(); ++it) {
    if (it.value() == 0) continue;
    EXPECT_NEAR(unitColumn.value(it.key()), it.value(), 1e-3) << it.key().toStdString();
  }
  // The figures of the report: 人工 and 柴油 of the estimate, and with the auxiliary production.
  const QString diesel = sample.db().scalar(QStringLiteral("SELECT cjid FROM rcj WHERE lb = ? AND mc = '柴油'"), {unit}).toString().toLower();
  for (const QString& code : {QStringLiteral("1"), diesel}) {
    SCOPED_TRACE(code.toStdString());
    EXPECT_GT(auxiliary.value(code), 0);
    EXPECT_NEAR(form02.value(code) + auxiliary.value(code), unitColumn.value(code), 2e-3) << "as printed, to 3 decimals";
  }
}
