/*
 * Turns a grid into JSON text and back, in memory or through a file. toJson leaves out various
 * settings that hold their default, and the reader starts from the same defaults, so the two sides
 * must change together. Reading has two stages: Reader checks the whole text into a Parsed value,
 * then apply fills the grid from it, so a text that fails a check leaves the grid as it was. The
 * shape is read before the styles, whose row and column numbers are checked against it.
 */
#include "grid/gridfile.h"

#include "grid/gridmodel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <new>
#include <optional>
#include <vector>

namespace ostrel::gridfile {

namespace {

const char* const kFormat = "ostrel-grid";
// parse refuses files with a higher number, so raising it shuts new files out of programs that
// still have the old one.
constexpr int kVersion = 1;

QString alignName(GridAlign align) {
  switch (align) {
    case GridAlign::Left: return QStringLiteral("left");
    case GridAlign::Center: return QStringLiteral("center");
    case GridAlign::Right: return QStringLiteral("right");
    default: return QStringLiteral("general");
  }
}

// Accepts exactly the names alignName writes; an unknown one gives no value, which the reader
// reports as an error rather than falling back to general.
std::optional<GridAlign> alignFromName(const QString& name) {
  if (name == QLatin1String("general")) return GridAlign::General;
  if (name == QLatin1String("left")) return GridAlign::Left;
  if (name == QLatin1String("center")) return GridAlign::Center;
  if (name == QLatin1String("right")) return GridAlign::Right;
  return std::nullopt;
}

QString typeName(GridType type) {
  switch (type) {
    case GridType::Number: return QStringLiteral("number");
    case GridType::Boolean: return QStringLiteral("boolean");
    default: return QStringLiteral("text");
  }
}

std::optional<GridType> typeFromName(const QString& name) {
  if (name == QLatin1String("text")) return GridType::Text;
  if (name == QLatin1String("number")) return GridType::Number;
  if (name == QLatin1String("boolean")) return GridType::Boolean;
  return std::nullopt;
}

// A JSON string literal in UTF-8.
QByteArray jsonString(const QString& text) {
  QByteArray out;
  out.reserve(text.size() + 2);
  out += '"';
  // Works on UTF-8 bytes. Those of a multi-byte character are all 0x80 or above, so none is
  // mistaken for a quote, backslash or control character.
  for (const char c : text.toUtf8()) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (uchar(c) < 0x20) out += "\\u00" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else out += c;
    }
  }
  out += '"';
  return out;
}

// Only bool and int are written bare. Any other type ends up as a quoted string, which readInt
// would refuse, so numbers must be passed as int.
QByteArray jsonValue(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? "true" : "false";
    case QMetaType::Int: return QByteArray::number(value.toInt());
    default: return jsonString(value.toString());
  }
}

// An object with its keys in the order given.
using Fields = std::vector<std::pair<const char*, QVariant>>;
// Keys are copied without escaping and must be plain literals. A size above 1 means a field
// already follows the brace, so a comma is due.
QByteArray object(const Fields& fields) {
  QByteArray out = "{";
  for (const auto& [key, value] : fields) {
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":" + jsonValue(value);
  }
  return out + '}';
}

QByteArray array(const QStringList& texts) {
  QByteArray out = "[";
  for (qsizetype i = 0; i < texts.size(); ++i) {
    if (i) out += ',';
    out += jsonString(texts[i]);
  }
  return out + ']';
}

QByteArray columnJson(const GridColumn& c) {
  Fields f{{"width", c.width}, {"align", alignName(c.align)}, {"format", c.format}, {"hidden", c.hidden}};
  // Optional keys are compared with a default column, and readColumn starts from one too, so an
  // omitted key comes back with the same value. For merge and editable this relies on GridColumn
  // defaulting to false and true.
  const GridColumn plain;
  if (c.type != plain.type) f.emplace_back("type", typeName(c.type));
  if (c.fixedAlign != plain.fixedAlign) f.emplace_back("fixedAlign", alignName(c.fixedAlign));
  if (c.merge) f.emplace_back("merge", true);
  if (!c.editable) f.emplace_back("editable", false);
  if (!c.comboList.isEmpty()) f.emplace_back("comboList", c.comboList);
  return object(f);
}

