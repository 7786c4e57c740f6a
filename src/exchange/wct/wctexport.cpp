/*
 * Exports a project as a folder of database files, where each file starts as a copy of a template
 * and is filled in one transaction. exportWct lists the unit projects, then has writeFile run one
 * fill function per file: index, fee rates, prices, sections. The order matters, because the
 * fee-rate and price fills hand back row identifiers that the section files store. Everything is
 * built in a temporary folder, and moveIntoPlace runs only after the last file is closed. Failures
 * travel as StoreError with a text for the user.
 */
#include "exchange/wct/wctexport.h"

#include "base/compute.h"
#include "exchange/filenames.h"
#include "exchange/wct/lxbfile.h"
#include "exchange/wct/wctrows.h"
#include "store/files.h"
#include "store/numbers/values.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

namespace ostrel::exchange {

namespace {

using store::Database;
using store::Row;
using store::StoreError;

QString S(const char* text) { return QString::fromUtf8(text); }

struct Unit {
  int id = 0;
  QString file;           // file base name of its .fl and .lxb
  qint64 feeFile = 0;     // identifier F of its fee-rate file
};

// A fresh copy of a template in the work folder, open for writing.
Database copyTemplate(const QString& templ, const QString& target) {
  QFile::remove(target);
  if (!copyfile(templ, target))
    throw StoreError(S("不能生成文件[%1]!").arg(QFileInfo(target).fileName()));
  try {
    return Database::open(target, QString(), store::OpenMode::ReadWrite);
  } catch (const StoreError& e) {
    throw StoreError(S("数据接口文件[%1]已损坏或格式不对，不能导出！").arg(QFileInfo(templ).fileName()), e.code());
  }
}

// Writes one file of the package in one transaction and closes it.
// A template that is damaged, or not of the form the writer fills, is named in the message.
template <typename Fill>
void writeFile(const QString& templ, const QString& target, Fill fill) {
  Database out = copyTemplate(templ, target);
  try {
    store::Transaction tx(out);
    fill(out);
    tx.commit();
  } catch (const StoreError& e) {
    // tx belongs to the try block and is already destroyed here, so the file is not closed under a
    // live transaction.
    out.close();
    throw StoreError(S("数据接口文件[%1]已损坏或格式不对，不能导出！").arg(QFileInfo(templ).fileName()), e.code());
  }
  out.close();
}

// List_DEDJ (and List_DJ with the price file's identifier) from the project's resources with a
// numeric code.
void writeProjectResources(const Database& out, const Database& project, const qint64* priceFile) {
  for (const Row& r : project.query(S("SELECT cjid, mc, dw, dedj, scdj, zc, new FROM cjb ORDER BY rowid"))) {
    if (!isNumeric(r.value(S("cjid")))) continue;
    // Both flags become -1 for any nonzero value and 0 otherwise, the way Access stores yes and
    // no; val first turns the stored value into a number.
    appendRow(out, S("List_DEDJ"), {{S("Code"), r.value(S("cjid"))}, {S("Name"), r.value(S("mc"))},
                                    {S("Unit"), r.value(S("dw"))}, {S("Value"), val(r.value(S("dedj")))},
                                    {S("isKey"), val(r.value(S("zc"))) != 0 ? -1 : 0},
                                    {S("isNew"), val(r.value(S("new"))) != 0 ? -1 : 0}});
    // The index passes null and gets List_DEDJ alone; the price file passes its FID, which ties
    // its List_DJ rows to its FileName row.
    if (priceFile)
      appendRow(out, S("List_DJ"),
                {{S("FID"), *priceFile}, {S("Code"), r.value(S("cjid"))}, {S("Value"), val(r.value(S("scdj")))}});
  }
}

// The index: the project row under the project's name; the file entries under the names of their
// files in the package.
void writeIndex(const Database& out, const Database& project, const QString& projectName, const QString& projectFile,
                const std::vector<Unit>& units) {
  const QTime now = QTime::currentTime();
  // Seconds since midnight in single precision: 10:30:00.500 is 37800500 ms and gives 37800.5.
  // Widening to double below does not bring back digits the float has dropped.
  const float seconds = static_cast<float>(now.msecsSinceStartOfDay()) / 1000.0f;
  // Only the row with the lowest ID is rewritten; a null result means there is no key, and the
  // update is skipped.
  const QVariant first = out.scalar(S("SELECT ID FROM Project ORDER BY ID LIMIT 1"));
  if (!first.isNull())
    updateRows(out, S("Project"), {{S("Name"), projectName}, {S("UserName"), S("qz")},
                                   {S("LastDate"), QDate::currentDate().toString(Qt::ISODate)},
                                   {S("LastTime"), static_cast<double>(seconds)}},
               S("ID"), first);
  const QVariant priceEntry = out.scalar(S("SELECT FID FROM FileName WHERE FType=8 ORDER BY FID LIMIT 1"));
  if (!priceEntry.isNull()) updateRows(out, S("FileName"), {{S("Name"), projectFile}}, S("FID"), priceEntry);
  // Entries are grouped by type: units A and B give A/9, B/9, A/12, B/12. Type 9 is also what the
  // .fl files record for themselves.
  for (const int ftype : {9, 12}) {
    for (const Unit& unit : units) {
      const qint64 fid = appendRow(out, S("FileName"),
                                   {{S("FType"), ftype}, {S("Name"), unit.file}, {S("UserName"), S("输入登录名")}});
      appendRow(out, S("Proj_File"), {{S("PID"), 10}, {S("FID"), fid}, {S("FType"), ftype}, {S("SumFlag"), 1}});
    }
  }
  writeProjectResources(out, project, nullptr);
}

// Propertys from the unit's rate parameters by Row, and List_FL from its fee classes.
void writeFeeRates(const Database& out, const Database& project, int unit, qint64 fileId) {
  for (const Row& prop : out.query(S("SELECT ID, \"Row\" FROM Propertys ORDER BY ID"))) {
    Columns set{{S("FID"), fileId}};
    const auto param = project.queryOne(S("SELECT blz FROM flset WHERE sy=? AND \"Row\"=? ORDER BY id"),
                                        {unit, prop.value(S("Row"))});
    // FID is set on every row, PValue only for a non-empty rate, so otherwise the template's
    // PValue stays.
    if (param && !param->value(S("blz")).toString().isEmpty()) set.push_back({S("PValue"), param->value(S("blz"))});
    updateRows(out, S("Propertys"), set, S("ID"), prop.value(S("ID")));
  }
  // A group sum is empty when one of its rates is empty.
  const auto sum = [](const Row& r, std::initializer_list<const char*> columns) -> QVariant {
    double total = 0;
    for (const char* c : columns) {
      const QVariant v = r.value(S(c));
      // Null and text of nothing but spaces both count as empty: cwf 3 with a blank glf gives a
      // null JJFL, not 3. A stored 0 is a rate and is added.
      if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())) return {};
      total += val(v);
    }
    return total;
  };
  const auto rate = [](const Row& r, const char* c) -> QVariant {
    const QVariant v = r.value(S(c));
    return v.isNull() ? QVariant() : QVariant(val(v));
  };
  for (const Row& r : project.query(S("SELECT * FROM fl WHERE sy=? ORDER BY sy, Code"), {unit})) {
    // Each total must list the same columns as the ValueNN fields above it: 11 to 17 for ZJFL, 21
    // to 26 for XCFL, 31 and 32 for JJFL. A rate added to one place needs adding to the other.
    appendRow(out, S("List_FL"),
              {{S("FID"), fileId},
               {S("Code"), r.value(S("Code"))},
               {S("Name"), r.value(S("mc"))},
               {S("Value11"), rate(r, "djsg")},
               {S("Value12"), rate(r, "yjsg")},
               {S("Value13"), rate(r, "yjsgf")},
               {S("Value14"), rate(r, "gysg")},
               {S("Value15"), rate(r, "yhsg")},
               {S("Value16"), rate(r, "scgr")},
               {S("Value17"), rate(r, "sgfz")},
               {S("ZJFL"), sum(r, {"djsg", "yjsg", "yjsgf", "gysg", "yhsg", "scgr", "sgfz"})},
               {S("Value21"), rate(r, "lsss")},
               {S("Value22"), rate(r, "jbfy")},
               {S("Value23"), rate(r, "spyf")},
               {S("Value24"), rate(r, "tqlf")},
               {S("Value25"), rate(r, "qlpt")},
               {S("Value26"), rate(r, "gdzy")},
               {S("XCFL"), sum(r, {"lsss", "jbfy", "spyf", "tqlf", "qlpt", "gdzy"})},
               {S("Value31"), rate(r, "cwf")},
               {S("Value32"), rate(r, "glf")},
               {S("JJFL"), sum(r, {"cwf", "glf"})}});
  }
}

