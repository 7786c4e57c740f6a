// The rows and lines the document keeps between recalculations of a unit (calc/kept/keptunit.h): after
// each kind of change a recalculation with what is kept leaves exactly what one reading everything
// afresh leaves (which then finds nothing to write), and reads again only what changed (rows added,
// deleted and moved included), or everything when the watch lost track.

#include "calc/engine.h"
#include "calc/enginestate.h"
#include "calc/kept/keptunit.h"
#include "document/roworder.h"
#include "sheet/editing/celledit.h"
#include "sheet/editing/typing.h"
#include "sheet/rows/delrow.h"
#include "sheet/rows/insrow.h"
#include "store/scaledwrites.h"
#include "sheet/typingfixture.h"

using namespace ostrel;
using namespace ostrel::sheet;

namespace {

class KeptUnitTest : public test::TypingFixture {
 protected:
  KeptUnitTest() {
    const std::vector<qint64> items = addPricedItems();
    first_ = items[0];
    more_.assign(items.begin() + 1, items.end());
    calc::recalculateUnit(doc_, 1);
    calc::recalculateUnit(doc_, 1);  // settled
    unitRows_ = doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2")).toInt();
  }

  QStringList snapshot() const {
    QStringList all;
    for (const char* sql : {"SELECT * FROM tjb WHERE sy = 2 ORDER BY id", "SELECT * FROM hlb ORDER BY stid",
                            "SELECT bl, nr FROM gcxx WHERE sy = 2 ORDER BY bl"}) {
      for (const store::Row& r : doc_.gcdb.query(QString::fromUtf8(sql))) {
        QStringList cells;
        for (const QVariant& v : r.values()) cells << (v.isNull() ? QStringLiteral("∅") : v.toString());
        all << cells.join(QLatin1Char('|'));
      }
    }
    return all;
  }
  // Recalculates with what the document keeps; a recalculation reading everything afresh then
  // writes nothing and leaves the same figures. Answers the first recalculation's result.
  // settled: a recalculation right after the first reads no row again.
  calc::CalcResult expectKeptHolds(bool settled = false) {
    const calc::CalcResult kept = calc::recalculateUnit(doc_, 1);
    if (settled) EXPECT_EQ(calc::recalculateUnit(doc_, 1).rowsRead, 0);
    expectFreshReadingAgrees(kept.total, snapshot());
    return kept;
  }
  // A recalculation reading the whole unit afresh writes nothing and leaves this total and figures.
  void expectFreshReadingAgrees(const std::optional<double>& total, const QStringList& figures) {
    calc::engine(doc_).kept.reset();
    const calc::CalcResult fresh = calc::recalculateUnit(doc_, 1);
    EXPECT_EQ(fresh.rowsRead, unitRows_);
    EXPECT_EQ(fresh.rowsWritten, 0);
    EXPECT_EQ(fresh.total, total);
    EXPECT_EQ(snapshot(), figures);
  }

  // Inserts a sub-item through the sheet after each row; the one at `costed` gets a quota.
  void insertAfter(const std::vector<qint64>& rows, size_t costed) {
    for (size_t i = 0; i < rows.size(); ++i) {
      sheet1_.grid().setRow(row(rows[i]));
      int code = 5;
      const sheet::InsertResult inserted = sheet::insrow(doc_, sheet1_, code);
      ASSERT_GT(inserted.id, 0);
      if (i == costed) ASSERT_TRUE(type(inserted.id, QStringLiteral("2-1-7-5")));
    }
  }

  // Rows enough that the order is spread over the unit, numbered 1, 2, 3 … in grid order as older
  // files are, settled; answers the largest number.
  qint64 numberDensely() {
    {
      store::Transaction tx(doc_.gcdb);
      for (int i = 0; i < 300; ++i) {
        const qint64 id = doc_.gcdb.scalar(QStringLiteral("SELECT max(id) + 1 FROM tjb")).toLongLong();
        doc_.gcdb.execute(QStringLiteral("INSERT INTO tjb (id, sy, bg, sybh, syid, lbid, lb, mc, gcl) VALUES (?, 2, 1, 3, ?, 4, '子目', '行', 2)"), {id, id});
      }
      tx.commit();
    }
    rebuild();
    {
      store::Transaction tx(doc_.gcdb);
      for (int r = kFirstDataRow; r < sheet1_.grid().rows(); ++r)
        doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET syid = ? WHERE id = ?"), {r - kFirstDataRow + 1, sheet1_.rowId(r)});
      tx.commit();
    }
    unitRows_ = doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2")).toInt();
    calc::recalculateUnit(doc_, 1);
    calc::recalculateUnit(doc_, 1);  // settled
    return doc_.gcdb.scalar(QStringLiteral("SELECT max(syid) FROM tjb WHERE sy = 2")).toLongLong();
  }

