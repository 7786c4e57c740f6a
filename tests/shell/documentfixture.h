#pragma once
// Project files and quota libraries for the document tests, made in a fresh program folder from
// the shipped template and the sample units of tests/shell/fixtures; helpers to open documents and
// to run a second copy of the test program.

#include "shell/appstate.h"
#include "base/keys.h"
#include "base/programfolder.h"
#include "document/opener.h"
#include "store/database.h"
#include "support/testhome.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <memory>
#include <stdexcept>

namespace ostrel::test {

inline QString fixtureText(const QString& name) {
  QFile f(QStringLiteral(OSTREL_TEST_SOURCE_DIR "/shell/fixtures/") + name);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture " + name.toStdString());
  return QString::fromUtf8(f.readAll());
}

// A project file: a copy of the shipped template 公路工程概预算2007 with the sample units of
// fixtures/sample-project.sql; extraSql runs on it afterwards.
inline QString makeProject(const QString& path, const QString& extraSql = QString()) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile::remove(path);
  if (!QFile::copy(ProgramFolder::path(QStringLiteral("模板文件/公路工程概预算2007.qzgl")), path)) {
    throw std::runtime_error("cannot copy the template to " + path.toStdString());
  }
  QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
  store::Database db = store::Database::open(path, Keys::current().project, store::OpenMode::ReadWrite);
  db.executeScript(fixtureText(QStringLiteral("sample-project.sql")));
  if (!extraSql.isEmpty()) db.executeScript(extraSql);
  db.close();
  return path;
}

// The SHA-256 digest of a file's bytes (a file that cannot be read: the digest of nothing).
inline QByteArray digest(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Opens a project file (or working copy) with the project key.
inline store::Database openKeyed(const QString& path) {
  return store::Database::open(path, Keys::current().project, store::OpenMode::ReadWrite);
}

// A database of the program folder without key (定额文件/st.stk, glzj.sys), opened for writing so
// that a test can add rows to its copy.
inline store::Database openPlain(const QString& relative) {
  return store::Database::open(ProgramFolder::path(relative), QString(), store::OpenMode::ReadWrite);
}

// A keyed quota library 定额文件/<name>.gde with the tables a library must hold.
inline QString makeLibrary(const QString& name, const QString& prefix = QString()) {
  const QString path = ProgramFolder::path(QStringLiteral("定额文件/") + name + QStringLiteral(".gde"));
  QDir().mkpath(QFileInfo(path).absolutePath());
  store::Database db = store::Database::open(path, Keys::current().library, store::OpenMode::Create);
  db.executeScript(QStringLiteral(
      "CREATE TABLE DEB (id INTEGER PRIMARY KEY, debh TEXT, mc TEXT, dw TEXT);"
      "CREATE TABLE CJB (cjid TEXT PRIMARY KEY, mc TEXT, dw TEXT, dj REAL);"
      "CREATE TABLE xtb (QuotaPrefix TEXT, xtmc1 TEXT);"));
  db.execute(QStringLiteral("INSERT INTO xtb VALUES (?, ?)"), {prefix, name});
  db.close();
  return path;
}

// Answers a password prompt with the texts in turn; gives up when they are used up.
inline document::PasswordPrompt typing(const QStringList& texts, int* asked = nullptr) {
  return [texts, asked](document::ProjectPassword& password) {
    if (asked) ++*asked;
    for (const QString& t : texts) {
      if (password.check(t)) return true;
    }
    return false;
  };
}

// Opens a project into slot s of app, taking the slot as the main window would.
inline document::ProjectOpening openInto(AppState& app, int s, const QString& path,
                                         const document::PasswordPrompt& prompt = {}, bool backupFirst = false) {
  app.slot(s).ckslot = QString::number(s);
  document::ProjectOpening r = document::openProject(app, s, path, backupFirst, prompt);
  if (r.status != document::ProjectOpening::Status::Opened) app.slot(s).ckslot.clear();
  return r;
}

// Frees a slot after its document closed, as the main window does.
inline void releaseSlot(AppState& app, int s) {
  app.slot(s).ckslot.clear();
  app.slot(s).gcfile.clear();
}

// The test program run again with one test and a task in its environment (OSTREL_CHILD_TASK), in
// the program folder of the parent test.
inline std::unique_ptr<QProcess> startChild(const QString& test, const QString& task, const QStringList& args) {
  auto child = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("OSTREL_CHILD_TASK"), task);
  env.insert(QStringLiteral("OSTREL_CHILD_HOME"), ProgramFolder::home());
  env.insert(QStringLiteral("OSTREL_CHILD_ARGS"), args.join(QLatin1Char('\n')));
  child->setProcessEnvironment(env);
  child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
  return child;
}

// Reads lines of the child's output until one starts with prefix; false when the child ends first
// or time runs out.
inline bool waitForLine(QProcess& child, const QString& prefix, QString* line = nullptr, int timeoutMs = 30000) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < timeoutMs) {
    while (child.canReadLine()) {
      const QString l = QString::fromUtf8(child.readLine()).trimmed();
      if (l.startsWith(prefix)) {
        if (line) *line = l;
        return true;
      }
    }
    if (child.state() == QProcess::NotRunning) return false;
    child.waitForReadyRead(100);
  }
  return false;
}

}  // namespace ostrel::test
