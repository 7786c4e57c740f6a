#pragma once
// File names made from names in a project (unit and project names) for files that other programs
// read: whatever the name holds, the result names one file inside its folder.

#include <QSet>
#include <QString>

namespace ostrel::exchange {

// The name with every character a file name cannot hold (separators, reserved characters, control
// characters) and every ".." replaced by "_", blanks and dots trimmed from both ends, device names
// such as "CON" or "NUL" given a "_"; "未命名" when nothing is left. The result passes
// isSafeFileName.
QString fileNameOf(const QString& name);

// Gives the files of one folder distinct names: a name already given (compared without regard to
// case, as the receiving system does) gets "(2)", "(3)", ... before its extension.
class DistinctNames {
 public:
  // The file base name for name with extension ext (".fl"); answers the base name without ext.
  QString take(const QString& name, const QString& ext);

 private:
  QSet<QString> taken_;
};

}  // namespace ostrel::exchange
