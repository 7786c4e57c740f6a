#pragma once
// What the windows of a subsystem may ask of the program's main window, without knowing it: the
// status-bar total and the state of its named tools. The main window registers itself on creation.

#include <QString>

namespace ostrel {

class MainWindowAccess {
 public:
  virtual ~MainWindowAccess() = default;

  // The main window, or null when there is none (a test without it).
  static MainWindowAccess* main() { return current(); }

  // Shows the status-bar text of the project total ("工程造价:…元"); nothing without a main window.
  static void showTotal(const QString& statusText) {
    if (MainWindowAccess* m = main()) m->setTotalText(statusText);
  }

  // Switches every instance of a named tool on or off; a tool without a command stays off.
  virtual void enableTool(const QString& toolName, bool enabled) = 0;

 protected:
  virtual void setTotalText(const QString& statusText) = 0;
  static MainWindowAccess*& current() {
    static MainWindowAccess* window = nullptr;
    return window;
  }
};

}  // namespace ostrel
