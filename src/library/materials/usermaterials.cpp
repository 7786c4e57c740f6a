/*
 * Manages the user's own material file and copies materials from it into a project. Opening checks
 * the file and its tables before a UserMaterialLibrary is handed out, and its methods then share
 * that one connection. Rows are addressed by id inside the library, but by code in the project,
 * where the ids mean nothing. A new material takes its category from its chapter and its code from
 * nextCode, both within the transaction that inserts it.
 */
#include "library/materials/usermaterials.h"

#include "base/keys.h"
#include "base/programfolder.h"
#include "store/numbers/values.h"

#include <QDir>
#include <QFileInfo>

namespace ostrel::library {

namespace {

// materialFrom reads these columns by position, so the list and its indexes must change together.
const char* const kSelect = "SELECT id, cjid, mc, xhgg, dw, dedj, scdj, cj, cjlb, sybh FROM cjb";

UserMaterial materialFrom(const store::Row& r) {
  UserMaterial m;
  m.id = r[0].toLongLong();
  m.cjid = r[1].toString();
  m.mc = r[2].toString();
  m.xhgg = r[3].toString();
  m.dw = r[4].toString();
  m.dedj = val(r[5]);
  m.scdj = val(r[6]);
  m.cj = r[7].toString();
  m.cjlb = int(val(r[8]));
  m.sybh = r[9].toString();
  return m;
}

}  // namespace

QString UserMaterialLibrary::defaultPath() { return ProgramFolder::path(QStringLiteral("用户补充/用户补充材料.clk")); }

UserMaterialLibrary UserMaterialLibrary::openDefault() {
  const QString path = defaultPath();
  // No file yet is not an error: the caller gets a default-constructed library.
  if (!QFileInfo::exists(path)) return {};
  return open(path);
}

UserMaterialLibrary UserMaterialLibrary::open(const QString& path) {
  const QFileInfo info(path);
  const QString named = QStringLiteral("用户补充材料库[%1]").arg(QDir::toNativeSeparators(path));
  if (info.isDir()) throw store::StoreError(named + QStringLiteral("是文件夹，不是材料库文件！"));
  // The engine would take an empty file for an empty database.
  if (info.size() == 0) throw store::StoreError(named + QStringLiteral("是空文件，不是材料库文件！"));
  const QString damaged = named + QStringLiteral("已损坏或不是材料库文件！");
  store::Database db;
  try {
    db = store::Database::open(path, Keys::current().library, store::OpenMode::ReadWrite);
    // An opened database counts as a material library only with both tables; otherwise control
    // falls through to the close and the throw below.
    if (db.hasTable(QStringLiteral("cjb")) && db.hasTable(QStringLiteral("cjsyb"))) return UserMaterialLibrary(std::move(db));
  } catch (const store::StoreError& e) {
    // The error code of the store is kept, so callers can still tell the causes apart behind the
    // common text.
    throw store::StoreError(damaged, e.code());
  }
  db.close();
  throw store::StoreError(damaged);
}

std::optional<UserChapter> UserMaterialLibrary::chapter(const QString& sybid) const {
  const auto r = db_.queryOne(QStringLiteral("SELECT sybid, lb FROM cjsyb WHERE sybid = ? ORDER BY rowid LIMIT 1"), {sybid});
  if (!r) return std::nullopt;
  return UserChapter{(*r)[0].toString(), int(val((*r)[1]))};
}

// Without a sybid the whole library is listed; an empty string is still a filter and matches only
// rows whose sybh is empty.
std::vector<UserMaterial> UserMaterialLibrary::list(const std::optional<QString>& sybid) const {
  std::vector<UserMaterial> out;
  const auto rows = sybid ? db_.query(QString::fromLatin1(kSelect) + QStringLiteral(" WHERE sybh = ? ORDER BY id"), {*sybid})
                          : db_.query(QString::fromLatin1(kSelect) + QStringLiteral(" ORDER BY id"));
  for (const store::Row& r : rows) out.push_back(materialFrom(r));
  return out;
}

std::optional<UserMaterial> UserMaterialLibrary::find(qint64 id) const {
  const auto r = db_.queryOne(QString::fromLatin1(kSelect) + QStringLiteral(" WHERE id = ?"), {id});
  if (!r) return std::nullopt;
  return materialFrom(*r);
}

// The count is only a starting point, because deletions leave gaps. In chapter 12 with three
// materials left, B1204 is tried first and, if it is still in use, B1205. The 0 is a fixed
// separator, not padding: number 10 gives B12010.
QString UserMaterialLibrary::nextCode(const QString& sybid) const {
  const qint64 count = db_.scalar(QStringLiteral("SELECT count(*) FROM cjb WHERE sybh = ?"), {sybid}).toLongLong();
  for (qint64 n = count + 1;; ++n) {
    const QString code = QStringLiteral("B") + sybid + QLatin1Char('0') + QString::number(n);
    if (!db_.queryOne(QStringLiteral("SELECT 1 FROM cjb WHERE cjid = ? LIMIT 1"), {code})) return code;
  }
}

qint64 UserMaterialLibrary::add(const UserMaterial& m) {
  db_.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, xhgg, dw, dedj, scdj, cj, cjlb, sybh) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {m.cjid, m.mc, m.xhgg, m.dw, m.dedj, m.scdj, m.cj, m.cjlb, m.sybh});
  // Must follow the INSERT directly on the same connection. The answer serves as the id only as
  // long as id is the table's rowid.
  return db_.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

