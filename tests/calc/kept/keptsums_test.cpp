// The sums the document keeps over a unit's rows between edits (calc/kept/unitsums.h): after each kind
// of edit the kept sums equal the sums read afresh from the file and those a full recalculation
// leaves; a rollback, a write through another connection and another unit make them read again.

#include "calc/engine.h"
#include "calc/enginestate.h"
#include "calc/kept/unitsums.h"
#include "sheet/editing/celledit.h"
#include "sheet/editing/typing.h"
#include "sheet/editing/undosheet.h"
#include "sheet/rows/delrow.h"
#include "sheet/rows/rowlinks.h"
#include "store/scaledwrites.h"
#include "store/writeaheadlog.h"
#include "sheet/typingfixture.h"

#include <functional>

using namespace ostrel;
using namespace ostrel::sheet;
using calc::UnitSums;

namespace {

const QStringList kColumns{QStringLiteral("rgf"), QStringLiteral("jxf"), QStringLiteral("lr")};

void expectSame(const UnitSums::Sums& a, const UnitSums::Sums& b) {
  EXPECT_EQ(a.rcjhj, b.rcjhj);
  EXPECT_EQ(a.billTotal, b.billTotal);
  EXPECT_EQ(a.itemTotal, b.itemTotal);
  // The document keeps the columns its summary variables asked for as well.
  for (const QString& c : kColumns) EXPECT_EQ(a.columns.value(c), b.columns.value(c)) << c.toStdString();
}

class KeptSumsTest : public test::TypingFixture {
 protected:
  KeptSumsTest() {
    const std::vector<qint64> items = addPricedItems();
    first_ = items[0];
    more_.assign(items.begin() + 1, items.end());
    calc::recalculateUnit(doc_, 1);
    UnitSums::of(doc_, 2, kColumns);  // kept from here on
  }

  // The kept sums equal the sums read afresh and, after an edit of the sheet (which leaves what a
  // full recalculation would), those a full recalculation then leaves.
  void expectKeptSumsHold(bool edited = true) {
    const UnitSums::Sums kept = UnitSums::of(doc_, 2, kColumns);
    ASSERT_TRUE(kept.rcjhj);
    calc::engine(doc_).sums.reset();
    SCOPED_TRACE("read afresh");
    expectSame(kept, UnitSums::of(doc_, 2, kColumns));
    // Against the file's own sums (summed in another order: to the cent).
    const auto sql = doc_.gcdb.queryOne(QStringLiteral(
        "SELECT sum(rgf*gcl+clf*gcl+jxf*gcl), sum(hj), sum(rgf), sum(jxf), sum(lr) FROM tjb "
        "WHERE sy = 2 AND lb IN ('子目', '估价') AND tj <> 0 AND zs <> 0"));
    EXPECT_NEAR(*kept.rcjhj, (*sql)[0].toDouble(), 1e-6);
    EXPECT_NEAR(kept.itemTotal, (*sql)[1].toDouble(), 1e-6);
    EXPECT_NEAR(kept.columns.value(QStringLiteral("rgf")), (*sql)[2].toDouble(), 1e-6);
    EXPECT_NEAR(kept.columns.value(QStringLiteral("jxf")), (*sql)[3].toDouble(), 1e-6);
    EXPECT_NEAR(kept.columns.value(QStringLiteral("lr")), (*sql)[4].toDouble(), 1e-6);
    if (!edited) return;
    calc::recalculateUnit(doc_, 1);
    SCOPED_TRACE("after a full recalculation");
    expectSame(kept, UnitSums::of(doc_, 2, kColumns));
  }

