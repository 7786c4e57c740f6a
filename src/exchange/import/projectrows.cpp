#include "exchange/import/projectrows.h"

#include "base/keys.h"
#include "store/numbers/values.h"
#include "store/temporaryfiles.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <functional>

namespace ostrel::exchange {

store::Database openSourceProject(const QString& path) {
  // A copy in the temporary folder: the rows are read in a transaction, which a read-only
  // connection cannot begin, and the project file itself is never opened for writing. The copy is
  // a temporary file held by this program's lock, so a start after a crash sweeps it away.
  const QString copy = store::temporaryPathFor(QDir::temp().filePath(kSourceCopyName));
  try {
    store::copyKeyedFile(path, Keys::current().project, copy);
    return store::Database::open(copy, Keys::current().project, store::OpenMode::ReadWrite);
  } catch (...) {
    QFile::remove(copy);
    throw;
  }
}

std::vector<SourceRow> sourceRows(const store::Database& source) {
  QHash<qint64, std::vector<SourceRow>> children;  // by parent id, in sheet order
  QHash<qint64, int> unitOf;
  for (const store::Row& r : source.query(QStringLiteral("SELECT id, sybh, sy, lbid, deh, lb, mc, dw, gcl, dj, hj FROM tjb WHERE bg = 1 "
                                                         "ORDER BY syid, id"))) {
    SourceRow row{r[0].toLongLong(), int(val(r[3])), r[4].toString(), r[5].toString(), r[6].toString(), r[7].toString(),
                  val(r[8]), val(r[9]), val(r[10])};
    const qint64 parent = row.lbid <= 1 ? -qint64(val(r[2])) : r[1].toLongLong();  // a unit's top rows under -sy
    children[parent].push_back(row);
  }
  std::vector<SourceRow> out;
  std::function<void(qint64)> walk = [&](qint64 parent) {
    const auto it = children.constFind(parent);
    if (it == children.cend()) return;
    for (const SourceRow& row : *it) {
      out.push_back(row);
      walk(row.id);
    }
  };
  std::vector<qint64> units;
  if (source.hasTable(QStringLiteral("xmb"))) {
    for (const store::Row& r : source.query(QStringLiteral("SELECT id FROM xmb WHERE lb = 2 ORDER BY bh, id"))) units.push_back(r[0].toLongLong());
  }
  for (qint64 unit : units) walk(-unit);
  return out;
}

sheet::RowClipboard sourceClipboard(const store::Database& source, const std::vector<qint64>& ids) {
  sheet::RowClipboard clip;
  clip.ids = ids;
  clip.rows = sheet::readRows(source, ids);
  clip.grid = 1;
  clip.cut = false;
  if (!ids.empty()) clip.sy = int(val(source.scalar(QStringLiteral("SELECT sy FROM tjb WHERE id = ?"), {ids.front()})));
  return clip;
}

}  // namespace ostrel::exchange
