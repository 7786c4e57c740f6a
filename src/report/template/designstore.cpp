/*
 * Finds the lowest rowid carrying the name and rewrites that row alone, so later rows sharing the
 * name keep their own designs.
 */
#include "report/template/designstore.h"

#include "report/template/templatejson.h"

namespace ostrel::report {

bool storeDesign(const store::Database& db, const QString& name, const Template& tpl) {
  const auto row = db.queryOne(QStringLiteral("SELECT rowid FROM bb WHERE mc=? ORDER BY rowid LIMIT 1"), {name});
  if (!row) return false;
  db.execute(QStringLiteral("UPDATE bb SET bb=? WHERE rowid=?"), {QString::fromUtf8(templateToJson(tpl, false)), (*row)[0]});
  return true;
}

}  // namespace ostrel::report
