// The compound-file reader on its own: every stream an .xls workbook may keep is asked of the input.
#include "library/workbooks/cfbfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray file = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const char* name : {"Workbook", "Book", "\x05SummaryInformation"}) {
    if (const auto stream = ostrel::library::compoundStream(file, QString::fromLatin1(name))) {
      // A stream is never longer than the file that holds it.
      if (stream->size() > file.size()) __builtin_trap();
    }
  }
  return 0;
}
