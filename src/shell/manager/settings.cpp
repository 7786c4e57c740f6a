/*
 * Moves the project manager's user settings between table set of the settings database and a
 * ManagerSettings, and turns the folder history into one text value and back. openSettingsDatabase
 * has to run first, because readSettings on a closed database returns only defaults. The table
 * holds texts under text keys, so numbers and the XP flag are converted in both directions.
 * parseHistory and historyValue share the "|" format and the same containment test for repeated
 * folders.
 */
#include "shell/manager/settings.h"

#include "base/programfolder.h"
#include "store/numbers/values.h"

#include <QFileInfo>

namespace ostrel::manager {

namespace {

const QString kMode = QStringLiteral("计价方式");
const QString kLibrary = QStringLiteral("定额库");
const QString kCategory = QStringLiteral("工程类别");
const QString kCounter = QStringLiteral("保存编号");
const QString kBrowse = QStringLiteral("浏览");
const QString kContractor = QStringLiteral("施工单位");
const QString kCompiler = QStringLiteral("编制人");
const QString kXp = QStringLiteral("XP");
const QString kBackups = QStringLiteral("备份份数");

bool hasRow(const store::Database& setdb, const QString& key) {
  return setdb.queryOne(QStringLiteral("SELECT 1 FROM \"set\" WHERE mc=?"), {key}).has_value();
}

// An UPDATE that matches no row changes nothing, so a key missing from the table stays missing.
void writeExisting(const store::Database& setdb, const QString& key, const QString& value) {
  setdb.execute(QStringLiteral("UPDATE \"set\" SET \"set\"=? WHERE mc=?"), {value, key});
}

void writeOrAdd(const store::Database& setdb, const QString& key, const QString& value) {
  if (hasRow(setdb, key)) {
    writeExisting(setdb, key, value);
  } else {
    setdb.execute(QStringLiteral("INSERT INTO \"set\" (mc, \"set\") VALUES (?, ?)"), {key, value});
  }
}

}  // namespace

bool openSettingsDatabase(AppState& app) {
  const QString path = ProgramFolder::path(QStringLiteral("glzj.sys"));
  if (!QFileInfo(path).isFile()) return false;
  app.setdb = store::Database::open(path, QString(), store::OpenMode::ReadWrite);
  return true;
}

ManagerSettings readSettings(const store::Database& setdb) {
  ManagerSettings s;
  if (!setdb.isOpen()) return s;
  for (const store::Row& row : setdb.query(QStringLiteral("SELECT mc, \"set\" FROM \"set\" ORDER BY rowid"))) {
    const QString key = row[0].toString();
    const QString value = row[1].toString();
    // Skipping an empty value leaves the field at the default that ManagerSettings gives it.
    if (value.isEmpty()) continue;
    if (key == kMode) {
      const int mode = int(val(value));
      // A value of "3" sets mode 3, while "7" is out of range and leaves the default 2.
      if (isNumeric(value) && mode >= 0 && mode <= 5) s.jjlb = mode;
    } else if (key == kLibrary) {
      s.dekmc = value;
    } else if (key == kCategory) {
      s.gclb = value;
    } else if (key == kCounter) {
      s.saveCounter = int(val(value));
    } else if (key == kBrowse) {
      s.history = parseHistory(value);
    } else if (key == kContractor) {
      s.sgdw = value;
    } else if (key == kCompiler) {
      s.bzr = value;
    } else if (key == kXp) {
      s.xp = value.trimmed() == QLatin1String("-1");
    } else if (key == kBackups) {
      // The range is tested on the double before the conversion to int, so a huge number is
      // rejected instead of overflowing; "2.5" gives 2.
      const double count = val(value);
      if (isNumeric(value) && count >= 1 && count <= 10000) s.backupsKept = int(count);
    }
  }
  return s;
}

void writeSettings(const store::Database& setdb, const ManagerSettings& s) {
  store::Transaction tx(setdb);
  writeExisting(setdb, kMode, QString::number(s.jjlb));
  writeExisting(setdb, kLibrary, s.dekmc);
  writeExisting(setdb, kCategory, s.gclb);
  writeExisting(setdb, kCounter, QString::number(s.saveCounter));
  // value(0) yields an empty string for an empty history, so "|" is stored, which parseHistory
  // reads back as no entries.
  writeExisting(setdb, kBrowse, historyValue(s.history.value(0), s.history));
  writeOrAdd(setdb, kContractor, s.sgdw);
  writeOrAdd(setdb, kCompiler, s.bzr);
  writeOrAdd(setdb, kXp, s.xp ? QStringLiteral("-1") : QStringLiteral("0"));
  writeExisting(setdb, kBackups, QString::number(s.backupsKept));
  tx.commit();
}

QStringList parseHistory(const QString& value) {
  QStringList entries;
  QString taken;
  for (const QString& entry : value.split(QLatin1Char('|'))) {
    // The closing "|" of a stored value produces an empty last part, which ends the loop here.
    if (entry.isEmpty()) break;
    // The test is for contained text, not equal entries: after "D:/work/" is taken, a later "D:/"
    // is left out.
    if (taken.contains(entry)) continue;
    entries << entry;
    taken += entry + QLatin1Char('|');
  }
  return entries;
}

QString historyValue(const QString& current, const QStringList& items) {
  QString value = current + QLatin1Char('|');
  for (const QString& item : items) {
    // The current text is usually also an item; with current "a/" and items "a/", "b/" the result
    // is "a/|b/|".
    if (item.isEmpty() || value.contains(item)) continue;
    value += item + QLatin1Char('|');
  }
  return value;
}

QString startFolder(QStringList* history) {
  const QString first = history && !history->isEmpty() ? history->first() : QString();
  if (first.contains(QLatin1Char('/')) || first.contains(QLatin1Char('\\'))) return first;
  const QString folder = ProgramFolder::path(QStringLiteral("我的工程文件")) + QLatin1Char('/');
  // The folder goes to the end of the list and only once, so repeated starts do not add it again;
  // history may be null.
  if (history && !history->contains(folder)) history->append(folder);
  return folder;
}

QString regionList(const store::Database& setdb) {
  if (!setdb.isOpen() || !setdb.hasTable(QStringLiteral("dqmc"))) return {};
  const auto rows = setdb.query(QStringLiteral("SELECT * FROM dqmc ORDER BY syid"));
  // The size test comes before the access to the second column, so a one-column table gives an
  // empty list.
  if (rows.empty() || rows.front().size() < 2 || rows.front()[1].toString() != QStringLiteral("建筑工程")) return {};
  QString list;
  for (const store::Row& row : rows) list += row[1].toString() + QLatin1Char('|');
  return list;
}

}  // namespace ostrel::manager
