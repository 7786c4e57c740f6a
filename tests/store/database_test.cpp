/*
 * Runs the store layer against real SQLite files in a temporary directory: keys, value types,
 * nested transactions, schema lists, copies, the write-ahead log and table watches. Many of the
 * tests build a small database through the fixture, change it, and then open a second connection
 * on the same path to see what reached the file. Refusals are expected as StoreError, and the
 * rows, bytes or directory listing are often looked at afterwards to show that nothing was left
 * half done. Row counts start from the two rows the fixture inserts, or from the one row of an
 * old-style file plus its extra rows.
 */
#include "store/database.h"
#include "store/files.h"
#include "store/keyedcopy.h"
#include "store/writeaheadlog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

using namespace ostrel::store;

namespace {

class StoreTest : public ::testing::Test {
 protected:
  QString file(const QString& name) const { return dir_.filePath(name); }

  // A small keyed database with one table of codes and prices.
  Database makeDb(const QString& name, const QString& key) {
    Database db = Database::open(file(name), key, OpenMode::Create);
    // The primary key on cjid is what makes the duplicate inserts of the tests fail, and NOCASE
    // makes 'ab1' and 'AB1' the same code. dj and sc have defaults, so a row can be added with its
    // code and name alone.
    db.executeScript(QStringLiteral(
        "CREATE TABLE cjb (cjid TEXT COLLATE NOCASE PRIMARY KEY, mc TEXT, dj REAL DEFAULT 0, sc INTEGER DEFAULT 0);"
        "INSERT INTO cjb (cjid, mc, dj) VALUES ('832', '32.5级水泥', 320.5);"
        "INSERT INTO cjb (cjid, mc, dj) VALUES ('899', '中(粗)砂', 60);"));
    // The connection is handed over still open. A test that wants the file as it lies on disk
    // closes it first.
    return db;
  }

  // As a member it outlives the locals of a test body, so connections are closed before the
  // directory and its files are removed.
  QTemporaryDir dir_;
};

TEST_F(StoreTest, KeyedFileOpensOnlyWithItsKey) {
  makeDb(QStringLiteral("a.gde"), QStringLiteral("GL-QZ-2008")).close();

  EXPECT_EQ(Database::open(file("a.gde"), QStringLiteral("GL-QZ-2008"), OpenMode::ReadOnly)
                .scalar(QStringLiteral("SELECT count(*) FROM cjb"))
                .toInt(),
            2);
  // The second key is empty, that is, a keyed file opened as if it had none. Both must fail in
  // open itself, since no query follows that could bring the failure out later.
  for (const QString& wrong : {QStringLiteral("GL-QZ-2009"), QString()}) {
    try {
      Database::open(file("a.gde"), wrong, OpenMode::ReadOnly);
      // FAIL returns from the test instead of throwing, so the catch below cannot take it for the
      // expected refusal.
      FAIL() << "opened with a wrong key";
    } catch (const StoreError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("wrong key"))) << e.message().toStdString();
    }
  }
}

TEST_F(StoreTest, FilesThatAreNoDatabaseAreRefusedCleanly) {
  QFile text(file("notes.qzgl"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  // 4096 bytes is exactly one page of the size new files have, so the length gives no reason to
  // refuse the file; its content has to.
  text.write(QByteArray(4096, 'x'));
  text.close();
  // Refused with a key and without one, for writing and for reading only. The read-write open
  // matters most, because it is the one that could have changed the file whose size is compared
  // afterwards.
  EXPECT_THROW(Database::open(file("notes.qzgl"), QStringLiteral("K"), OpenMode::ReadWrite), StoreError);
  EXPECT_THROW(Database::open(file("notes.qzgl"), QString(), OpenMode::ReadOnly), StoreError);
  EXPECT_THROW(Database::open(file("missing.qzgl"), QString(), OpenMode::ReadOnly), StoreError);
  EXPECT_EQ(QFile(file("notes.qzgl")).size(), 4096) << "a refused file is left untouched";
  // Asking to read a file that is not there must not create an empty one in its place.
  EXPECT_FALSE(QFile::exists(file("missing.qzgl")));
}

TEST_F(StoreTest, ValuesBindAndReadBackWithTheirTypes) {
  Database db = makeDb(QStringLiteral("b.gde"), QString());
  db.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, dj, sc) VALUES (?, ?, ?, ?)"),
             {QStringLiteral("1"), QStringLiteral("人工"), 106.28, true});
  // The code is asked for as the number 1 though it was stored as text: the column's TEXT affinity
  // turns the bound value into '1' before the comparison.
  const auto row = db.queryOne(QStringLiteral("SELECT cjid, mc, dj, sc FROM cjb WHERE cjid = ?"), {1});
  ASSERT_TRUE(row);
  // Columns are looked up by name without regard to case. A name the row does not have gives an
  // invalid value, as the nosuch check shows, and does not throw.
  EXPECT_EQ(row->value(QStringLiteral("MC")).toString(), QStringLiteral("人工"));
  EXPECT_DOUBLE_EQ(row->value(QStringLiteral("dj")).toDouble(), 106.28);
  EXPECT_EQ(row->value(QStringLiteral("sc")).toInt(), -1) << "true is stored as -1";
  EXPECT_FALSE(row->value(QStringLiteral("nosuch")).isValid());
  // Codes compare without regard to case.
  db.execute(QStringLiteral("INSERT INTO cjb (cjid, mc) VALUES ('ab1', 'x')"));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT mc FROM cjb WHERE cjid = ?"), {QStringLiteral("AB1")}).toString(), QStringLiteral("x"));
  // A query without rows also gives an invalid value, so callers can tell "no such row" from an
  // empty text.
  EXPECT_FALSE(db.scalar(QStringLiteral("SELECT mc FROM cjb WHERE cjid = 'none'")).isValid());
  EXPECT_THROW(db.execute(QStringLiteral("INSERT INTO cjb (cjid) VALUES (?)"), {}), StoreError) << "parameter count checked";
  EXPECT_THROW(db.execute(QStringLiteral("SELECT nosuchcolumn FROM cjb")), StoreError);
  // One statement per call: a second one is refused rather than silently dropped.
  const int rows = db.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt();
  // The second DELETE has no WHERE, so running it would empty the table. The unchanged count shows
  // that the first statement was held back too: the text is refused before a part of it runs.
  EXPECT_THROW(db.execute(QStringLiteral("DELETE FROM cjb WHERE cjid = 'ab1'; DELETE FROM cjb")), StoreError);
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), rows) << "nothing ran";
  db.execute(QStringLiteral("DELETE FROM cjb WHERE cjid = 'ab1' ;  -- the code of the test row\n"));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), rows - 1) << "a closing semicolon and comment are fine";
}

