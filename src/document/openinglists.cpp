/*
 * Builds the lists from two sources: rows of the open project database, read in rowid order, and
 * file names below the program folder. The database readers only query and change nothing. Both
 * price lists go through fileNames and then narrow the result by the library's name.
 */
#include "document/openinglists.h"

#include "base/programfolder.h"

#include <QDir>
#include <QFileInfo>

namespace ostrel::document {

QStringList insertableVariables(const store::Database& db) {
  QStringList items;
  const QString sep = QStringLiteral("—");
  for (const QString& group : {QStringLiteral("0103"), QStringLiteral("0104")}) {
    for (const store::Row& r : db.query(QStringLiteral("SELECT bl, mc FROM gcxx WHERE syid=? ORDER BY rowid"), {group})) {
      items << r[0].toString() + sep + r[1].toString();
    }
  }
  for (const store::Row& r : db.query(QStringLiteral("SELECT bl, mc FROM xtbl ORDER BY rowid"))) {
    items << r[0].toString() + sep + r[1].toString();
  }
  return items;
}

// Parents follow from table order, not from comparing codes: a node hangs under the latest kept
// node one level up. Codes 01, 0101, 010101, 0102 give the parents -1, 0, 1, 0.
QList<OutlineNode> readOutline(const store::Database& db, const QString& table) {
  QList<OutlineNode> nodes;
  int lastTop = -1;
  int lastSecond = -1;
  int row = -1;
  for (const store::Row& r : db.query(QStringLiteral("SELECT syid, mc FROM %1 ORDER BY rowid").arg(store::quoteIdentifier(table)))) {
    // Counted before any row is skipped, so row stays the position in the table while parent
    // counts kept nodes only.
    ++row;
    const QString code = r[0].toString();
    const QString name = r[1].toString();
    if (code.isEmpty() || name.isEmpty()) continue;
    OutlineNode n{code, name, 1, -1, row};
    switch (code.size()) {
      case 2:
        break;
      case 4:
        if (lastTop < 0) continue;
        n.level = 2;
        n.parent = lastTop;
        break;
      case 6:
        if (lastSecond < 0) continue;
        n.level = 3;
        n.parent = lastSecond;
        break;
      default:
        continue;
    }
    nodes << n;
    if (n.level == 1) lastTop = static_cast<int>(nodes.size()) - 1;
    if (n.level == 2) lastSecond = static_cast<int>(nodes.size()) - 1;
  }
  return nodes;
}

QStringList fileNames(const QString& folder, const QString& extension) {
  QStringList names;
  const QDir dir(ProgramFolder::path(folder));
  const QString suffix = QLatin1Char('.') + extension;
  for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name)) {
    const QString name = info.fileName();
    // Cutting by length keeps inner dots: "a.b.qzjg" gives "a.b".
    if (name.size() > suffix.size()) names << name.left(name.size() - suffix.size());
  }
  return names;
}

QStringList priceFileNames(const QString& dekmc) {
  const QString ext = QStringLiteral("qzjg");
  QStringList names;
  // The library name becomes part of a path here; one that fails the check goes straight to the
  // common folder.
  if (isSafeFileName(dekmc)) names = fileNames(QStringLiteral("价格文件/") + dekmc, ext);
  if (names.isEmpty()) names = fileNames(QStringLiteral("价格文件"), ext);
  // The filter runs after the fallback: a library folder whose files all lack "(08)" gives an
  // empty list, not the common files.
  if (dekmc.contains(QStringLiteral("08"))) {
    QStringList only08;
    for (const QString& n : names) {
      if (n.contains(QStringLiteral("(08)"))) only08 << n;
    }
    return only08;
  }
  return names;
}

QStringList downloadedPriceFileNames(const QString& dekmc) {
  QStringList names = fileNames(QStringLiteral("价格文件"), QStringLiteral("qzjg"));
  if (dekmc.contains(QStringLiteral("06"))) names = names.filter(QStringLiteral("(06)"));
  return names;
}

}  // namespace ostrel::document
