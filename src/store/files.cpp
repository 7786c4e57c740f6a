#include "store/files.h"

#include "store/database.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace ostrel::store {


namespace {
void syncPath(const QByteArray& path, bool directory) {
  const int fd = ::open(path.constData(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
  if (fd < 0) throw StoreError(QStringLiteral("cannot open %1 to flush it: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno))));
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0 && !directory) throw StoreError(QStringLiteral("cannot flush %1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(err))));
}
}  // namespace

void syncFile(const QString& path) { syncPath(QFile::encodeName(path), false); }

void replaceFile(const QString& temp, const QString& target) {
  syncFile(temp);
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
    throw StoreError(QStringLiteral("cannot replace %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
  }
  syncPath(QFile::encodeName(QFileInfo(target).absolutePath()), true);
}

}  // namespace ostrel::store
