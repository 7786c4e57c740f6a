/*
 * Opens a quota library and reads its catalogue and system values. Table names are matched without
 * regard to case: realTable looks up the stored spelling, and the readers build their SQL from
 * that quoted name. Optional tables that are absent yield empty results, whereas table() raises an
 * error for a missing one. Nothing is cached, so each call queries the database again.
 */
#include "library/quotalibrary.h"

#include "base/keys.h"

#include <QDir>

namespace ostrel::library {

namespace {

// Rows may have fewer columns than expected; a position past the end reads as empty text.
QString text(const store::Row& row, int position) {
  return position < row.size() ? row[position].toString() : QString();
}

}  // namespace

QString badLibraryMessage() { return QStringLiteral("定额文件格式不对，请与当地代理商联系！"); }

QString quotaTableName(int n) { return n == 0 ? QStringLiteral("deb") : QStringLiteral("deb") + QString::number(n); }

QString materialTableName(int n) { return n == 0 ? QStringLiteral("cjb") : QStringLiteral("cjb") + QString::number(n); }

QuotaLibrary QuotaLibrary::open(const QString& path) {
  return QuotaLibrary(store::Database::open(path, Keys::current().library, store::OpenMode::ReadWrite));
}

// Any store error, whether from opening the file or from listing its tables, is replaced by the
// one refusal text but keeps its code. A file that opens without the needed tables is closed and
// refused with the same text, this time without a code.
QuotaLibrary QuotaLibrary::openUsable(const QString& path) {
  const QString refused = badLibraryMessage() + QLatin1Char('\n') + QDir::toNativeSeparators(path);
  QuotaLibrary lib;
  try {
    lib = open(path);
    if (lib.isUsable()) return lib;
  } catch (const store::StoreError& e) {
    throw store::StoreError(refused, e.code());
  }
  store::Database(lib.db()).close();
  throw store::StoreError(refused);
}

bool QuotaLibrary::isUsable() const {
  const QStringList names = db_.tables();
  return names.contains(QStringLiteral("DEB"), Qt::CaseInsensitive) &&
         names.contains(QStringLiteral("CJB"), Qt::CaseInsensitive);
}

bool QuotaLibrary::hasCatalogue() const { return !realTable(QStringLiteral("定额目录")).isEmpty(); }

std::vector<PriceList> QuotaLibrary::priceLists() const {
  std::vector<PriceList> lists;
  const QString name = realTable(QStringLiteral("定额目录"));
  if (name.isEmpty()) return lists;
  for (const store::Row& r : db_.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(store::quoteIdentifier(name)))) {
    // The columns are read by position, so a catalogue with fewer than two columns yields no price
    // lists.
    if (r.size() < 2) continue;
    lists.push_back({r[0].toInt(), r[1].toString()});
  }
  return lists;
}

// The name must match exactly, including case; of duplicate names the first in stored order wins.
std::optional<PriceList> QuotaLibrary::priceList(const QString& demc) const {
  for (const PriceList& p : priceLists()) {
    if (p.demc == demc) return p;
  }
  return std::nullopt;
}

// Values come from three places: the first stored row, the last stored row and the first row whose
// id is 2. With a single row, the first and last are the same one. A missing or empty table leaves
// the values at their defaults.
SystemValues QuotaLibrary::systemValues() const {
  SystemValues v;
  const QString name = realTable(QStringLiteral("xtb"));
  if (name.isEmpty()) return v;
  const std::vector<store::Row> rows = db_.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(store::quoteIdentifier(name)));
  if (rows.empty()) return v;
  const store::Row& first = rows.front();
  v.quotaChapter = text(first, 3);
  v.materialChapter = text(first, 4);
  v.quotaPrefix = first.value(QStringLiteral("QuotaPrefix")).toString();
  v.xtmc1 = first.value(QStringLiteral("xtmc1")).toString();
  v.concreteRange = text(rows.back(), 3);
  for (const store::Row& r : rows) {
    if (r.size() == 0 || r[0].toInt() != 2) continue;
    for (int i = 1; i <= 3; ++i) {
      // The classes keep column order, and gaps close up: "A", "NULL", "B" gives a list of two.
      const QString c = text(r, i).trimmed();
      if (!c.isEmpty() && c.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) v.projectClasses << c;
    }
    break;
  }
  return v;
}

QString QuotaLibrary::realTable(const QString& name) const {
  for (const QString& t : db_.tables()) {
    if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
  }
  return QString();
}

QString QuotaLibrary::table(const QString& name) const {
  const QString real = realTable(name);
  if (real.isEmpty()) throw store::StoreError(QStringLiteral("the library has no table %1").arg(name));
  return store::quoteIdentifier(real);
}

// Unlike table(), this answers a missing table with an empty list instead of an error.
QStringList QuotaLibrary::columns(const QString& table) const {
  const QString real = realTable(table);
  return real.isEmpty() ? QStringList() : db_.columns(real);
}

}  // namespace ostrel::library
