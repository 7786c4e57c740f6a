// Bookmarks of the sheet: set and cleared on the current row, jumped between, and kept in the
// project file across saving and reopening.

#include "sheet/editing/bookmarks.h"

#include "calc/projectfixture.h"
#include "document/files/saving.h"
#include "sheet/grids/estimatetree.h"
#include "sheet/grids/sheetgrid.h"
#include "support/shipped.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

namespace ostrel::test {
namespace {

class BookmarksTest : public ::testing::Test {
 protected:
  BookmarksTest() : s1(1), s10(10) {
    p.row(M({{"id", 1}, {"sybh", 0}, {"lbid", 1}, {"lb", "合计"}, {"mc", "合计"}}));
    for (qint64 id = 2; id <= 6; ++id) p.row(M({{"id", id}, {"sybh", 1}, {"lbid", 2}, {"lb", "分部"}, {"mc", "章"}}));
    build(p.doc);
  }
  void build(const DocSlot& doc) {
    sheet::settjb(doc, s1, s10);
    s1.grid().outline(-1);
  }
  void at(qint64 id) { s1.grid().setRow(s1.findRow(id)); }
  qint64 current() const { return s1.rowId(s1.grid().row()); }
  bool marked(qint64 id) const { return s1.grid().text(s1.findRow(id), 0) == sheet::bookmarkMark(); }

  TestHome home_;  // the program folder with its keys, for saving
  ProjectFixture p;
  sheet::SheetGrid s1;
  sheet::SheetGrid s10;
};

TEST_F(BookmarksTest, SetJumpAndClear) {
  at(3);
  EXPECT_TRUE(sheet::toggleBookmark(p.doc, s1));
  at(5);
  EXPECT_TRUE(sheet::toggleBookmark(p.doc, s1));
  EXPECT_TRUE(marked(3));
  EXPECT_TRUE(marked(5));
  EXPECT_FALSE(marked(4));

  at(1);
  s1.grid().setRow(sheet::nextBookmark(s1, true));
  EXPECT_EQ(current(), 3);
  s1.grid().setRow(sheet::nextBookmark(s1, true));
  EXPECT_EQ(current(), 5);
  EXPECT_EQ(sheet::nextBookmark(s1, true), -1);
  s1.grid().setRow(sheet::nextBookmark(s1, false));
  EXPECT_EQ(current(), 3);
  EXPECT_EQ(sheet::nextBookmark(s1, false), -1);

  EXPECT_FALSE(sheet::toggleBookmark(p.doc, s1));
  EXPECT_FALSE(marked(3));
  EXPECT_EQ(sheet::readBookmarks(p.doc.gcdb), QSet<qint64>{5});
}

TEST_F(BookmarksTest, KeptAcrossSaveAndReopen) {
  at(2);
  sheet::toggleBookmark(p.doc, s1);
  at(6);
  sheet::toggleBookmark(p.doc, s1);
  const QString saved = p.folder() + QStringLiteral("/saved.qzgl");
  document::writeProjectCopy(p.doc.gcdb, saved);
  p.doc.gcdb.close();

  DocSlot reopened = documentOfTheProgram();
  reopened.gcdb = store::Database::open(saved, builtKeys().project, store::OpenMode::ReadWrite);
  reopened.dqsy = 2;
  build(reopened);
  EXPECT_EQ(sheet::readBookmarks(reopened.gcdb), (QSet<qint64>{2, 6}));
  EXPECT_TRUE(marked(2));
  EXPECT_TRUE(marked(6));
  EXPECT_FALSE(marked(4));
  // A bookmarked row that was deleted leaves no mark on the row that takes its id later.
  reopened.gcdb.execute(QStringLiteral("DELETE FROM tjb WHERE id = 6"));
  EXPECT_EQ(sheet::readBookmarks(reopened.gcdb), QSet<qint64>{2});
  reopened.gcdb.close();
}

}  // namespace
}  // namespace ostrel::test
