#include "shell/manager/projectcontent.h"

#include "calc/rates/feeparameters.h"
#include "calc/rates/feeratesderive.h"
#include "base/compute.h"
#include "base/programfolder.h"
#include "store/numbers/values.h"
#include "document/projectfile.h"
#include "shell/appstate.h"
#include "shell/manager/contentsteps.h"
#include "shell/manager/newproject.h"

#include <QDir>

namespace ostrel::manager {

namespace {

constexpr int kSelfProcuredOffset = 900;  // fee file of the self-procured-material sheet: unit + 900

// The node of the unit project (and of the construction project when there is none yet); answers
// the unit's id.
int writeTree(const store::Database& db, const UnitRequest& r) {
  qint64 parent = r.parent;
  int bh = 1;
  if (parent == 0) {
    db.execute(QStringLiteral("INSERT INTO xmb (id1, mc, lb) VALUES (0, ?, 1)"), {r.projectName});
    parent = db.lastInsertId();
  } else {
    bh = db.scalar(QStringLiteral("SELECT count(*) FROM xmb")).toInt() + 1;
  }
  db.execute(QStringLiteral("INSERT INTO xmb (id1, mc, glb, lb, dek, bh) VALUES (?, ?, ?, 2, ?, ?)"),
             {parent, r.unitName, r.category, r.library, bh});
  return int(db.lastInsertId());
}

// The top rows of the estimate: the total row (Class 1) and the chapters (Class 2) of the standard
// item table, chapters whose code holds "-" left out (their place in the order stays empty).
void writeSkeleton(const store::Database& db, const store::Database& xtdb, const UnitRequest& r, int unit) {
  const auto kind = xtdb.queryOne(QStringLiteral("SELECT wjlb, lb FROM 项目表类别 WHERE jjlb=? AND mc=? AND note=? ORDER BY rowid"),
                                  {r.jjlb, r.category, r.itemTable});
  if (!kind) return;
  const auto items = xtdb.query(QStringLiteral("SELECT * FROM 项目表 WHERE PType=? AND FType=? AND Class<=2 ORDER BY WBS, id"),
                                {(*kind)[0], (*kind)[1]});
  qint64 next = db.scalar(QStringLiteral("SELECT coalesce(max(id), 0) FROM tjb")).toLongLong() + 1;
  qint64 total = 0;
  int k = 0;
  for (const store::Row& item : items) {
    const int cls = item.value(QStringLiteral("Class")).toInt();
    const QString code = item.value(QStringLiteral("strMe")).toString();
    const bool chapter = cls == 2;
    if (cls == 1 || (chapter && !code.contains(QLatin1Char('-')))) {
      const qint64 id = next++;
      db.execute(QStringLiteral("INSERT INTO tjb (id, sybh, lb, sy, syid, st, lbid, bg, gcl, WBS, Parent, strMe, intMe, deh, mc, dw, js, "
                                "bl, gf, zj) VALUES (?, ?, ?, ?, ?, -1, ?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, chapter ? total : 0, chapter ? QStringLiteral("分部") : QStringLiteral("合计"), unit, k + 1, cls,
                  item.value(QStringLiteral("WBS")), item.value(QStringLiteral("Parent")), item.value(QStringLiteral("strMe")),
                  item.value(QStringLiteral("intMe")), item.value(QStringLiteral("strMe")), item.value(QStringLiteral("Name")),
                  item.value(QStringLiteral("Unit")), item.value(QStringLiteral("gs")), item.value(QStringLiteral("bl")),
                  val(item.value(QStringLiteral("sz"))) != 0 ? -1 : 0, chapter ? QVariant(code) : QVariant()});
      if (!chapter) total = id;
    }
    ++k;
  }
}

// The project-information rows of the information template, with the names and people filled in.
void writeInformation(const store::Database& db, const store::Database& xtdb, const UnitRequest& r, int unit) {
  for (const store::Row& row : xtdb.query(QStringLiteral("SELECT syid, id, bl, mc, nr FROM 信息模板 ORDER BY rowid"))) {
    db.execute(QStringLiteral("INSERT INTO gcxx (sy, syid, id, bl, mc, nr) VALUES (?, ?, ?, ?, ?, ?)"),
               {unit, row[0], row[1], row[2], row[3], row[4]});
  }
  const std::pair<const char*, QString> names[] = {{"XMMC", r.projectName}, {"YSMC", r.unitName}, {"tbr", r.sgdw}, {"bjy", r.bzr}};
  for (const auto& [bl, value] : names) {
    db.execute(QStringLiteral("UPDATE gcxx SET nr=? WHERE sy=? AND bl=?"), {value, unit, QString::fromLatin1(bl)});
  }
  if (r.parent == 0) return;
  // A further unit belongs to the same construction project: it takes the first unit's project-wide
  // fields (project name, client, compiling office, compiler, checker, date) wherever that one has
  // them, so that the cover and the forms of every unit name the same project and people.
  const QVariant first = db.scalar(QStringLiteral("SELECT id FROM xmb WHERE lb=2 AND id<>? ORDER BY bh, id LIMIT 1"), {unit});
  if (first.isNull()) return;
  for (const char* bl : {"XMMC", "jsdw", "tbr", "bjy", "fhr", "bzrq"}) {
    const QVariant value = db.scalar(QStringLiteral("SELECT nr FROM gcxx WHERE sy=? AND bl=? ORDER BY rowid LIMIT 1"), {first, QString::fromLatin1(bl)});
    if (value.toString().trimmed().isEmpty()) continue;
    db.execute(QStringLiteral("UPDATE gcxx SET nr=? WHERE sy=? AND bl=?"), {value, unit, QString::fromLatin1(bl)});
  }
}

// The base name of the fee sheets: the template name, or the base name of a template path. Empty
// when it cannot be a file name (every fee sheet is then missing).
QString feeSheetBase(const QString& templateName) {
  QString base = templateName;
  if (base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\'))) base = getfname(base);
  return isSafeFileName(base) ? base : QString();
}

}  // namespace

qint64 newfile(const store::Database& db, const UnitRequest& request, const ContentSources& sources) {
  const QString base = feeSheetBase(request.templateName);
  const QDir fees(sources.feeFolder);
  auto sheet = [&](const QString& suffix) { return base.isEmpty() ? QString() : fees.filePath(base + suffix); };

  store::Transaction tx(db);
  const int unit = writeTree(db, request);
  const int region = steps::regionClass(sources.setdb, request.library);
  steps::writeFeeProgram(db, sheet(QStringLiteral(".qzzj")), unit);
  steps::writeFeeProgram(db, sheet(QStringLiteral("-自采材料.qzzj")), unit + kSelfProcuredOffset);
  steps::copyTemplateFeeTables(db, templatePath(request.templateName), unit);
  steps::writeMeasureFees(db, sheet(QStringLiteral(".qzcs")), unit);
  writeSkeleton(db, sources.xtdb, request, unit);
  steps::writeFeeClasses(db, sources.xtdb, region, unit);
  steps::writeRateParameters(db, sources.xtdb, region, unit);
  const bool rated = request.parent != 0 ? steps::copyFirstUnitRates(db, unit)
                                         : steps::copyRateFile(db, sheet(QStringLiteral(".qzfl")), unit);
  if (!rated && sources.deriveRates) sources.deriveRates(db, unit);
  writeInformation(db, sources.xtdb, request, unit);
  steps::writeFeeParameters(db, sources.xtdb, request, region, unit);
  tx.commit();
  return unit;
}

RateDerivation standardRates() {
  return [](const store::Database& db, int unit) {
    DocSlot unitDoc;
    unitDoc.program = &AppState::instance();
    unitDoc.gcdb = db;
    calc::newflAll(unitDoc, unit);
  };
}

QHash<QString, QString> declaredFeeParameters(const store::Database& db) {
  return calc::declaredFeeParameters(document::readSetting(db, QStringLiteral("取费参数")));
}

QString parameterCode(const QString& pvalue) {
  if (pvalue.isEmpty()) return {};
  const qsizetype close = pvalue.indexOf(QLatin1Char(')'));
  return close >= 0 ? pvalue.left(close).trimmed() : QStringLiteral("999");
}

}  // namespace ostrel::manager
