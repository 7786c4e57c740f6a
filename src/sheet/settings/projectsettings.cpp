/*
 * Turns the dialog's edits into setting texts, writes them to the project and then carries them
 * into the open document. applySettings compares the new switches with doc.xtcs while that still
 * holds the old ones, writes inside a transaction and updates the document after the commit, so a
 * write that raises leaves the document's settings as they were. regenerateWorkContent reads
 * doc.xtcs and therefore has to run after applySettings. The row colours take another path: they
 * go to a file of the program folder, outside the project and its transaction.
 */
#include "sheet/settings/projectsettings.h"

#include "calc/staleness.h"
#include "document/projectoption.h"
#include "library/bills/billrules.h"
#include "library/quotalibrary.h"
#include "base/itemlist.h"
#include "base/programfolder.h"
#include "document/password.h"
#include "document/projectfile.h"
#include "store/database.h"

#include <QFile>
#include <QSaveFile>

namespace ostrel::sheet {

namespace {

const QString kSwitchesKey = QStringLiteral("报表设置");
const QString kThresholdsKey = QStringLiteral("单价分析");

QStringList truthTexts(const QList<bool>& flags) {
  QStringList out;
  for (const bool f : flags) out << itemlist::truthText(f);
  return out;
}

TabStripSetting tabStrip(const std::pair<QStringList, QList<bool>>& tabs) {
  TabStripSetting s;
  s.captions = tabs.first;
  for (const bool v : tabs.second) s.visible << v;
  return s;
}

}  // namespace

QString switchesText(const Switches& switches) {
  QStringList items;
  // An item's position is its switch number, so none may be left out or reordered.
  for (const bool on : switches) items << (on ? QStringLiteral("1") : QStringLiteral("0"));
  return itemlist::writeItems(items);
}

Thresholds readThresholds(const store::Database& db) {
  const QString value = document::readSetting(db, kThresholdsKey);
  Thresholds t;
  // The split is at the first bar: "3|1" gives "3" and "1", while "3|1|2" would give "3" and
  // "1|2".
  const qsizetype bar = value.indexOf(QLatin1Char('|'));
  if (bar < 0) return t;
  t.material = value.left(bar);
  t.machine = value.mid(bar + 1);
  return t;
}

QString thresholdsText(const Thresholds& thresholds) { return thresholds.material + QLatin1Char('|') + thresholds.machine; }

QString tabStripText(const QStringList& captions, const QList<bool>& visible) {
  // A caption and its flag belong together by position alone, so both lists must have the same
  // length and order.
  return itemlist::writeGroups({captions, truthTexts(visible)});
}

QString rowColoursText(const std::array<unsigned, 4>& colours) {
  QString text;
  for (const unsigned c : colours) text += QString::number(c) + QStringLiteral("\r\n");
  return text;
}

bool writeRowColours(const std::array<unsigned, 4>& colours) {
  // QSaveFile writes to a temporary file and replaces the old one in commit(), so a failed write
  // keeps the previous colours and answers false.
  QSaveFile file(ProgramFolder::path(QStringLiteral("设置.ini")));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(rowColoursText(colours).toUtf8());
  return file.commit();
}

std::array<unsigned, 4> defaultRowColours() { return {0xC8FFFF, 0xCAFFCA, 0xFFF8F0, 0xEEF9FF}; }

SettingsFollowUp followUp(const Switches& before, const Switches& after) {
  if (before[kAutoWorkContent] != after[kAutoWorkContent]) return SettingsFollowUp::Regenerate;
  for (const ProjectOption o : {kMarketPriceItems, kBillPriceTimesQuantity, kMarketPriceMeasures})
    if (before[o] != after[o]) return SettingsFollowUp::Recalculate;
  return SettingsFollowUp::None;
}

Switches defaultSwitches() {
  // The braces set all thirty switches to false; without them those not named below would hold
  // indeterminate values.
  Switches s{};
  for (const ProjectOption o : {kDottedNumbers, kWithSubItems, kMarketPriceItems, kBillPriceTimesQuantity, kMarketPriceMeasures}) s[o] = true;
  return s;
}

SettingsFollowUp applySettings(DocSlot& doc, const SettingsChange& change) {
  const store::Database& db = doc.gcdb;
  SettingsFollowUp follow = SettingsFollowUp::None;
  store::Transaction tx(db);
  if (change.password) document::ProjectPassword::write(db, *change.password);
  // Unlike the other edits the thresholds are not optional. A caller that leaves them unfilled
  // stores the defaults "3" and "1" over the project's own.
  document::writeSetting(db, kThresholdsKey, thresholdsText(change.thresholds));
  if (change.mainTabs) {
    document::writeSetting(db, QStringLiteral("选项页"), tabStripText(change.mainTabs->first, change.mainTabs->second));
  }
  if (change.lowerTabs) {
    document::writeSetting(db, QStringLiteral("分项选项页"), tabStripText(change.lowerTabs->first, change.lowerTabs->second));
  }
  if (change.otherFees) {
    document::writeSetting(db, QStringLiteral("其他项目"), tabStripText(change.otherFees->first, change.otherFees->second));
  }
  if (change.switches) {
    follow = followUp(doc.xtcs, *change.switches);
    // The switches and the stale marks share the transaction, so new switches are not committed
    // without the marks they call for.
    document::writeSetting(db, kSwitchesKey, switchesText(*change.switches));
    // The switches that change how rows are costed hold for every unit.
    if (follow == SettingsFollowUp::Recalculate) calc::markEveryUnitStale(doc, calc::Derived::MaterialSheet);
  }
  tx.commit();

  if (change.mainTabs) doc.settings.maintabs = tabStrip(*change.mainTabs);
  if (change.lowerTabs) {
    doc.settings.lowertabs = tabStrip(*change.lowerTabs);
    // fxym repeats the flags just put into settings.lowertabs; the two must change together.
    doc.fxym = change.lowerTabs->second;
  }
  if (change.otherFees) doc.settings.otherfees = tabStrip(*change.otherFees);
  if (change.switches) {
    doc.xtcs = *change.switches;
  }
  return follow;
}

int regenerateWorkContent(DocSlot& doc) {
  if (!doc.dedb.isOpen()) return 0;
  const library::BillRules rules{library::QuotaLibrary(doc.dedb)};
  const bool on = doc.xtcs[kAutoWorkContent];
  const store::Database& db = doc.gcdb;
  int written = 0;
  store::Transaction tx(db);
  for (const store::Row& r : db.query(QStringLiteral("SELECT id, debh FROM tjb WHERE lb IN ('清单', '分项') ORDER BY id"))) {
    const auto item = rules.item(r[1].toString());
    if (!item) continue;
    QString text;
    if (on) {
      // The count restarts for each row: contents A and B give "1.A" and "2.B", each on its own
      // line. An item without contents gets an empty text, as with the switch off.
      int k = 0;
      for (const library::WorkContent& w : rules.workContents(item->xmid))
        text += QString::number(++k) + QLatin1Char('.') + w.mc + QStringLiteral("\r\n");
    }
    db.execute(QStringLiteral("UPDATE tjb SET nr = ? WHERE id = ?"), {text, r[0]});
    ++written;
  }
  tx.commit();
  return written;
}

}  // namespace ostrel::sheet
