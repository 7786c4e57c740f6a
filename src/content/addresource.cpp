/*
 * Puts a picked resource into a sub-item's content in hlb, as a new line or over an existing one.
 * The duplicate check and the price lookup come first and only read; the writes then share one
 * transaction, ending with the mark that has the row costed. The caller gets either a refusal
 * message or the changed flag.
 */
#include "content/addresource.h"

#include "content/composites.h"
#include "content/lineprices.h"
#include "library/materials/usermaterials.h"

namespace ostrel::content {

QString duplicateResourceMessage(const QString& code) { return QStringLiteral("当前子目工料机中已含有[%1]材料").arg(code); }

AddedResource addrcj(ostrel::DocSlot& doc, int mode, qint64 rowId, const QString& currentCode, const ostrel::library::PickedMaterial& picked,
                     int sheet) {
  AddedResource result;
  const ostrel::store::Database& gc = doc.gcdb;
  const bool add = mode == 1;
  const QString note = add ? QStringLiteral("增加") : QStringLiteral("替换:") + currentCode;
  const bool present = gc.queryOne(QStringLiteral("SELECT 1 FROM hlb WHERE id = ? AND cjid = ? COLLATE NOCASE LIMIT 1"), {rowId, picked.cjid})
                           .has_value();
  // Replacing a line by its own code passes in any letter case: currentCode c01 with picked C01
  // overwrites that line. Adding has no such exception.
  if (present && (add || currentCode.compare(picked.cjid, Qt::CaseInsensitive) != 0)) {
    result.message = ostrel::content::duplicateResourceMessage(picked.cjid);
    return result;
  }

  // A code the project prices already keeps its market price: the picker's price is the library's,
  // and the project holds one market price per code.
  QVariant scdj = picked.scdj;
  if (const auto priced = gc.queryOne(QStringLiteral("SELECT scdj FROM cjb WHERE cjid = ? COLLATE NOCASE AND scdj IS NOT NULL LIMIT 1"),
                                      {picked.cjid}))
    scdj = (*priced)[0];

  ostrel::store::Transaction tx(gc);
  // Has to come before the new line is written and addphb expands the mixes, or the freshly
  // expanded components would be zeroed as well.
  if (picked.cjlb == 4) zkphb(doc, rowId, 0);
  bool written = false;
  if (add) {
    gc.execute(QStringLiteral("INSERT INTO hlb (id, lb, cjid, mc, xhgg, dw, dedj, scdj, cjlb, shl, note) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
               {rowId, doc.dqsy, picked.cjid, picked.mc, picked.xhgg, picked.dw, picked.dedj, scdj, picked.cjlb, note});
    written = true;
  } else {
    // The subquery settles on one line, the one with the lowest stid, so a code held twice has
    // only its first line overwritten. shl is absent from the SET list, which is how the
    // consumption survives. When no line has currentCode, no row is updated and written stays
    // false, so the breakdown and price list steps are skipped.
    written = gc.execute(QStringLiteral("UPDATE hlb SET lb = ?, cjid = ?, mc = ?, xhgg = ?, dw = ?, dedj = ?, scdj = ?, cjlb = ?, "
                                        "note = CASE WHEN note IS NULL OR note = '' THEN ? ELSE note END "
                                        "WHERE stid = (SELECT stid FROM hlb WHERE id = ? AND cjid = ? COLLATE NOCASE ORDER BY stid LIMIT 1)"),
                         {doc.dqsy, picked.cjid, picked.mc, picked.xhgg, picked.dw, picked.dedj, scdj, picked.cjlb, note, rowId,
                          currentCode}) > 0;
  }
  if (written) addphb(doc, picked.cjid, rowId);
  // The price list receives picked.scdj, not the project price looked up above for the content
  // line.
  if (written && picked.intoPriceList) {
    ostrel::library::storeInProject(
        gc, {0, picked.cjid, picked.mc, picked.xhgg, picked.dw, picked.dedj, picked.scdj, picked.cj, picked.cjlb, QString()});
  }
  ostrel::content::rowFilled(doc, sheet, rowId);
  tx.commit();
  result.changed = true;
  return result;
}

}  // namespace ostrel::content
