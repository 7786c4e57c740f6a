#include "document/opener.h"

#include "document/documentsettings.h"
#include "document/files/workingcopy.h"
#include "document/projectfile.h"
#include "store/writeaheadlog.h"

#include <QDebug>
#include <QFileInfo>

namespace ostrel::document {

OpenedDocument openfile(Documents& app, int slot, const QString& workfile, const PasswordPrompt& askPassword,
                        const store::Database& preopened) {
  OpenedDocument opened;
  store::Database db = preopened;
  if (!db.isOpen()) {
    try {
      db = openProjectFile(workfile, store::OpenMode::ReadWrite);
    } catch (const store::StoreError&) {
      opened.status = OpenStatus::BadFormat;
      return opened;
    }
  }
  try {
    ProjectPassword password(db);
    if (password.isSet() && !(askPassword && askPassword(password))) {
      db.close();
      opened.status = OpenStatus::Cancelled;
      return opened;
    }
  } catch (const store::StoreError& e) {
    // Until the password is settled every failure refuses the file.
    qWarning().noquote() << "project password:" << e.message();
    db.close();
    opened.status = OpenStatus::BadFormat;
    return opened;
  }

  if (isWorkingCopyName(QFileInfo(workfile).fileName())) {
    try {
      store::useWriteAheadLog(db);  // edits write each page once; saving still copies a rollback file
    } catch (const store::StoreError& e) {
      qWarning().noquote() << "working copy keeps its rollback journal:" << e.message();
    }
  }
  opened.status = OpenStatus::Opened;
  DocSlot& s = app.slot(slot);
  applyOpeningDefaults(s);  // the engine's state of the slot's last document goes with them
  s.gcdb = db;
  s.workfile = workfile;
  app.dqbg = 1;
  app.dqgrid = 0;
  auto step = [](const char* name, auto&& f) {
    try {
      f();
    } catch (const store::StoreError& e) {
      qWarning().noquote() << "opening step" << name << "passed over:" << e.message();
    }
  };
  step("project tree", [&] { opened.tree = regl(s); });
  step("settings", [&] { applySettings(db, s); });
  opened.setup = setjjlb(app, slot);
  return opened;
}

ProjectOpening openProject(Documents& app, int slot, const QString& projectPath, bool backupFirst,
                           const PasswordPrompt& askPassword) {
  using Status = ProjectOpening::Status;
  ProjectOpening result;
  PreparedCopy prepared = prepareWorkingCopy(app, projectPath, backupFirst);
  switch (prepared.status) {
    case PreparedCopy::Status::Ready:
      break;
    case PreparedCopy::Status::AlreadyOpen:
      result.status = Status::AlreadyOpen;
      result.slot = prepared.slot;
      return result;
    default:
      result.status = Status::Refused;
      result.message = prepared.message;
      return result;
  }

  result.document = openfile(app, slot, prepared.workfile, askPassword, prepared.db);
  switch (result.document.status) {
    case OpenStatus::Opened: {
      DocSlot& s = app.slot(slot);
      s.worklock = prepared.lock;
      s.gcfile = projectPath;
      result.status = Status::Opened;
      result.slot = slot;
      return result;
    }
    case OpenStatus::BadFormat:
      // A copy made now is deleted; a reused crash copy holds unsaved work and stays for recovery.
      abandonWorkingCopy(prepared);
      result.status = Status::Refused;
      result.message = formatMessage();
      return result;
    case OpenStatus::Cancelled:
      // A reused crash copy holds unsaved work: it stays for the next opening or for recovery.
      abandonWorkingCopy(prepared);
      result.status = Status::Cancelled;
      return result;
  }
  return result;
}

}  // namespace ostrel::document
