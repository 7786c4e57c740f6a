#pragma once
// What the windows of a subsystem may ask of the program's main window, without knowing it: the
// status-bar text and the state of its named tools. The main window registers itself on creation.

#include <QString>

class QWidget;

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

  // Shows a window's status text in the same field (the library windows' "共…行,…行,…列").
  static void showStatusText(const QString& text) {
    if (MainWindowAccess* m = main()) m->setTotalText(text);
  }
  // The main window as the owner of tool windows; null without a main window.
  static QWidget* owner() {
    MainWindowAccess* m = main();
    return m ? m->mainWidget() : nullptr;
  }

  // Switches every instance of a named tool on or off; a tool without a command stays off.
  virtual void enableTool(const QString& toolName, bool enabled) = 0;

 protected:
  virtual void setTotalText(const QString& statusText) = 0;
  virtual QWidget* mainWidget() = 0;
  static MainWindowAccess*& current() {
    static MainWindowAccess* window = nullptr;
    return window;
  }
};

}  // namespace ostrel