  qint64 first_ = 0;
  std::vector<qint64> more_;
};

TEST_F(KeptSumsTest, AQuotaTypedAndEntered) {
  const double before = *UnitSums::of(doc_, 2).rcjhj;
  ASSERT_TRUE(type(more_[1], QStringLiteral("2-1-7-5"), true));
  EXPECT_NE(*UnitSums::of(doc_, 2).rcjhj, before);
  expectKeptSumsHold();
}

TEST_F(KeptSumsTest, ARecalculationOfEveryRowGivesItsRows) {
  doc_.gcdb.execute(QStringLiteral("UPDATE fl SET lr = lr + 1 WHERE sy = 2"));
  calc::recalculateUnit(doc_, 1);
  expectKeptSumsHold(false);
  // And with other columns asked for while the rows are offered: the summary's own.
  calc::engine(doc_).sums.reset();
  doc_.gcdb.execute(QStringLiteral("UPDATE fl SET lr = lr - 1 WHERE sy = 2"));
  calc::recalculateUnit(doc_, 1);
  expectKeptSumsHold(false);
}

TEST_F(KeptSumsTest, ColumnsMultipliedInOneStatement) {
  // The order spread out leaves the sums, and an edit after it is summed as any other.
  const UnitSums::Sums before = UnitSums::of(doc_, 2, kColumns);
  store::scaleColumn(doc_.gcdb, {QStringLiteral("tjb"), QStringLiteral("syid"), QStringLiteral("sy"), 2, 1024});
  expectSame(UnitSums::of(doc_, 2, kColumns), before);
  edit(more_[0], kQuantityCol, QStringLiteral("7.35"));
  expectKeptSumsHold();
  // A summed column multiplied changes them.
  for (const char* column : {"hj", "rgf"}) {
    SCOPED_TRACE(column);
    store::scaleColumn(doc_.gcdb, {QStringLiteral("tjb"), QString::fromLatin1(column), QStringLiteral("sy"), 2, 2});
    expectKeptSumsHold(false);
  }
}

// The reports' numbering writes the links told as setting them alone: the sums of a link column
// asked for follow the rows it wrote (the sub-items' share of their item's quantity in xs).
TEST_F(KeptSumsTest, TheReportsLinksWrittenUnderAColumnAskedFor) {
  const QStringList withLinks = kColumns + QStringList{QStringLiteral("xs"), QStringLiteral("id1")};
  doc_.gcdb.execute(QStringLiteral("UPDATE tjb SET gcl = 6 WHERE id = 3"));
  const UnitSums::Sums before = UnitSums::of(doc_, 2, withLinks);
  ASSERT_TRUE(sheet::numberLinks(doc_.gcdb, 2, false));
  const UnitSums::Sums kept = UnitSums::of(doc_, 2, withLinks);
  EXPECT_EQ(kept.columns.value(QStringLiteral("xs")), 24) << "four sub-items of the section of quantity 6";
  EXPECT_NE(kept.columns.value(QStringLiteral("id1")), before.columns.value(QStringLiteral("id1")));
  calc::engine(doc_).sums.reset();
  const UnitSums::Sums fresh = UnitSums::of(doc_, 2, withLinks);
  expectSame(kept, fresh);
  for (const QString& c : withLinks) EXPECT_EQ(kept.columns.value(c), fresh.columns.value(c)) << c.toStdString();
}

TEST_F(KeptSumsTest, AQuantityEdited) {
  const double before = UnitSums::of(doc_, 2).itemTotal;
  edit(more_[0], kQuantityCol, QStringLiteral("7.35"));
  EXPECT_NE(UnitSums::of(doc_, 2).itemTotal, before);
  expectKeptSumsHold();
}

TEST_F(KeptSumsTest, ARowDeleted) {
  sheet1_.grid().setRow(row(more_[2]));
  int deleted = 0;
  command([&] { deleted = deleteRows(doc_, sheet1_, DeleteScope::Row).deleted; });
  ASSERT_EQ(deleted, 1);
  expectKeptSumsHold();
}

TEST_F(KeptSumsTest, AnEditUndone) {
  const UnitSums::Sums before = UnitSums::of(doc_, 2, kColumns);
  const UndoEntry entry = sheetUndoEntry(0, sheet1_, row(first_), kQuantityCol, sheet1_.grid().text(row(first_), kQuantityCol));
  edit(first_, kQuantityCol, QStringLiteral("3"));
  command([&] { undoSheetCell(doc_, sheet1_, entry); });
  SCOPED_TRACE("as before the edit");
  expectSame(UnitSums::of(doc_, 2, kColumns), before);
  expectKeptSumsHold();
}

TEST_F(KeptSumsTest, RowsAddedAndEditedAgainAfterTheReading) {
  // A row added after the unit was read, and rows edited twice, are found again at each change.
  const store::Database& db = doc_.gcdb;
  db.execute(QStringLiteral("CREATE TEMP TABLE extra AS SELECT * FROM tjb WHERE id = ?"), {more_[0]});
  db.execute(QStringLiteral("UPDATE extra SET id = (SELECT max(id) + 1 FROM tjb)"));
  db.execute(QStringLiteral("INSERT INTO tjb SELECT * FROM extra"));
  const qint64 added = db.scalar(QStringLiteral("SELECT id FROM extra")).toLongLong();
  UnitSums::of(doc_, 2, kColumns);
  for (const qint64 id : {added, first_}) {
    SCOPED_TRACE(id);
    db.execute(QStringLiteral("UPDATE tjb SET gcl = gcl * 2 WHERE id = ?"), {id});
    UnitSums::of(doc_, 2, kColumns);
    db.execute(QStringLiteral("UPDATE tjb SET rgf = rgf + 1 WHERE id = ?"), {id});
    UnitSums::of(doc_, 2, kColumns);
    db.execute(QStringLiteral("UPDATE tjb SET hj = hj + 1 WHERE id = ?"), {id});
    expectKeptSumsHold(false);
  }
  db.execute(QStringLiteral("DELETE FROM tjb WHERE id IN (?, ?)"), {added, more_[1]});
  expectKeptSumsHold(false);
}

TEST_F(KeptSumsTest, ChangesRolledBackOrMadeElsewhere) {
  const store::Database& db = doc_.gcdb;
  {
    store::Transaction tx(db);
    db.execute(QStringLiteral("UPDATE tjb SET gcl = gcl * 3 WHERE id = ?"), {more_[0]});
    UnitSums::of(doc_, 2, kColumns);  // read inside the transaction, then rolled back
    {
      store::Transaction inner(db);
      db.execute(QStringLiteral("UPDATE tjb SET rgf = rgf + 1 WHERE id = ?"), {first_});
    }  // to its savepoint
    db.execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {more_[1]});
  }
  expectKeptSumsHold();

