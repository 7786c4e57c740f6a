#include "store/files.h"

#include "store/database.h"
#include "store/inparts.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <future>
#include <numeric>
#include <system_error>
#include <vector>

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

void syncFolderOf(const QString& path) { syncPath(QFile::encodeName(QFileInfo(path).absolutePath()), true); }

namespace {

constexpr qint64 kBlock = 1 << 20;

// A 64-bit hash of a file's bytes in four lanes of 8-byte words: enough to see a short, shifted or
// garbled copy, at memory speed. Both sides of a check read in the same blocks.
class BlockHash {
 public:
  void add(const char* data, qint64 size) {
    qint64 i = 0;
    for (; i + 32 <= size; i += 32) {
      for (int lane = 0; lane < 4; ++lane) {
        quint64 w;
        std::memcpy(&w, data + i + lane * 8, 8);
        lanes_[lane] = mix(lanes_[lane] ^ w);
      }
    }
    for (; i < size; ++i) lanes_[0] = mix(lanes_[0] ^ quint8(data[i]));
    length_ += size;
  }
  quint64 value() const {
    quint64 h = quint64(length_);
    for (const quint64 lane : lanes_) h = mix(h ^ lane);
    return h;
  }

 private:
  static quint64 mix(quint64 x) {
    x *= 0x9e3779b97f4a7c15ULL;
    return x ^ (x >> 29);
  }
  quint64 lanes_[4] = {1, 2, 3, 4};
  qint64 length_ = 0;
};

[[noreturn]] void failOn(const QString& what, const QString& path, int err) {
  throw StoreError(QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(std::strerror(err))));
}

// Reads the bytes [first, last) of a file through fd in blocks, handing each block to sink;
// answers the bytes read (fewer where the file ends before last).
template <typename Sink>
qint64 readPart(int fd, const QString& path, qint64 first, qint64 last, std::vector<char>& buffer, Sink&& sink) {
  qint64 at = first;
  while (at < last) {
    const ssize_t n = ::pread(fd, buffer.data(), size_t(std::min(kBlock, last - at)), off_t(at));
    if (n < 0) {
      if (errno == EINTR) continue;
      failOn(QStringLiteral("cannot read"), path, errno);
    }
    if (n == 0) break;
    sink(buffer.data(), qint64(n));
    at += n;
  }
  return at - first;
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Starts the disk's writing of a part of a file being written every few megabytes, without waiting
// for it, so that the flush at its end finds most of the file written already rather than all of it
// to write. Only a head start: the flush at the end stays what makes the file durable.
class WritebackStarter {
 public:
  WritebackStarter(int fd, qint64 from) : fd_(fd), written_(from), started_(from) {}
  void written(qint64 size) {
    written_ += size;
#ifdef SYNC_FILE_RANGE_WRITE
    if (written_ - started_ < kStride) return;
    // A refusal (a file system without it) leaves the whole file to the flush, as before.
    ::sync_file_range(fd_, started_, written_ - started_, SYNC_FILE_RANGE_WRITE);
    started_ = written_;
#endif
  }

 private:
  static constexpr qint64 kStride = 8 * kBlock;
  int fd_;
  qint64 written_;
  qint64 started_;
};

}  // namespace

void copyChecked(const QString& source, const QString& temp, Flush flush) {
  Fd in, out;
  in.fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
  if (in.fd < 0) failOn(QStringLiteral("cannot open"), source, errno);
  out.fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out.fd < 0) failOn(QStringLiteral("cannot create"), temp, errno);
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) failOn(QStringLiteral("cannot read"), source, errno);
  const qint64 size = qint64(info.st_size);
  // The file in parts of whole blocks, a part for every kPartBytes and four at most, each copied and
  // read back on a thread of its own; each part's copy must hash as its source did.
  constexpr qint64 kPartBytes = 64 * kBlock;
  const int parts = int(std::clamp<qint64>(size / kPartBytes, 1, 4));
  const qint64 step = (size / parts + kBlock - 1) / kBlock * kBlock;
  const auto bounds = [&](int k) { return std::pair<qint64, qint64>(std::min(size, step * k), k == parts - 1 ? size : std::min(size, step * (k + 1))); };
  std::vector<quint64> sourceHashes(static_cast<size_t>(parts)), copyHashes(static_cast<size_t>(parts));
  std::vector<qint64> copied(static_cast<size_t>(parts)), readBack(static_cast<size_t>(parts));
  inParts(parts, [&](int k) {
    const auto [first, last] = bounds(k);
    std::vector<char> buffer(static_cast<size_t>(kBlock));
    BlockHash hash;
    WritebackStarter writeback(out.fd, first);
    qint64 at = first;
    copied[size_t(k)] = readPart(in.fd, source, first, last, buffer, [&](const char* data, qint64 n) {
      hash.add(data, n);
      for (qint64 done = 0; done < n;) {
        const ssize_t w = ::pwrite(out.fd, data + done, size_t(n - done), off_t(at + done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) failOn(QStringLiteral("cannot write"), temp, w < 0 ? errno : ENOSPC);
        done += w;
      }
      at += n;
      writeback.written(n);
    });
    sourceHashes[size_t(k)] = hash.value();
  });
  // The copy is flushed to the disk on a thread of its own while its bytes are read back (from
  // memory) and compared; both end before the copy is answered, and the flush before the copy is
  // closed. Without a thread to be had, the flush is made after the reading.
  const auto flushNow = [fd = out.fd] { return ::fsync(fd) == 0 ? 0 : errno; };
  std::future<int> flushed;
  if (flush == Flush::Now) {
    try {
      flushed = std::async(std::launch::async, flushNow);
    } catch (const std::system_error&) {
      flushed = std::async(std::launch::deferred, flushNow);
    }
  }
  Fd back;
  back.fd = ::open(QFile::encodeName(temp).constData(), O_RDONLY | O_CLOEXEC);
  if (back.fd < 0) failOn(QStringLiteral("cannot open"), temp, errno);
  inParts(parts, [&](int k) {
    const auto [first, last] = bounds(k);
    std::vector<char> buffer(static_cast<size_t>(kBlock));
    BlockHash hash;
    readBack[size_t(k)] = readPart(back.fd, temp, first, last, buffer, [&](const char* data, qint64 n) { hash.add(data, n); });
    copyHashes[size_t(k)] = hash.value();
  });
  if (flushed.valid()) {
    if (const int err = flushed.get(); err != 0) failOn(QStringLiteral("cannot flush"), temp, err);
  }
  struct stat written {};
  const bool sized = ::fstat(back.fd, &written) == 0 && qint64(written.st_size) == size;
  const int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0) failOn(QStringLiteral("cannot close"), temp, errno);
  if (!sized || copied != readBack || copyHashes != sourceHashes ||
      std::accumulate(copied.begin(), copied.end(), qint64(0)) != size) {
    throw StoreError(QStringLiteral("copy %1 of %2 differs from its source").arg(temp, source));
  }
}

void replaceFile(const QString& temp, const QString& target, Flush flush) {
  if (flush == Flush::Now) syncFile(temp);
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
    throw StoreError(QStringLiteral("cannot replace %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno))));
  }
  if (flush == Flush::Now) syncFolderOf(target);
}

}  // namespace ostrel::store
