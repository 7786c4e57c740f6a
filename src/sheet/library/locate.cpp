/*
 * Finds the node of a library tree that a sheet row comes from. locateRow picks one of three
 * searches by kbtab; each checks the row's kind first, then gets a search key and scans the
 * caller's nodes in order. The key is the bill number itself, or a chapter code or chapter title
 * reached through tjb and the library tables. The answer is an index into the caller's list, so it
 * holds only while that list stays unchanged.
 */
#include "sheet/library/locate.h"

#include "library/quotalibrary.h"

namespace ostrel::sheet {

namespace {

constexpr int kBillNumberLength = 9;

// debh of the row (a resource row keeps its resource code there); empty when there is no row.
std::optional<QString> libraryNumber(const DocSlot& doc, qint64 id) {
  const auto row = doc.gcdb.queryOne(QStringLiteral("SELECT debh FROM tjb WHERE id = ?"), {id});
  if (!row) return std::nullopt;
  return (*row)[0].toString();
}

// The text may stand anywhere in a node's text, and the first match in tree order wins.
int firstContaining(const std::vector<LocateNode>& nodes, const QString& text) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].text.contains(text)) return int(i);
  }
  return -1;
}

LocateResult locateBill(const QString& kind, const QString& number, const std::vector<LocateNode>& nodes) {
  if (kind != QStringLiteral("清单")) return {-1, QStringLiteral("对不起！清单窗口只能定位清单项目!")};
  // Only the first nine characters are looked for: "010101001002" is searched as "010101001", and
  // a shorter number is used whole.
  const int node = firstContaining(nodes, number.left(kBillNumberLength));
  if (node < 0) return {-1, QStringLiteral("对不起！在清单目录中没有找到此项目")};
  return {node, {}};
}

LocateResult locateQuota(const DocSlot& doc, const QString& kind, qint64 id, const std::vector<LocateNode>& nodes) {
  if (kind != QStringLiteral("子目")) return {-1, QStringLiteral("对不起！定额窗口只能定位定额子目!")};
  const LocateResult notFound{-1, QStringLiteral("对不起！在定额目录中没有找到此项目")};
  const std::optional<QString> deh = libraryNumber(doc, id);
  // When tjb no longer has the row, the default result says nothing to the user: node -1 and no
  // message.
  if (!deh) return {};
  const library::QuotaLibrary lib(doc.dedb);
  // A table name cannot be bound as a parameter, so it is resolved here and the query is built
  // only when a name came back.
  const QString table = lib.realTable(doc.detable);
  if (table.isEmpty() || deh->isEmpty()) return notFound;
  // When a quota number is stored more than once, the row with the lowest rowid decides the
  // chapter.
  const QString sybh = doc.dedb.scalar(QStringLiteral("SELECT sybh FROM %1 WHERE deh = ? ORDER BY rowid LIMIT 1").arg(lib.table(table)), {*deh}).toString();
  if (sybh.isEmpty()) return notFound;
  for (size_t i = 0; i < nodes.size(); ++i) {
    // Both codes are compared as texts, so a chapter code held as a number in the node still
    // matches one stored as text.
    if (nodes[i].data.toString().compare(sybh, Qt::CaseInsensitive) == 0) return {int(i), {}};
  }
  return notFound;
}

LocateResult locateMaterial(const DocSlot& doc, const QString& kind, qint64 id, const std::vector<LocateNode>& nodes) {
  // The allowed kinds are joined into one text and the row's kind is looked for inside it: "材料"
  // and "配合比" pass, "子目" does not.
  if (!QStringLiteral("人工材料机械主材设备配合比").contains(kind)) return {-1, QStringLiteral("对不起！价格窗口只能定位工料机子目!")};
  const LocateResult notFound{-1, QStringLiteral("对不起！在价格目录中没有找到此项目")};
  const std::optional<QString> code = libraryNumber(doc, id);
  if (!code) return {};
  const library::QuotaLibrary lib(doc.dedb);
  const QString table = lib.realTable(doc.cjtable);
  // Both tables are needed: the material table for the chapter code and cjsyb for the chapter's
  // title.
  if (table.isEmpty() || lib.realTable(QStringLiteral("cjsyb")).isEmpty()) return notFound;
  // The way goes from the material code to its chapter code sybh, and from there to the title btm.
  // The tree is searched by that title, unlike the quota tree, which is searched by code.
  const QString sybh =
      doc.dedb.scalar(QStringLiteral("SELECT sybh FROM %1 WHERE cjid = ? ORDER BY rowid LIMIT 1").arg(lib.table(table)), {*code}).toString();
  if (sybh.isEmpty()) return notFound;
  const QString title =
      doc.dedb.scalar(QStringLiteral("SELECT btm FROM %1 WHERE sybid = ? ORDER BY rowid LIMIT 1").arg(lib.table(QStringLiteral("cjsyb"))), {sybh}).toString();
  if (title.isEmpty()) return notFound;
  const int node = firstContaining(nodes, title);
  if (node < 0) return notFound;
  return {node, {}};
}

}  // namespace

LocateResult locateRow(const DocSlot& doc, int kbtab, const QString& kind, const QString& number, qint64 id,
                       const std::vector<LocateNode>& nodes) {
  try {
    switch (kbtab) {
      case 1: return locateBill(kind, number, nodes);
      // A library that is not open is answered here, before a query is tried on it.
      case 2: return doc.dedb.isOpen() ? locateQuota(doc, kind, id, nodes) : LocateResult{-1, QStringLiteral("对不起！在定额目录中没有找到此项目")};
      case 3: return doc.dedb.isOpen() ? locateMaterial(doc, kind, id, nodes) : LocateResult{-1, QStringLiteral("对不起！在价格目录中没有找到此项目")};
      default: return {};
    }
  } catch (const store::StoreError&) {
    // locateBill reads no database, so an error caught here comes from search 2 or 3 and two
    // messages are enough.
    return {-1, kbtab == 2 ? QStringLiteral("对不起！在定额目录中没有找到此项目") : QStringLiteral("对不起！在价格目录中没有找到此项目")};
  }
}

}  // namespace ostrel::sheet
