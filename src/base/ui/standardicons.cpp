/*
 * Keeps one icon per standard pixmap for the current style and empties the cache when a widget
 * with another style asks, so alternating between two styles rebuilds the icons each time.
 */
#include "base/ui/standardicons.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace ostrel {

QIcon sharedStandardIcon(const QWidget* widget, QStyle::StandardPixmap which) {
  static QPointer<QStyle> madeBy;
  static QHash<int, QIcon> made;
  QStyle* style = widget->style();
  if (madeBy != style) {
    made.clear();
    madeBy = style;
  }
  auto it = made.find(int(which));
  if (it == made.end()) it = made.insert(int(which), style->standardIcon(which, nullptr, widget));
  return *it;
}

}  // namespace ostrel
