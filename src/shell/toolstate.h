#pragma once
// Which main-window tools a document can take: the tool changes of MDIForm1.closecd, switched as a
// group when a document window loads, when the last document closes and around the library
// windows.

#include <QList>
#include <QString>

namespace ostrel {

struct ToolChange {
  enum class Property { Enabled, Shown };
  QString tool;
  Property property;
  bool value;
};

// The changes closecd(mode, on) makes, in table order; a tool named twice gets both changes.
QList<ToolChange> closecdChanges(int mode, bool on);

}  // namespace ostrel
