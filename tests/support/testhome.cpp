/*
 * Gives a test its own copy of the built program folder and makes that copy the program's home
 * while the object lives. Paths from file() resolve through the shared ProgramFolder home, so they
 * follow whichever home was set last; nested objects must end in reverse order for the right home
 * to come back.
 */
#include "support/testhome.h"

#include "base/keys.h"
#include "base/programfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace ostrel::test {

namespace {

void copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString src = it.next();
    const QString rel = QDir(from).relativeFilePath(src);
    const QString dst = to + QLatin1Char('/') + rel;
    if (it.fileInfo().isDir()) {
      QDir().mkpath(dst);
    } else {
      // QFile::copy makes no folders, so the parent must exist whatever order the iterator yields
      // entries in.
      QDir().mkpath(QFileInfo(dst).absolutePath());
      if (!QFile::copy(src, dst)) throw std::runtime_error("cannot copy test program folder: " + src.toStdString());
    }
  }
}

}  // namespace

QString TestHome::builtHome() { return QStringLiteral(OSTREL_BUILD_HOME); }

TestHome::TestHome() {
  if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
  copyTree(builtHome(), dir_.path());
  // A test's 我的工程文件 starts empty: the shipped sample projects are read from the built folder.
  const QDir projects(dir_.path() + QStringLiteral("/我的工程文件"));
  // Only the copy's project files go; other files there stay.
  for (const QString& f : projects.entryList({QStringLiteral("*.qzgl")}, QDir::Files)) QFile::remove(projects.filePath(f));
  previousHome_ = ProgramFolder::home();
  ProgramFolder::setHome(dir_.path());
  Keys::reload();
}

TestHome::~TestHome() {
  ProgramFolder::setHome(previousHome_);
}

QString TestHome::file(const QString& relative) const { return ProgramFolder::path(relative); }

}  // namespace ostrel::test
