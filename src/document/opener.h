#pragma once
// Opening a project document: the working copy is prepared, opened into a document slot, checked,
// unlocked with the project password, and the document takes its settings, its project tree and
// its set-up from the file.

#include "document/documents.h"
#include "document/password.h"
#include "document/projecttree.h"
#include "document/setup.h"

#include <functional>

namespace ostrel::document {

// Asks the user for the project password until the right one is typed (ProjectPassword::check)
// or the user gives up; answers true when the right password was typed.
using PasswordPrompt = std::function<bool(ProjectPassword& password)>;

enum class OpenStatus {
  Opened,
  BadFormat,   // not a project file (formatMessage)
  Cancelled,   // the password prompt was given up
};

struct OpenedDocument {
  OpenStatus status = OpenStatus::BadFormat;
  ProjectTree tree;      // the project tree, first unit in use
  DocumentSetup setup;   // the set-up of the unit in use
};

// Opens a working copy into a slot (Fortb.openfile, data side): the file must be a project file
// whose settings rows can be read; a project password must be typed before anything is loaded; then the opening defaults, the
// settings rows, the project tree and the set-up are applied to the slot. On success the slot
// holds the project database and the working copy's path; on failure the slot is unchanged and the
// file is closed (the caller decides about the working copy). Steps after the password that fail
// are passed over; the document still opens.
// preopened, when open, is the working copy as prepareWorkingCopy left it open; it is used instead of
// opening the file again.
OpenedDocument openfile(Documents& app, int slot, const QString& workfile, const PasswordPrompt& askPassword,
                        const store::Database& preopened = {});

// The whole opening of a project file into a slot the caller has taken (Frmxd.opengcfile with the
// document's opening): prepares the working copy, opens it, and on success records the real path
// (gcfile) and keeps the working copy's lock in the slot.
struct ProjectOpening {
  enum class Status {
    Opened,       // the document is open in slot
    AlreadyOpen,  // the project is open in slot already; nothing was opened
    Refused,      // message tells why; nothing was opened
    Cancelled,    // the password prompt was given up; nothing was opened, no message
  };
  Status status = Status::Refused;
  int slot = -1;
  QString message;
  OpenedDocument document;
};
ProjectOpening openProject(Documents& app, int slot, const QString& projectPath, bool backupFirst,
                           const PasswordPrompt& askPassword);

}  // namespace ostrel::document
