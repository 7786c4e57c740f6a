// A recalculation of the whole estimate with the unit kept by the document (calc/kept/keptunit.h)
// computes again only the rows changed since the last one, with the rows above them and the rows
// whose share of the spread comes out otherwise, and every row when a rate, the fee program or the
// spread amount changed: in each case it leaves exactly what a recalculation reading and computing
// everything afresh leaves (which then finds nothing to write).

#include "calc/engine.h"
#include "calc/enginestate.h"
#include "calc/projectfixture.h"
#include "store/writeaheadlog.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ostrel;
using test::M;
using test::ProjectFixture;

// A unit of three chapters of four bill items of six sub-items, each sub-item costed from three
// lines; two thirds of them count for the spread of the technical measures (250,000) that the fee
// program shares out by their direct costs.
class ChangedRowsTest : public ::testing::Test {
 protected:
  ChangedRowsTest() {
    const qint64 top = p_.row(M({{"lb", QStringLiteral("合计")}, {"lbid", 1}, {"sybh", 0}, {"gcl", 1.0}, {"bl", QStringLiteral("zzj")}}));
    int made = 0;
    for (int c = 0; c < 3; ++c) {
      const qint64 chapter = p_.row(M({{"lb", QStringLiteral("分部")}, {"lbid", 2}, {"sybh", top}, {"gcl", 1.0}}));
      for (int b = 0; b < 4; ++b) {
        const qint64 bill = p_.row(M({{"lb", QStringLiteral("清单")}, {"lbid", 3}, {"sybh", chapter}, {"gcl", 10.0 + b}}));
        for (int k = 0; k < 6; ++k, ++made) items_.push_back(addItem(bill, made));
      }
    }
    p_.feeLine(2, 1, QStringLiteral("rgf+clf+jxf"), QString());
    p_.feeLine(2, 2, QStringLiteral("qsf"), QStringLiteral("yjsgf"), 100);
    p_.feeLine(2, 3, QStringLiteral("f1+f2"), QStringLiteral("glf%"));
    p_.feeLine(2, 4, QStringLiteral("f1+f2+f3"), QStringLiteral("dj"));
    p_.feeLine(2, 5, QStringLiteral("round(dj*gcl, 2)"), QStringLiteral("hj"));
    for (int cls = 1; cls <= 3; ++cls) p_.rates(2, cls, {{QStringLiteral("glf"), 3 + cls * 0.1}});
    p_.info(2, QStringLiteral("glf"), QStringLiteral("250000"));
    p_.info(2, QStringLiteral("zzj"), QString());
    calc::recalculateUnit(p_.doc, 1);
    calc::recalculateUnit(p_.doc, 1);  // kept
    sheetRows_ = p_.doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2 AND bg = 1")).toInt();
  }

  qint64 addItem(qint64 bill, int n) {
    const qint64 item = p_.row(M({{"lb", QStringLiteral("子目")}, {"lbid", 4}, {"sybh", bill}, {"gcl", 0.5 + (n % 7) * 0.25},
                                  {"fy", QStringLiteral("%1)类别").arg(1 + n % 3)}, {"tj", n % 3 ? -1 : 0}}));
    const double f = 1 + (n % 11) * 0.01;
    p_.resource(item, 1, 106.28, 120 * f, 3.4);
    p_.resource(item, 2, 320.5, 355 * f, 0.42);
    p_.resource(item, 3, 845.12, 860 * f, 0.18);
    return item;
  }

  QStringList snapshot() const {
    QStringList all;
    for (const char* sql : {"SELECT * FROM tjb WHERE sy = 2 ORDER BY id", "SELECT * FROM hlb ORDER BY stid",
                            "SELECT bl, nr FROM gcxx WHERE sy = 2 ORDER BY bl"}) {
      for (const store::Row& r : p_.doc.gcdb.query(QString::fromUtf8(sql))) {
        QStringList cells;
        for (const QVariant& v : r.values()) cells << (v.isNull() ? QStringLiteral("∅") : v.toString());
        all << cells.join(QLatin1Char('|'));
      }
    }
    return all;
  }

