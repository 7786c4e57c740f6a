// calc::evalgs, the arithmetic of quantity and factor texts, over any text.
#include "calc/expression/evalgs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ostrel::calc::evalgs(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  return 0;
}
