// ostrel-mkdata: builds the program folder from the text sources in data/.
//
//   ostrel-mkdata DATA_DIR DIST_DIR           builds a pristine program folder DIST_DIR (replaced whole)
//   ostrel-mkdata --update DIST_DIR HOME_DIR  brings HOME_DIR up to date from DIST_DIR: shipped files
//                                             are replaced, files that hold the user's own state
//                                             (settings, recent list) are written only when missing,
//                                             and the user's projects and backups are never touched.
//
// data/home/ is copied verbatim (a ".keep" file only makes its folder exist). data/databases.json
// lists the database files: their path below the program folder, schema kind (data/schema/<kind>.sql),
// key kind (none, project, library, price, scheme, handbook, progress — values from data/home/keys.ini) and row
// sources (files or folders of *.sql under data/, run in name order). A quota library, or a price file
// against the library it names, that fails the checks of librarychecks.h stops the build with the
// list of its faults.
// data/sample/*.json describe the sample projects of 我的工程文件, made last (sampleproject.h).
// data/xlsx-templates/*.json are the Excel estimate templates, written as workbooks into
// 导出格式/清单计价: the query of cell A1, the column widths, the rows (from row 2) with their merged
// cells, look and number formats, and the rows repeated on printed pages.

#include "librarychecks.h"
#include "sampleproject.h"

#include "base/installedfolder.h"
#include "base/keys.h"
#include "report/output/xlsxexport.h"
#include "store/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <stdexcept>

namespace {

using ostrel::Keys;
using ostrel::store::Database;
using ostrel::store::OpenMode;

const QString kUserFilesList = QString::fromLatin1(ostrel::kUserFilesList);

[[noreturn]] void fail(const QString& message) { throw std::runtime_error(message.toStdString()); }

QString readText(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) fail(QStringLiteral("cannot read ") + path);
  return QString::fromUtf8(f.readAll());
}

void copyFile(const QString& from, const QString& to) {
  QDir().mkpath(QFileInfo(to).absolutePath());
  QFile::remove(to);
  if (!QFile::copy(from, to)) fail(QStringLiteral("cannot copy %1 to %2").arg(from, to));
  QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
}

void copyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    const QString dst = to + QLatin1Char('/') + QDir(from).relativeFilePath(src);
    if (it.fileInfo().isDir()) {
      QDir().mkpath(dst);
    } else if (it.fileName() == QLatin1String(".keep")) {
      QDir().mkpath(QFileInfo(dst).absolutePath());
    } else {
      copyFile(src, dst);
    }
  }
}

QString keyOf(const Keys& keys, const QString& kind) {
  if (kind == QLatin1String("none")) return QString();
  if (kind == QLatin1String("project")) return keys.project;
  if (kind == QLatin1String("library")) return keys.library;
  if (kind == QLatin1String("price")) return keys.price;
  if (kind == QLatin1String("scheme")) return keys.scheme;
  if (kind == QLatin1String("handbook")) return keys.handbook;
  if (kind == QLatin1String("progress")) return keys.progress;
  fail(QStringLiteral("unknown key kind: ") + kind);
}

// Row sources of one database: files, or every *.sql of a folder in name order.
QStringList rowFiles(const QString& dataDir, const QJsonArray& sources) {
  QStringList files;
  for (const QJsonValue& v : sources) {
    const QString path = dataDir + QLatin1Char('/') + v.toString();
    const QFileInfo info(path);
    if (info.isDir()) {
      QStringList names = QDir(path).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
      for (const QString& n : names) files << path + QLatin1Char('/') + n;
    } else if (info.isFile()) {
      files << path;
    } else {
      fail(QStringLiteral("missing row source ") + path);
    }
  }
  return files;
}

