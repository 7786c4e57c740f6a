#pragma once
// Outside files read as tables for the imports: Excel workbooks (.xlsx, .xls), comma-separated and
// plain text (.csv, .txt), dBASE tables (.dbf) and databases (.mdb/.accdb through mdbtools, and
// SQLite or SQLCipher files, the form our own takeoff and rebar fixtures take).
//
// A table is its field names and its rows of texts. In a sheet or text file the header is the
// first row that holds two texts or more (a merged title row above it is passed over). Wholly
// empty rows are left out everywhere. Databases give their tables' column names.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace ostrel::exchange {

struct SourceTable {
  QStringList fields;
  std::vector<QStringList> rows;  // one text per field
  // Cells whose value the file holds in a form that cannot be read (a formula without its result, a
  // memo without its memo file), named for the user ("D7", "BZ(第3条记录)"); they are empty in rows.
  QStringList unreadable;
  QString cell(size_t row, int col) const { return col >= 0 && col < rows[row].size() ? rows[row][col] : QString(); }
};

// A source that cannot be read; the message is for the user. needsPassword: a database whose key
// was missing or wrong.
struct SourceError : std::runtime_error {
  SourceError(const QString& message, bool needsPassword = false)
      : std::runtime_error(message.toStdString()), message(message), needsPassword(needsPassword) {}
  QString message;
  bool needsPassword;
};

enum class SourceKind { Excel, OldExcel, Text, Dbase, Database, Unknown };

// The kind by the file's extension (lower-cased); takeoff and rebar databases are databases.
SourceKind sourceKind(const QString& path);

// The sheets or tables of a source, those beginning with "MSys" or "USys" left out; a text or dBASE
// file is its own one table, named by its base name.
QStringList sourceTables(const QString& path, const QString& password = {});

// The sheet or table an import opens on: a workbook's active sheet unless it is hidden (then its
// first shown sheet); the first table of any other source.
QString openingTable(const QString& path, const QString& password = {});

// One sheet or table of a source; an empty name reads the sheet openingTable names.
SourceTable readSourceTable(const QString& path, const QString& table, const QString& password = {});

// The question put before a table with unreadable cells is used: which cells (the first 20) and
// whether to go on without their values.
QString unreadableQuestion(const QStringList& cells);

// Text bytes decoded: UTF-16 (little- or big-endian) after its byte-order mark; UTF-8 after its
// byte-order mark or when likelyUtf8; else GB18030 (which covers GBK and GB2312).
QString decodeText(const QByteArray& bytes);

// Whether bytes without a byte-order mark are UTF-8: they must be valid UTF-8, and when they hold
// more characters of two bytes (Latin, Greek, Cyrillic …) than of three (Chinese) they must not
// read as GB18030 as well.
bool likelyUtf8(QByteArrayView bytes);

// Comma- (or, for tab-separated text, tab-) separated lines split into fields; a double-quoted
// field may hold separators, line breaks and doubled quotes.
std::vector<QStringList> splitDelimited(const QString& text, QChar separator);

}  // namespace ostrel::exchange