  void execute(const QString& sql, const QVariantList& params = {}) { p_.doc.gcdb.execute(sql, params); }

  ProjectFixture p_;
  std::vector<qint64> items_;  // items_[n] counts for the spread unless n is a multiple of 3
  int sheetRows_ = 0;
};

TEST_F(ChangedRowsTest, ComputesTheChangedRowsAndTheirsAloneAndAsAfresh) {
  // Each change in turn, on what the one before left; computed: how many rows the recalculation
  // computes (kBranch: a sub-item with its bill item, chapter and total row; kSome: more than a
  // branch, not the rows outside the spread; kEvery: the whole sheet). A change of the spread's
  // denominator by a hair moves no other row's share by a cent; one of a few per cent moves most.
  constexpr int kBranch = 4, kSome = -1, kEvery = -2;
  const struct {
    const char* what;
    int computed;
    std::function<void()> change;
  } cases[] = {
      {"nothing", 0, [] {}},
      {"quantity of a sub-item outside the spread", kBranch, [&] { execute(QStringLiteral("UPDATE tjb SET gcl = 2.5 WHERE id = ?"), {items_[3]}); }},
      {"quantity of a sub-item in the spread, by a hair", kBranch,
       [&] { execute(QStringLiteral("UPDATE tjb SET gcl = gcl + 1e-9 WHERE id = ?"), {items_[4]}); }},
      {"quantity of a sub-item in the spread, doubled", kSome, [&] { execute(QStringLiteral("UPDATE tjb SET gcl = gcl * 2 WHERE id = ?"), {items_[5]}); }},
      {"price of a line of a sub-item in the spread", kSome,
       [&] { execute(QStringLiteral("UPDATE hlb SET dedj = dedj * 3 WHERE id = ? AND cjlb = 3"), {items_[7]}); }},
      {"sub-item in the spread deleted", kSome,
       [&] {
         execute(QStringLiteral("DELETE FROM hlb WHERE id = ?"), {items_[8]});
         execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {items_[8]});
       }},
      {"sub-item added", kSome, [&] { addItem(p_.number(items_[10], QStringLiteral("sybh")), 61); }},
      {"spread amount changed", kEvery, [&] { execute(QStringLiteral("UPDATE gcxx SET nr = '260000' WHERE sy = 2 AND bl = 'glf'")); }},
      {"rate changed", kEvery, [&] { execute(QStringLiteral("UPDATE fl SET glf = glf + 0.5 WHERE sy = 2")); }},
      {"fee line changed", kEvery, [&] { execute(QStringLiteral("UPDATE zjb SET gs = 'f1+f2+f3+1' WHERE fy = '2' AND \"row\" = 4")); }},
  };
  // The progress of a recalculation runs over the rows it computes, and a few steps more.
  int progressSteps = 0;
  calc::CalcHooks hooks;
  hooks.progress = [&progressSteps](int value, int maximum) {
    if (value == 0) progressSteps = maximum;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    sheetRows_ = p_.doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2 AND bg = 1")).toInt();
    const calc::CalcResult kept = calc::recalculateUnit(p_.doc, 1, hooks);
    const int keptSteps = progressSteps;
    const QStringList figures = snapshot();
    ostrel::calc::engine(p_.doc).kept.reset();
    const calc::CalcResult fresh = calc::recalculateUnit(p_.doc, 1, hooks);
    EXPECT_EQ(fresh.rowsWritten, 0);
    EXPECT_EQ(fresh.total, kept.total);
    EXPECT_EQ(snapshot(), figures);
    // Afresh, every row of the sheet is computed.
    const int computed = keptSteps - (progressSteps - sheetRows_);
    switch (c.computed) {
      case kSome:
        EXPECT_GT(computed, kBranch);
        EXPECT_LT(computed, sheetRows_);
        break;
      case kEvery: EXPECT_EQ(computed, sheetRows_); break;
      default: EXPECT_EQ(computed, c.computed);
    }
    calc::recalculateUnit(p_.doc, 1);  // kept again
  }
}

