#pragma once
// What the main window asks of the project manager (Frmxd). The project manager window implements
// this and is handed to MDIForm1::setProjectManager in registerCommands (commands.cpp); until then
// the main window has none and these requests do nothing.

#include <QString>

class QWidget;

namespace ostrel {

class ProjectManager {
 public:
  virtual ~ProjectManager() = default;
  // Loaded once at start-up, after the main window is shown. Without a command line it offers
  // crash recovery; it fills the recent list and the library box.
  virtual void load(bool commandLineGiven) = 0;
  // Opens a project file: through ostrel::opengcfile (openproject.h), then the recent list.
  virtual void opengcfile(const QString& path) = 0;
  // A project now open under this path (saved under another name): it joins the recent list.
  virtual void recordRecent(const QString& path) = 0;
  virtual bool isShown() const = 0;
  // Shows the project manager modally, owned by owner.
  virtual void showModal(QWidget* owner) = 0;
  virtual void hideWindow() = 0;
  // The program is ending: the project manager closes its settings database and goes.
  virtual void unload() = 0;
};

}  // namespace ostrel