TEST_F(StoreTest, NumbersReadWithoutVariants) {
  Database db = makeDb(QStringLiteral("n.gde"), QString());
  // One row gives each outcome of numberAt: a real, an integer, a NULL and a text.
  db.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, dj, sc) VALUES ('1', NULL, 2.5, -1)"));
  Statement st = db.prepare(QStringLiteral("SELECT dj, sc, mc, cjid FROM cjb WHERE cjid = '1'"));
  ASSERT_TRUE(st.next());
  double number = 0;
  EXPECT_EQ(st.numberAt(0, &number), Statement::Kind::Number);
  EXPECT_EQ(number, 2.5);
  // The integer column comes back through the same double as the real one; the kind does not tell
  // integers from reals.
  EXPECT_EQ(st.numberAt(1, &number), Statement::Kind::Number);
  EXPECT_EQ(number, -1);
  EXPECT_EQ(st.numberAt(2, &number), Statement::Kind::Null);
  // The code '1' looks like a number but is stored as text, and the stored type decides the kind.
  // The text can still be read from the same column afterwards.
  EXPECT_EQ(st.numberAt(3, &number), Statement::Kind::Text);
  EXPECT_EQ(st.value(3).toString(), QStringLiteral("1"));
}

// If the nested query were given the very statement that outer is stepping, resetting it would
// move the outer walk as well. Counting exactly two outer rows shows that each was visited once.
TEST_F(StoreTest, CachedStatementsAreReusedSafelyWhenNested) {
  Database db = makeDb(QStringLiteral("c.gde"), QString());
  const QString sql = QStringLiteral("SELECT cjid FROM cjb ORDER BY cjid");
  Statement outer = db.prepare(sql);
  int outerRows = 0;
  while (outer.next()) {
    ++outerRows;
    // The same text prepared inside the loop must not disturb the outer walk.
    EXPECT_EQ(db.query(sql).size(), 2u);
  }
  EXPECT_EQ(outerRows, 2);
}

TEST_F(StoreTest, FailedTransactionLeavesNoTrace) {
  Database db = makeDb(QStringLiteral("d.qzgl"), QStringLiteral("QZ8T5R2K7M"));
  try {
    // Declared inside the try block, so a throw destroys it, and thereby rolls back, before the
    // catch is reached and the rows are checked.
    auto tx = db.transaction();
    db.execute(QStringLiteral("UPDATE cjb SET dj = 0"));
    db.execute(QStringLiteral("INSERT INTO cjb (cjid, mc) VALUES ('888', 'new')"));
    // SQLite undoes only the failing statement by itself. The UPDATE and the insert of '888'
    // before it are undone by the transaction ending without its commit.
    db.execute(QStringLiteral("INSERT INTO cjb (cjid, mc) VALUES ('832', 'duplicate')"));  // fails
    tx.commit();
    FAIL() << "duplicate key accepted";
  } catch (const StoreError&) {
  }
  // Two rows means '888' is gone, and the price of 320.5 means the UPDATE to 0 is undone as well.
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), 2);
  EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT dj FROM cjb WHERE cjid='832'")).toDouble(), 320.5);

  // A nested transaction that fails rolls back only its own part.
  {
    auto outer = db.transaction();
    db.execute(QStringLiteral("UPDATE cjb SET mc = 'outer' WHERE cjid = '899'"));
    {
      // Never committed, so the end of its scope undoes the change to '832'. The outer transaction
      // can still commit and keeps its own change to '899'.
      auto inner = db.transaction();
      db.execute(QStringLiteral("UPDATE cjb SET mc = 'inner' WHERE cjid = '832'"));
    }
    outer.commit();
  }
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT mc FROM cjb WHERE cjid='899'")).toString(), QStringLiteral("outer"));
  EXPECT_EQ(db.scalar(QStringLiteral("SELECT mc FROM cjb WHERE cjid='832'")).toString(), QStringLiteral("32.5级水泥"));
}