void buildDatabase(const QString& dataDir, const QString& distDir, const Keys& keys, const QJsonObject& entry) {
  const QString rel = entry.value(QStringLiteral("path")).toString();
  const QString kind = entry.value(QStringLiteral("schema")).toString();
  if (rel.isEmpty() || kind.isEmpty()) fail(QStringLiteral("database entry without path or schema"));
  const QString target = distDir + QLatin1Char('/') + rel;
  const QString key = keyOf(keys, entry.value(QStringLiteral("key")).toString(QStringLiteral("none")));
  QDir().mkpath(QFileInfo(target).absolutePath());
  QFile::remove(target);

  Database db = Database::open(target, key, OpenMode::Create);
  auto tx = db.transaction();
  const QString schemaFile = dataDir + QStringLiteral("/schema/") + kind + QStringLiteral(".sql");
  try {
    db.executeScript(readText(schemaFile));
  } catch (const std::exception& e) {
    fail(QStringLiteral("%1: %2").arg(schemaFile, QString::fromUtf8(e.what())));
  }
  for (const QString& file : rowFiles(dataDir, entry.value(QStringLiteral("rows")).toArray())) {
    try {
      db.executeScript(readText(file));
    } catch (const std::exception& e) {
      fail(QStringLiteral("%1: %2").arg(file, QString::fromUtf8(e.what())));
    }
  }
  tx.commit();
  if (kind == QLatin1String("gde")) {
    const QStringList problems = ostrel::mkdata::checkQuotaLibrary(db);
    if (!problems.isEmpty()) fail(rel + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  ")));
  }
  db.executeScript(QStringLiteral("VACUUM"));
  db.close();
}

// A built price file against the quota library its description names (xt.zy), when that is shipped too.
void checkPriceFile(const QString& distDir, const Keys& keys, const QJsonObject& entry) {
  const QString rel = entry.value(QStringLiteral("path")).toString();
  const Database prices = Database::open(distDir + QLatin1Char('/') + rel, keys.price, OpenMode::ReadOnly);
  const QString library = distDir + QStringLiteral("/定额文件/") + prices.scalar(QStringLiteral("SELECT zy FROM xt")).toString() + QStringLiteral(".gde");
  if (!QFileInfo::exists(library)) return;
  const QStringList problems = ostrel::mkdata::checkPriceFile(prices, Database::open(library, keys.library, OpenMode::ReadOnly));
  if (!problems.isEmpty()) fail(rel + QStringLiteral(":\n  ") + problems.join(QStringLiteral("\n  ")));
}

// One template sheet from its description.
ostrel::report::ReportSheet templateSheet(const QString& name, const QJsonObject& t) {
  using ostrel::report::SheetCell;
  ostrel::report::ReportSheet sheet;
  sheet.name = name;
  for (const QJsonValue& w : t.value(QStringLiteral("widths")).toArray()) sheet.widths.append(w.toDouble());
  const int width = static_cast<int>(sheet.widths.size());
  if (width == 0) fail(name + QStringLiteral(": no widths"));
  QList<SheetCell> first(width);
  first[0].value = t.value(QStringLiteral("query")).toString();
  first[0].wrap = false;
  sheet.rows.append(first);
  for (const QJsonValue& v : t.value(QStringLiteral("rows")).toArray()) {
    const QJsonObject r = v.toObject();
    const int row = static_cast<int>(sheet.rows.size());
    QList<SheetCell> cells(width);
    const QJsonArray texts = r.value(QStringLiteral("cells")).toArray();
    const QJsonArray formats = r.value(QStringLiteral("formats")).toArray();
    for (int c = 0; c < width; ++c) {
      SheetCell& cell = cells[c];
      if (c < texts.size() && !texts[c].toString().isEmpty()) cell.value = texts[c].toString();
      cell.format = formats.at(c).toString();
      cell.fontSize = r.value(QStringLiteral("size")).toDouble(10);
      cell.bold = r.value(QStringLiteral("bold")).toBool();
      cell.border = r.value(QStringLiteral("border")).toBool();
      if (r.value(QStringLiteral("center")).toBool()) cell.align = ostrel::report::Align::MiddleCenter;
    }
    sheet.rows.append(cells);
    for (const QJsonValue& m : r.value(QStringLiteral("merge")).toArray()) {
      sheet.merges.append({row, m.toArray().at(0).toInt(), row, m.toArray().at(1).toInt()});
    }
    for (const QJsonValue& c : r.value(QStringLiteral("mergeDown")).toArray()) sheet.merges.append({row, c.toInt(), row + 1, c.toInt()});
  }
  const QJsonArray titles = t.value(QStringLiteral("printTitles")).toArray();
  if (titles.size() == 2) {
    sheet.titleRow = titles[0].toInt();
    sheet.titleRows = titles[1].toInt() - titles[0].toInt() + 1;
  }
  return sheet;
}

void buildExcelTemplates(const QString& dataDir, const QString& distDir) {
  const QDir sources(dataDir + QStringLiteral("/xlsx-templates"));
  const QString target = distDir + QStringLiteral("/导出格式/清单计价");
  QDir().mkpath(target);
  for (const QString& file : sources.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(readText(sources.filePath(file)).toUtf8(), &err);
    if (doc.isNull()) fail(QStringLiteral("%1: %2").arg(file, err.errorString()));
    const QString name = file.left(file.size() - 5);
    QString why;
    if (!ostrel::report::writeWorkbook({templateSheet(name, doc.object())}, target + QLatin1Char('/') + name + QStringLiteral(".xlsx"), &why)) {
      fail(why);
    }
  }
}

int build(const QString& dataDir, const QString& distDir) {
  QDir dist(distDir);
  if (dist.exists() && !dist.removeRecursively()) fail(QStringLiteral("cannot clear ") + distDir);
  QDir().mkpath(distDir);
  copyTree(dataDir + QStringLiteral("/home"), distDir);
  buildExcelTemplates(dataDir, distDir);
  const Keys keys = Keys::load(distDir + QStringLiteral("/keys.ini"));

  const QString manifestPath = dataDir + QStringLiteral("/databases.json");
  QJsonParseError err{};
  const QJsonDocument manifest = QJsonDocument::fromJson(readText(manifestPath).toUtf8(), &err);
  if (manifest.isNull()) fail(QStringLiteral("%1: %2").arg(manifestPath, err.errorString()));
  const QJsonObject root = manifest.object();
  for (const QJsonValue& v : root.value(QStringLiteral("databases")).toArray()) {
    buildDatabase(dataDir, distDir, keys, v.toObject());
  }
  for (const QJsonValue& v : root.value(QStringLiteral("databases")).toArray()) {
    if (v.toObject().value(QStringLiteral("schema")).toString() == QLatin1String("qzjg")) checkPriceFile(distDir, keys, v.toObject());
  }
  const QDir samples(dataDir + QStringLiteral("/sample"));
  for (const QString& file : samples.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    ostrel::mkdata::buildSampleProject(samples.filePath(file), distDir);
  }
  QStringList userFiles;
  for (const QJsonValue& v : root.value(QStringLiteral("userFiles")).toArray()) userFiles << v.toString();
  QFile list(distDir + QLatin1Char('/') + kUserFilesList);
  if (!list.open(QIODevice::WriteOnly)) fail(QStringLiteral("cannot write ") + list.fileName());
  list.write(userFiles.join(QLatin1Char('\n')).toUtf8());
  return 0;
}

int update(const QString& distDir, const QString& homeDir) {
  QString error;
  if (!ostrel::updateProgramFolder(distDir, homeDir, &error)) fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  try {
    if (args.size() == 3 && args[0] == QLatin1String("--update")) return update(args[1], args[2]);
    if (args.size() == 2) return build(args[0], args[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ostrel-mkdata: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: ostrel-mkdata DATA_DIR DIST_DIR | --update DIST_DIR HOME_DIR\n");
  return 2;
}
