#include "store/temporaryfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QUuid>

#include <ctime>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel::store {

namespace {

// name, tag (16 hex digits; absent in files of earlier builds), random part, journal suffix.
const QRegularExpression& temporaryName() {
  static const QRegularExpression re(
      QStringLiteral(R"(^\.(.+)\.(?:([0-9a-f]{16})-[0-9a-f]{8}|[0-9a-f]{12})\.tmp(-journal|-wal|-shm)?$)"));
  return re;
}

QString lockPathOf(const QString& tag) { return QDir::tempPath() + QStringLiteral("/ostrel-") + tag + QStringLiteral(".lock"); }

QString randomHex(int digits) { return QUuid::createUuid().toString(QUuid::Id128).left(digits); }

// This program's tag; its lock is taken on first use and held until the program ends.
const QString& instanceTag() {
  static QString tag;
  static std::unique_ptr<QLockFile> lock;
  static std::once_flag once;
  std::call_once(once, [] {
    for (int attempt = 0; attempt < 8 && !lock; ++attempt) {
      tag = randomHex(16);
      auto candidate = std::make_unique<QLockFile>(lockPathOf(tag));
      candidate->setStaleLockTime(0);
      if (candidate->tryLock(0)) lock = std::move(candidate);
    }
  });
  return tag;
}

// True when a running program holds the lock of tag. Its holder keeps an flock on the lock file from
// the moment it creates it (QLockFile takes one before writing its process id) until it ends, however
// it ends; that is asked rather than whether the process id written in the file still runs, which a
// killed program's id, soon given to another process, would answer wrongly. An empty file without the
// flock is a lock being created this instant. A lock whose holder is gone is removed.
bool isHeld(const QString& tag) {
  if (tag.isEmpty()) return false;  // earlier builds held none
  if (tag == instanceTag()) return true;
  const QByteArray path = QFile::encodeName(lockPathOf(tag));
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!held) {
    struct stat st {};
    held = ::fstat(fd, &st) == 0 && st.st_size == 0 && std::time(nullptr) - st.st_mtime < 60;
    if (!held) ::unlink(path.constData());
  }
  ::close(fd);
  return held;
}

}  // namespace

QString temporaryPathFor(const QString& target) {
  const QFileInfo info(target);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + instanceTag() +
         QLatin1Char('-') + randomHex(8) + QStringLiteral(".tmp");
}

bool isTemporaryName(const QString& fileName) { return temporaryName().match(fileName).hasMatch(); }

int removeLeftoverTemporaryFiles(const QString& folder, const QString& targetPrefix) {
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) return 0;
  int removed = 0;
  const QStringList names = dir.entryList({QStringLiteral(".") + targetPrefix + QStringLiteral("*.tmp*")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const QRegularExpressionMatch m = temporaryName().match(name);
    if (!m.hasMatch() || (!targetPrefix.isEmpty() && m.captured(2).isEmpty()) || isHeld(m.captured(2))) continue;
    if (QFile::remove(dir.filePath(name))) ++removed;
  }
  return removed;
}

int removeStaleLocks() {
  static const QRegularExpression lockName(QStringLiteral(R"(^ostrel-([0-9a-f]{16})\.lock$)"));
  int removed = 0;
  const QDir dir(QDir::tempPath());
  for (const QString& name : dir.entryList({QStringLiteral("ostrel-*.lock")}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QRegularExpressionMatch m = lockName.match(name);
    if (!m.hasMatch()) continue;
    // isHeld takes a lock whose program is gone, which removes it.
    if (!isHeld(m.captured(1)) && !QFileInfo::exists(dir.filePath(name))) ++removed;
  }
  return removed;
}

}  // namespace ostrel::store
