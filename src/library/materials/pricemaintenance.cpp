/*
 * Carries out edits of the price library that touch more than one table, keeping materials, quota
 * consumption lines and composition lines in step. Each change opens a transaction on the
 * library's database and works through MaterialTable, MixTable or direct SQL. Refusals come back
 * as message text, with an empty string for success. deleteMaterial does not check for use itself,
 * so deletionRefusal has to be asked first.
 */
#include "library/materials/pricemaintenance.h"

namespace ostrel::library {

namespace {

// A library without the table counts as having no such row. Table and column go into the SQL text,
// so they must stay fixed names from the code.
bool hasRow(const QuotaLibrary& lib, const char* table, const char* column, const QString& code) {
  const QString t = lib.realTable(QString::fromLatin1(table));
  if (t.isEmpty()) return false;
  return lib.db()
      .queryOne(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? COLLATE NOCASE LIMIT 1").arg(store::quoteIdentifier(t), QLatin1String(column)), {code})
      .has_value();
}

}  // namespace

QString deletionRefusal(const QuotaLibrary& lib, const QString& code, MaintenanceMode mode) {
  if (mode != MaintenanceMode::User) return {};
  if (hasRow(lib, "decjb", "cjid", code)) return QStringLiteral("警告！本材料已被定额使用,不能删除");
  if (hasRow(lib, "cjphb", "phid", code) || hasRow(lib, "cjphb", "cjid", code)) return QStringLiteral("警告！本材料已被使用,不能删除");
  return {};
}

void deleteMaterial(const QuotaLibrary& lib, const QString& code) {
  store::Transaction tx(lib.db());
  MaterialTable(lib).remove(code);
  const QString mixes = lib.realTable(QStringLiteral("cjphb"));
  if (!mixes.isEmpty()) {
    // Only the lines the material owns as a composite go; lines that name it as a component of
    // another composite stay.
    lib.db().execute(QStringLiteral("DELETE FROM %1 WHERE phid = ? COLLATE NOCASE").arg(store::quoteIdentifier(mixes)), {code});
  }
  tx.commit();
}

QString editMaterialCode(const QuotaLibrary& lib, const QString& code, const QString& text) {
  const QString changed = text.trimmed();
  if (changed.isEmpty()) return QStringLiteral("材料编号不能为空,没有保存");
  MaterialTable table(lib);
  // A change of letter case alone, such as bcl5 to BCL5, must skip the check, since the case-blind
  // lookup would find the material itself.
  const bool sameCode = changed.compare(code, Qt::CaseInsensitive) == 0;
  if (!sameCode && table.contains(changed)) return QStringLiteral("材料编号[%1]已经存在,没有保存").arg(changed);
  store::Transaction tx(lib.db());
  table.update(code, QStringLiteral("cjid"), changed);
  // The quota consumption lines and both sides of the composition lines carry the new code.
  const auto carry = [&](const char* name, const char* column) {
    const QString t = lib.realTable(QString::fromLatin1(name));
    if (t.isEmpty()) return;
    lib.db().execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ? COLLATE NOCASE").arg(store::quoteIdentifier(t), QLatin1String(column)),
                     {changed, code});
  };
  carry("decjb", "cjid");
  carry("cjphb", "phid");
  carry("cjphb", "cjid");
  tx.commit();
  return {};
}

QString addSupplementaryMaterial(const QuotaLibrary& lib, const QString& chapterSybid) {
  // Finding the next number and inserting it share one transaction, so the code cannot be taken in
  // between.
  store::Transaction tx(lib.db());
  MaterialTable table(lib);
  Material m;
  m.cjid = table.nextSupplementaryCode();
  m.sybh = chapterSybid;
  m.cjlb = 2;
  table.insert(m);
  tx.commit();
  return m.cjid;
}

void setComponent(const QuotaLibrary& lib, const QString& composite, int mode, const QString& replaced, const QString& code,
                  std::optional<double> quantity) {
  store::Transaction tx(lib.db());
  MixTable mixes(lib);
  double sl = 0;
  // The old quantity is read before the removal: when replaced and code are the same line with 0.5
  // and no quantity is given, the line is deleted and then added again with 0.5.
  for (const Component& c : mixes.components(composite)) {
    if (c.cjid.compare(code, Qt::CaseInsensitive) == 0) sl = c.sl;
  }
  if (mode == 2 && !replaced.isEmpty()) mixes.remove(composite, replaced);
  mixes.set(composite, code, quantity.value_or(sl));
  tx.commit();
}

ImportResult importSupplementaryMaterials(const QuotaLibrary& lib, const QuotaLibrary& other, const QString& chapterSybid) {
  ImportResult result;
  const QString theirs = other.systemValues().materialChapter;
  if (theirs.isEmpty()) return result;
  const std::vector<Material> offered = MaterialTable(other).list(Filter::all().equal(QStringLiteral("sybh"), theirs));
  result.offered = int(offered.size());
  store::Transaction tx(lib.db());
  MaterialTable table(lib);
  for (Material m : offered) {
    m.sybh = chapterSybid;
    m.xs = 1;
    // A null string makes insert leave the column out, so the alternative code is not carried
    // over.
    m.cjid1 = QString();
    if (table.insert(m)) ++result.added;
  }
  tx.commit();
  return result;
}

// With 5 offered and 0 added the second message appears; the third is for an import that found
// nothing to offer.
QString importMessage(const ImportResult& result) {
  if (result.added > 0) return QStringLiteral("导入材料成功！共计导入[%1]项材料").arg(result.added);
  if (result.offered > 0) return QStringLiteral("所选定额库的%1项补充材料本库都已存在,没有导入材料").arg(result.offered);
  return QStringLiteral("无法导入,可能定额格式不对");
}

}  // namespace ostrel::library
