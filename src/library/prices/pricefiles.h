#pragma once
// Price files (.qzjg, keyed with the price key): a set of market prices for the materials and
// machines of one quota library, kept apart from any project. jgk holds one price per code, jgsy
// the alternative prices of a code (a row whose cjid1 names a code follows that code's price), xt
// one row describing the file (mc name, yj compilation basis, Version, zy the quota library).
// This file makes them: from a library (every library material with its market price) or as a copy
// of another price file.

#include <QString>
#include <QStringList>

namespace ostrel::library {

// The description row xt of a price file.
struct PriceFileInfo {
  QString mc;       // name typed in the wizard
  QString yj;       // compilation basis (编制依据)
  QString version;  // "V2.0"
  QString zy;       // quota library the codes belong to
};

// Frmnewjg.listjgwj: the price files of a folder (names without ".qzjg"), in the folder's order.
QStringList priceFilesIn(const QString& folder);

// The names of the quota libraries of 定额文件 (the wizard's library box).
QStringList quotaLibraryNames();

// Frmnewjg.newjgwj: a new price file at target from the library at libraryPath: jgk with every
// library material's code and market price, an empty jgsy and the xt row (an empty basis stored as
// null). The file is written beside target and takes its place only when complete, so an existing
// target is replaced whole or not at all. Raises store::StoreError (target untouched).
void createPriceFile(const QString& target, const QString& libraryPath, const QString& libraryName, const QString& name,
                     const QString& basis);

// The copy mode of the wizard: target becomes a checked byte copy of the price file source (its xt
// row unchanged). Raises store::StoreError (target untouched).
void copyPriceFile(const QString& source, const QString& target);

// Reads the xt row of an open price file (empty texts when it has none).
PriceFileInfo readPriceFileInfo(const QString& path);

// The wizard's messages.
QString noNameMessage();           // "请输入价格文件名称！"
QString nameExistsMessage();       // "要创建的价格文件名称已存在！"
QString noSourceMessage();         // "你还没有选择相关的价格文件！"
QString noLibraryMessage();        // "你还没有选择相关的定额库！"
QString nothingToOpenMessage();    // "你还没有选择要打开的价格文件！"
QString badNameMessage();          // a name that cannot be a file name

}  // namespace ostrel::library
