#pragma once
// Work left until a widget has been painted for the first time, so that what the window shows is
// drawn before it starts.

#include <functional>

class QWidget;

namespace ostrel {

// Runs work once, from the event loop, after the widget's first paint from now; at the latest
// latestMs after this call should the widget not be painted (hidden, minimised). Never run once the
// widget is gone.
void afterFirstPaint(QWidget* widget, std::function<void()> work, int latestMs);

}  // namespace ostrel
