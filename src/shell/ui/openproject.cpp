/*
 * Opens a project file into a document window by way of a working copy. Preparation settles the
 * plain outcomes first: a project already open is brought to the front, and a missing, locked or
 * unreadable one ends with a message. A ready copy goes to the main window's xjck, after which its
 * slot is looked up and given the lock and the real path. The two helpers below show the format
 * message and judge a command-line path before any opening.
 */
#include "shell/ui/openproject.h"

#include "shell/appstate.h"
#include "document/files/workingcopy.h"
#include "document/projectfile.h"
#include "shell/ui/documentwindow/documentwindow.h"
#include "shell/ui/mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

namespace ostrel {

namespace {

// Brings the window of an open document to the front and makes it current.
void showDocument(MDIForm1& main, int slot) {
  Fortb* window = main.gcform(slot);
  if (!window) return;
  if (QMdiSubWindow* frame = window->frame()) {
    if (frame->isMinimized()) frame->showMaximized();
    main.mdiArea->setActiveSubWindow(frame);
  }
  // The slot becomes current even when its window has no frame to activate.
  main.makeCurrent(slot);
}

}  // namespace

OpenedProject opengcfile(MDIForm1& main, const QString& path, bool backupFirst) {
  using Status = OpenedProject::Status;
  AppState& app = AppState::instance();
  const QString caption = QGuiApplication::applicationDisplayName();
  // The result starts as Refused with slot -1, so the InUse and Failed branches return it
  // untouched.
  OpenedProject result;

  document::PreparedCopy prepared = document::prepareWorkingCopy(app, path, backupFirst);
  switch (prepared.status) {
    case document::PreparedCopy::Status::Ready:
      break;
    case document::PreparedCopy::Status::AlreadyOpen:
      showDocument(main, prepared.slot);
      result.status = Status::AlreadyOpen;
      result.slot = prepared.slot;
      return result;
    case document::PreparedCopy::Status::Missing:
      QMessageBox::information(&main, caption, prepared.message);
      result.status = Status::Missing;
      return result;
    case document::PreparedCopy::Status::InUse:
      QMessageBox::warning(&main, caption, prepared.message);
      return result;
    case document::PreparedCopy::Status::Failed:
      showFormatMessage(&main, path);
      return result;
  }

  // Only a copy made now is this program's to delete; a reused crash copy holds work of its own
  // and stays when the opening does not go through.
  if (prepared.fresh) app.workcopies.add(prepared.workfile);
  const std::optional<int> opened = main.xjck(prepared.workfile, prepared.db);
  int slot = -1;
  if (opened == 1) {
    for (int s = 0; s < kSlotCount; ++s) {
      // xjck answers 1 for success but not which slot it took, so the slot is found by the working
      // copy's path.
      if (app.slot(s).isTaken() && document::sameFile(app.slot(s).workfile, prepared.workfile)) slot = s;
    }
  }
  if (slot < 0) {
    if (prepared.fresh) {
      // Release comes before cleanup so that the copy registered above is no longer held when the
      // clean-up runs.
      app.workcopies.release(prepared.workfile);
      app.workcopies.cleanup();
    }
    document::abandonWorkingCopy(prepared);
    return result;
  }

  DocSlot& doc = app.slot(slot);
  // From here the slot keeps the lock, and gcfile names the user's file rather than the working
  // copy.
  doc.worklock = prepared.lock;
  doc.gcfile = path;
  if (Fortb* window = main.gcform(slot)) window->setWindowTitle(path);
  main.makeCurrent(slot);
  result.status = Status::Opened;
  result.slot = slot;
  return result;
}

void showFormatMessage(QWidget* parent, const QString& path) {
  const QString origin = document::workingCopyOrigin(path);
  QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), document::formatMessage(), QMessageBox::Ok, parent);
  box.setInformativeText(QDir::toNativeSeparators(origin.isEmpty() ? path : origin));
  box.exec();
}

bool commandLineRefuses(const QString& path) {
  const QString copy = document::workingCopyPath(path);
  if (!QFileInfo::exists(copy)) return false;
  // A copy made from another path is refused outright; one made from this same path is refused
  // only when its lock cannot be had.
  if (!document::sameFile(document::workingCopyOrigin(copy), path)) return true;
  return document::lockWorkingCopy(copy) == nullptr;
}

}  // namespace ostrel
