#pragma once
// The project file as a container: the key it is opened with, what makes a file acceptable, the
// settings rows (xtxx) read and written by key, and the system's messages about project files.

#include "store/database.h"

#include <QString>

#include <optional>

namespace ostrel::document {

// The system's messages about project files.
QString formatMessage();         // "工程文件格式不对，请与当地代理商联系！"
QString missingFileMessage();    // "当前要打开的工程文件不存在!"
QString inUseMessage(const QString& name);  // "对不起![name]的文件不能直接打开,可能此文件已打开"

// Opens a project file (or a working copy) with the project-file key. The file is accepted when it
// opens and holds the user tables tjb, zjb, hlb and xmb (the engine's own tables are not looked at); anything
// else raises store::StoreError with formatMessage() as its message. The file is not changed.
store::Database openProjectFile(const QString& path, store::OpenMode mode);
// Raises StoreError (formatMessage) unless db has the tables of a project file.
void checkProjectTables(const store::Database& db);

// True when path is an acceptable project file (see openProjectFile).
bool isProjectFile(const QString& path);

// A settings row of xtxx by its key; empty text when the row is missing or its value is empty. The
// table's first column is the key and its second the value, by position.
QString readSetting(const store::Database& db, const QString& key);
// Whether the row of a key exists (its value may be empty).
bool hasSetting(const store::Database& db, const QString& key);
// Writes a settings row, adding it when missing.
void writeSetting(const store::Database& db, const QString& key, const QString& value);

}  // namespace ostrel::document