TEST_F(StoreTest, AJoinedTransactionIsPartOfTheOneItIsIn) {
  Database db = makeDb(QStringLiteral("j.qzgl"), QStringLiteral("QZ8T5R2K7M"));
  using Nesting = Transaction::Nesting;
  // Reads through the same connection, so it would also see uncommitted work. It is therefore
  // called after the transactions have ended.
  const auto price = [&db](const char* code) { return db.scalar(QStringLiteral("SELECT dj FROM cjb WHERE cjid=?"), {QString::fromUtf8(code)}).toDouble(); };

  // Committed, its work stands or falls with the enclosing transaction.
  {
    auto outer = db.transaction();
    // Declared after outer and so destroyed before it. Its commit writes nothing for good: outer
    // ends without one, and the price goes from 1 back to 320.5.
    Transaction joined(db, Nesting::Join);
    db.execute(QStringLiteral("UPDATE cjb SET dj = 1 WHERE cjid = '832'"));
    joined.commit();
  }
  EXPECT_DOUBLE_EQ(price("832"), 320.5) << "the enclosing transaction was not committed";

  // Ended without its commit, it cannot be undone alone: the enclosing commit keeps nothing.
  {
    auto outer = db.transaction();
    db.execute(QStringLiteral("UPDATE cjb SET dj = 2 WHERE cjid = '899'"));
    {
      // A joined transaction has no savepoint to go back to. Ending it uncommitted can only mark
      // the enclosing transaction as failed, which comes out when that one tries to commit.
      Transaction joined(db, Nesting::Join);
      db.execute(QStringLiteral("UPDATE cjb SET dj = 3 WHERE cjid = '832'"));
    }
    // The commit has to throw and not quietly keep part of the work: both the 2 written by outer
    // and the 3 written by the joined one are gone afterwards.
    EXPECT_THROW(outer.commit(), StoreError);
  }
  EXPECT_DOUBLE_EQ(price("832"), 320.5);
  EXPECT_DOUBLE_EQ(price("899"), 60);

  // Within a savepoint that rolls back, its unfinished work goes with the savepoint's, so the
  // enclosing commit keeps the rest; a joined one left unfinished before the savepoint still fails it.
  {
    auto outer = db.transaction();
    db.execute(QStringLiteral("UPDATE cjb SET dj = 6 WHERE cjid = '899'"));
    {
      // The order of the two declarations matters: joined is destroyed first and leaves its mark,
      // then inner rolls back to its savepoint and takes the mark with it. outer can commit, so
      // '899' becomes 6 while '832' stays at 320.5.
      auto inner = db.transaction();
      Transaction joined(db, Nesting::Join);
      db.execute(QStringLiteral("UPDATE cjb SET dj = 7 WHERE cjid = '832'"));
    }
    outer.commit();
  }
  EXPECT_DOUBLE_EQ(price("832"), 320.5);
  EXPECT_DOUBLE_EQ(price("899"), 6);
  {
    auto outer = db.transaction();
    {
      // Here the unfinished work belongs to outer directly. The empty savepoint that follows rolls
      // back nothing of it and so must not lift the mark; the commit still fails.
      Transaction joined(db, Nesting::Join);
      db.execute(QStringLiteral("UPDATE cjb SET dj = 8 WHERE cjid = '832'"));
    }
    { auto inner = db.transaction(); }
    EXPECT_THROW(outer.commit(), StoreError);
  }
  EXPECT_DOUBLE_EQ(price("832"), 320.5);

  // The next transaction starts clean; outside any transaction a joined one is a transaction itself.
  {
    // With no transaction open, Join has nothing to join and begins a real one: its commit keeps
    // the 4, and the next one, ended without a commit, takes the 5 back.
    Transaction alone(db, Nesting::Join);
    db.execute(QStringLiteral("UPDATE cjb SET dj = 4 WHERE cjid = '832'"));
    alone.commit();
  }
  EXPECT_DOUBLE_EQ(price("832"), 4);
  {
    Transaction alone(db, Nesting::Join);
    db.execute(QStringLiteral("UPDATE cjb SET dj = 5 WHERE cjid = '832'"));
  }
  EXPECT_DOUBLE_EQ(price("832"), 4);
}

TEST_F(StoreTest, TablesAndColumnsLeaveOutTheEnginesOwn) {
  Database db = makeDb(QStringLiteral("e.qzgl"), QString());
  // MSysObjects must be left out by its name. AUTOINCREMENT makes SQLite add its own
  // sqlite_sequence table, which must not be listed either, so exactly cjb and zjb remain.
  db.executeScript(QStringLiteral("CREATE TABLE MSysObjects (id INTEGER); CREATE TABLE zjb (id INTEGER PRIMARY KEY AUTOINCREMENT, gs TEXT);"));
  EXPECT_EQ(db.tables(), (QStringList{QStringLiteral("cjb"), QStringLiteral("zjb")}));
  EXPECT_TRUE(db.hasTable(QStringLiteral("ZJB")));
  EXPECT_FALSE(db.hasTable(QStringLiteral("msysobjects")));
  EXPECT_EQ(db.columns(QStringLiteral("cjb")), (QStringList{"cjid", "mc", "dj", "sc"}));
  EXPECT_TRUE(db.hasColumn(QStringLiteral("cjb"), QStringLiteral("DJ")));
}

