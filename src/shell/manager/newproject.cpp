/*
 * Carries out the wizard's two jobs and turns each result, good or bad, into a WizardOutcome.
 * createProject builds the new project in a temporary file, where newfile writes the content and
 * writeChoices the settings, and renames it to its final name last. addUnitProject calls newfile
 * directly on the database that is already open. In both, a store::StoreError is logged and
 * becomes a message for the user.
 */
#include "shell/manager/newproject.h"

#include "base/compute.h"
#include "base/keys.h"
#include "base/programfolder.h"
#include "document/projectfile.h"
#include "shell/manager/projectfolder.h"
#include "store/files.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace ostrel::manager {

namespace {

WizardOutcome refused(const QString& message, bool warning = false) {
  WizardOutcome r;
  r.message = message;
  r.warning = warning;
  return r;
}

// The names of both boxes must be given; empty when they are.
std::optional<WizardOutcome> checkNames(const UnitRequest& r) {
  if (r.projectName.isEmpty()) return refused(QStringLiteral("请输入建设项目名称!"), true);
  if (r.unitName.isEmpty()) return refused(QStringLiteral("请输入工程名称!"), true);
  return std::nullopt;
}

// The settings rows the wizard records in a new project; only rows the template holds are written.
void writeChoices(const store::Database& db, const QString& templateText, const UnitRequest& r) {
  // The template text is recorded as given, so it may be a bare name or a whole path.
  const std::pair<QString, QString> rows[] = {
      {QStringLiteral("计价方式"), QString::number(r.jjlb)}, {QStringLiteral("计价模板"), templateText},
      {QStringLiteral("工程类别"), r.category},              {QStringLiteral("定额库"), r.library},
      {QStringLiteral("清单库"), r.itemTable},
  };
  for (const auto& [key, value] : rows) {
    if (document::hasSetting(db, key)) document::writeSetting(db, key, value);
  }
}

// A rollback journal left behind could be applied to a later database of the same name, so it goes
// with the file. QFile::remove only answers false for a file that is not there, so this works at
// whatever stage the creation stopped.
void removeDatabaseFile(const QString& path) {
  QFile::remove(path);
  QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace

QString templatePath(const QString& templateText) {
  // A path is used without adding an extension, so the text must already carry one; only a bare
  // name gets the folder and ".qzgl".
  if (templateText.contains(QLatin1Char('/')) || templateText.contains(QLatin1Char('\\'))) return normalizePath(templateText);
  if (!isSafeFileName(templateText)) return {};
  return ProgramFolder::path(QStringLiteral("模板文件/") + templateText + QStringLiteral(".qzgl"));
}

WizardOutcome createProject(const QString& folder, const QString& templateText, UnitRequest request,
                            const ContentSources& sources) {
  if (auto bad = checkNames(request)) return *bad;
  // Only the project name becomes part of a file name; the unit name is just stored in rows and
  // needs no such check.
  if (!isSafeFileName(request.projectName)) return refused(unsafeNameMessage(), true);
  const QDir dir(normalizePath(folder));
  // An empty QDir path means the current directory, which exists, so emptiness is tested on the
  // text itself.
  if (folder.isEmpty() || !dir.exists()) return refused(QStringLiteral("对不起！文件位置[") + folder + QStringLiteral("]不存在！"), true);
  const QString path = dir.filePath(request.projectName + QStringLiteral(".qzgl"));
  if (QFileInfo::exists(path)) return refused(QStringLiteral("新建的工程名称已经存在！"));
  const QString source = templatePath(templateText);
  if (!fileexist(source)) return refused(QStringLiteral("新建的工程,没有相关模板文件！"));

  // Parent 0 makes newfile insert the construction project's node before the unit and look for
  // rates in the template's fee-rate file.
  request.parent = 0;
  const QString temp = store::temporaryPathFor(path);
  WizardOutcome out;
  try {
    const QString key = Keys::current().project;
    store::copyDatabase(source, key, temp, key);
    store::Database db = document::openProjectFile(temp, store::OpenMode::ReadWrite);
    // The inner try lets tx go out of scope before the database is closed, and closes it before
    // the outer handler deletes the file; Windows does not delete a file that is still open.
    try {
      store::Transaction tx(db);
      out.unit = newfile(db, request, sources);
      writeChoices(db, templateText, request);
      tx.commit();
    } catch (...) {
      db.close();
      throw;
    }
    db.close();
    // QFile::rename never replaces a file that appeared meanwhile.
    if (!QFile::rename(temp, path)) throw store::StoreError(QStringLiteral("cannot name the new project file ") + path);
    store::syncFile(path);
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "new project" << path << "not made:" << e.message();
    removeDatabaseFile(temp);
    return refused(QStringLiteral("对不起！新建工程[") + request.projectName + QStringLiteral("]失败！"));
  }
  out.ok = true;
  out.path = path;
  return out;
}

WizardOutcome addUnitProject(const store::Database& db, UnitRequest request, const ContentSources& sources) {
  if (auto bad = checkNames(request)) return *bad;
  WizardOutcome out;
  try {
    // The first root node is the construction project. Without one the parent becomes 1 rather
    // than 0, since 0 would make newfile insert a further construction project.
    const auto project = db.queryOne(QStringLiteral("SELECT id FROM xmb WHERE id1=0 ORDER BY rowid"));
    request.parent = project ? (*project)[0].toLongLong() : 1;
    out.unit = newfile(db, request, sources);
  } catch (const store::StoreError& e) {
    qWarning().noquote() << "new unit project" << request.unitName << "not made:" << e.message();
    return refused(QStringLiteral("对不起！新建单位工程[") + request.unitName + QStringLiteral("]失败！"));
  }
  // The path stays empty because no file was made.
  out.ok = true;
  return out;
}

}  // namespace ostrel::manager