TEST_F(ChangedRowsTest, RowsReadAheadLeaveWhatAReadingAfreshLeaves) {
  // As an opening reads them, on connections of their own while the document's goes on: the
  // recalculation takes what was read and reads again only what the document's connection changed
  // meanwhile, or everything when it lost track of them or many rows changed (taken: whether the
  // reading is taken).
  store::useWriteAheadLog(p_.doc.gcdb);
  const struct {
    const char* what;
    bool taken;
    std::function<void()> change;
  } cases[] = {
      {"nothing", true, [] {}},
      {"quantity of a sub-item", true, [&] { execute(QStringLiteral("UPDATE tjb SET gcl = gcl * 2 WHERE id = ?"), {items_[5]}); }},
      {"price of a line", true, [&] { execute(QStringLiteral("UPDATE hlb SET dedj = dedj * 3 WHERE id = ? AND cjlb = 3"), {items_[7]}); }},
      {"sub-item deleted", true,
       [&] {
         execute(QStringLiteral("DELETE FROM hlb WHERE id = ?"), {items_[8]});
         execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {items_[8]});
       }},
      {"sub-item added", true, [&] { addItem(p_.number(items_[10], QStringLiteral("sybh")), 61); }},
      {"change rolled back", false,
       [&] {
         store::Transaction tx(p_.doc.gcdb);
         execute(QStringLiteral("UPDATE tjb SET gcl = gcl + 1 WHERE id = ?"), {items_[2]});
       }},
      {"every figure cleared", false, [&] { execute(QStringLiteral("UPDATE tjb SET hj = 0, dj = 0, glf = NULL WHERE sy = 2")); }},
      {"rate changed", true, [&] { execute(QStringLiteral("UPDATE fl SET glf = glf + 0.5 WHERE sy = 2")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    calc::engine(p_.doc).kept.reset();
    calc::readUnitAhead(p_.doc, p_.doc.dqsy);
    c.change();
    const int unitRows = p_.doc.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2")).toInt();
    const calc::CalcResult ahead = calc::recalculateUnit(p_.doc, 1);
    if (c.taken) {
      EXPECT_LE(ahead.rowsRead, 2);
    } else {
      EXPECT_EQ(ahead.rowsRead, unitRows);
    }
    const QStringList figures = snapshot();
    ostrel::calc::engine(p_.doc).kept.reset();
    const calc::CalcResult fresh = calc::recalculateUnit(p_.doc, 1);
    EXPECT_EQ(fresh.rowsWritten, 0);
    EXPECT_EQ(fresh.total, ahead.total);
    EXPECT_EQ(snapshot(), figures);
  }
}

// Edits that move the denominator, each followed by a recalculation with the unit kept: a hair
// (no other row's share moves), then a few per mille and back. The rows not computed again are told
// unmoved by what the computations before found of them, and the figures stay those of a
// recalculation afresh.
TEST_F(ChangedRowsTest, KeepsEveryShareOverMovesOfTheDenominatorAndBack) {
  for (const size_t n : {4, 5, 7}) {
    SCOPED_TRACE(n);
    for (const char* sql : {"UPDATE tjb SET gcl = gcl + 1e-9 WHERE id = ?", "UPDATE tjb SET gcl = gcl * 1.004 WHERE id = ?",
                            "UPDATE tjb SET gcl = gcl / 1.004 WHERE id = ?"}) {
      execute(QString::fromUtf8(sql), {items_[n]});
      calc::recalculateUnit(p_.doc, 1);
    }
    const QStringList figures = snapshot();
    ostrel::calc::engine(p_.doc).kept.reset();
    EXPECT_EQ(calc::recalculateUnit(p_.doc, 1).rowsWritten, 0);
    EXPECT_EQ(snapshot(), figures);
  }
}

}  // namespace
