#include "report/template/templatelookup.h"

#include "report/template/reporttree.h"
#include "base/compute.h"
#include "base/programfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace ostrel::report {

namespace {

const QString kTemplateFolder = QStringLiteral("报表文件");

// The parts of a relative path when each may be a file name; empty when one may not.
QStringList safeParts(const QString& relative) {
  const QStringList parts = normalizePath(relative).split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& p : parts) {
    if (!isSafeFileName(p)) return {};
  }
  return parts;
}

// The file below the program folder, or empty when the relative path is refused.
QString belowProgramFolder(const QString& relative) {
  const QStringList parts = safeParts(relative);
  if (parts.isEmpty()) return {};
  return ProgramFolder::path(parts.join(QLatin1Char('/')));
}

// A file the look-up opens: any file below the program folder; elsewhere on the machine only a
// template file (.glbb, judged by the file a link leads to).
bool usable(const QString& file) {
  if (file.isEmpty() || !fileexist(file)) return false;
  return isInsideProgramFolder(file) ||
         QFileInfo(QFileInfo(file).canonicalFilePath()).suffix().compare(QLatin1String("glbb"), Qt::CaseInsensitive) == 0;
}

// A full path as stored: absolute, without "." or ".." parts.
QString fullPath(const QString& stored) {
  const QString path = normalizePath(stored);
  if (!QDir::isAbsolutePath(path)) return {};
  for (const QString& p : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    if (p == QLatin1String(".") || p == QLatin1String("..")) return {};
  }
  return QDir::cleanPath(path);
}

}  // namespace

bool isInsideProgramFolder(const QString& file) {
  const QString canonical = QFileInfo(file).canonicalFilePath();
  const QString home = QFileInfo(ProgramFolder::home()).canonicalFilePath();
  return !canonical.isEmpty() && !home.isEmpty() && canonical.startsWith(home + QLatin1Char('/'));
}

QString templateFolder() { return ProgramFolder::path(kTemplateFolder); }

QString resolveTemplatePath(const QString& stored) {
  if (stored.isEmpty()) return {};
  const QString file = stored.startsWith(QLatin1Char('\\'))
                           ? belowProgramFolder(kTemplateFolder + QLatin1Char('/') + stored)
                           : fullPath(stored);
  if (usable(file)) return file;
  const int anchor = stored.indexOf(kTemplateFolder);
  if (anchor < 0) return {};
  const QString moved = belowProgramFolder(stored.mid(anchor));
  return usable(moved) ? moved : QString();
}

QString storedTemplatePath(const QString& file) {
  const QString folder = QDir::cleanPath(templateFolder()) + QLatin1Char('/');
  const QString path = QDir::cleanPath(normalizePath(file));
  if (path.startsWith(folder)) return QLatin1Char('\\') + path.mid(folder.size()).replace(QLatin1Char('/'), QLatin1Char('\\'));
  return path;
}

QStringList templateFiles() {
  QStringList files;
  QDirIterator it(templateFolder(), {QStringLiteral("*.glbb")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files.append(storedTemplatePath(it.next()));
  files.sort();
  return files;
}

TemplateSource findTemplate(const store::Database& db, const QString& name) {
  TemplateSource source;
  const auto rows = db.query(QStringLiteral("SELECT bb, path FROM bb WHERE mc=? ORDER BY rowid"), {name});
  if (rows.empty()) return source;
  const store::Row& first = rows.front();
  const store::Row& current = isStoredDesign(first[0].toString()) ? first : rows.back();
  if (isStoredDesign(current[0].toString())) {
    source.kind = TemplateSource::Stored;
    source.design = current[0].toString();
    return source;
  }
  QString path = current[1].toString();
  if (path.isEmpty()) path = first[1].toString();
  if (path.isEmpty() && rows.size() > 1) path = rows[1][1].toString();
  source.file = resolveTemplatePath(path);
  source.kind = source.file.isEmpty() ? TemplateSource::NotFound : TemplateSource::File;
  return source;
}

}  // namespace ostrel::report