// The lists are kept between calls: every change of the schema, from this connection, another one or
// another file attached under the same name, shows at once.
TEST_F(StoreTest, TableAndColumnListsFollowSchemaChanges) {
  Database db = makeDb(QStringLiteral("s.qzgl"), QString());
  // Asking here fills the kept list. Without it the check after ALTER TABLE would read the columns
  // for the first time and could not show a stale list.
  ASSERT_EQ(db.columns(QStringLiteral("cjb")).size(), 4);
  db.execute(QStringLiteral("ALTER TABLE cjb ADD COLUMN zcf REAL"));
  EXPECT_TRUE(db.hasColumn(QStringLiteral("cjb"), QStringLiteral("zcf")));
  // The answer that there is no such table has to be given up too, once another connection makes
  // it.
  ASSERT_FALSE(db.hasTable(QStringLiteral("hzb")));
  {
    // A second connection to the same file: db runs none of this statement itself and can learn of
    // the new table only from the file.
    Database other = Database::open(file(QStringLiteral("s.qzgl")), QString(), OpenMode::ReadWrite);
    other.execute(QStringLiteral("CREATE TABLE hzb (id INTEGER)"));
  }
  EXPECT_TRUE(db.hasTable(QStringLiteral("hzb")));
  db.execute(QStringLiteral("DROP TABLE hzb"));
  EXPECT_FALSE(db.hasTable(QStringLiteral("hzb")));

  // Two files made alike carry the same schema version.
  for (const char* name : {"one.gde", "two.gde"}) {
    Database f = Database::open(file(QString::fromLatin1(name)), QString(), OpenMode::Create);
    // The table is named after the first three letters of the file: one with column oneid, two
    // with column twoid. One statement in each file keeps their schema versions equal.
    f.execute(QStringLiteral("CREATE TABLE %1 (%1id INTEGER)").arg(QString::fromLatin1(name).left(3)));
  }
  db.attach(file(QStringLiteral("one.gde")), QString(), QStringLiteral("k"));
  EXPECT_EQ(db.tables(QStringLiteral("k")), QStringList{QStringLiteral("one")});
  EXPECT_EQ(db.columns(QStringLiteral("one"), QStringLiteral("k")), QStringList{QStringLiteral("oneid")});
  db.detach(QStringLiteral("k"));
  // The same name k now stands for another file with an equal schema version. A list kept by name
  // and version alone would still answer with one and oneid.
  db.attach(file(QStringLiteral("two.gde")), QString(), QStringLiteral("k"));
  EXPECT_EQ(db.tables(QStringLiteral("k")), QStringList{QStringLiteral("two")});
  EXPECT_TRUE(db.columns(QStringLiteral("one"), QStringLiteral("k")).isEmpty());
}

TEST_F(StoreTest, ExportedCopyKeepsRowsAndTakesItsNewKey) {
  Database db = makeDb(QStringLiteral("f.qzgl"), QStringLiteral("QZ8T5R2K7M"));
  // The row uses up number 1 and is deleted. The table is then empty, and only SQLite's own
  // sequence record knows that the next number is 2.
  db.executeScript(QStringLiteral("CREATE TABLE xmb (id INTEGER PRIMARY KEY AUTOINCREMENT, mc TEXT);"
                                  "INSERT INTO xmb (mc) VALUES ('甲'); DELETE FROM xmb;"));
  db.exportTo(file("copy.qzgl"), QStringLiteral("QZ8T5R2K7M"));
  db.exportTo(file("other.qzgl"), QStringLiteral("NEWKEY"));

  Database copy = Database::open(file("copy.qzgl"), QStringLiteral("QZ8T5R2K7M"), OpenMode::ReadWrite);
  EXPECT_EQ(copy.query(QStringLiteral("SELECT * FROM cjb ORDER BY cjid")).size(), 2u);
  copy.execute(QStringLiteral("INSERT INTO xmb (mc) VALUES ('乙')"));
  // An export that took over the rows but not the sequence record would start again at 1.
  EXPECT_EQ(copy.lastInsertId(), 2) << "autonumbers keep counting in the copy";
  EXPECT_THROW(Database::open(file("other.qzgl"), QStringLiteral("QZ8T5R2K7M"), OpenMode::ReadOnly), StoreError);
  // The new key opens the export and the source's key no longer does; its two tables are cjb and
  // xmb.
  EXPECT_EQ(Database::open(file("other.qzgl"), QStringLiteral("NEWKEY"), OpenMode::ReadOnly).tables().size(), 2);
  // No temporary files are left beside the copies.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).size(), 0);

  // Copies by path while the connection on copy.qzgl is still open. The single xmb row in the
  // result is the one inserted through that connection.
  copyDatabase(file("copy.qzgl"), QStringLiteral("QZ8T5R2K7M"), file("third.qzgl"), QStringLiteral("QZ8T5R2K7M"));
  EXPECT_EQ(Database::open(file("third.qzgl"), QStringLiteral("QZ8T5R2K7M"), OpenMode::ReadOnly)
                .scalar(QStringLiteral("SELECT count(*) FROM xmb")).toInt(), 1);
}

TEST_F(StoreTest, TablesCopyAcrossFilesWithDifferentKeys) {
  Database src = makeDb(QStringLiteral("g.qzgl"), QStringLiteral("KEY-A"));
  // The target has its own key and a table of its own, and is closed before it is attached by path
  // to the source's connection.
  Database dst = Database::open(file("h.qzfa"), QStringLiteral("KEY-B"), OpenMode::Create);
  dst.executeScript(QStringLiteral("CREATE TABLE keepme (x INTEGER)"));
  dst.close();

  src.attach(file("h.qzfa"), QStringLiteral("KEY-B"), QStringLiteral("fa"));
  // The table does not exist in the target yet, so the copy creates it there with its declaration,
  // as the duplicate refusal below depends on.
  src.copyTable(QStringLiteral("cjb"), QStringLiteral("main"), QStringLiteral("fa"));
  // Appending rows whose keys are already there fails whole: nothing of the second copy stays.
  src.execute(QStringLiteral("INSERT INTO cjb (cjid, mc) VALUES ('1', '人工')"));
  // The source now holds '1', which the target lacks, beside two codes it already has. Had the
  // copy kept what it could, the target would end with three rows and not two.
  EXPECT_THROW(src.copyTable(QStringLiteral("cjb"), QStringLiteral("main"), QStringLiteral("fa")), StoreError);
  src.detach(QStringLiteral("fa"));

  Database check = Database::open(file("h.qzfa"), QStringLiteral("KEY-B"), OpenMode::ReadOnly);
  EXPECT_EQ(check.scalar(QStringLiteral("SELECT count(*) FROM cjb WHERE cjid='832'")).toInt(), 1)
      << "the copied table keeps its key constraint";
  EXPECT_EQ(check.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), 2);
  // The name fa was freed by the detach, so it is the key that is refused here and not a name in
  // use.
  EXPECT_THROW(src.attach(file("h.qzfa"), QStringLiteral("WRONG"), QStringLiteral("fa")), StoreError);
}

