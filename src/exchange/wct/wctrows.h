#pragma once
// Row writing shared by the files of a WCT exchange package.

#include "store/database.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace ostrel::exchange {

using Columns = std::vector<std::pair<QString, QVariant>>;

// Appends a row with these columns (names are this program's own constants) and answers its
// automatic number.
qint64 appendRow(const store::Database& db, const QString& table, const Columns& columns);

// Sets columns of the rows of table whose column key equals keyValue.
void updateRows(const store::Database& db, const QString& table, const Columns& columns, const QString& key,
                const QVariant& keyValue);

// Appends the FileName row of a data file and answers its identifier (FID).
qint64 appendFileName(const store::Database& db, int ftype, const QString& name);

}  // namespace ostrel::exchange
