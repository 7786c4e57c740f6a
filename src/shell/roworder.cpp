#include "shell/roworder.h"

#include "shell/common/values.h"

namespace ostrel {

bool rowOrderDue(int m, int s) { return (m - s + 60) % 60 == 5; }

bool RowOrderClock::tick(int minute, bool documentCurrent) {
  if (!documentCurrent || !rowOrderDue(minute, stamp_)) return false;
  stamp_ = minute;
  return true;
}

void storeRowOrder(const store::Database& gcdb, const QStringList& ids, const std::function<void()>& progress) {
  store::Transaction tx(gcdb);
  auto update = gcdb.prepare(QStringLiteral("update tjb set syid=? where id=?"));
  for (qsizetype i = 2; i < ids.size(); ++i) {
    const QString id = ids.at(i).trimmed();
    if (!isNumeric(id)) continue;
    update.bind(1, static_cast<int>(i)).bind(2, val(id));
    const int changed = update.execute();
    if (changed > 0 && progress) progress();
  }
  tx.commit();
}

}  // namespace ostrel
