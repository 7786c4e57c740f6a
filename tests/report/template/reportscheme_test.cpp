/*
 * Carries the report table bb from one project to another through a scheme file. Saving writes the
 * table to the file, and loading either replaces the target's table as a whole or reports an error
 * and leaves its rows in place. The tests cover a good scheme, files that cannot serve as one, and
 * schemes in which a single row holds a design or path that is refused.
 */
#include "report/template/reportscheme.h"

#include "report/template/templatejson.h"
#include "base/keys.h"
#include "report/reportproject.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using namespace ostrel;
using namespace ostrel::report;

// The row count serves as the sign of an untouched or replaced table; it does not notice a changed
// value within a row.
int rows(const store::Database& db) { return db.scalar(QStringLiteral("SELECT count(*) FROM bb")).toInt(); }

TEST(ReportScheme, SavedSchemeReplacesAnotherProjectsTable) {
  test::ReportProject from;
  // The note marks a row of the source, so that its arrival in the other project can be
  // recognised.
  from.db().execute(QStringLiteral("UPDATE bb SET note='方案' WHERE mc='总预算书'"));
  const QString scheme = from.file(QStringLiteral("报表文件/我的方案.qzfa"));
  saveReportScheme(from.db(), scheme);
  // Saving again over the file replaces it.
  from.db().execute(QStringLiteral("DELETE FROM bb WHERE mc='单方造价表'"));
  // If the second save merged into the file, the deleted 单方造价表 would still be in it and the last
  // check of this test would find it.
  saveReportScheme(from.db(), scheme);

  test::ReportProject to(QStringLiteral("公路工程概预算2016营改增"), QStringLiteral("另一工程"));
  to.db().execute(QStringLiteral("DELETE FROM bb"));
  // A row that only the target has: equal counts afterwards show that loading replaced the table
  // instead of adding to it.
  to.db().execute(QStringLiteral("INSERT INTO bb (syid, mc, lb, jjlb) VALUES ('01', '自己的', 1, 5)"));
  const SchemeLoad loaded = loadReportScheme(to.db(), scheme);
  ASSERT_TRUE(loaded.ok) << loaded.error.toStdString();
  EXPECT_EQ(loaded.rows, rows(from.db()));
  EXPECT_EQ(rows(to.db()), rows(from.db()));
  EXPECT_EQ(to.db().scalar(QStringLiteral("SELECT note FROM bb WHERE mc='总预算书'")).toString(), QStringLiteral("方案"));
  EXPECT_EQ(to.db().scalar(QStringLiteral("SELECT count(*) FROM bb WHERE mc='单方造价表'")).toInt(), 0);
}

TEST(ReportScheme, AFileThatIsNoSchemeLeavesTheTableAlone) {
  test::ReportProject project;
  const int before = rows(project.db());
  // A database under another key (a project file), a plain text file, a scheme without bb, a
  // missing file.
  const QString otherKey = project.file(QStringLiteral("报表文件/错误密码.qzfa"));
  ASSERT_TRUE(QFile::copy(project.path(), otherKey));
  const QString text = project.file(QStringLiteral("报表文件/文本.qzfa"));
  {
    // The inner block destroys the QFile, which flushes and closes it before the loader reads the
    // file.
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
  }
  const QString empty = project.file(QStringLiteral("报表文件/空.qzfa"));
  {
    // Created under the proper scheme key, so the refusal must come from the missing bb table and
    // not from the key.
    store::Database db = store::Database::open(empty, Keys::current().scheme, store::OpenMode::Create);
    db.execute(QStringLiteral("CREATE TABLE other (x)"));
    db.close();
  }
  for (const QString& file : {otherKey, text, empty, project.file(QStringLiteral("报表文件/没有.qzfa"))}) {
    const SchemeLoad loaded = loadReportScheme(project.db(), file);
    EXPECT_FALSE(loaded.ok) << file.toStdString();
    EXPECT_FALSE(loaded.error.isEmpty());
    EXPECT_EQ(rows(project.db()), before) << file.toStdString();
  }
}

// One spoiled row is enough to refuse the whole scheme, although the other rows are as the source
// project had them.
TEST(ReportScheme, DesignsAndPathsPassTheTemplateChecks) {
  test::ReportProject project;
  const int before = rows(project.db());
  Template bad;
  // A grid query has to read; a statement that deletes must make the design fail the check.
  bad.grid.querySql = QStringLiteral("delete from tjb");
  const struct {
    QString design;
    QString path;
  } cases[] = {
      {QString::fromUtf8(templateToJson(bad, false)), QString()},
      {QStringLiteral("this is not a template at all"), QString()},
      {QString(), QStringLiteral("\\..\\..\\keys.ini")},
      {QString(), QStringLiteral("/etc/passwd")},
  };
  for (const auto& c : cases) {
    test::ReportProject source(QStringLiteral("公路工程概预算2016营改增"), QStringLiteral("来源"));
    // Empty strings are bound as NULL, so each case carries one bad value: the first two a design
    // without a path, the last two a path without a design.
    source.db().execute(QStringLiteral("UPDATE bb SET bb=?, path=? WHERE mc='总预算书'"),
                        {c.design.isEmpty() ? QVariant() : QVariant(c.design), c.path.isEmpty() ? QVariant() : QVariant(c.path)});
    const QString scheme = source.file(QStringLiteral("报表文件/坏.qzfa"));
    saveReportScheme(source.db(), scheme);
    const SchemeLoad loaded = loadReportScheme(project.db(), scheme);
    EXPECT_FALSE(loaded.ok) << c.design.toStdString() << c.path.toStdString();
    EXPECT_EQ(rows(project.db()), before);
  }
}

}  // namespace
