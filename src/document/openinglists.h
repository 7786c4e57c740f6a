#pragma once
// Lists a document window fills while a project opens: the insertable variables of the rich-text
// pages, the outline trees of the information pages (gcxxtree) and material categories (cjtree),
// and the fee files and price files offered in its boxes.

#include "store/database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ostrel::document {

// "bl—mc" of the information rows of groups 0103 and 0104, then of the project variables (xtbl).
QStringList insertableVariables(const store::Database& db);

// One node of an outline table read in table order: a code of length 2, 4 or 6 gives level 1, 2
// or 3; rows with an empty code or name, another length, or no node to hang under are left out.
struct OutlineNode {
  QString code;
  QString name;
  int level = 1;
  int parent = -1;  // index of the parent node, -1 on level 1
  int row = 0;      // position of the row in the table (0 for the first row read)
};
QList<OutlineNode> readOutline(const store::Database& db, const QString& table);

// Names without extension of the files with an extension (e.g. "qzzj") in a folder of the program
// folder, in name order.
QStringList fileNames(const QString& folder, const QString& extension);

// The price files offered for a quota library: those of 价格文件/<library>, or, when it holds
// none, those of 价格文件; for a library whose name contains "08" only names containing "(08)".
QStringList priceFileNames(const QString& dekmc);
// The price files offered after a download: those of 价格文件 itself; for a library whose name
// contains "06" only names containing "(06)".
QStringList downloadedPriceFileNames(const QString& dekmc);

}  // namespace ostrel::document