// Writes a list of JSON values one per line, so that files stay readable and diff well.
void writeLines(QByteArray& out, const char* key, const std::vector<QByteArray>& lines) {
  // Starts with a comma, so at least one field must already be in out. An empty list is written as
  // [].
  out += ",\n \"";
  out += key;
  out += "\":[";
  for (size_t i = 0; i < lines.size(); ++i) {
    out += i ? ",\n  " : "\n  ";
    out += lines[i];
  }
  out += "]";
}

// ---- reading ----

struct RowStyle {
  int row = 0;
  int level = 0;
  bool collapsed = false;
  bool hidden = false;
  int picture = 0;
  QColor back;
  bool bold = false;
};

struct CellStyle {
  int row = 0;
  int col = 0;
  int col2 = -1;
  QColor back;
  QColor fore;
  std::optional<bool> bold;
};

struct CellText {
  int row;
  int col;
  QString text;
};

struct Parsed {
  int fixedRows = 0;
  int fixedCols = 0;
  int outlineCol = 0;
  std::vector<GridColumn> columns;
  int rows = 0;
  std::vector<CellText> cells;  // the non-empty cells
  std::vector<int> mergeRows;
  std::vector<RowStyle> rowStyles;
  std::vector<CellStyle> cellStyles;
};

class Reader {
 public:
  QString error;

  bool fail(const QString& message) {
    // Keeps the first message; the false result lets callers report and give up in one return
    // statement.
    if (error.isEmpty()) error = message;
    return false;
  }

  bool readInt(const QJsonObject& o, const char* key, int low, int high, int& out, bool required) {
    const QJsonValue v = o.value(QLatin1String(key));
    // An absent optional key leaves out as it is, so the caller's initial value is the default.
    if (v.isUndefined()) return required ? fail(QStringLiteral("网格文件缺少“%1”").arg(key)) : true;
    const double d = v.toDouble();
    // The range test comes first because converting an out-of-range double to int is undefined.
    // The last test refuses fractions: 2.5 becomes 2, which differs.
    if (!v.isDouble() || d < low || d > high || d != double(int(d)))
      return fail(QStringLiteral("网格文件的“%1”不对").arg(key));
    out = int(d);
    return true;
  }

  bool readBool(const QJsonObject& o, const char* key, bool& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return true;
    if (!v.isBool()) return fail(QStringLiteral("网格文件的“%1”不对").arg(key));
    out = v.toBool();
    return true;
  }

  bool readString(const QJsonObject& o, const char* key, QString& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    // Null counts as absent here, while readInt and readBool refuse it.
    if (v.isUndefined() || v.isNull()) return true;
    if (!v.isString()) return fail(QStringLiteral("网格文件的“%1”不对").arg(key));
    out = v.toString();
    return true;
  }

  bool readColor(const QJsonObject& o, const char* key, QColor& out) {
    QString name;
    if (!readString(o, key, name)) return false;
    if (name.isEmpty()) return true;
    out = QColor::fromString(name);
    return out.isValid() || fail(QStringLiteral("网格文件的颜色“%1”不对").arg(name));
  }

  bool readAlign(const QJsonObject& o, const char* key, GridAlign& out) {
    QString name;
    if (!readString(o, key, name)) return false;
    if (name.isEmpty()) return true;
    const auto align = alignFromName(name);
    if (!align) return fail(QStringLiteral("网格文件的对齐方式“%1”不对").arg(name));
    out = *align;
    return true;
  }

  bool readColumn(const QJsonValue& value, GridColumn& c) {
    if (!value.isObject()) return fail(QStringLiteral("网格文件的列定义不对"));
    const QJsonObject o = value.toObject();
    QString type;
    if (!readInt(o, "width", -1, 1000000, c.width, false) || !readAlign(o, "align", c.align) ||
        !readAlign(o, "fixedAlign", c.fixedAlign) || !readString(o, "format", c.format) ||
        !readBool(o, "hidden", c.hidden) || !readBool(o, "merge", c.merge) ||
        !readBool(o, "editable", c.editable) || !readString(o, "comboList", c.comboList) ||
        !readString(o, "type", type))
      return false;
    if (!type.isEmpty()) {
      const auto t = typeFromName(type);
      if (!t) return fail(QStringLiteral("网格文件的列类型“%1”不对").arg(type));
      c.type = *t;
    }
    return true;
  }