// Moves the finished files into the package folder: the work folder becomes the package folder
// when there is none yet; else each file replaces its namesake and other files stay.
void moveIntoPlace(const QString& work, const QString& package) {
  if (!QFileInfo::exists(package)) {
    // One rename puts the whole package in place. If it fails, the folder is created and the files
    // are moved one by one below.
    if (QDir().rename(work, package)) return;
    if (!QDir().mkpath(package)) throw StoreError(S("不能建立文件夹[%1]!").arg(package));
  }
  for (const QString& name : QDir(work).entryList(QDir::Files)) {
    const QString target = package + QLatin1Char('/') + name;
    store::replaceFile(work + QLatin1Char('/') + name, target);
  }
}

}  // namespace

bool WctTemplates::hasIndex() const { return fileexist(index()); }

// Tests all four templates, where hasIndex looks at the index alone, so a gap is reported before
// any file is written.
void WctTemplates::check() const {
  for (const QString& file : {index(), feeRates(), prices(), section()}) {
    if (!fileexist(file)) throw StoreError(missingTemplateMessage());
  }
}

QString missingTemplateMessage() { return S("对不起!找不到数据接口文件!"); }

QString wctSuccessMessage(const QString& project) { return S("导出[") + project + S("]WCT格式成功！"); }

QString exportWct(const DocSlot& doc, const WctTemplates& templates, const std::function<void(const QString&)>& progress) {
  const auto say = [&progress](const QString& line) {
    if (progress) progress(line);
  };
  templates.check();
  const Database& project = doc.gcdb;
  const QString projectName = getfname(doc.gcfile);
  const QString projectFile = fileNameOf(projectName);
  const QString package = templates.folder + QLatin1Char('/') + projectFile;

  // Created beside the package folder, hence normally on the same volume, where a folder rename
  // works. The destructor deletes the folder when an exception ends the export; after a successful
  // rename nothing is left at the old path.
  QTemporaryDir work(templates.folder + S("/.wct-XXXXXX"));
  if (!work.isValid()) throw StoreError(S("不能建立文件夹[%1]!").arg(package));
  const auto target = [&work](const QString& base, const char* ext) { return work.filePath(base + S(ext)); };
  say(S("建立[") + projectName + S("]文件夹"));

  // Unit projects in the order of their ids, each with a file name of its own.
  std::vector<Unit> units;
  DistinctNames names;
  // The chosen name serves the .fl file, the .lxb file and the index entries, so it is fixed once
  // here. feeFile stays 0 until the .fl file is written.
  for (const Row& r : project.query(S("SELECT id, mc FROM xmb WHERE lb=2 ORDER BY id")))
    units.push_back({r.value(S("id")).toInt(), names.take(r.value(S("mc")).toString(), QString()), 0});
  if (units.empty()) throw StoreError(S("工程中没有单位工程，不能导出!"));

  say(S("----生成[") + projectName + S(".wct]----"));
  writeFile(templates.index(), target(projectFile, ".wct"),
            [&](const Database& out) { writeIndex(out, project, projectName, projectFile, units); });
  say(S("完成wct..."));

  say(S("----准备生成费率文件----"));
  for (Unit& unit : units) {
    say(S("生成[") + unit.file + S(".fl]..."));
    writeFile(templates.feeRates(), target(unit.file, ".fl"), [&](const Database& out) {
      unit.feeFile = appendFileName(out, 9, unit.file);
      writeFeeRates(out, project, unit.id, unit.feeFile);
    });
  }
  say(S("完成费率文件!"));

  say(S("----准备生成单价文件----"));
  // Set inside the fill function below and read by the section files; as writeFile runs the
  // function before returning, the value is ready by then.
  qint64 priceFile = 0;
  say(S("生成[") + projectFile + S(".dj]"));
  writeFile(templates.prices(), target(projectFile, ".dj"), [&](const Database& out) {
    priceFile = appendFileName(out, 8, projectFile);
    writeProjectResources(out, project, &priceFile);
  });
  say(S("完成单价文件!"));

  say(S("----准备生成各标段数据----"));
  // Runs last, since it needs priceFile and each unit's feeFile.
  for (const Unit& unit : units) {
    say(S("生成[") + unit.file + S(".lxb]"));
    writeFile(templates.section(), target(unit.file, ".lxb"), [&](const Database& out) {
      writeLxb(out, {project, doc.dedb, doc.detable.isEmpty() ? S("deb") : doc.detable, unit.id, unit.file, priceFile,
                     unit.feeFile});
    });
  }

  // Reached only when no writeFile call has thrown, so a failure up to here leaves an existing
  // package untouched.
  moveIntoPlace(work.path(), package);
  say(S("全部完成!"));
  return package;
}

}  // namespace ostrel::exchange
