#include "exchange/import/importsource.h"

#include "exchange/import/dbftable.h"
#include "exchange/import/xlsxreader.h"
#include "library/workbooks/workbook.h"
#include "store/database.h"
#include "store/fileerrors.h"
#include "store/numbers/values.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <map>
#include <memory>

namespace ostrel::exchange {

namespace {

bool systemTable(const QString& name) {
  return name.startsWith(QStringLiteral("MSys"), Qt::CaseInsensitive) || name.startsWith(QStringLiteral("USys"), Qt::CaseInsensitive);
}

QString cellText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) return numberText(v.toDouble());
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  return v.toString();
}

bool blank(const QStringList& row) {
  return std::all_of(row.begin(), row.end(), [](const QString& s) { return s.trimmed().isEmpty(); });
}

// Rows of a sheet made a table: the header is the first row with two texts or more; wholly empty
// rows are left out.
SourceTable tableOfRows(std::vector<QStringList> grid) {
  SourceTable table;
  size_t header = 0;
  for (; header < grid.size(); ++header) {
    int filled = 0;
    for (const QString& s : grid[header]) filled += s.trimmed().isEmpty() ? 0 : 1;
    if (filled >= 2) break;
  }
  int width = 0;
  for (const QStringList& row : grid) width = std::max(width, int(row.size()));
  if (header >= grid.size()) header = 0;
  for (int c = 0; c < width; ++c) {
    const QString name = header < grid.size() && c < grid[header].size() ? grid[header][c].trimmed() : QString();
    table.fields << (name.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : name);
  }
  for (size_t r = header + 1; r < grid.size(); ++r) {
    QStringList row = grid[r];
    if (blank(row)) continue;
    while (row.size() < width) row << QString();
    table.rows.push_back(std::move(row));
  }
  return table;
}

// An Excel file that cannot be imported, named with the reason (missing, a folder, enciphered,
// damaged …).
SourceError excelRefused(const QString& path, const QString& reason) {
  return SourceError(QStringLiteral("导入Excel失败！文件[%1]：%2").arg(QFileInfo(path).fileName(), reason));
}

XlsxBook openXlsx(const QString& path) {
  QString error;
  std::optional<XlsxBook> book = readXlsx(path, &error);
  if (!book) throw excelRefused(path, error);
  return std::move(*book);
}

SourceTable readXlsxTable(const QString& path, const QString& name) {
  const XlsxBook book = openXlsx(path);
  const XlsxSheet* sheet = name.isEmpty() && !book.sheets.isEmpty() ? book.shownSheet() : book.sheet(name);
  if (!sheet) throw SourceError(QStringLiteral("工作表[%1]不存在！").arg(name));
  // Only the rows that hold cells are made (empty rows are left out in any case): a sheet with one
  // cell far down and to the right is one row, not a million.
  qint64 rows = 0;
  int lastRow = -1;
  for (auto it = sheet->cells.keyBegin(); it != sheet->cells.keyEnd(); ++it) {
    if (it->first != lastRow) ++rows;
    lastRow = it->first;
  }
  if (rows * sheet->columnCount > library::kMaxTableCells) {
    throw SourceError(QStringLiteral("文件[%1]的").arg(QFileInfo(path).fileName()) + library::tableTooLarge(rows, sheet->columnCount));
  }
  std::vector<QStringList> grid;
  grid.reserve(size_t(rows));
  lastRow = -1;
  for (auto it = sheet->cells.begin(); it != sheet->cells.end(); ++it) {
    if (it.key().first != lastRow) {
      grid.emplace_back();
      grid.back().resize(sheet->columnCount);
      lastRow = it.key().first;
    }
    grid.back()[it.key().second] = sheet->text(it.key().first, it.key().second);
  }
  SourceTable table = tableOfRows(std::move(grid));
  table.unreadable = sheet->unreadable;
  return table;
}

QStringList xlsSheets(const QString& path) {
  QString error;
  const auto names = library::xlsSheetNames(path, &error);
  if (!names) throw excelRefused(path, error);
  return *names;
}

SourceTable readXlsTable(const QString& path, const QString& name) {
  QStringList unreadable;
  QString error;
  std::optional<library::WorkbookTable> grid;
  if (name.isEmpty()) {
    grid = library::readXlsTable(path, &error, &unreadable);  // the sheet the workbook shows
  } else {
    const qsizetype index = xlsSheets(path).indexOf(name);
    if (index < 0) throw SourceError(QStringLiteral("工作表[%1]不存在！").arg(name));
    grid = library::readXlsSheet(path, int(index), &error, &unreadable);
  }
  if (!grid) throw excelRefused(path, error);
  SourceTable table = tableOfRows(std::move(*grid));
  table.unreadable = unreadable;
  return table;
}

