/*
 * Puts a quota library file behind a project document. Opening gathers everything from the new
 * file first and changes the slot only once all of it has been read, so a refusal leaves the
 * connection, library name and table names as they were. Switching and binding first compare
 * canonical paths and go on to the open only for a different file. Choosing a price list works on
 * the connection already in the slot and swaps only the two table names.
 */
#include "library/documentlibrary.h"

#include "base/compute.h"
#include "base/programfolder.h"

#include <QFileInfo>

namespace ostrel::library {

OpenedLibrary opendek(DocSlot& slot, const QString& path) {
  OpenedLibrary result;
  QuotaLibrary lib;
  SystemValues system;
  bool usable = false;
  try {
    lib = QuotaLibrary::open(path);
    if (lib.isUsable()) {
      system = lib.systemValues();
      result.hasCatalogue = lib.hasCatalogue();
      result.priceLists = lib.priceLists();
      usable = true;
    }
  } catch (const store::StoreError&) {
    // A file that opens but cannot be read is no usable library either.
  }
  if (!usable) {
    store::Database refused = lib.db();
    if (refused.isOpen()) refused.close();
    // Values read before the failure, such as the catalogue flag, are dropped so that a refused
    // result carries only the message.
    result = OpenedLibrary();
    result.message = badLibraryMessage();
    return result;
  }
  result.installation = path.contains(QStringLiteral("安装"));

  if (slot.dedb.isOpen()) slot.dedb.close();
  slot.dedb = lib.db();
  slot.dekmc = QFileInfo(normalizePath(path)).completeBaseName();
  slot.detable = quotaTableName(0);
  slot.cjtable = materialTableName(0);
  slot.deqz = system.quotaPrefix;
  slot.xtmc = system.xtmc1;
  // xtmc0 keeps the first non-empty xtmc1 the slot receives; later libraries change only xtmc.
  if (slot.xtmc0.isEmpty()) slot.xtmc0 = system.xtmc1;
  if (slot.program) slot.dqlist = slot.program->dqlist;
  result.opened = true;
  return result;
}

QString libraryPath(const QString& name) {
  if (!isSafeFileName(name)) return QString();
  return ProgramFolder::path(QStringLiteral("定额文件/") + name + QStringLiteral(".gde"));
}

bool isDocumentLibrary(const DocSlot& slot, const QString& path) {
  if (!slot.dedb.isOpen()) return false;
  const QString open = QFileInfo(slot.dedb.path()).canonicalFilePath();
  // canonicalFilePath() is empty for a file that does not exist, so without the first test two
  // missing files would count as the same one.
  return !open.isEmpty() && open == QFileInfo(path).canonicalFilePath();
}

std::optional<OpenedLibrary> switchLibrary(Documents& docs, const QString& name) {
  DocSlot* doc = docs.current();
  const QString path = libraryPath(name);
  if (!doc || path.isEmpty() || !fileexist(path) || isDocumentLibrary(*doc, path)) return std::nullopt;
  return opendek(*doc, path);
}

QString bindDocumentLibrary(DocSlot& slot, const QString& path) {
  if (isDocumentLibrary(slot, path)) return QString();
  return opendek(slot, path).message;
}

bool choosePriceList(DocSlot& slot, const QString& demc) {
  const QuotaLibrary lib(slot.dedb);
  const std::optional<PriceList> list = lib.priceList(demc);
  if (!list) return false;
  const QString de = quotaTableName(list->bh);
  const QString cj = materialTableName(list->bh);
  // Both tables are checked before either name is assigned, so a failure cannot leave the slot
  // with tables of two price lists.
  if (lib.realTable(de).isEmpty() || lib.realTable(cj).isEmpty()) return false;
  slot.detable = de;
  slot.cjtable = cj;
  return true;
}

}  // namespace ostrel::library