  store::Database other = store::Database::open(db.path(), Keys::current().project, store::OpenMode::ReadWrite);
  other.execute(QStringLiteral("UPDATE tjb SET gcl = 11 WHERE id = ?"), {more_[2]});
  other.close();
  expectKeptSumsHold(false);
}

TEST_F(KeptSumsTest, RowsDeletedWholesaleAndAnotherUnit) {
  const store::Database& db = doc_.gcdb;
  db.execute(QStringLiteral("CREATE TEMP TABLE gone AS SELECT * FROM tjb"));
  db.execute(QStringLiteral("DELETE FROM tjb"));
  EXPECT_FALSE(UnitSums::of(doc_, 2).rcjhj);
  EXPECT_EQ(UnitSums::of(doc_, 2).itemTotal, 0);
  db.execute(QStringLiteral("INSERT INTO tjb SELECT * FROM gone"));
  db.execute(QStringLiteral("UPDATE tjb SET sy = 3 WHERE id = ?"), {more_[0]});
  const UnitSums::Sums three = UnitSums::of(doc_, 3);
  ASSERT_TRUE(three.rcjhj);
  EXPECT_DOUBLE_EQ(*three.rcjhj, db.scalar(QStringLiteral("SELECT rgf*gcl+clf*gcl+jxf*gcl FROM tjb WHERE id = ?"), {more_[0]}).toDouble());
  expectKeptSumsHold(false);
}

