#pragma once
// The rows of the variable table xtbl as the system-variable picker lists and edits them.

#include "store/database.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace ostrel::calc {

struct VariableRow {
  qint64 rowid = 0;
  QString syid;  // group code
  QString bl;    // variable name
  QString mc;    // caption
  QVariant je;   // value (null when empty)
};

// Columns of the picker's list, in order.
inline const QStringList kVariableColumns = {QStringLiteral("syid"), QStringLiteral("bl"), QStringLiteral("mc"),
                                             QStringLiteral("je")};

// Every row of xtbl in stored order.
std::vector<VariableRow> variableRows(const store::Database& db);

// Stores an edited cell of the picker: column is one of kVariableColumns. The value je takes a
// number or, when the text is empty, nothing; a text that is not a number is refused (false).
bool storeVariableCell(const store::Database& db, qint64 rowid, const QString& column, const QString& text);

}  // namespace ostrel::calc
