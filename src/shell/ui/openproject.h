#pragma once
// The one way a project file is opened into a document window (Frmxd.opengcfile without the
// recent list): its working copy is prepared, opened into the first free slot of the main window,
// and the document records its real path. Every caller goes through here: the project manager,
// the File-menu command, the recent-project tools and the command line. The project manager adds
// the file to its recent list when the answer is Opened.

#include <QString>

class QWidget;

namespace ostrel {

class MDIForm1;

struct OpenedProject {
  enum class Status {
    Opened,       // the document is open in slot
    AlreadyOpen,  // the project was open in slot already; its window is shown
    Missing,      // the file cannot be read ("当前要打开的工程文件不存在!" was shown)
    Refused,      // not opened; the reason was shown (or the password prompt was given up)
  };
  Status status = Status::Refused;
  int slot = -1;
};

// Opens the project file at path. With backupFirst the file is first copied to
// 备份文件/打开前备份/. Messages are shown over main.
OpenedProject opengcfile(MDIForm1& main, const QString& path, bool backupFirst = false);

// "工程文件格式不对，请与当地代理商联系！" over parent, with the file under it: the project a working
// copy was made from when path is one, else path itself.
void showFormatMessage(QWidget* parent, const QString& path);

// Whether a project named on the command line must be refused because its working copy belongs to
// a running program or to another project with the same base name. A copy left behind by a run
// that ended without closing this same project is not refused: opening the project reuses it.
bool commandLineRefuses(const QString& path);

}  // namespace ostrel
