#include "sheet/rows/pricingconversion.h"

#include "base/keys.h"
#include "base/programfolder.h"
#include "calc/references/templateapply.h"
#include "document/projectfile.h"
#include "document/projectoption.h"
#include "sheet/rows/delrow.h"
#include "sheet/settings/projectsettings.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace ostrel::sheet {

namespace {

constexpr int kConversionKind = 3;
const QString kModeKey = QStringLiteral("计价方式");
const QString kSwitchesKey = QStringLiteral("报表设置");

// The bill items of every unit's estimate sheet go; what stood below each one takes its place,
// one level higher. Bill items nest (203 > 203-1 > 203-1-a): the parent of each is read when its
// turn comes, after the bill items above it have already handed their rows on.
void dissolveBillItems(const store::Database& db) {
  std::map<int, std::vector<qint64>> billsByUnit;
  for (const store::Row& bill : db.query(QStringLiteral("SELECT id, sy FROM tjb WHERE bg = 1 AND lb = '清单' ORDER BY syid, id"))) {
    const qint64 id = bill[0].toLongLong();
    const QVariant parent = db.scalar(QStringLiteral("SELECT sybh FROM tjb WHERE id = ?"), {id});
    db.execute(QStringLiteral("WITH RECURSIVE below(id) AS (SELECT id FROM tjb WHERE sybh = ?1 AND id <> ?1 "
                              "UNION SELECT t.id FROM tjb t JOIN below b ON t.sybh = b.id) "
                              "UPDATE tjb SET lbid = lbid - 1 WHERE id IN (SELECT id FROM below)"),
               {id});
    db.execute(QStringLiteral("UPDATE tjb SET sybh = ? WHERE sybh = ? AND id <> ?"), {parent, id, id});
    billsByUnit[bill[1].toInt()].push_back(id);
  }
  for (const auto& [sy, ids] : billsByUnit) deleteRowRecords(db, ids, sy);
}

// The template's pricing mode (its 计价方式), 2 (预算编制) when it names none.
QString templateMode(const QString& templatePath) {
  const store::Database t = document::openProjectFile(templatePath, store::OpenMode::ReadOnly);
  const QString mode = document::readSetting(t, kModeKey);
  bool ok = false;
  mode.toInt(&ok);
  return ok ? mode : QStringLiteral("2");
}

// The document's option switches as they were before the conversion, the market-price switch
// cleared.
QString clearedSwitches(Switches flags) {
  flags[kMarketPriceItems] = false;
  return switchesText(flags);
}

}  // namespace

std::optional<QString> conversionTemplate(const QString& dekmc) {
  const QString map = ProgramFolder::path(QStringLiteral("gdsd.sys"));
  if (dekmc.isEmpty() || !QFileInfo(map).isFile()) return std::nullopt;
  QString file;
  try {
    const store::Database db = store::Database::open(map, {}, store::OpenMode::ReadOnly);
    file = db.scalar(QStringLiteral("SELECT file FROM filegl WHERE dek = ? AND jjlb = ? ORDER BY rowid LIMIT 1"), {dekmc, kConversionKind})
               .toString();
  } catch (const store::StoreError&) {
    return std::nullopt;
  }
  if (file.isEmpty() || !isSafeFileName(file)) return std::nullopt;
  const QString path = ProgramFolder::path(QStringLiteral("模板文件/") + file + QStringLiteral(".qzys"));
  if (!QFileInfo(path).isFile()) return std::nullopt;
  return path;
}

QString conversionBackupPath(const QString& projectFile) {
  return ProgramFolder::path(QStringLiteral("备份文件/") + QFileInfo(projectFile).completeBaseName() + QStringLiteral("-旧.qzgl"));
}

void convertToQuotaPricing(DocSlot& doc, const QString& templatePath, const QString& backupPath) {
  const QString mode = templateMode(templatePath);
  const Switches kept = doc.xtcs;
  if (!QDir().mkpath(QFileInfo(backupPath).absolutePath())) throw store::StoreError(QStringLiteral("不能建立备份文件夹"));
  doc.gcdb.exportTo(backupPath, Keys::current().project);
  // The day work (计日工) was priced for this project, not by the template: its table stays, and so
  // does the estimate's 计日工合计 that takes its total.
  doc.gcdb.execute(QStringLiteral("DROP TABLE IF EXISTS temp.kept_day_work"));
  doc.gcdb.execute(QStringLiteral("CREATE TEMP TABLE kept_day_work AS SELECT * FROM main.qtgzf"));
  calc::applyTemplate(doc, templatePath, [&mode, &kept](const store::Database& db) {
    db.execute(QStringLiteral("DELETE FROM main.qtgzf"));
    db.execute(QStringLiteral("INSERT INTO main.qtgzf SELECT * FROM temp.kept_day_work"));
    dissolveBillItems(db);
    db.execute(QStringLiteral("DELETE FROM tznr"));
    document::writeSetting(db, kModeKey, mode);
    db.execute(QStringLiteral("UPDATE bb SET jjlb = ? WHERE jjlb = 4"), {mode.toInt()});
    document::writeSetting(db, kSwitchesKey, clearedSwitches(kept));
  });
  doc.gcdb.execute(QStringLiteral("DROP TABLE IF EXISTS temp.kept_day_work"));
}

}  // namespace ostrel::sheet