  bool readCell(const QJsonValue& v, QString& out) {
    // A JSON number becomes text with up to 15 significant digits, which hides binary rounding:
    // 0.30000000000000004 gives 0.3. Booleans, arrays and objects are refused.
    if (v.isString()) out = v.toString();
    else if (v.isDouble()) out = QString::number(v.toDouble(), 'g', 15);
    else if (v.isNull()) out.clear();
    else return fail(QStringLiteral("网格文件的单元格内容不对"));
    return true;
  }

  // Only the texts a file holds are kept while reading; the grid is filled once the shape is
  // known to be within the limits.
  bool readRows(const QJsonArray& rows, Parsed& p) {
    const size_t cols = p.columns.size();
    // Checked before any cell is read. The product is formed in 64 bits so that it does not
    // overflow an int.
    if (rows.size() > kMaxRows || qint64(rows.size()) * qint64(cols) > kMaxCells) return tooLarge();
    p.rows = int(rows.size());
    for (int r = 0; r < p.rows; ++r) {
      if (!rows[r].isArray()) return fail(QStringLiteral("网格文件第%1行不对").arg(r));
      const QJsonArray cells = rows[r].toArray();
      // Shorter rows are allowed; apply leaves the cells they lack empty.
      if (size_t(cells.size()) > cols)
        return fail(QStringLiteral("网格文件第%1行的单元格多于列数").arg(r));
      for (int c = 0; c < cells.size(); ++c) {
        QString text;
        if (!readCell(cells[c], text)) return false;
        if (!text.isEmpty()) p.cells.push_back({r, c, std::move(text)});
      }
    }
    return true;
  }

  bool tooLarge() {
    return fail(QStringLiteral("网格文件太大：最多%1行、%2列、%3个单元格").arg(kMaxRows).arg(kMaxCols).arg(kMaxCells));
  }

  bool readRowStyle(const QJsonValue& value, const Parsed& p, RowStyle& s) {
    if (!value.isObject()) return fail(QStringLiteral("网格文件的行格式不对"));
    const QJsonObject o = value.toObject();
    // Needs p.rows, so readRows must have run. In a grid without rows the upper limit is -1 and
    // any entry is refused.
    return readInt(o, "row", 0, p.rows - 1, s.row, true) &&
           readInt(o, "level", 0, 32767, s.level, false) && readBool(o, "collapsed", s.collapsed) &&
           readBool(o, "hidden", s.hidden) && readInt(o, "picture", 0, 32767, s.picture, false) &&
           readColor(o, "back", s.back) && readBool(o, "bold", s.bold);
  }

  bool readCellStyle(const QJsonValue& value, const Parsed& p, CellStyle& s) {
    if (!value.isObject()) return fail(QStringLiteral("网格文件的单元格格式不对"));
    const QJsonObject o = value.toObject();
    bool bold = false;
    // col is read before col2 and serves as its lower limit: with col 3 and five columns, col2 may
    // be 3 or 4. Reversed ranges are therefore refused.
    if (!readInt(o, "row", 0, p.rows - 1, s.row, true) ||
        !readInt(o, "col", 0, int(p.columns.size()) - 1, s.col, true) ||
        !readInt(o, "col2", s.col, int(p.columns.size()) - 1, s.col2, false) ||
        !readColor(o, "back", s.back) || !readColor(o, "fore", s.fore) || !readBool(o, "bold", bold))
      return false;
    // The local bold cannot tell a written false from a key that is absent, so contains decides.
    if (o.contains(QLatin1String("bold"))) s.bold = bold;
    return true;
  }

