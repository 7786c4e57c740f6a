#pragma once
// Colours kept as Windows colour numbers (0x00BBGGRR: red in the low byte), as the row colours of
// 设置.ini and the colours the grids are given in code (&HC8FFFF).

#include <QColor>

namespace ostrel {

inline QColor winColor(unsigned bgr) {
  return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

}  // namespace ostrel
