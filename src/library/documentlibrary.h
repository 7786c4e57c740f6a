#pragma once
// The quota library of a project document: opened once per document into its slot (dedb) and
// shared by the document's windows. Fortb.opendek, the status-bar library box and the regional
// price-list choice act here; the windows only show what these answer.

#include "library/quotalibrary.h"
#include "document/documents.h"

#include <QString>

#include <vector>

namespace ostrel::library {

struct OpenedLibrary {
  bool opened = false;                // false: refused, the document keeps its previous library
  QString message;                    // what to show when refused
  bool hasCatalogue = false;          // show the regional price-list box
  std::vector<PriceList> priceLists;  // its entries (定额目录 in stored order)
  bool installation = false;          // the path names an installation library ("安装")
};

// Fortb.opendek: opens a library file as the document's library. A file that cannot be opened with
// the library key, lacks DEB or CJB, or whose system values or catalogue cannot be read is refused
// with badLibraryMessage(), and the document keeps the library it had. Otherwise the slot gets the connection (dedb), the library name (dekmc, the
// file's base name), the tables of price list 0 (detable "deb", cjtable "cjb"), deqz and xtmc from
// the first row of xtb, and, the first time, xtmc0; dqlist is copied from the program's chapter names. The previous
// connection of the document is closed.
OpenedLibrary opendek(DocSlot& slot, const QString& path);

// The library box of the status bar, while a document window is active: switches the current
// document to the library of that name (\定额文件\ + name + ".gde"). Nothing happens (empty result)
// when no document is current, the name is no file name, the file does not exist, or the document
// already has exactly that file open (same canonical path).
std::optional<OpenedLibrary> switchLibrary(Documents& docs, const QString& name);

// The path of a library of that name below the program folder (\定额文件\ + name + ".gde"); empty
// for a name that cannot be a file name.
QString libraryPath(const QString& name);

// Opens a quota library for the document unless it is open already. A file that cannot be opened
// with the library key or lacks DEB or CJB is refused: the answer is the system's message and the
// document keeps its library. The quota and resource table names become "deb" and "cjb" and the
// library's QuotaPrefix and xtmc1 (table xtb) become deqz and xtmc.
QString bindDocumentLibrary(DocSlot& slot, const QString& path);

// True when the document has exactly that library file open (same canonical path).
bool isDocumentLibrary(const DocSlot& slot, const QString& path);

// The regional price-list dialog's OK: sets detable and cjtable of the document from the first
// catalogue row of that name. Nothing changes (false) when there is no such row or the library
// lacks one of its two tables.
bool choosePriceList(DocSlot& slot, const QString& demc);

}  // namespace ostrel::library
