#pragma once
// The folder trees of the program's windows (the project manager's folders, a fee-file chooser):
// a file-system model that lists folders only and gives every entry the folder icon. The toolkit's
// own icons look into each file of a folder (its type by content) every time the folder changes,
// which keeps the window busy while a project in that folder is written.

class QFileSystemModel;
class QObject;

namespace ostrel {

QFileSystemModel* folderTreeModel(QObject* parent);

}  // namespace ostrel
