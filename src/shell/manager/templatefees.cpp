// The fee tables of a new unit project from its template: the rows the template file holds for its
// first unit project (sy 2) of the fee summary and the four other-fee tables.

#include "base/compute.h"
#include "document/projectfile.h"
#include "shell/manager/contentsteps.h"

namespace ostrel::manager::steps {

namespace {

constexpr int kTemplateUnit = 2;  // templates keep their rows under the first unit project's id

}  // namespace

void copyTemplateFeeTables(const store::Database& db, const QString& templateFile, int unit) {
  if (templateFile.isEmpty() || !fileexist(templateFile)) return;
  const store::Database source = document::openProjectFile(templateFile, store::OpenMode::ReadOnly);
  for (const char* name : {"hzb", "csxmb", "qtcsf", "qtxmf", "qtgzf"}) {
    const QString table = QLatin1String(name);
    if (!source.hasTable(table) || !db.hasTable(table)) continue;
    const QStringList target = db.columns(table);
    QStringList columns;
    for (const QString& c : source.columns(table)) {
      if (c.compare(QLatin1String("sy"), Qt::CaseInsensitive) != 0 && target.contains(c, Qt::CaseInsensitive)) {
        columns << store::quoteIdentifier(c);
      }
    }
    if (columns.isEmpty()) continue;
    const QString list = columns.join(QLatin1Char(','));
    const QString marks = QStringList(columns.size() + 1, QStringLiteral("?")).join(QLatin1Char(','));
    const QString insert = QStringLiteral("INSERT INTO %1 (%2, sy) VALUES (%3)").arg(table, list, marks);
    db.execute(QStringLiteral("DELETE FROM %1 WHERE sy=?").arg(table), {unit});
    for (const store::Row& row : source.query(QStringLiteral("SELECT %1 FROM %2 WHERE sy=? ORDER BY id, rowid").arg(list, table),
                                              {kTemplateUnit})) {
      QVariantList values(row.values().begin(), row.values().end());
      values << unit;
      db.execute(insert, values);
    }
  }
}

}  // namespace ostrel::manager::steps
