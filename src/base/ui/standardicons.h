#pragma once
// The style's standard icons, made once: the style makes a new icon (its pictures loaded and
// converted at every size) each time it is asked, so a tree that gives each of its items one would
// hold as many copies.

#include <QIcon>
#include <QStyle>

class QWidget;

namespace ostrel {

// The icon widget->style()->standardIcon(which) gives, shared with every earlier call for the same
// style.
QIcon sharedStandardIcon(const QWidget* widget, QStyle::StandardPixmap which);

}  // namespace ostrel