// A keyed file as older builds made it: 1 KB cipher pages.
void makeOldFile(const QString& path, const QString& key, int extraRows) {
  // Uses the SQLite API directly, because Database::open with Create would make a file of 4 KB
  // pages.
  sqlite3* db = nullptr;
  // An ASSERT in a helper returns from the helper alone; the calling test goes on and would fail
  // later, when it opens the file.
  ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
  const QByteArray k = key.toUtf8();
  // The key comes before all SQL, and the cipher settings before the first table: they must be in
  // force when the first page is written.
  sqlite3_key(db, k.constData(), k.size());
  std::string sql = "PRAGMA cipher_page_size = 1024; PRAGMA kdf_iter = 64000;"
                    "CREATE TABLE cjb (cjid TEXT PRIMARY KEY, mc TEXT); INSERT INTO cjb VALUES ('832', '水泥');";
  // Each extra row carries 400 hex digits, so the file grows with extraRows in steps of 1 KB
  // pages. The table ends with extraRows + 1 rows.
  for (int i = 0; i < extraRows; ++i) sql += "INSERT INTO cjb VALUES ('x" + std::to_string(i) + "', hex(randomblob(200)));";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

TEST_F(StoreTest, NewFilesHave4KPagesAndOld1KFilesStillOpen) {
  makeDb(QStringLiteral("new.qzgl"), QStringLiteral("K1")).close();
  EXPECT_EQ(Database::open(file("new.qzgl"), QStringLiteral("K1"), OpenMode::ReadOnly).pageSize(), 4096);
  // Old files whose size is or is not a multiple of 4 KB (the size decides which page size is tried first).
  bool sawMultiple = false, sawOther = false;
  // Adds rows file by file until both kinds of size have been seen: four 1 KB pages make a
  // multiple of 4 KB, five do not. The limit of 40 keeps the loop finite, and the check after it
  // fails if one kind never came up.
  for (int rows = 0; rows < 40 && !(sawMultiple && sawOther); ++rows) {
    const QString path = file(QStringLiteral("old%1.qzgl").arg(rows));
    makeOldFile(path, QStringLiteral("K1"), rows);
    (QFileInfo(path).size() % 4096 == 0 ? sawMultiple : sawOther) = true;
    Database old = Database::open(path, QStringLiteral("K1"), OpenMode::ReadWrite);
    // The old page size is found and kept on a read-write open; the file is not converted.
    EXPECT_EQ(old.pageSize(), 1024);
    EXPECT_EQ(old.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), rows + 1);
    old.execute(QStringLiteral("INSERT INTO cjb VALUES ('new', '新')"));
    old.close();
    // Trying more than one page size must not let a wrong key through.
    EXPECT_THROW(Database::open(path, QStringLiteral("K2"), OpenMode::ReadOnly), StoreError);
  }
  EXPECT_TRUE(sawMultiple && sawOther);
  // An export makes a new file: 4 KB pages.
  Database::open(file("old0.qzgl"), QStringLiteral("K1"), OpenMode::ReadOnly).exportTo(file("exported.qzgl"), QStringLiteral("K1"));
  // The source still has 1 KB pages, so the page size here comes from the export and not from the
  // file it read.
  EXPECT_EQ(Database::open(file("exported.qzgl"), QStringLiteral("K1"), OpenMode::ReadOnly).pageSize(), 4096);
}

TEST_F(StoreTest, ByteCopiesAreCheckedAndKeepKeyAndPageSize) {
  makeOldFile(file("old.qzgl"), QStringLiteral("K1"), 5);
  // Taken as bytes and not rewritten as an export would be, so the result keeps the 1 KB pages and
  // the key K1, and can be compared byte by byte.
  copyKeyedFile(file("old.qzgl"), QStringLiteral("K1"), file("work.qzgl"));
  QFile a(file("old.qzgl")), b(file("work.qzgl"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), b.readAll());
  // A wrong key is caught before anything is replaced.
  EXPECT_THROW(copyKeyedFile(file("old.qzgl"), QStringLiteral("K2"), file("work.qzgl")), StoreError);

  // Opening it with K1 also shows that the refused copy with K2 left the earlier work.qzgl in
  // place.
  Database work = Database::open(file("work.qzgl"), QStringLiteral("K1"), OpenMode::ReadWrite);
  work.execute(QStringLiteral("INSERT INTO cjb VALUES ('899', '砂')"));
  work.copyFileTo(file("saved.qzgl"));
  // The connection goes on writing after the copy.
  work.execute(QStringLiteral("INSERT INTO cjb VALUES ('900', '石')"));
  Database saved = Database::open(file("saved.qzgl"), QStringLiteral("K1"), OpenMode::ReadOnly);
  EXPECT_EQ(saved.pageSize(), 1024);
  // Six rows from the old file and '899' make 7. '900' was written after the copy and must not be
  // in it.
  EXPECT_EQ(saved.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), 7);
  EXPECT_EQ(saved.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
  // Nothing is left beside the copies.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).size(), 0);
}

