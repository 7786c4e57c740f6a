// The RTF reader (page templates, rich-text pages) over any bytes, into a text document and as HTML.
#include "report/richtext/rtfreader.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Fonts of the runs need the application (offscreen, as scripts/fuzz sets it).
  static int argc = 1;
  static char name[] = "fuzz_rtfreader";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  const QByteArray rtf(reinterpret_cast<const char*>(data), qsizetype(size));
  QTextDocument doc;
  ostrel::report::readRtf(rtf, doc);
  ostrel::report::rtfToHtml(rtf);
  return 0;
}