  bool parse(const QByteArray& json, Parsed& p) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
      return fail(QStringLiteral("不是网格文件"));
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("format")).toString() != QLatin1String(kFormat))
      return fail(QStringLiteral("不是网格文件"));
    int version = 0;
    if (!readInt(o, "version", 1, 1000000, version, true)) return false;
    if (version > kVersion) return fail(QStringLiteral("网格文件的版本较新，无法读取"));
    const QJsonValue columns = o.value(QLatin1String("columns"));
    const QJsonValue rows = o.value(QLatin1String("rows"));
    if (!columns.isArray() || !rows.isArray()) return fail(QStringLiteral("网格文件缺少列或行"));
    // Tested before resize, so a huge column list allocates no columns.
    if (columns.toArray().size() > kMaxCols) return tooLarge();
    p.columns.resize(size_t(columns.toArray().size()));
    for (int c = 0; c < int(p.columns.size()); ++c)
      if (!readColumn(columns.toArray()[c], p.columns[size_t(c)])) return false;
    if (!readRows(rows.toArray(), p)) return false;
    const int cols = int(p.columns.size());
    // Fixed counts may equal the full size, but outlineCol is an index and ends at cols - 1; max
    // keeps 0 valid in a grid without columns.
    if (!readInt(o, "fixedRows", 0, p.rows, p.fixedRows, true) ||
        !readInt(o, "fixedCols", 0, cols, p.fixedCols, true) ||
        !readInt(o, "outlineCol", 0, std::max(cols - 1, 0), p.outlineCol, false))
      return false;
    // An absent key yields an empty array, so the loop does nothing; the same holds for the two
    // style lists.
    for (const QJsonValue& v : o.value(QLatin1String("mergeRows")).toArray()) {
      // toInt gives -1 for a fraction as well, so 1.5 fails the range test like a negative row.
      const int row = v.isDouble() ? v.toInt(-1) : -1;
      if (row < 0 || row >= p.rows) return fail(QStringLiteral("网格文件的“mergeRows”不对"));
      p.mergeRows.push_back(row);
    }
    for (const QJsonValue& v : o.value(QLatin1String("rowStyles")).toArray())
      if (!readRowStyle(v, p, p.rowStyles.emplace_back())) return false;
    for (const QJsonValue& v : o.value(QLatin1String("cellStyles")).toArray())
      if (!readCellStyle(v, p, p.cellStyles.emplace_back())) return false;
    return true;
  }
};

void apply(GridModel& grid, Parsed& p) {
  // Lives until the function returns, so all changes below fall into one batch.
  GridModel::Batch batch(grid);
  grid.clear();
  grid.setCols(int(p.columns.size()));
  for (int c = 0; c < int(p.columns.size()); ++c) grid.setColumn(c, p.columns[size_t(c)]);
  const size_t cols = p.columns.size();
  std::vector<QString> texts(size_t(p.rows) * cols);
  // Row-major position: with 3 columns, row 2 and column 1 go to 2 * 3 + 1 = 7. The texts are
  // moved out, so p is used up afterwards.
  for (CellText& c : p.cells) texts[size_t(c.row) * cols + size_t(c.col)] = std::move(c.text);
  grid.appendRows(p.rows, std::move(texts));
  grid.setFixedRows(p.fixedRows);
  grid.setFixedCols(p.fixedCols);
  grid.setOutlineCol(p.outlineCol);
  for (int r : p.mergeRows) grid.setMergeRow(r, true);
  for (const RowStyle& s : p.rowStyles) {
    grid.setOutlineLevel(s.row, s.level);
    grid.setCollapsed(s.row, s.collapsed);
    grid.setRowHidden(s.row, s.hidden);
    grid.setRowPicture(s.row, s.picture);
    grid.setRowBackColor(s.row, s.back);
    grid.setRowBold(s.row, s.bold);
  }
  for (const CellStyle& s : p.cellStyles) {
    // An absent col2 of -1 loses to col, so the range covers one cell: max(2, -1) is 2.
    const GridRange cells{s.row, s.col, s.row, std::max(s.col, s.col2)};
    if (s.back.isValid()) grid.setBackColor(cells, s.back);
    if (s.fore.isValid()) grid.setForeColor(cells, s.fore);
    if (s.bold)
      for (int c = cells.col1; c <= cells.col2; ++c) grid.setCellBold(s.row, c, *s.bold);
  }
  grid.setCurrent(p.fixedRows, p.fixedCols);
}

}  // namespace

