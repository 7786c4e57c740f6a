/*
 * Copies the report table between a project and a keyed scheme database. Saving reads the
 * project's rows into memory and fills a temporary database with them before the target is
 * touched. Loading likewise holds the scheme's rows in memory, so that rowProblem can judge them
 * before the first write to the project. Both directions read and insert in rowid order, which
 * keeps the first row of a shared name first; storing a design picks its row by that order.
 */
#include "report/template/reportscheme.h"

#include "report/data/worktable.h"
#include "report/template/reporttree.h"
#include "report/template/templatejson.h"
#include "report/template/templatelookup.h"
#include "base/keys.h"
#include "base/programfolder.h"
#include "store/fileerrors.h"
#include "store/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace ostrel::report {

namespace {

const QStringList kColumns = {QStringLiteral("syid"), QStringLiteral("mc"), QStringLiteral("lb"), QStringLiteral("jjlb"),
                              QStringLiteral("path"), QStringLiteral("bb"), QStringLiteral("note")};

// SELECT and INSERT are built from the same list, so their columns agree by position. Binding
// row[i] to parameter i + 1 depends on this.
QString columnList(const QStringList& columns) {
  QStringList quoted;
  for (const QString& c : columns) quoted << store::quoteIdentifier(c);
  return quoted.join(QLatin1Char(','));
}

// Why a row of a scheme cannot be taken over; empty when it can.
QString rowProblem(const store::Row& row) {
  const QString name = row.value(QStringLiteral("mc")).toString();
  const QString design = row.value(QStringLiteral("bb")).toString();
  // Text of 10 characters or fewer does not count as a design, so it is not parsed here.
  if (isStoredDesign(design)) {
    QString error;
    const std::optional<Template> tpl = templateFromJson(design.toUtf8(), &error);
    if (!tpl) return QStringLiteral("报表[%1]的设计不是本程序的报表格式：%2").arg(name, error);
    // A blank grid query passes, since a design need not read any rows through it.
    if (!tpl->grid.querySql.trimmed().isEmpty() && !isReportQuery(tpl->grid.querySql)) {
      return QStringLiteral("报表[%1]的查询只能读取数据").arg(name);
    }
  }
  const QString path = row.value(QStringLiteral("path")).toString();
  // "\…" lies below the template folder; a full path must lie inside the program folder or name
  // the template folder of another installation (which the report loader maps onto ours).
  const QString normal = normalizePath(path);
  const bool below = path.startsWith(QLatin1Char('\\'));
  const bool full = QDir::isAbsolutePath(normal) && (normal.contains(QStringLiteral("报表文件")) || isInsideProgramFolder(normal) ||
                                                     !QFileInfo::exists(normal));
  // An empty path passes. ".." is compared with whole segments between slashes, so a folder named
  // "a..b" is not refused for its dots.
  if (!path.isEmpty() && (normal.split(QLatin1Char('/')).contains(QStringLiteral("..")) || (!below && !full))) {
    return QStringLiteral("报表[%1]的模板路径不在程序目录内：%2").arg(name, path);
  }
  return {};
}

}  // namespace

void saveReportScheme(const store::Database& project, const QString& path) {
  // sqlite_master keeps the name as it was written at creation, so NOCASE also finds a table
  // created as BB.
  const QVariant ddl =
      project.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name='bb' COLLATE NOCASE"));
  if (!ddl.isValid() || ddl.toString().isEmpty()) throw store::StoreError(QStringLiteral("工程文件没有报表表(bb)"));
  const QStringList columns = project.columns(QStringLiteral("bb"));
  const std::vector<store::Row> rows = project.query(QStringLiteral("SELECT %1 FROM bb ORDER BY rowid").arg(columnList(columns)));

  const QString temp = store::temporaryPathFor(path);
  try {
    {
      store::Database scheme = store::Database::open(temp, Keys::current().scheme, store::OpenMode::Create);
      store::Transaction tx(scheme);
      // Running the project's own CREATE statement gives the scheme the same column types and any
      // columns beyond those in kColumns.
      scheme.executeScript(ddl.toString());
      QStringList marks;
      for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
      store::Statement insert =
          scheme.prepare(QStringLiteral("INSERT INTO bb (%1) VALUES (%2)").arg(columnList(columns), marks.join(QLatin1Char(','))));
      // One prepared statement serves all rows; reset makes it ready to run again. Parameters
      // count from 1, row values from 0.
      for (const store::Row& row : rows) {
        for (int i = 0; i < row.size(); ++i) insert.bind(i + 1, row[i]);
        insert.execute();
        insert.reset();
      }
      tx.commit();
      scheme.close();
    }
    // The data is flushed before the rename; otherwise a crash could leave the target's name on an
    // incomplete file.
    store::syncFile(temp);
    store::replaceFile(temp, path);
  } catch (...) {
    QFile::remove(temp);
    throw;
  }
}

SchemeLoad loadReportScheme(const store::Database& project, const QString& path) {
  SchemeLoad result;
  std::vector<store::Row> rows;
  try {
    if (!QFileInfo(path).isFile()) {
      result.error = QStringLiteral("报表方案文件不存在：") + path;
      return result;
    }
    store::Database scheme = store::Database::open(path, Keys::current().scheme, store::OpenMode::ReadOnly);
    if (!scheme.hasTable(QStringLiteral("bb"))) {
      result.error = QStringLiteral("报表方案文件中没有报表表：") + path;
      return result;
    }
    const QStringList have = scheme.columns(QStringLiteral("bb"));
    // Column names are compared without regard to case. Further columns in the scheme are ignored,
    // because only those in kColumns are selected.
    for (const QString& c : kColumns) {
      if (!have.contains(c, Qt::CaseInsensitive)) {
        result.error = QStringLiteral("报表方案文件的报表表缺少列 %1").arg(c);
        return result;
      }
    }
    rows = scheme.query(QStringLiteral("SELECT %1 FROM bb ORDER BY rowid").arg(columnList(kColumns)));
    scheme.close();
  } catch (const store::StoreError& e) {
    result.error = QStringLiteral("不能打开报表方案文件（不是报表方案或密码不符）：") + store::userMessage(e);
    return result;
  }
  // The first row with a problem ends the load, and its message is the one reported.
  for (const store::Row& row : rows) {
    if (const QString problem = rowProblem(row); !problem.isEmpty()) {
      result.error = problem;
      return result;
    }
  }
  try {
    store::Transaction tx(project);
    // A scheme whose bb has no rows is accepted too: the project's table is then emptied and the
    // result is ok with rows 0.
    project.execute(QStringLiteral("DELETE FROM bb"));
    // The seven placeholders must match the number of names in kColumns.
    store::Statement insert = project.prepare(QStringLiteral("INSERT INTO bb (%1) VALUES (?,?,?,?,?,?,?)").arg(columnList(kColumns)));
    for (const store::Row& row : rows) {
      for (int i = 0; i < row.size(); ++i) insert.bind(i + 1, row[i]);
      insert.execute();
      insert.reset();
    }
    tx.commit();
  } catch (const store::StoreError& e) {
    result.error = store::userMessage(e);
    return result;
  }
  result.ok = true;
  result.rows = static_cast<int>(rows.size());
  return result;
}

}  // namespace ostrel::report
