#include "shell/librarybox.h"

#include "shell/common/compute.h"

#include <QFileInfo>

namespace ostrel {

namespace {

bool sameFile(const QString& a, const QString& b) {
  const QString canonical = QFileInfo(a).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}  // namespace

LibraryTarget libraryBoxTarget(const LibraryBoxContext& c, const QString& name, const QString& path) {
  if (name.isEmpty() || path.isEmpty() || !Compute::fileexist(path)) return LibraryTarget::Nothing;
  switch (c.dqk) {
    case 0:
    case 4:
      if (!c.documentCurrent || sameFile(c.documentLibrary, path)) return LibraryTarget::Nothing;
      return LibraryTarget::Document;
    case 1:
    case 2:
    case 3:
      if (c.windowTag[static_cast<size_t>(c.dqk)] == name) return LibraryTarget::Nothing;
      return c.dqk == 1 ? LibraryTarget::QuotaWindow : c.dqk == 2 ? LibraryTarget::BillWindow : LibraryTarget::PriceWindow;
    default:
      return LibraryTarget::Nothing;
  }
}

}  // namespace ostrel
