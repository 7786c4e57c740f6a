// Grid files over any text; an accepted grid is written again.
#include "grid/gridfile.h"
#include "grid/gridmodel.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ostrel::GridModel grid;
  if (ostrel::gridfile::fromJson(grid, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))) {
    ostrel::gridfile::toJson(grid);
  }
  return 0;
}