// Rows whose rowids lie as far from the unit's first row as 32 bits reach, or further, or before
// it, are kept and found again by their rowids as the others are, read whole or in stretches beside
// the document's connection: each copy of the sub-items, placed so, is edited and partly deleted.
TEST_F(KeptSumsTest, RowidsFarFromTheFirstRow) {
  const store::Database& db = doc_.gcdb;
  store::useWriteAheadLog(db);
  const qint64 first = db.scalar(QStringLiteral("SELECT min(id) FROM tjb WHERE sy = 2")).toLongLong();
  db.execute(QStringLiteral("CREATE TEMP TABLE far AS SELECT * FROM tjb WHERE sy = 2 AND lb = '子目'"));
  const qint64 lowest = db.scalar(QStringLiteral("SELECT min(id) FROM far")).toLongLong();
  const qint64 span = db.scalar(QStringLiteral("SELECT max(id) - min(id) FROM far")).toLongLong();
  const qint64 edge = 0xFFFFFFFFLL;  // the furthest a row lies from the first in 32 bits
  const struct {
    const char* name;
    qint64 at;  // where the copy's first row goes
  } cases[] = {
      {"the last row at the edge", first + edge - span},
      {"the first row at the edge", first + edge},
      {"just past the edge", first + edge + 1},
      {"far past", qint64(1) << 50},
      {"before the first row within the edge", first - (1 << 20)},
      {"before the first row, which lies past the edge from it", first - edge - 1 - span},
      {"far before", -(qint64(1) << 40)},
  };
  for (const auto& c : cases) {
    for (const bool ahead : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (ahead ? ", read in stretches" : ", read whole"));
      db.execute(QStringLiteral("DROP TABLE IF EXISTS temp.moved"));
      db.execute(QStringLiteral("CREATE TEMP TABLE moved AS SELECT * FROM far"));
      db.execute(QStringLiteral("UPDATE moved SET id = id - ?1 + ?2"), {lowest, c.at});
      db.execute(QStringLiteral("INSERT INTO tjb SELECT * FROM moved"));
      // Rows of another unit whose rowids differ from the copy's and the unit's by 2^32 exactly,
      // edited: the unit's rows are not taken for them.
      const QVariantList mirrors{c.at + (qint64(1) << 32), c.at + span + (qint64(1) << 32), first + (qint64(1) << 32), first_ + (qint64(1) << 32)};
      for (const QVariant& m : mirrors) {
        db.execute(QStringLiteral("INSERT OR IGNORE INTO tjb (id, sy, bg, lb, gcl, hj, tj, zs) VALUES (?, 3, 1, '子目', 1, 1, -1, -1)"), {m});
      }
      calc::engine(doc_).sums.reset();
      if (ahead) {
        ASSERT_TRUE(UnitSums::readAhead(doc_, 2, kColumns));
      } else {
        UnitSums::of(doc_, 2, kColumns);
      }
      // Rows at both ends of the copy and among the unit's own found again, after the reading and
      // after a reading of the unit whole.
      for (const qint64 gone : {c.at + span, c.at}) {
        db.execute(QStringLiteral("UPDATE tjb SET hj = hj + 3, rgf = rgf + 1, gcl = gcl + 1 WHERE id IN (?, ?, ?, ?, ?, ?, ?)"),
                   QVariantList{c.at, c.at + span, first_} + mirrors);
        db.execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {gone});
        expectKeptSumsHold(false);
      }
      db.execute(QStringLiteral("DELETE FROM tjb WHERE id IN (SELECT id FROM moved) OR (sy = 3 AND id IN (?, ?, ?, ?))"), mirrors);
    }
  }
}

