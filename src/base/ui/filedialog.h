#pragma once
// The program's file dialog: open or save, with the program's checks and messages.

#include <QString>

namespace ostrel {

// Shows the open dialog when mode is "1", otherwise the save dialog, starting in folder with name
// as the proposed file, title as caption and filter in the form "造价文件|*.qzgl|". Answers the
// chosen path, or empty text when the user cancels, the file to open does not exist, the user
// declines to replace an existing file, or the file has neither extension ext1 nor ext2.
QString xzwj(const QString& name, const QString& mode, const QString& folder, const QString& title,
             const QString& filter, const QString& ext1, const QString& ext2);

}  // namespace ostrel