SourceTable readTextTable(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw SourceError(QStringLiteral("无法打开文件[%1]！").arg(QFileInfo(path).fileName()));
  const QString text = decodeText(file.readAll());
  const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
  const QChar separator = path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) && firstLine.contains(QLatin1Char('\t'))
                              ? QLatin1Char('\t')
                              : QLatin1Char(',');
  std::vector<QStringList> rows = splitDelimited(text, separator);
  // A sheet saved "as shown" writes a percentage as the text it shows ("50.00%"): the value is the
  // number it stands for, as the workbook itself holds it.
  static const QRegularExpression percent(QStringLiteral(R"(^\s*([-+]?(?:\d+(?:,\d{3})*(?:\.\d*)?|\.\d+))\s*%\s*$)"));
  for (QStringList& row : rows) {
    for (QString& cell : row) {
      if (const QRegularExpressionMatch m = percent.match(cell); m.hasMatch()) cell = numberText(m.captured(1).remove(QLatin1Char(',')).toDouble() / 100);
    }
  }
  return tableOfRows(std::move(rows));
}

// The record count a dBASE header claims, checked against the records the file can hold: a header
// that claims more would have the reader walk them all.
void checkDbfSize(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;  // the reader says that it cannot open the file
  const QByteArray head = file.read(12);
  if (head.size() < 12) throw SourceError(QStringLiteral("dBASE文件[%1]已损坏：文件头不完整！").arg(QFileInfo(path).fileName()));
  const auto byte = [&head](int i) { return quint64(quint8(head[i])); };
  const quint64 claimed = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
  const quint64 headerLength = byte(8) | byte(9) << 8;
  const quint64 recordLength = byte(10) | byte(11) << 8;
  const quint64 size = quint64(file.size());
  const quint64 held = recordLength == 0 || size < headerLength ? 0 : (size - headerLength) / recordLength;
  if (claimed > held) {
    throw SourceError(QStringLiteral("dBASE文件[%1]已损坏：文件头记载有%2条记录，文件中只有%3条，不能导入！")
                          .arg(QFileInfo(path).fileName())
                          .arg(claimed)
                          .arg(held));
  }
}

bool isSqliteFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// An Access file by its header ("Standard Jet DB" or "Standard ACE DB" after four bytes).
bool isAccessFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(19).mid(4);
  return head == "Standard Jet DB" || head == "Standard ACE DB";
}

// A plain SQLite file.
store::Database openSqlite(const QString& path) {
  try {
    return store::Database::open(path, {}, store::OpenMode::ReadOnly);
  } catch (const store::StoreError& e) {
    throw SourceError(QStringLiteral("数据库[%1]不能读取：%2").arg(QFileInfo(path).fileName(), store::userMessage(e)));
  }
}

// An Access database through mdbtools. Encrypted databases cannot be read by it.
struct MdbFile {
  MdbHandle* mdb = nullptr;
  explicit MdbFile(const QString& path) {
    mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb || !mdb_read_catalog(mdb, MDB_TABLE)) {
      if (mdb) mdb_close(mdb);
      throw SourceError(QStringLiteral("无法读取数据库[%1]：数据库已加密或已损坏，请在Access中取消加密后再导入。").arg(QFileInfo(path).fileName()));
    }
  }
  ~MdbFile() { mdb_close(mdb); }
  QStringList tables() const {
    QStringList names;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
      if (entry->object_type == MDB_TABLE) names << QString::fromUtf8(entry->object_name);
    }
    return names;
  }
};

SourceTable readMdbTable(const QString& path, const QString& name) {
  MdbFile file(path);
  QByteArray tableName = name.toUtf8();
  MdbTableDef* table = mdb_read_table_by_name(file.mdb, tableName.data(), MDB_TABLE);
  if (!table) throw SourceError(QStringLiteral("数据表[%1]不存在！").arg(name));
  const std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> closer(table, mdb_free_tabledef);
  mdb_read_columns(table);
  mdb_rewind_table(table);
  SourceTable result;
  std::vector<std::vector<char>> buffers(table->num_cols, std::vector<char>(MDB_BIND_SIZE));
  std::vector<int> lengths(table->num_cols);
  for (unsigned c = 0; c < table->num_cols; ++c) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
    result.fields << QString::fromUtf8(col->name);
    mdb_bind_column(table, int(c) + 1, buffers[c].data(), &lengths[c]);
  }
  while (mdb_fetch_row(table)) {
    QStringList row;
    for (unsigned c = 0; c < table->num_cols; ++c) row << QString::fromUtf8(buffers[c].data(), lengths[c]).trimmed();
    if (!blank(row)) result.rows.push_back(std::move(row));
  }
  return result;
}