TEST_F(KeptSumsTest, SumsReadBesideTheDocumentsConnection) {
  // As an opening reads them, on a connection of their own while the document's goes on; what the
  // document's connection changed meanwhile is read again.
  const store::Database& db = doc_.gcdb;
  store::useWriteAheadLog(db);
  // Copies of the sub-items far apart by rowid, so that the unit is read in several stretches.
  db.execute(QStringLiteral("CREATE TEMP TABLE far AS SELECT * FROM tjb WHERE sy = 2 AND lb = '子目'"));
  for (int i = 0; i < 2; ++i) {
    db.execute(QStringLiteral("UPDATE far SET id = id + 150000"));
    db.execute(QStringLiteral("INSERT INTO tjb SELECT * FROM far"));
  }
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"nothing", [] {}},
      {"figures", [&] { db.execute(QStringLiteral("UPDATE tjb SET hj = hj + 1, gcl = gcl * 2, lr = 4 WHERE id = ?"), {first_}); }},
      {"a row deleted", [&] { db.execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {more_[1]}); }},
      // Rows of the later stretches, each found again by its rowid among the rows of them all.
      {"rows read in later stretches", [&] {
         db.execute(QStringLiteral("UPDATE tjb SET hj = hj + 3, rgf = rgf * 2 WHERE id IN (?, ?)"), {first_ + 300000, more_[0] + 150000});
         db.execute(QStringLiteral("DELETE FROM tjb WHERE id = ?"), {more_[2] + 300000});
       }},
      {"a change rolled back", [&] {
         store::Transaction tx(db);
         db.execute(QStringLiteral("UPDATE tjb SET rgf = rgf + 5"));
       }},
      {"every row", [&] { db.execute(QStringLiteral("UPDATE tjb SET jxf = jxf + 1")); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    calc::engine(doc_).sums.reset();
    ASSERT_TRUE(UnitSums::readAhead(doc_, 2, kColumns));
    c.change();
    expectKeptSumsHold(false);
  }
  // Beside changes not committed the other connection could not see them: nothing is read ahead.
  store::Transaction tx(db);
  db.execute(QStringLiteral("UPDATE tjb SET gcl = gcl + 1 WHERE id = ?"), {first_});
  EXPECT_FALSE(UnitSums::readAhead(doc_, 2, kColumns));
  expectKeptSumsHold(false);
}

TEST_F(KeptSumsTest, RowKindsAsTheFileStoresThem) {
  // A kind stored as a blob of the same bytes counts as that kind, as when the kind is read as a
  // text; a number, or a kind with a space after it, is no kind.
  const store::Database& db = doc_.gcdb;
  db.execute(QStringLiteral("UPDATE tjb SET lb = CAST(lb AS BLOB) WHERE id = ?"), {more_[0]});
  db.execute(QStringLiteral("UPDATE tjb SET lb = '子目 ' WHERE id = ?"), {more_[1]});
  db.execute(QStringLiteral("UPDATE tjb SET lb = 7 WHERE id = ?"), {more_[2]});
  ASSERT_EQ(db.scalar(QStringLiteral("SELECT typeof(lb) FROM tjb WHERE id = ?"), {more_[0]}).toString(), QStringLiteral("blob"));
  const auto sql = db.queryOne(QStringLiteral(
      "SELECT sum(rgf*gcl+clf*gcl+jxf*gcl), sum(hj), sum(rgf), sum(jxf), sum(lr) FROM tjb "
      "WHERE sy = 2 AND CAST(lb AS TEXT) IN ('子目', '估价') AND tj <> 0 AND zs <> 0"));
  const auto check = [&](const UnitSums::Sums& s) {
    ASSERT_TRUE(s.rcjhj);
    EXPECT_NEAR(*s.rcjhj, (*sql)[0].toDouble(), 1e-6);
    EXPECT_NEAR(s.itemTotal, (*sql)[1].toDouble(), 1e-6);
    EXPECT_NEAR(s.columns.value(QStringLiteral("rgf")), (*sql)[2].toDouble(), 1e-6);
    EXPECT_NEAR(s.columns.value(QStringLiteral("jxf")), (*sql)[3].toDouble(), 1e-6);
    EXPECT_NEAR(s.columns.value(QStringLiteral("lr")), (*sql)[4].toDouble(), 1e-6);
  };
  {
    SCOPED_TRACE("the changed rows read again");
    check(UnitSums::of(doc_, 2, kColumns));
  }
  calc::engine(doc_).sums.reset();
  SCOPED_TRACE("the unit read afresh");
  check(UnitSums::of(doc_, 2, kColumns));
}

}  // namespace
