#include "library/workbooks/cfbfile.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace ostrel::library {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qsizetype kHeaderSize = 512;
constexpr qsizetype kEntrySize = 128;
constexpr int kHeaderDifat = 109;
constexpr quint8 kStream = 2;
constexpr quint8 kRoot = 5;

class Compound {
 public:
  explicit Compound(const QByteArray& file) : file_(file) {}

  bool open() {
    if (file_.size() < kHeaderSize || !file_.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return false;
    const int shift = u16(0x1E);
    const int miniShift = u16(0x20);
    if ((shift != 9 && shift != 12) || miniShift != 6) return false;
    sector_ = qsizetype(1) << shift;
    miniSector_ = qsizetype(1) << miniShift;
    miniCutoff_ = u32(0x38);
    // The allocation table's sectors: 109 in the header, the rest in a chain of DIFAT sectors whose
    // last entry names the next one. A table of more sectors than the file holds, or a DIFAT chain
    // that runs in a circle, is no compound file.
    const quint32 fatSectors = u32(0x2C);
    if (fatSectors > sectorCount()) return false;
    std::vector<quint32> fatList;
    for (int i = 0; i < kHeaderDifat && fatList.size() < fatSectors; ++i) fatList.push_back(u32(0x4C + 4 * i));
    quint32 difat = u32(0x44);
    const qsizetype perSector = sector_ / 4 - 1;
    std::vector<bool> seen(sectorCount());
    while (fatList.size() < fatSectors && difat < kEndOfChain) {
      const qsizetype at = offset(difat);
      if (at < 0 || seen[difat]) return false;
      seen[difat] = true;
      for (qsizetype i = 0; i < perSector && fatList.size() < fatSectors; ++i) fatList.push_back(u32(at + 4 * i));
      difat = u32(at + 4 * perSector);
    }
    if (fatList.size() < fatSectors) return false;
    fat_.reserve(fatList.size() * size_t(sector_ / 4));
    for (const quint32 s : fatList) {
      const qsizetype at = offset(s);
      if (at < 0) return false;
      for (qsizetype i = 0; i < sector_ / 4; ++i) fat_.push_back(u32(at + 4 * i));
    }
    const auto directory = chain(u32(0x30), -1);
    if (!directory) return false;
    directory_ = *directory;
    if (directory_.size() < kEntrySize || quint8(directory_[0x42]) != kRoot) return false;
    const auto miniFat = chain(u32(0x3C), -1);
    if (miniFat) {
      for (qsizetype i = 0; i + 4 <= miniFat->size(); i += 4) miniFat_.push_back(qFromLittleEndian<quint32>(miniFat->constData() + i));
    }
    const auto mini = chain(entryStart(0), entrySize(0));
    if (mini) miniStream_ = *mini;
    return true;
  }

  std::optional<QByteArray> stream(const QString& name) const {
    for (qsizetype e = 0; (e + 1) * kEntrySize <= directory_.size(); ++e) {
      const char* p = directory_.constData() + e * kEntrySize;
      if (quint8(p[0x42]) != kStream) continue;
      const int length = qFromLittleEndian<quint16>(p + 0x40);
      if (length < 2 || length > 64) continue;
      const QString entryName = QString::fromUtf16(reinterpret_cast<const char16_t*>(p), length / 2 - 1);
      if (entryName.compare(name, Qt::CaseInsensitive) != 0) continue;
      const qint64 size = entrySize(e);
      return size < miniCutoff_ ? miniChain(entryStart(e), size) : chain(entryStart(e), size);
    }
    return std::nullopt;
  }

 private:
  quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(file_.constData() + at); }
  quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(file_.constData() + at); }
  quint32 entryStart(qsizetype e) const { return qFromLittleEndian<quint32>(directory_.constData() + e * kEntrySize + 0x74); }
  // Version 3 files (512-byte sectors) keep only the low 32 bits of a size.
  qint64 entrySize(qsizetype e) const {
    const char* p = directory_.constData() + e * kEntrySize + 0x78;
    return sector_ == 512 ? qint64(qFromLittleEndian<quint32>(p)) : qint64(qFromLittleEndian<quint64>(p) & 0x7FFFFFFFFFFFFFFF);
  }
  // The sectors that lie wholly in the file (the header takes the place of one).
  quint32 sectorCount() const { return quint32(std::max<qsizetype>(0, file_.size() / sector_ - 1)); }
  // The file offset of a sector; -1 when it lies outside the file.
  qsizetype offset(quint32 sector) const { return sector < sectorCount() ? qsizetype(sector + 1) * sector_ : -1; }

  // The bytes of a chain of sectors, cut to size (all of it when size < 0); nothing when the chain
  // leaves the file or comes back to a sector it took, so no chain is longer than the file.
  std::optional<QByteArray> chain(quint32 start, qint64 size) const {
    QByteArray out;
    std::vector<bool> seen(sectorCount());
    for (quint32 s = start; s < kEndOfChain; s = fat_[s]) {
      const qsizetype at = offset(s);
      if (at < 0 || s >= fat_.size() || seen[s]) return std::nullopt;
      seen[s] = true;
      out.append(file_.constData() + at, sector_);
      if (size >= 0 && out.size() >= size) break;
    }
    if (size >= 0) {
      if (out.size() < size) return std::nullopt;
      out.truncate(qsizetype(size));
    }
    return out;
  }

  // The same in the mini-stream, whose sectors the mini allocation table chains.
  std::optional<QByteArray> miniChain(quint32 start, qint64 size) const {
    QByteArray out;
    std::vector<bool> seen(miniFat_.size());
    for (quint32 s = start; s < kEndOfChain && out.size() < size; s = miniFat_[s]) {
      const qint64 at = qint64(s) * miniSector_;
      if (s >= miniFat_.size() || seen[s] || at + miniSector_ > miniStream_.size()) return std::nullopt;
      seen[s] = true;
      out.append(miniStream_.constData() + at, miniSector_);
    }
    if (out.size() < size) return std::nullopt;
    out.truncate(qsizetype(size));
    return out;
  }

  const QByteArray& file_;
  qsizetype sector_ = 512;
  qsizetype miniSector_ = 64;
  qint64 miniCutoff_ = 4096;
  std::vector<quint32> fat_;
  std::vector<quint32> miniFat_;
  QByteArray directory_;
  QByteArray miniStream_;
};

}  // namespace

std::optional<QByteArray> compoundStream(const QByteArray& file, const QString& name) {
  Compound compound(file);
  if (!compound.open()) return std::nullopt;
  return compound.stream(name);
}

}  // namespace ostrel::library