  qint64 first_ = 0;
  std::vector<qint64> more_;
  int unitRows_ = 0;
};

TEST_F(KeptUnitTest, AnUnchangedUnitIsNeitherReadNorWritten) {
  const calc::CalcResult r = calc::recalculateUnit(doc_, 1);
  EXPECT_EQ(r.rowsRead, 0);
  EXPECT_EQ(r.rowsWritten, 0);
  ASSERT_TRUE(r.total);
  EXPECT_GT(*r.total, 0);
}

TEST_F(KeptUnitTest, EditsAreReadAgainAloneAndCostedAsAfresh) {
  // rows: whether estimate rows changed (else only lines, which are read again for their rows).
  const struct {
    const char* what;
    bool rows;
    std::function<void()> change;
  } cases[] = {
      {"quota typed over", true, [&] { ASSERT_TRUE(type(more_[1], QStringLiteral("2-1-7-5"), true)); }},
      {"quantity edited", true, [&] { edit(more_[0], kQuantityCol, QStringLiteral("7.35")); }},
      {"line consumption changed", false,
       [&] { doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET shl = shl * 1.5 WHERE id = ? AND cjlb = 1"), {first_}); }},
      {"line moved to another row", false,
       [&] {
         doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET id = ? WHERE stid = (SELECT max(stid) FROM hlb WHERE id = ?)"),
                           {more_[2], more_[1]});
       }},
      {"line deleted", false, [&] { doc_.gcdb.execute(QStringLiteral("DELETE FROM hlb WHERE stid = (SELECT min(stid) FROM hlb WHERE id = ?)"), {more_[0]}); }},
      {"market price changed", false, [&] { doc_.gcdb.execute(QStringLiteral("UPDATE hlb SET scdj = scdj + 3 WHERE id IN (?, ?)"), {first_, more_[2]}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double before = doc_.gcdb.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = 2 AND lbid = 1")).toDouble();
    c.change();
    const calc::CalcResult r = expectKeptHolds();
    EXPECT_LT(r.rowsRead, unitRows_);
    if (c.rows) EXPECT_GT(r.rowsRead, 0);
    EXPECT_NE(doc_.gcdb.scalar(QStringLiteral("SELECT hj FROM tjb WHERE sy = 2 AND lbid = 1")).toDouble(), before);
    calc::recalculateUnit(doc_, 1);  // kept again
  }
}

TEST_F(KeptUnitTest, ARateChangeRecostsEveryRowWithoutReadingThem) {
  doc_.gcdb.execute(QStringLiteral("UPDATE fl SET lr = lr + 1 WHERE sy = 2"));
  const calc::CalcResult r = expectKeptHolds();
  EXPECT_EQ(r.rowsRead, 0);
  EXPECT_GT(r.rowsWritten, 0);
}

TEST_F(KeptUnitTest, RowsARecalculationWroteAreNotReadAgain) {
  doc_.gcdb.execute(QStringLiteral("UPDATE fl SET lr = lr + 1 WHERE sy = 2"));
  ASSERT_GT(calc::recalculateUnit(doc_, 1).rowsWritten, 0);
  const calc::CalcResult r = expectKeptHolds();
  EXPECT_EQ(r.rowsRead, 0);
  EXPECT_EQ(r.rowsWritten, 0);
}

TEST_F(KeptUnitTest, RowsAddedDeletedOrMovedAreTakenAlone) {
  // Each change in turn, on what the one before left; rows: the most rows the next recalculation
  // reads (the rows the change wrote), -1 where the change wrote every row.
  const struct {
    const char* what;
    int rows;
    std::function<void()> change;
  } cases[] = {
      {"row added", 6, [&] { type(addRow(3, 4, QStringLiteral("子目")), QStringLiteral("1-1-9-5")); }},
      {"rows inserted through the sheet, its order spread out", -1, [&] { insertAfter({more_[0], more_[1]}, 1); }},
      {"rows inserted through the sheet, one costed", 6, [&] { insertAfter({more_[1], more_[2], more_[0]}, 1); }},
      {"row deleted", 6,
       [&] {
         sheet1_.grid().setRow(row(more_[2]));
         command([&] { ASSERT_EQ(deleteRows(doc_, sheet1_, DeleteScope::Row).deleted, 1); });
       }},
      {"row moved in the sheet", 1, [&] { doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET syid = syid + 1000 WHERE id = ?"), {more_[0]}); }},
      {"row moved before the others", 1, [&] { doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET syid = -5 WHERE id = ?"), {more_[1]}); }},
      {"row moved to another unit", 0, [&] { doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET sy = 3 WHERE id = ?"), {more_[1]}); }},
      {"row moved back from another unit", 1, [&] { doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET sy = 2 WHERE id = ?"), {more_[1]}); }},
      {"row moved to another sheet", 1, [&] { doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET bg = 10 WHERE id = ?"), {first_}); }},
      {"row moved back from another sheet", 1, [&] { doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET bg = 1 WHERE id = ?"), {first_}); }},
      {"row added and another deleted", 6,
       [&] {
         type(addRow(3, 4, QStringLiteral("子目")), QStringLiteral("2-1-7-5"));
         sheet1_.grid().setRow(row(more_[0]));
         command([&] { ASSERT_EQ(deleteRows(doc_, sheet1_, DeleteScope::Row).deleted, 1); });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    unitRows_ = doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2")).toInt();
    const calc::CalcResult r = expectKeptHolds(true);
    if (c.rows >= 0) {
      EXPECT_LE(r.rowsRead, c.rows);
      EXPECT_LT(r.rowsRead, unitRows_);
    }
    calc::recalculateUnit(doc_, 1);  // kept again
  }
}

TEST_F(KeptUnitTest, ChangesRolledBackOrMadeElsewhereAreReadAfresh) {
  const store::Database& db = doc_.gcdb;
  {
    store::Transaction tx(db);
    db.execute(QStringLiteral("UPDATE tjb SET gcl = gcl * 3 WHERE id = ?"), {more_[0]});
  }
  EXPECT_EQ(expectKeptHolds().rowsRead, unitRows_);
  calc::recalculateUnit(doc_, 1);

  store::Database other = store::Database::open(db.path(), Keys::current().project, store::OpenMode::ReadWrite);
  other.execute(QStringLiteral("UPDATE hlb SET shl = shl * 2 WHERE id = ?"), {first_});
  other.close();
  EXPECT_EQ(expectKeptHolds().rowsRead, unitRows_);
}

TEST_F(KeptUnitTest, AFirstReadingSeesLinesNotYetCommitted) {
  // Read afresh inside a transaction that changed lines: the lines as this connection holds them,
  // not as another connection to the file would find them; once committed, read afresh again (then
  // beside the rows, on a connection of its own), the same figures with nothing to write.
  const store::Database& db = doc_.gcdb;
  store::Transaction tx(db);
  db.execute(QStringLiteral("UPDATE hlb SET shl = shl * 1.5 WHERE id = ? AND cjlb = 1"), {first_});
  calc::engine(doc_).kept.reset();
  const calc::CalcResult inside = calc::recalculateUnit(doc_, 1);
  EXPECT_GT(inside.rowsWritten, 0);
  const QStringList seen = snapshot();
  tx.commit();
  expectFreshReadingAgrees(inside.total, seen);
}

TEST_F(KeptUnitTest, AnotherSheetOrUnitIsReadAfresh) {
  calc::recalculateUnit(doc_, 10);
  EXPECT_EQ(calc::recalculateUnit(doc_, 1).rowsRead, unitRows_);
  doc_.dqsy = 3;
  calc::recalculateUnit(doc_, 1);
  doc_.dqsy = 2;
  EXPECT_EQ(calc::recalculateUnit(doc_, 1).rowsRead, unitRows_);
  EXPECT_EQ(calc::recalculateUnit(doc_, 1).rowsRead, 0);
}

TEST_F(KeptUnitTest, TheFirstInsertIntoADenseSheetKeepsTheUnit) {
  const qint64 largest = numberDensely();
  insertAfter({more_[0]}, 0);
  ASSERT_GT(doc_.gcdb.scalar(QStringLiteral("SELECT max(syid) FROM tjb WHERE sy = 2")).toLongLong(), largest * 64) << "spread out";
  // The sheet's order as a rebuild reads it is the grid's.
  std::vector<qint64> shown;
  for (int r = kFirstDataRow; r < sheet1_.grid().rows(); ++r) shown.push_back(sheet1_.rowId(r));
  rebuild();
  std::vector<qint64> rebuilt;
  for (int r = kFirstDataRow; r < sheet1_.grid().rows(); ++r) rebuilt.push_back(sheet1_.rowId(r));
  EXPECT_EQ(rebuilt, shown);

  unitRows_ = doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2")).toInt();
  const calc::CalcResult r = expectKeptHolds(true);
  EXPECT_LE(r.rowsRead, 6);
}

TEST_F(KeptUnitTest, AUnitSpreadWhileSavingKeepsTheUnitAndSparesTheFirstInsert) {
  const qint64 largest = numberDensely();
  ASSERT_TRUE(document::spreadDenseUnit(doc_.gcdb, 2));
  ASSERT_GT(doc_.gcdb.scalar(QStringLiteral("SELECT max(syid) FROM tjb WHERE sy = 2")).toLongLong(), largest * 64) << "spread out";
  EXPECT_EQ(calc::recalculateUnit(doc_, 1).rowsRead, 0);
  EXPECT_FALSE(document::spreadDenseUnit(doc_.gcdb, 2)) << "once";

  const auto watch = doc_.gcdb.watchTable(QStringLiteral("tjb"));
  store::takeScalesInstead(*watch);
  insertAfter({more_[0]}, 0);
  EXPECT_TRUE(store::takeScales(*watch).empty());
  const auto written = watch->take();
  ASSERT_TRUE(written);
  EXPECT_LT(written->size(), 16u) << "the new row and the few rows its quota touches, not the unit";
  unitRows_ = doc_.gcdb.scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE sy = 2")).toInt();
  const calc::CalcResult r = expectKeptHolds(true);
  EXPECT_LE(r.rowsRead, 6);
}

}  // namespace