TEST_F(StoreTest, AnOpenedCopyIsCheckedOnTheConnectionItIsUsedWith) {
  makeOldFile(file("old.qzgl"), QStringLiteral("K1"), 5);
  // The check receives the open copy before the caller does; it sees the row '832' and the five
  // extra ones. What it accepts is returned as a connection ready for writing.
  Database work = openKeyedCopy(file("old.qzgl"), QStringLiteral("K1"), file("work.qzgl"), OpenMode::ReadWrite,
                                [](const Database& db) { EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), 6); });
  ASSERT_TRUE(work.isOpen());
  EXPECT_EQ(work.path(), file("work.qzgl"));
  EXPECT_EQ(work.pageSize(), 1024);
  work.execute(QStringLiteral("INSERT INTO cjb VALUES ('899', '砂')"));
  work.close();
  EXPECT_EQ(Database::open(file("work.qzgl"), QStringLiteral("K1"), OpenMode::ReadOnly).scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), 7);

  // A wrong key, or a copy the check refuses, leaves no copy behind.
  const struct {
    const char* what;
    QString key;
    // May be empty, as in the wrong key case, where the key alone must bring the refusal. The
    // other case has the right key and is refused only because its check throws.
    std::function<void(const Database&)> check;
  } refusals[] = {
      {"wrong key", QStringLiteral("K2"), {}},
      {"refused", QStringLiteral("K1"), [](const Database&) { throw StoreError(QStringLiteral("no project")); }},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.what);
    EXPECT_THROW(openKeyedCopy(file("old.qzgl"), r.key, file("refused.qzgl"), OpenMode::ReadWrite, r.check), StoreError);
    // Matches on a part of the name, so a journal or temporary file whose name contains that of
    // the copy would be found as well.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("refused")).size(), 0);
  }
}