UserMaterial UserMaterialLibrary::addToChapter(const QString& sybid) {
  store::Transaction tx(db_);
  UserMaterial m;
  m.sybh = sybid;
  // An unknown chapter is no error; the material then keeps the default category of the struct.
  if (const auto c = chapter(sybid)) m.cjlb = c->lb;
  m.cjid = nextCode(sybid);
  m.id = add(m);
  tx.commit();
  return m;
}

void UserMaterialLibrary::remove(qint64 id) { db_.execute(QStringLiteral("DELETE FROM cjb WHERE id = ?"), {id}); }

// The column name becomes part of the SQL text, so only the listed names, in exactly this
// spelling, get through; id and sybh cannot be changed here. False means that the column or the
// number was refused, while true does not tell whether a row with that id exists.
bool UserMaterialLibrary::update(qint64 id, const QString& column, const QString& text) {
  static const QStringList texts = {QStringLiteral("cjid"), QStringLiteral("mc"), QStringLiteral("xhgg"), QStringLiteral("dw"),
                                    QStringLiteral("cj")};
  static const QStringList numbers = {QStringLiteral("dedj"), QStringLiteral("scdj"), QStringLiteral("cjlb")};
  QVariant value;
  if (texts.contains(column)) {
    value = text;
  } else if (numbers.contains(column)) {
    const QString t = text.trimmed();
    // Cleared number fields are accepted; other text must be numeric.
    if (!t.isEmpty() && !isNumeric(t)) return false;
    value = column == QStringLiteral("cjlb") ? QVariant(int(val(t))) : QVariant(val(t));
  } else {
    return false;
  }
  db_.execute(QStringLiteral("UPDATE cjb SET %1 = ? WHERE id = ?").arg(column), {value, id});
  return true;
}

int projectCategory(const store::Database& gcdb, const QString& code) {
  const QVariant lb = gcdb.scalar(QStringLiteral("SELECT cjlb FROM hlb WHERE cjid = ? ORDER BY stid LIMIT 1"), {code});
  // The scalar is invalid without a matching row and null for a NULL category; both fall back to
  // 2, material.
  return lb.isValid() && !lb.isNull() ? int(val(lb)) : 2;
}

// The code decides between updating and inserting, so storing the same material twice leaves one
// project row with the latest values. The chapter is not passed on, and an update leaves other
// columns of the project row alone.
void storeInProject(const store::Database& gcdb, const UserMaterial& m) {
  store::Transaction tx(gcdb);
  if (gcdb.execute(QStringLiteral("UPDATE cjb SET mc = ?, xhgg = ?, dw = ?, dedj = ?, scdj = ?, cj = ?, cjlb = ? WHERE cjid = ?"),
                   {m.mc, m.xhgg, m.dw, m.dedj, m.scdj, m.cj, m.cjlb, m.cjid}) == 0) {
    gcdb.execute(QStringLiteral("INSERT INTO cjb (cjid, mc, xhgg, dw, dedj, scdj, cj, cjlb) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {m.cjid, m.mc, m.xhgg, m.dw, m.dedj, m.scdj, m.cj, m.cjlb});
  }
  tx.commit();
}

}  // namespace ostrel::library
