// The import readers over any file of one kind (IMPORT_SUFFIX: xlsx, xls, dbf, csv, or slqd for a
// database in its SQLite form): every table the file lists is read, as the import window reads it.
// An .xlsx is also read as the price import reads it.
#include "exchange/import/importsource.h"
#include "exchange/import/xlsxtable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ostrel::exchange;
  static const QString path =
      QDir::tempPath() + QStringLiteral("/ostrel-fuzz-%1.").arg(QCoreApplication::applicationPid()) + QStringLiteral(IMPORT_SUFFIX);
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // Access files are read by mdbtools, which is not ours to fuzz.
  if (bytes.mid(4, 15) == "Standard Jet DB" || bytes.mid(4, 15) == "Standard ACE DB") return 0;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(bytes);
  f.close();
  try {
    const QStringList tables = sourceTables(path);
    for (const QString& table : tables.mid(0, 8)) {
      try {
        readSourceTable(path, table);
      } catch (const SourceError&) {
      }
    }
  } catch (const SourceError&) {
  }
  if (path.endsWith(QStringLiteral(".xlsx"))) readXlsxTable(path);
  return 0;
}
