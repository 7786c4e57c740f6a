/*
 * Decides from the active window kind where a chosen library goes, answering Nothing when it is
 * already shown there.
 */
#include "shell/librarybox.h"

#include "base/compute.h"
#include "document/files/workingcopy.h"

namespace ostrel {

LibraryTarget libraryBoxTarget(const LibraryBoxContext& c, const QString& name, const QString& path) {
  if (name.isEmpty() || path.isEmpty() || !fileexist(path)) return LibraryTarget::Nothing;
  switch (c.dqk) {
    case 0:
    case 4:
      // Documents are compared by file, library windows by name.
      if (!c.documentCurrent || document::sameFile(c.documentLibrary, path)) return LibraryTarget::Nothing;
      return LibraryTarget::Document;
    case 1:
    case 2:
    case 3:
      // The kind is the index, so element 0 is not used.
      if (c.windowTag[static_cast<size_t>(c.dqk)] == name) return LibraryTarget::Nothing;
      return c.dqk == 1 ? LibraryTarget::QuotaWindow : c.dqk == 2 ? LibraryTarget::BillWindow : LibraryTarget::PriceWindow;
    default:
      return LibraryTarget::Nothing;
  }
}

}  // namespace ostrel