QByteArray toJson(const GridModel& grid) {
  QByteArray out = "{\"format\":\"";
  out += kFormat;
  out += "\",\"version\":" + QByteArray::number(kVersion);
  out += ",\"fixedRows\":" + QByteArray::number(grid.fixedRows());
  out += ",\"fixedCols\":" + QByteArray::number(grid.fixedCols());
  if (grid.outlineCol() != 0) out += ",\"outlineCol\":" + QByteArray::number(grid.outlineCol());

  std::vector<QByteArray> lines;
  for (int c = 0; c < grid.cols(); ++c) lines.push_back(columnJson(grid.column(c)));
  writeLines(out, "columns", lines);

  lines.clear();
  for (int r = 0; r < grid.rows(); ++r) lines.push_back(array(grid.rowTexts(r)));
  writeLines(out, "rows", lines);

  QByteArray merges;
  for (int r = 0; r < grid.fixedRows(); ++r)
    if (grid.mergeRow(r)) merges += (merges.isEmpty() ? "" : ",") + QByteArray::number(r);
  if (!merges.isEmpty()) out += ",\n \"mergeRows\":[" + merges + "]";

  lines.clear();
  for (int r = 0; r < grid.rows(); ++r) {
    Fields f{{"row", r}};
    if (grid.outlineLevel(r)) f.emplace_back("level", grid.outlineLevel(r));
    if (grid.isCollapsed(r)) f.emplace_back("collapsed", true);
    if (grid.isRowHidden(r)) f.emplace_back("hidden", true);
    if (grid.rowPicture(r)) f.emplace_back("picture", grid.rowPicture(r));
    if (grid.rowBackColor(r).isValid()) f.emplace_back("back", grid.rowBackColor(r).name());
    if (grid.rowBold(r)) f.emplace_back("bold", true);
    // f already holds row, so a size of 1 means the row has no style and needs no entry.
    if (f.size() > 1) lines.push_back(object(f));
  }
  if (!lines.empty()) writeLines(out, "rowStyles", lines);

  lines.clear();
  if (grid.hasCellStyles()) {
    // Neighbouring cells of a row with the same style are written as one entry up to "col2".
    auto styleOf = [&grid](int r, int c) {
      Fields f;
      if (grid.cellBackColor(r, c).isValid()) f.emplace_back("back", grid.cellBackColor(r, c).name());
      if (grid.cellForeColor(r, c).isValid()) f.emplace_back("fore", grid.cellForeColor(r, c).name());
      if (const auto bold = grid.cellBold(r, c)) f.emplace_back("bold", *bold);
      return f;
    };
    for (int r = 0; r < grid.rows(); ++r)
      for (int c = 0; c < grid.cols();) {
        // Styles are compared as field lists, whose keys compare by pointer; that works because
        // both sides take them from the same literals in styleOf.
        const Fields style = styleOf(r, c);
        int last = c;
        while (last + 1 < grid.cols() && styleOf(r, last + 1) == style) ++last;
        // A run from column 2 to 4 becomes one entry with col 2 and col2 4, then scanning resumes
        // at 5. Runs without style are passed over in the same step.
        if (!style.empty()) {
          Fields f{{"row", r}, {"col", c}};
          if (last > c) f.emplace_back("col2", last);
          f.insert(f.end(), style.begin(), style.end());
          lines.push_back(object(f));
        }
        c = last + 1;
      }
  }
  if (!lines.empty()) writeLines(out, "cellStyles", lines);
  out += "}\n";
  return out;
}

bool fromJson(GridModel& grid, const QByteArray& json, QString* error) {
  Reader reader;
  Parsed parsed;
  try {
    if (!reader.parse(json, parsed)) {
      if (error) *error = reader.error;
      return false;
    }
    // Reached only with fully checked data. Memory can still run out here or in parse, hence one
    // catch around both.
    apply(grid, parsed);
  } catch (const std::bad_alloc&) {
    if (error) *error = QStringLiteral("网格文件太大，内存不足，无法读取");
    return false;
  }
  return true;
}

bool save(const GridModel& grid, const QString& path, QString* error) {
  // QSaveFile writes to a temporary file and replaces path only in commit, so a failed save keeps
  // the old file. A failed write also makes commit return false, so its result needs no test of
  // its own.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("无法写入文件：") + path;
    return false;
  }
  file.write(toJson(grid));
  if (!file.commit()) {
    if (error) *error = QStringLiteral("无法写入文件：") + path;
    return false;
  }
  return true;
}

bool load(GridModel& grid, const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("无法打开文件：") + path;
    return false;
  }
  // Tested before readAll, so an oversized file is not loaded into memory. Shifting by 20 divides
  // bytes by 1048576 for the message.
  if (file.size() > kMaxFileBytes) {
    if (error) *error = QStringLiteral("网格文件太大：最多%1 MB").arg(kMaxFileBytes >> 20);
    return false;
  }
  return fromJson(grid, file.readAll(), error);
}

}  // namespace ostrel::gridfile
