#pragma once
// A quota library file (.gde): opening it with the library key, deciding whether a document can use
// it, its regional price lists and their table names, its system values, and the real names of its
// tables. The tables themselves are reached through quotatables.h, materialtables.h and
// billrules.h.

#include "store/database.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ostrel::library {

// What a document shows for a file that is no usable quota library.
QString badLibraryMessage();

// The quota and material tables of regional price list n: "deb"/"cjb" for 0, "deb" + n / "cjb" + n
// otherwise.
QString quotaTableName(int n);
QString materialTableName(int n);

// One row of the catalogue 定额目录 (read by position: number, name).
struct PriceList {
  int bh = 0;    // n of the table names
  QString demc;  // name shown to the user
};

// The values of the library's system table xtb that the program reads (by position).
struct SystemValues {
  QString quotaChapter;        // first row, fourth column: chapter of supplementary quotas
  QString materialChapter;     // first row, fifth column: chapter of supplementary materials
  QString quotaPrefix;         // first row QuotaPrefix (the document's deqz)
  QString xtmc1;               // first row xtmc1, the library system title (the document's xtmc)
  QStringList projectClasses;  // row id 2, second to fourth column, without empty and "NULL" values
  QString concreteRange;       // last row, fourth column: "text|firstid-lastid"
};

class QuotaLibrary {
 public:
  QuotaLibrary() = default;
  explicit QuotaLibrary(store::Database db) : db_(std::move(db)) {}

  // Opens a library file shared and writable with the library key of the program folder.
  // A missing file, a wrong key or a damaged file raises store::StoreError.
  static QuotaLibrary open(const QString& path);
  // Opens a library file that must be a library: one that cannot be opened with the library key
  // (damaged, or of another kind) or lacks CJB or DEB (an empty file, say) raises store::StoreError
  // with badLibraryMessage() and the file's path.
  static QuotaLibrary openUsable(const QString& path);

  const store::Database& db() const { return db_; }

  // A document can use the library when it holds the tables DEB and CJB (any case).
  bool isUsable() const;
  // The optional catalogue of regional price lists 定额目录.
  bool hasCatalogue() const;
  // Rows of 定额目录 in stored order; none when the library has no catalogue.
  std::vector<PriceList> priceLists() const;
  // The first catalogue row of that name.
  std::optional<PriceList> priceList(const QString& demc) const;

  SystemValues systemValues() const;

  // The real name of a table of the library, matched without regard to case (empty when missing).
  QString realTable(const QString& name) const;
  // The same, quoted for SQL; a missing table raises store::StoreError. Table names that come from
  // data (a document's detable and cjtable) pass through here before they reach a statement.
  QString table(const QString& name) const;
  // Real column names of a table of the library.
  QStringList columns(const QString& table) const;

 private:
  store::Database db_;
};

}  // namespace ostrel::library