SourceTable readSqliteTable(const store::Database& db, const QString& name) {
  SourceTable table;
  try {
    store::Statement st = db.prepare(QStringLiteral("SELECT * FROM %1").arg(store::quoteIdentifier(name)));
    for (int c = 0; c < st.columnCount(); ++c) table.fields << st.columnName(c);
    while (st.next()) {
      QStringList row;
      for (int c = 0; c < st.columnCount(); ++c) row << cellText(st.value(c)).trimmed();
      if (!blank(row)) table.rows.push_back(std::move(row));
    }
  } catch (const store::StoreError&) {
    throw SourceError(QStringLiteral("数据表[%1]不存在！").arg(name));
  }
  return table;
}

QStringList sqliteTables(const store::Database& db) {
  QStringList names;
  for (const store::Row& r : db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid"))) names << r[0].toString();
  return names;
}

// A file that cannot be a database of any kind read here: a folder, an empty file, or one not made
// of whole pages (every SQLite, SQLCipher and Access file is; their pages are multiples of 512
// bytes). Asking such a file for its password would only ask again and again.
void checkDatabaseFile(const QString& path) {
  const QFileInfo info(path);
  if (info.isDir()) throw SourceError(QStringLiteral("[%1]是文件夹，不是数据库文件！").arg(info.fileName()));
  if (!info.exists()) throw SourceError(QStringLiteral("数据库[%1]不存在！").arg(info.fileName()));
  if (info.size() == 0) throw SourceError(QStringLiteral("文件[%1]是空的，不是数据库文件！").arg(info.fileName()));
  if (info.size() % 512 != 0) throw SourceError(QStringLiteral("文件[%1]不是数据库文件，或已损坏！").arg(info.fileName()));
}

// A database that is neither plain SQLite nor Access is taken for a keyed file of ours (a takeoff or
// rebar database), which cannot be told from other bytes without its key: it asks for a password,
// and a password that does not open it says that the file may be no database. A file named as an
// Access database is never a keyed file of ours.
store::Database openKeyed(const QString& path, const QString& password) {
  const QString name = QFileInfo(path).fileName();
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("mdb") || suffix == QLatin1String("accdb")) {
    throw SourceError(QStringLiteral("文件[%1]不是Access数据库，或已损坏！").arg(name));
  }
  if (password.isEmpty()) throw SourceError(QStringLiteral("数据库[%1]需要密码！").arg(name), true);
  try {
    return store::Database::open(path, password, store::OpenMode::ReadOnly);
  } catch (const store::StoreError&) {
    throw SourceError(QStringLiteral("数据库[%1]的密码不正确，或文件已损坏、不是数据库文件！").arg(name), true);
  }
}

SourceTable readDatabaseTable(const QString& path, const QString& name, const QString& password) {
  checkDatabaseFile(path);
  if (isSqliteFile(path)) return readSqliteTable(openSqlite(path), name);
  if (isAccessFile(path)) return readMdbTable(path, name);
  return readSqliteTable(openKeyed(path, password), name);
}

QStringList databaseTables(const QString& path, const QString& password) {
  checkDatabaseFile(path);
  QStringList names = isSqliteFile(path)   ? sqliteTables(openSqlite(path))
                      : isAccessFile(path) ? MdbFile(path).tables()
                                           : sqliteTables(openKeyed(path, password));
  names.removeIf(systemTable);
  return names;
}

}  // namespace

SourceKind sourceKind(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("xlsx")) return SourceKind::Excel;
  if (suffix == QLatin1String("xls")) return SourceKind::OldExcel;
  if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")) return SourceKind::Text;
  if (suffix == QLatin1String("dbf")) return SourceKind::Dbase;
  static const QStringList databases = {QStringLiteral("mdb"), QStringLiteral("accdb"), QStringLiteral("slqd"), QStringLiteral("slbj"),
                                        QStringLiteral("slys"), QStringLiteral("ggj"),   QStringLiteral("gj")};
  if (databases.contains(suffix)) return SourceKind::Database;
  return SourceKind::Unknown;
}