TEST_F(StoreTest, AFileWithAWriteAheadLogIsCopiedWholeAndClosedAsARollbackFile) {
  const QString key = QStringLiteral("K1");
  makeDb(QStringLiteral("work.qzgl"), key).close();
  Database work = Database::open(file("work.qzgl"), key, OpenMode::ReadWrite);
  useWriteAheadLog(work);
  work.execute(QStringLiteral("INSERT INTO cjb (cjid, mc) VALUES ('900', '碎石')"));
  // Makes sure the change really lies in the log. Had it already been moved into the main file,
  // copies that ignore the log would pass too.
  ASSERT_GT(QFileInfo(file("work.qzgl-wal")).size(), 0) << "the change waits in the log";
  const auto count = [&](const QString& name) {
    // Opens a new connection for each count, so it tells what a file holds for others and not what
    // the writing connection remembers.
    return Database::open(file(name), key, OpenMode::ReadOnly).scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt();
  };

  // Every way of copying the file carries the logged change; the copies are rollback files.
  copyKeyedFile(file("work.qzgl"), key, file("copied.qzgl"));
  // The three ways differ in who reads: copyKeyedFile starts from the path, copyFileTo works
  // through the writing connection, and exportTo runs on a second, read-only one.
  work.copyFileTo(file("saved.qzgl"));
  Database::open(file("work.qzgl"), key, OpenMode::ReadOnly).exportTo(file("exported.qzgl"), key);
  for (const QString name : {QStringLiteral("copied.qzgl"), QStringLiteral("saved.qzgl"), QStringLiteral("exported.qzgl")}) {
    // Two rows from the fixture and '900' from the log; a copy of the main file alone would count
    // 2.
    EXPECT_EQ(count(name), 3) << name.toStdString();
    Database copy = Database::open(file(name), key, OpenMode::ReadOnly);
    // WAL mode is recorded in the database file itself, so plain bytes of the working file would
    // report "wal" here.
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete")) << name.toStdString();
  }

  // The working file goes on with its log after the copy, and is left a rollback file when closed.
  EXPECT_EQ(work.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
  work.execute(QStringLiteral("INSERT INTO cjb (cjid, mc) VALUES ('901', '块石')"));
  work.close();
  // SQLite's log holds committed changes until they are copied into the main file, so its absence
  // must go together with the full count of 4 checked next.
  EXPECT_FALSE(QFileInfo::exists(file("work.qzgl-wal")));
  EXPECT_EQ(count(QStringLiteral("work.qzgl")), 4);
  EXPECT_EQ(Database::open(file("work.qzgl"), key, OpenMode::ReadOnly).scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
            QStringLiteral("delete"));
}

TEST_F(StoreTest, ALogPastItsLimitIsCopiedIntoTheFileBesideTheConnection) {
  const QString key = QStringLiteral("K1");
  makeDb(QStringLiteral("work.qzgl"), key).close();
  // Measured before the log is in use, so that growth beyond it can only come from the rows added
  // below.
  const qint64 before = QFileInfo(file("work.qzgl")).size();
  Database work = Database::open(file("work.qzgl"), key, OpenMode::ReadWrite);
  useWriteAheadLog(work);
  copyLogInBackground(work, 1);  // every commit hands its pages on
  const auto watch = work.watchTable(QStringLiteral("cjb"));
  // Writes 400 rows in one transaction. Each name is 200 characters of three UTF-8 bytes, about
  // 240 KB in all, so the main file must grow. Codes run from 1000 to 1399 and from 2000 to 2399,
  // clear of each other and of the fixture's two.
  const auto fill = [&](int from) {
    auto tx = work.transaction();
    for (int i = from; i < from + 400; ++i) {
      work.execute(QStringLiteral("INSERT INTO cjb (cjid, mc) VALUES (?, ?)"), {QString::number(i), QString(200, QChar(0x788E))});
    }
    tx.commit();
  };
  fill(1000);

  // The file takes the new pages without this connection copying them, and it goes on meanwhile.
  QElapsedTimer waited;
  // The pages are copied at a time of its own, so the test polls the file size and gives up after
  // 30 seconds instead of waiting for ever.
  waited.start();
  while (QFileInfo(file("work.qzgl")).size() <= before && waited.elapsed() < 30000) QThread::msleep(10);
  EXPECT_GT(QFileInfo(file("work.qzgl")).size(), before) << "the logged pages reach the file";
  EXPECT_EQ(work.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), 402);
  // What the connection wrote is still followed: a copy by another connection changes no row.
  const auto changed = watch->take();
  // take gives no value when the watch can no longer tell which rows changed. That is a different
  // answer from an empty list, so it is checked before the size.
  ASSERT_TRUE(changed.has_value()) << "the watch lost track";
  EXPECT_EQ(changed->size(), 400u);

  // A copy under way when the connection closes: the file is left whole, a rollback file.
  fill(2000);
  // Closed straight after the commit, without waiting for the copying to finish. All 802 rows (2 +
  // 400 + 400) must still be there and no log left.
  work.close();
  EXPECT_FALSE(QFileInfo::exists(file("work.qzgl-wal")));
  Database reopened = Database::open(file("work.qzgl"), key, OpenMode::ReadOnly);
  EXPECT_EQ(reopened.scalar(QStringLiteral("SELECT count(*) FROM cjb")).toInt(), 802);
  EXPECT_EQ(reopened.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
  EXPECT_EQ(reopened.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(StoreTest, AReaderOnAnotherConnectionReadsWhatThisOneHolds) {
  const QString key = QStringLiteral("K1");
  const auto codes = [](const Database& db) { return db.scalar(QStringLiteral("SELECT group_concat(cjid) FROM cjb")).toString(); };
  // Asked for in each state of the connection: a reader that finds the connection's rows, or none
  // when the connection holds something another would not see.
  struct Case {
    const char* state;
    // Receives the transaction by reference, so one step can open it and a later one commit it or
    // roll it back.
    std::function<void(Database&, std::optional<Transaction>&)> step;
    bool reader;
  };
  // The cases are one sequence and their order matters: '902' is inserted inside the transaction
  // opened one step earlier and committed one step later, and the BEGIN by hand is ended by the
  // last step.
  const std::vector<Case> cases = {
      {"a committed row", [](Database& db, auto&) { db.execute(QStringLiteral("INSERT INTO cjb (cjid) VALUES ('901')")); }, true},
      {"a transaction that changed nothing yet", [](Database& db, auto& tx) { tx.emplace(db.transaction()); }, true},
      {"a row not yet committed", [](Database& db, auto&) { db.execute(QStringLiteral("INSERT INTO cjb (cjid) VALUES ('902')")); }, false},
      {"the row committed", [](Database&, auto& tx) { tx->commit(); tx.reset(); }, true},
      {"a table made, not yet committed",
       [](Database& db, auto& tx) {
         tx.emplace(db.transaction());
         db.execute(QStringLiteral("CREATE TABLE extra (a)"));
       },
       false},
      {"the table rolled back", [](Database&, auto& tx) { tx.reset(); }, true},
      {"a transaction begun by hand", [](Database& db, auto&) { db.executeScript(QStringLiteral("BEGIN")); }, false},
      {"that one ended", [](Database& db, auto&) { db.executeScript(QStringLiteral("COMMIT")); }, true},
  };
  for (const bool logged : {true, false}) {
    const QString name = logged ? QStringLiteral("logged.qzgl") : QStringLiteral("plain.qzgl");
    Database db = makeDb(name, key);
    if (logged) useWriteAheadLog(db);
    // Declared after db, so on an early return from the test an open transaction ends before its
    // connection goes.
    std::optional<Transaction> tx;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(logged ? "write-ahead log, " : "rollback journal, ") + c.state);
      c.step(db, tx);
      std::optional<Database> reader = db.openReader();
      // An assertion, because the cases build on each other and the steps after a wrong answer
      // would say little.
      ASSERT_EQ(reader.has_value(), c.reader);
      if (!reader) continue;
      // Read on a thread of its own, as it is meant to be.
      QString read;
      // Joined at once, so the text is complete before it is compared and the two connections are
      // not read at the same time.
      std::thread([&] { read = codes(*reader); }).join();
      EXPECT_EQ(read, codes(db));
      reader->close();
    }
    // Both journal modes end with the same codes: the two of the fixture, '901' and the committed
    // '902'.
    EXPECT_EQ(codes(db), QStringLiteral("832,899,901,902"));
    db.close();
  }
}

// A watch notes the rows changed in its table whatever the case its name is written in, here or in
// the table's declaration, and none of a table whose name begins like it or is the beginning of it.
TEST_F(StoreTest, AWatchFollowsItsTableWhateverTheCaseOfItsName) {
  Database db = Database::open(file(QStringLiteral("w.qzgl")), QString(), OpenMode::Create);
  db.executeScript(QStringLiteral(
      "CREATE TABLE TJB (id INTEGER PRIMARY KEY, hj REAL); CREATE TABLE tjb2 (id INTEGER PRIMARY KEY);"
      "CREATE TABLE Tj (id INTEGER PRIMARY KEY); CREATE TABLE \"tjb_费用\" (id INTEGER PRIMARY KEY);"));
  // Each table gets ids of its own: 1 and 5 for TJB, 2 for tjb2, 3 for Tj and 4 for the last. A
  // wrong id in a result therefore names the table that leaked in.
  const struct {
    const char* watched;
    std::vector<qint64> noted;
  } cases[] = {{"tjb", {1, 5}}, {"TJB", {1, 5}}, {"tJb", {1, 5}}, {"tj", {3}}, {"TJ", {3}}, {"tjb2", {2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.watched);
    const auto watch = db.watchTable(QString::fromLatin1(c.watched));
    // The inserts write the name as tjb and as Tjb, against TJB in the declaration. The deletes
    // empty the tables so that the next pass can use the same ids, and add no second entry for a
    // rowid already noted.
    db.executeScript(QStringLiteral(
        "INSERT INTO tjb VALUES (1, 0); INSERT INTO tjb2 VALUES (2); INSERT INTO tj VALUES (3); INSERT INTO \"tjb_费用\" VALUES (4);"
        "INSERT INTO Tjb VALUES (5, 0); DELETE FROM tjb; DELETE FROM tjb2; DELETE FROM tj; DELETE FROM \"tjb_费用\";"));
    EXPECT_EQ(watch->take(), c.noted);
  }
}

TEST_F(StoreTest, ReplaceFileSwapsWholeFiles) {
  QFile old(file("p.qzgl"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  const QString temp = temporaryPathFor(file("p.qzgl"));
  // The temporary file lies in the directory of its target, hence normally on the same volume,
  // where one file can take another's place by a rename.
  EXPECT_EQ(QFileInfo(temp).absolutePath(), QFileInfo(file("p.qzgl")).absolutePath());
  QFile t(temp);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("new");
  t.close();
  replaceFile(temp, file("p.qzgl"));
  QFile now(file("p.qzgl"));
  ASSERT_TRUE(now.open(QIODevice::ReadOnly));
  EXPECT_EQ(now.readAll(), QByteArray("new"));
  // The temporary file has become the target; it is not left behind as a second copy.
  EXPECT_FALSE(QFile::exists(temp));
}

// The copy's bytes are the source's whatever its length: empty, around the 1 MiB blocks it is
// read and written in, and around the 8 MiB steps at which its writing to the disk is started.
TEST_F(StoreTest, CheckedCopyIsTheSourceByteForByte) {
  constexpr qint64 kMiB = 1 << 20;
  for (const qint64 size : {qint64(0), qint64(1), kMiB - 1, kMiB, kMiB + 1, 8 * kMiB - 1, 8 * kMiB, 8 * kMiB + 1, 17 * kMiB + 5}) {
    QByteArray bytes(size, Qt::Uninitialized);
    // Seeds the bytes by the size, and the loop then fills every byte. The top byte is taken
    // because the low bits of such a generator repeat after a few steps; a block dropped, doubled
    // or out of place would show.
    quint32 x = quint32(size) * 2654435761u + 1;
    for (char& c : bytes) {
      x = x * 1664525u + 1013904223u;
      c = char(x >> 24);
    }
    const QString source = file(QStringLiteral("source-%1").arg(size));
    const QString copy = file(QStringLiteral("copy-%1").arg(size));
    QFile out(source);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes), size);
    out.close();
    copyChecked(source, copy);
    QFile in(copy);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a failure prints the size and not up to 17 MiB of bytes.
    EXPECT_TRUE(in.readAll() == bytes) << size;
    QFile::remove(source);
    QFile::remove(copy);
  }
  // A copy is only ever a new file, and a missing source gives none.
  QFile existing(file("existing"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("kept");
  existing.close();
  QFile source(file("source"));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  source.write("new");
  source.close();
  // An existing target is refused, and the read after it shows that its old content was not even
  // shortened.
  EXPECT_THROW(copyChecked(file("source"), file("existing")), StoreError);
  QFile kept(file("existing"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("kept"));
  EXPECT_THROW(copyChecked(file("missing"), file("from-missing")), StoreError);
  EXPECT_FALSE(QFile::exists(file("from-missing")));
}

TEST(LikeFromJet, TranslatesWildcardsAndEscapesLiterals) {
  const struct {
    const char* jet;
    const char* like;
  } cases[] = {
      {"gcftz*", "gcftz%"}, {"*-*", "%-%"}, {"tz?", "tz_"}, {"100%", "100\\%"}, {"a_b*", "a\\_b%"}, {"*补*", "%补%"},
  };
  // * becomes % and ? becomes _, while a literal % or _ gets a backslash, so "a_b*" turns into
  // "a\_b%".
  for (const auto& c : cases) EXPECT_EQ(likeFromJet(QString::fromUtf8(c.jet)), QString::fromUtf8(c.like)) << c.jet;

  QTemporaryDir dir;
  Database db = Database::open(dir.filePath("l.db"), QString(), OpenMode::Create);
  db.executeScript(QStringLiteral("CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('100%'); INSERT INTO t VALUES ('1000');"
                                  "INSERT INTO t VALUES ('a_b1'); INSERT INTO t VALUES ('axb1');"));
  auto count = [&](const char* jet) {
    // The ESCAPE clause is needed with these patterns: SQLite's LIKE has no escape character
    // unless one is named.
    return db.scalar(QStringLiteral("SELECT count(*) FROM t WHERE v LIKE ? ESCAPE '\\'"), {likeFromJet(QString::fromUtf8(jet))}).toInt();
  };
  // Without the escape, "100%" would also match '1000' and count 2. In the same way "a_b*" would
  // also take 'axb1', which only "a?b*" is meant to do.
  EXPECT_EQ(count("100%"), 1);
  EXPECT_EQ(count("a_b*"), 1);
  EXPECT_EQ(count("a?b*"), 2);
}

}  // namespace
