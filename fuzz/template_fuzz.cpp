// Report templates (the JSON template files) over any text; an accepted template is written again.
#include "report/template/templatejson.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto tpl = ostrel::report::templateFromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (tpl) ostrel::report::templateToJson(*tpl);
  return 0;
}