QStringList sourceTables(const QString& path, const QString& password) {
  switch (sourceKind(path)) {
    case SourceKind::Excel: {
      const XlsxBook book = openXlsx(path);
      QStringList names;
      for (const XlsxSheet& s : book.sheets) names << s.name;
      names.removeIf(systemTable);
      return names;
    }
    case SourceKind::OldExcel: {
      QStringList names = xlsSheets(path);
      names.removeIf(systemTable);
      return names;
    }
    case SourceKind::Text:
    case SourceKind::Dbase: return {QFileInfo(path).completeBaseName()};
    case SourceKind::Database: return databaseTables(path, password);
    case SourceKind::Unknown: break;
  }
  throw SourceError(QStringLiteral("不支持的数据文件[%1]！").arg(QFileInfo(path).fileName()));
}

QString openingTable(const QString& path, const QString& password) {
  switch (sourceKind(path)) {
    case SourceKind::Excel: {
      const XlsxBook book = openXlsx(path);
      return book.sheets.isEmpty() ? QString() : book.shownSheet()->name;
    }
    case SourceKind::OldExcel: {
      QString error;
      const std::optional<library::XlsBook> book = library::readXlsFile(path, &error);
      if (!book) throw excelRefused(path, error);
      if (book->sheets.isEmpty()) return {};
      return book->sheets[library::shownSheet(book->activeSheet, [&](int i) { return book->sheets[i].hidden; }, int(book->sheets.size()))].name;
    }
    default: return sourceTables(path, password).value(0);
  }
}

SourceTable readSourceTable(const QString& path, const QString& table, const QString& password) {
  switch (sourceKind(path)) {
    case SourceKind::Excel: return readXlsxTable(path, table);
    case SourceKind::OldExcel: return readXlsTable(path, table);
    case SourceKind::Text: return readTextTable(path);
    case SourceKind::Dbase:
      checkDbfSize(path);
      return readDbf(path);
    case SourceKind::Database: return readDatabaseTable(path, table, password);
    case SourceKind::Unknown: break;
  }
  throw SourceError(QStringLiteral("不支持的数据文件[%1]！").arg(QFileInfo(path).fileName()));
}

QString unreadableQuestion(const QStringList& cells) {
  QString list = cells.mid(0, 20).join(QStringLiteral("、"));
  if (cells.size() > 20) list += QStringLiteral(" 等");
  return QStringLiteral("文件中有%1个单元格的值无法读取（公式没有保存计算结果、错误值或缺少备注文件）：\n%2\n\n"
                        "这些单元格的值将不导入。是否继续？")
      .arg(cells.size())
      .arg(list);
}

QString decodeText(const QByteArray& bytes) {
  QByteArrayView view(bytes);
  // UTF-16 is known only by its byte-order mark (the "Unicode text" of spreadsheet programs).
  if (view.startsWith("\xFF\xFE") || view.startsWith("\xFE\xFF")) {
    QStringDecoder utf16(view.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    return utf16.decode(view.sliced(2));
  }
  if (view.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(view.sliced(3));
  if (likelyUtf8(view)) return QString::fromUtf8(view);
  QStringDecoder gb("GB18030");
  return gb.isValid() ? QString(gb.decode(view)) : QString::fromLocal8Bit(view);
}

bool likelyUtf8(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (utf8.hasError()) return false;
  // Two GBK bytes are often a valid two-byte UTF-8 sequence too ("片石" reads as "Ƭʯ"), but Chinese
  // in UTF-8 takes three bytes: text that has more characters of two bytes than of three is GBK.
  qsizetype twoBytes = 0, threeBytes = 0;
  for (const QChar c : text) {
    if (c.unicode() >= 0x80 && c.unicode() < 0x800) ++twoBytes;
    else if (c.unicode() >= 0x800) ++threeBytes;
  }
  if (twoBytes <= threeBytes) return true;
  QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
  (void)gb.decode(bytes);
  return !gb.isValid() || gb.hasError();
}

std::vector<QStringList> splitDelimited(const QString& text, QChar separator) {
  std::vector<QStringList> lines;
  QStringList fields;
  QString field;
  bool quoted = false;
  bool any = false;
  const auto endField = [&] {
    fields << field;
    field.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (quoted) {
      if (ch == QLatin1Char('"')) {
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
          field += ch;
          ++i;
        } else {
          quoted = false;
        }
      } else {
        field += ch;
      }
      continue;
    }
    if (ch == QLatin1Char('"') && field.trimmed().isEmpty()) {
      field.clear();
      quoted = true;
      any = true;
    } else if (ch == separator) {
      endField();
      any = true;
    } else if (ch == QLatin1Char('\n')) {
      endField();
      lines.push_back(fields);
      fields.clear();
      any = false;
    } else if (ch != QLatin1Char('\r')) {
      field += ch;
      any = true;
    }
  }
  if (any || !field.isEmpty()) {
    endField();
    lines.push_back(fields);
  }
  return lines;
}

}  // namespace ostrel::exchange
