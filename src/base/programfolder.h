#pragma once
// The program folder: the root of every path the program builds (libraries, templates, working
// copies, glzj.sys). Chosen once at start-up: --home DIR, else OSTREL_HOME, else the build's home/.

#include <QString>

namespace ostrel {

class ProgramFolder {
 public:
  static QString home();
  static void setHome(const QString& dir);
  // The path of a file or folder below the program folder; relative may use "\" or "/".
  static QString path(const QString& relative);
};

// The window layout the user arranged (column widths, pane positions), an ini file of the program
// folder read and written with QSettings.
QString windowLayoutFile();

// Turns a stored path written with "\" into one with "/".
QString normalizePath(const QString& path);

// True when a name typed by the user or read from data may become a file name: not empty, no
// path separator, no "..", no character a file name cannot hold.
bool isSafeFileName(const QString& name);

}  // namespace ostrel
