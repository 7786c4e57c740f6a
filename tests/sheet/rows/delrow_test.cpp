// Deleting: rows of a sheet with the rows below them and every detail record, the questions asked,
// deletions kept to the unit in use, fee-program lines and fee-table rows renumbered with their
// references (a line others refer to is refused), and the price calculation of a material.

#include "sheet/editfixture.h"
#include "calc/prices/materialcalc.h"
#include "calc/staleness.h"
#include "sheet/rows/delrow.h"

#include <gtest/gtest.h>

using namespace ostrel;
using namespace ostrel::sheet;
using ostrel::test::EditFixture;
using ostrel::test::Mark;

namespace {

// Both addDetails() and details() walk this list, so a complete set of detail records for a row is
// kDetails.size(), and a table added here is filled and counted without further changes.
const QStringList kDetails{QStringLiteral("hlb"), QStringLiteral("hsb"), QStringLiteral("gcf"), QStringLiteral("gcl"),
                           QStringLiteral("cjhlb"), QStringLiteral("tznr")};

// Unit 2: total 1 > chapter 2 > bill items 3 and 6; 3 holds sub-items 4 and 5; 6 holds sub-item 7.
// Unit 3 has rows 101 (total) and 102 (a sub-item) with details of their own.
class DeleteTest : public ::testing::Test {
 protected:
  // The arguments of addRow are id, parent id, order number, level, kind, then sheet, unit and
  // name. Details go to rows 3 to 7 and to 102; rows 1, 2 and 101 get none, so checking their
  // detail count would prove nothing.
  DeleteTest() {
    f.addRow(1, 0, 1, 1, QStringLiteral("合计"));
    f.addRow(2, 1, 2, 2, QStringLiteral("分部"), 1, 2, QStringLiteral("路基工程"));
    f.addRow(3, 2, 3, 3, QStringLiteral("清单"), 1, 2, QStringLiteral("挖土方"));
    f.addRow(4, 3, 4, 4, QStringLiteral("子目"));
    f.addRow(5, 3, 5, 4, QStringLiteral("子目"));
    f.addRow(6, 2, 6, 3, QStringLiteral("清单"));
    f.addRow(7, 6, 7, 4, QStringLiteral("子目"));
    f.addRow(101, 0, 1, 1, QStringLiteral("合计"), 1, 3);
    f.addRow(102, 101, 2, 2, QStringLiteral("子目"), 1, 3);
    for (const qint64 id : {3, 4, 5, 6, 7, 102}) addDetails(id);
    f.build(4);
  }
  void addDetails(qint64 id) {
    for (const QString& t : kDetails) f.db().execute(QStringLiteral("INSERT INTO %1 (id) VALUES (?)").arg(t), {id});
  }
  // Sums over the six tables: 6 means the row kept its full set, 0 that nothing was left behind in
  // any of them.
  int details(qint64 id) const {
    int n = 0;
    for (const QString& t : kDetails) n += f.count(t, id);
    return n;
  }
  // Asks the table and not the grid, so a row that merely disappeared from the sheet would still
  // count as existing.
  bool exists(qint64 id) const { return f.db().scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE id = ?"), {id}).toInt() == 1; }
  // deleteRows() works from the sheet's current row, so the row has to be made current first. The
  // id must be shown on sheet 1, because f.row() turns it into a grid row.
  DeleteResult remove(qint64 current, DeleteScope scope) {
    f.s1.grid().setRow(f.row(current));
    return deleteRows(f.doc, f.s1, scope);
  }
  EditFixture f;
};

TEST_F(DeleteTest, QuestionsAskedBeforeDeleting) {
  f.s1.grid().setRow(f.row(3));
  DeleteQuestion q = deleteQuestion(f.s1);
  EXPECT_EQ(q.kind, DeleteQuestion::Kind::ThreeWay);
  // With rows below the item, yes removes just the sub-items and no removes the item as well.
  // These two answers correspond to DeleteScope::Below and DeleteScope::Row.
  EXPECT_EQ(q.text, QStringLiteral("[是]只删除下层子目,[否]删除[挖土方]清单及下层子目！删除的数据将不能还原!"));
  f.s1.grid().setRow(f.row(4));
  q = deleteQuestion(f.s1);
  EXPECT_EQ(q.kind, DeleteQuestion::Kind::TwoWay);
  EXPECT_EQ(q.text, QStringLiteral("[是]删除[子目4]子目！删除的数据将不能还原!"));
  f.s1.grid().setRow(f.row(1));
  EXPECT_EQ(deleteQuestion(f.s1).kind, DeleteQuestion::Kind::TwoWay);  // a total row with rows below it

  // A row without a name is called by its code, and a row with neither an empty row.
  f.s1.grid().setRow(f.row(5));
  // The texts are changed in the grid alone, with no write to tjb, so the question has to take
  // name and code from the grid.
  f.s1.grid().setText(f.row(5), kNameCol, QString());
  f.s1.grid().setText(f.row(5), kCodeCol, QStringLiteral("1-1-6-1"));
  EXPECT_EQ(deleteQuestion(f.s1).text, QStringLiteral("[是]删除[1-1-6-1]子目！删除的数据将不能还原!"));
  f.s1.grid().setText(f.row(5), kCodeCol, QString());
  EXPECT_EQ(deleteQuestion(f.s1).text, QStringLiteral("[是]删除空白子目行！删除的数据将不能还原!"));
}

TEST_F(DeleteTest, SubItemGoesWithEveryDetailRecord) {
  const DeleteResult r = remove(5, DeleteScope::Row);
  EXPECT_EQ(r.deleted, 1);
  EXPECT_FALSE(exists(5));
  EXPECT_EQ(details(5), 0);
  EXPECT_EQ(details(4), int(kDetails.size()));
  // A negative grid row means that the id is no longer on the sheet.
  EXPECT_LT(f.row(5), 0);
  // The row above is left without rows below it: current, rebuilt as a leaf; the bill item sums again.
  EXPECT_EQ(r.currentId, 4);
  // The marks come in order: leaf 4 is rebuilt first ('b'), then its bill item 3 is summed ('s').
  // The sum depends on the rows below it, so swapping the two would add up old figures.
  const std::vector<Mark> expected{{'b', 4}, {'s', 3}};
  EXPECT_EQ(f.marked(), expected);
  EXPECT_TRUE(ostrel::calc::isStale(f.doc, f.doc.dqsy, ostrel::calc::Derived::Summary));
}

TEST_F(DeleteTest, ChapterGoesWithEveryRowBelowIt) {
  const DeleteResult r = remove(2, DeleteScope::Row);
  // Six rows are the chapter itself, items 3 and 6, and sub-items 4, 5 and 7: the deletion goes
  // down through all levels and not just to the direct children.
  EXPECT_EQ(r.deleted, 6);
  for (const qint64 id : {2, 3, 4, 5, 6, 7}) {
    EXPECT_FALSE(exists(id)) << id;
    EXPECT_EQ(details(id), 0) << id;
  }
  EXPECT_TRUE(exists(1));
  // Of the data rows just the total is left, sitting at kFirstDataRow, so the row count is one
  // more than that index.
  EXPECT_EQ(f.s1.grid().rows(), kFirstDataRow + 1);
  EXPECT_EQ(r.currentId, 1);
}

TEST_F(DeleteTest, OnlyTheRowsBelowGoAndTheRowBecomesALeaf) {
  const DeleteResult r = remove(3, DeleteScope::Below);
  // Sub-items 4 and 5 are counted; item 3 is not, and it keeps its own detail records because it
  // lives on as a leaf calculated from them.
  EXPECT_EQ(r.deleted, 2);
  EXPECT_TRUE(exists(3));
  EXPECT_EQ(details(3), int(kDetails.size()));
  EXPECT_FALSE(exists(4));
  EXPECT_FALSE(exists(5));
  EXPECT_EQ(r.currentId, 3);
  // A single mark is expected: item 3 is rebuilt from its own details, with no separate summing of
  // the item as there are no rows left below it.
  const std::vector<Mark> expected{{'b', 3}};
  EXPECT_EQ(f.marked(), expected);
}

TEST_F(DeleteTest, BelowALeafDeletesNothingButRecalculates) {
  // An empty deletion is not an error. It reports 0 and still rebuilds the current leaf, which is
  // why the mark for row 4 is expected.
  const DeleteResult r = remove(4, DeleteScope::Below);
  EXPECT_EQ(r.deleted, 0);
  EXPECT_TRUE(exists(4));
  const std::vector<Mark> expected{{'b', 4}};
  EXPECT_EQ(f.marked(), expected);
}

TEST_F(DeleteTest, LastBillItemOfAChapterLeavesTheChapterSummedAgain) {
  const DeleteResult r = remove(6, DeleteScope::Row);
  // Item 6 and its sub-item 7. The row above is meant in grid order, so it is sub-item 5 of the
  // other bill item and not item 3, the sibling of the deleted row.
  EXPECT_EQ(r.deleted, 2);
  // The row above (sub-item 5) has no rows below it: it becomes current; the chapter is re-summed.
  EXPECT_EQ(r.currentId, 5);
  // Only the last mark is compared: whatever is rebuilt before it, the sum of chapter 2 has to
  // come at the end.
  EXPECT_EQ(f.marked().back(), (Mark{'s', 2}));
}

TEST_F(DeleteTest, SelectionDeletesToTheEndOfItsLastRowsSubtree) {
  f.s1.grid().setRow(f.row(5));
  // The selection runs from row 5 to row 6. Sub-item 7 lies outside it but hangs below the last
  // selected row, so it goes too and the count is 3; left behind, it would point to a parent that
  // no longer exists.
  f.s1.grid().setSelection(f.row(6), 1);
  const DeleteResult r = deleteRows(f.doc, f.s1, DeleteScope::Row);
  EXPECT_EQ(r.deleted, 3);
  for (const qint64 id : {5, 6, 7}) EXPECT_FALSE(exists(id)) << id;
  EXPECT_TRUE(exists(4));
}

TEST_F(DeleteTest, DeletionsStayInTheUnitInUse) {
  // Of the two ids just 4 belongs to unit 2, so the count is 1 although 102 exists. The count
  // tells of rows really deleted and not of ids passed in.
  EXPECT_EQ(deleteRowRecords(f.db(), {102, 4}, 2), 1);
  EXPECT_TRUE(exists(102));
  EXPECT_EQ(details(102), int(kDetails.size()));
  // With unit 3 in use the roles change: row 5 of unit 2 is now out of reach, and 102 can be
  // deleted together with its details.
  f.doc.dqsy = 3;
  sheet::delmx(f.doc, 5);
  EXPECT_TRUE(exists(5));
  sheet::delmx(f.doc, 102);
  EXPECT_FALSE(exists(102));
  EXPECT_EQ(details(102), 0);
}

TEST_F(DeleteTest, NewRowTakingTheIdOfADeletedOneFindsNoOldDetails) {
  remove(7, DeleteScope::Row);
  // The high ids of unit 3 are cleared away so that 6 is the largest left and the next id, max(id)
  // + 1, is 7 again. Details left under 7 would then attach themselves to an unrelated new row.
  f.db().execute(QStringLiteral("DELETE FROM tjb WHERE id > 100"));
  f.db().execute(QStringLiteral("DELETE FROM hlb WHERE id > 100"));
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT max(id) + 1 FROM tjb")).toInt(), 7);
  EXPECT_EQ(details(7), 0);
}

// The fee program of a unit: five lines, lines 3 to 5 referring to the lines before them.
class FeeLineDeleteTest : public ::testing::Test {
 protected:
  FeeLineDeleteTest() {
    f.db().execute(QStringLiteral("DELETE FROM zjb WHERE fy IN ('77', '78')"));
    const char* formulas[] = {"rgf", "clf", "f1+f2", "f3*0.1", "f3+f4"};
    for (int i = 0; i < 5; ++i)
      f.db().execute(QStringLiteral("INSERT INTO zjb (fy, \"row\", gs) VALUES ('77', ?, ?)"), {i + 1, QString::fromLatin1(formulas[i])});
    // The formula of the second program would change if renumbering were not limited to the
    // program being edited.
    f.db().execute(QStringLiteral("INSERT INTO zjb (fy, \"row\", gs) VALUES ('78', 1, 'f2')"));
  }
  // Joins number and formula as "row:gs" in line order, so one comparison covers both the
  // renumbering and the rewritten references.
  QStringList program(const char* fy = "77") const {
    QStringList out;
    for (const auto& r : f.db().query(QStringLiteral("SELECT \"row\", gs FROM zjb WHERE fy = ? ORDER BY \"row\""), {QString::fromLatin1(fy)}))
      out << r[0].toString() + QLatin1Char(':') + r[1].toString();
    return out;
  }
  EditFixture f;
};

TEST_F(FeeLineDeleteTest, LineNobodyRefersToGoesAndLaterReferencesFollowTheirLines) {
  f.db().execute(QStringLiteral("UPDATE zjb SET gs = 'f1*2' WHERE fy = '77' AND \"row\" = 3"));
  const FeeLineDeletion d = deleteFeeProgramLine(f.doc, QStringLiteral("77"), 2);
  EXPECT_TRUE(d.deleted);
  EXPECT_EQ(program(), (QStringList{QStringLiteral("1:rgf"), QStringLiteral("2:f1*2"), QStringLiteral("3:F2*0.1"),
                                    QStringLiteral("4:F2+F3")}));
  EXPECT_EQ(program("78"), QStringList{QStringLiteral("1:f2")});
}

TEST_F(FeeLineDeleteTest, LineOthersReferToIsReportedAndKept) {
  const FeeLineDeletion d = deleteFeeProgramLine(f.doc, QStringLiteral("77"), 3);
  EXPECT_FALSE(d.deleted);
  // The numbers reported are those of the lines holding the references, unshifted because nothing
  // was deleted.
  EXPECT_EQ(d.referencedBy, (QList<int>{4, 5}));
  EXPECT_EQ(referencedLineMessage(d.referencedBy), QStringLiteral("当前行被第4,5行的计算基础引用,不能删除！"));
  EXPECT_EQ(program().size(), 5);
}

TEST_F(FeeLineDeleteTest, FeeTableRowsOfOtherUnitsKeepTheirNumbers) {
  f.db().execute(QStringLiteral("DELETE FROM hzb"));
  for (int i = 1; i <= 3; ++i) {
    // Row numbers start at 1 in each unit, so an id alone does not identify a row here; it takes
    // id and sy together. Rows 1 and 2 of unit 2 have no formula, and only row 3 refers to another
    // row.
    f.db().execute(QStringLiteral("INSERT INTO hzb (id, sy, gs) VALUES (?, 2, ?)"), {i, i == 3 ? QStringLiteral("f2*2") : QString()});
    f.db().execute(QStringLiteral("INSERT INTO hzb (id, sy, gs) VALUES (?, 3, 'f3')"), {i});
  }
  // Row 1 of unit 2 goes. Row 3 becomes row 2 and its f2*2 becomes F1*2, while the same ids in
  // unit 3 stay put.
  const FeeLineDeletion d = deleteFeeTableRow(f.doc, QStringLiteral("hzb"), 2, 1);
  EXPECT_TRUE(d.deleted);
  QStringList unit2, unit3;
  for (const auto& r : f.db().query(QStringLiteral("SELECT id, sy, gs FROM hzb ORDER BY sy, id")))
    (val(r[1]) == 2 ? unit2 : unit3) << r[0].toString() + QLatin1Char(':') + r[2].toString();
  EXPECT_EQ(unit2, (QStringList{QStringLiteral("1:"), QStringLiteral("2:F1*2")}));
  EXPECT_EQ(unit3, (QStringList{QStringLiteral("1:f3"), QStringLiteral("2:f3"), QStringLiteral("3:f3")}));
  EXPECT_THROW(deleteFeeTableRow(f.doc, QStringLiteral("tjb"), 2, 1), store::StoreError);
}

TEST(MaterialCalculation, GoesWithItsSelfProcuredRowOfTheUnitInUse) {
  EditFixture f;
  f.addRow(1, 0, 1, 1, QStringLiteral("合计"), 10);
  f.addRow(2, 1, 2, 2, QStringLiteral("分项"), 10);
  f.addRow(3, 2, 3, 3, QStringLiteral("子目"), 10);
  f.addRow(11, 0, 1, 1, QStringLiteral("合计"), 10, 3);
  f.addRow(12, 11, 2, 2, QStringLiteral("分项"), 10, 3);
  f.set(2, "debh", QStringLiteral("5503005"));
  // Row 12 carries the same material code in unit 3, so matching by code without the unit would
  // delete it as well.
  f.set(12, "debh", QStringLiteral("5503005"));
  f.db().execute(QStringLiteral("INSERT INTO hlb (id, cjid) VALUES (3, '1')"));
  f.db().execute(QStringLiteral("INSERT INTO 材料计算 (cjid, mc) VALUES ('5503005', '中(粗)砂')"));
  f.db().execute(QStringLiteral("INSERT INTO 运费计算 (cjid, dd) VALUES ('5503005', 'A-B'), ('5503005', 'B-C'), ('5505016', 'C')"));
  EXPECT_EQ(calc::materialCalculationQuestion(QStringLiteral("中(粗)砂")), QStringLiteral("是否删除当前[中(粗)砂]的材料计算？"));
  std::vector<qint64> ids = deleteMaterialCalculation(f.doc, QStringLiteral("5503005"));
  // The order of the returned ids is not part of what is checked, so they are sorted before the
  // comparison.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<qint64>{2, 3}));
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM 材料计算")).toInt(), 0);
  // Both transport lines of 5503005 go; the one left belongs to 5505016.
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM 运费计算")).toInt(), 1);
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE id IN (2, 3)")).toInt(), 0);
  EXPECT_EQ(f.count(QStringLiteral("hlb"), 3), 0);
  // The total above the deleted row stays, as do both rows of unit 3.
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT count(*) FROM tjb WHERE id IN (1, 11, 12)")).toInt(), 3);
}

TEST(Characteristics, LineIsDeletedByItsKey) {
  EditFixture f;
  // Both lines share id 3, the row they describe, so that id cannot tell them apart. The table
  // assigns stid itself, and it is read back to pick out line 'a'.
  f.db().execute(QStringLiteral("INSERT INTO tznr (id, mc) VALUES (3, 'a'), (3, 'b')"));
  const qint64 stid = f.db().scalar(QStringLiteral("SELECT stid FROM tznr WHERE mc = 'a'")).toLongLong();
  deleteCharacteristic(f.db(), stid);
  EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT group_concat(mc) FROM tznr WHERE id = 3")).toString(), QStringLiteral("b"));
}

}  // namespace
