// The xlsx reader over any file: the input is written to a workbook file and read back.
#include "exchange/import/xlsxreader.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString path = QDir::tempPath() + QStringLiteral("/ostrel-fuzz-%1.xlsx").arg(QCoreApplication::applicationPid());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
  f.write(reinterpret_cast<const char*>(data), qint64(size));
  f.close();
  ostrel::exchange::readXlsx(path);
  return 0;
}
