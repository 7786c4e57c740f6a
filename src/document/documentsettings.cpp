/*
 * Fills a document slot from the key and value rows of its project's xtxx table. applySettings
 * reads the table once into a hash, then moves each key it knows into a slot field, and a missing
 * or unusable value leaves that field alone. What applyOpeningDefaults set, or the slot's previous
 * document left, therefore shows through. Both functions write some of the same fields, so the
 * defaults have to come first or they would wipe the settings.
 */
#include "document/documentsettings.h"

#include "base/itemlist.h"
#include "document/projectoption.h"
#include "store/numbers/values.h"

#include <QHash>
#include <QRegularExpression>

namespace ostrel::document {

namespace {

// Cuts the list at its first empty item instead of skipping it, so the items kept stay at their
// own indexes: "a", "", "c" gives just "a".
QStringList untilEmpty(const QStringList& items) {
  QStringList out;
  for (const QString& item : items) {
    if (item.isEmpty()) break;
    out << item;
  }
  return out;
}

// Accepts "0" and "0.0" to "0.0000"; "0.", "0.00000" and "#.00" fail, and the slot then keeps the
// format it has.
bool isAmountFormat(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^0(\\.0{1,4})?$"));
  return pattern.match(text).hasMatch();
}

// Settings rows by key: the first non-empty value of each key.
QHash<QString, QString> readRows(const store::Database& db) {
  QHash<QString, QString> rows;
  for (const store::Row& r : db.query(QStringLiteral("SELECT * FROM xtxx ORDER BY rowid"))) {
    if (r.size() < 2) continue;
    const QString key = r[0].toString();
    const QString value = r[1].toString();
    // Empty values are not stored, so an empty result from a lookup means the key gives nothing.
    // Rows "", "30", "40" of one key yield "30".
    if (value.isEmpty() || rows.contains(key)) continue;
    rows.insert(key, value);
  }
  return rows;
}

}  // namespace

void applyOpeningDefaults(DocSlot& slot) {
  slot.xsfmt = QStringLiteral("0.00");
  slot.detable = QStringLiteral("deb");
  slot.cjtable = QStringLiteral("cjb");
  slot.settings = {};

  slot.kbtab = 4;
  slot.fylx = 1;
  slot.engineState.reset();  // the engine starts afresh with the document
  slot.gxbz[5] = false;
  // Only these switches are turned on; the others keep their state until 报表设置 is applied.
  for (const ProjectOption o : {kDottedNumbers, kWithSubItems, kMarketPriceItems, kBillPriceTimesQuantity, kMarketPriceMeasures}) {
    slot.xtcs[o] = true;
  }
}

std::optional<TabStripSetting> parseTabStrip(const QString& value) {
  // No result differs from an empty strip: the caller keeps its present strip instead of replacing
  // it.
  if (!value.contains(QLatin1Char('|'))) return std::nullopt;
  const itemlist::Groups groups = itemlist::parseGroups(value);
  TabStripSetting tabs;
  tabs.captions = untilEmpty(groups.first);
  for (const QString& flag : untilEmpty(groups.second)) tabs.visible << itemlist::parseTruth(flag);
  return tabs;
}

void applySettings(const store::Database& db, DocSlot& slot) {
  const QHash<QString, QString> rows = readRows(db);
  auto value = [&](const QString& key) { return rows.value(key); };

  if (const QString v = value(QStringLiteral("计价方式")); isNumeric(v)) slot.zblx = static_cast<int>(val(v));
  if (const QString v = value(QStringLiteral("清单库")); !v.isEmpty()) slot.qdkmc = v;
  if (const QString v = value(QStringLiteral("定额库")); !v.isEmpty()) slot.dekmc = v;
  if (const QString v = value(QStringLiteral("工程类别")); !v.isEmpty()) slot.gclbmc = v;
  if (const QString v = value(QStringLiteral("小数位")); isAmountFormat(v)) slot.xsfmt = v;
  if (const QString v = value(QStringLiteral("利润率")); !v.isEmpty()) slot.settings.lrl = v;
  // "1.0|1.1|1.2" puts 1.0 in the box and offers 1.1 and 1.2. A value that starts with "|" gives
  // no items, and value(0) then yields an empty text instead of reading out of range.
  if (const QString v = value(QStringLiteral("辅材系数")); !v.isEmpty()) {
    // The box shows the first choice; the further ones are offered in its list.
    const QStringList items = untilEmpty(v.split(QLatin1Char('|')));
    slot.settings.fcxs = items.value(0);
    slot.settings.fcxslist = items.mid(1);
  }
  if (const QString v = value(QStringLiteral("编制依据")); !v.isEmpty()) slot.settings.bzyj = v;
  if (const auto tabs = parseTabStrip(value(QStringLiteral("选项页")))) slot.settings.maintabs = *tabs;
  if (const auto tabs = parseTabStrip(value(QStringLiteral("分项选项页")))) {
    slot.settings.lowertabs = *tabs;
    for (int i = 0; i < tabs->visible.size(); ++i) {
      // A flag without a value is skipped, and pages not yet in fxym are filled in as visible.
      // With fxym empty and only flag 2 given as false, the result is true, true, false.
      if (!tabs->visible.at(i)) continue;
      while (slot.fxym.size() <= i) slot.fxym << true;
      slot.fxym[i] = *tabs->visible.at(i);
    }
  }
  if (const auto tabs = parseTabStrip(value(QStringLiteral("其他项目")))) slot.settings.otherfees = *tabs;
  if (const QString v = value(QStringLiteral("报表设置")); !v.isEmpty()) {
    const QStringList flags = itemlist::parseItems(v);
    // Stops at the shorter of the two lists, so switches beyond the given flags keep their state.
    // Only the exact text "0" switches one off; an empty item counts as on.
    for (int i = 0; i < flags.size() && i < static_cast<int>(slot.xtcs.size()); ++i) {
      slot.xtcs[static_cast<size_t>(i)] = flags.at(i) != QLatin1String("0");
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (const QString v = value(QStringLiteral("下拉名称%1").arg(i)); !v.isEmpty()) slot.settings.xlmc[static_cast<size_t>(i)] = v;
  }
  for (int i = 0; i < 10; ++i) {
    if (const QString v = value(QStringLiteral("设置%1").arg(i)); !v.isEmpty()) slot.ymset[static_cast<size_t>(i)] = v;
  }
}

}  // namespace ostrel::document
