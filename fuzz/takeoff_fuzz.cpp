// Takeoff texts (.taj) and rebar texts (.qzgj) over any text: their items, and the rebar items
// mapped through a fixed mapping.
#include "exchange/takeoff/takeofffiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ostrel::exchange;
  static const RebarMapping mapping{{{QStringLiteral("HRB400"), QStringLiteral("4-6-3")}, {QStringLiteral("HPB300"), QStringLiteral("4-6-1")}}, {}};
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  tajLines(text);
  rebarLines(text, mapping);
  return 0;
}
