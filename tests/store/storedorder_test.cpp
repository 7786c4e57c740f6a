#include "store/database.h"
#include "store/storedorder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <vector>

using namespace ostrel::store;

namespace {

// Values of every storage class, sorted here as ORDER BY sorts them: NULL, numbers by value (an
// integer against a real exactly, at the edges of the integers too), texts and blobs by their bytes.
TEST(StoredOrder, SortsAsTheDatabaseOrdersAColumn) {
  QTemporaryDir dir;
  Database db = Database::open(dir.filePath(QStringLiteral("o.db")), QString(), OpenMode::Create);
  db.executeScript(QStringLiteral(
      "CREATE TABLE v (k);"
      "INSERT INTO v VALUES (3), (2.5), (-2.5), (-2), (-3), (NULL), ('10'), ('9'), ('子目'), ('b'), ('B'), (''), "
      "(x'00'), (x''), (2), (2.0), (9223372036854775807), (9.3e18), (-9223372036854775808), (-9.3e18), "
      "(9223372036854775806), (9.223372036854775807e18), (0), (-0.0), (0.5), (NULL);"));
  std::vector<std::pair<StoredOrder, qint64>> values;
  Statement st = db.prepare(QStringLiteral("SELECT k, rowid FROM v"));
  while (st.next()) values.emplace_back(StoredOrder(st, 0), st.integerAt(1));
  std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<qint64> sorted, ordered;
  for (const auto& v : values) sorted.push_back(v.second);
  // Ties keep the stored order on both sides.
  for (const Row& r : db.query(QStringLiteral("SELECT rowid FROM v ORDER BY k, rowid"))) ordered.push_back(r[0].toLongLong());
  EXPECT_EQ(sorted, ordered);
}

}  // namespace
