/*
 * Converts a report template to JSON and back, and loads and saves it as a file. Writing leaves
 * out most values that equal those of a default-constructed struct, and reading starts from the
 * same defaults and overwrites only the members present. Changing a default in the structs
 * therefore changes what existing files mean. One Reader carries the first error through the whole
 * read and the outcome is checked at the end, so a read that failed anywhere yields no template.
 * The steps from file to bytes to object each add their own context to the user's message.
 */
#include "report/template/templatejson.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <initializer_list>
#include <utility>

namespace ostrel::report {

namespace {

// Stored in every written template and compared exactly on reading, so a changed text would make
// existing files be refused.
const QString kFormat = QStringLiteral("ostrel-report");

// Names of enumerated values in the JSON form.
template <typename E>
using NameTable = std::initializer_list<std::pair<E, const char*>>;

// The texts in these tables are part of the file format and serve both writing and reading.
// Renaming one makes files that contain the old text unreadable, and a new enumerator needs an
// entry before it can be stored.
const NameTable<BoxKind> kBoxKinds = {
    {BoxKind::StaticText, "text"}, {BoxKind::Memo, "memo"},       {BoxKind::Field, "field"},
    {BoxKind::Picture, "picture"}, {BoxKind::Line, "line"},       {BoxKind::RichText, "richText"}};
const NameTable<Dock> kDocks = {{Dock::None, "none"}, {Dock::Left, "left"}, {Dock::Right, "right"}};
const NameTable<FieldType> kFieldTypes = {
    {FieldType::String, "string"},     {FieldType::Integer, "integer"}, {FieldType::Float, "float"},
    {FieldType::Currency, "currency"}, {FieldType::Boolean, "boolean"}, {FieldType::DateTime, "dateTime"}};
const NameTable<ParameterType> kParameterTypes = {
    {ParameterType::String, "string"},   {ParameterType::Float, "float"},
    {ParameterType::Integer, "integer"}, {ParameterType::Boolean, "boolean"},
    {ParameterType::DateTime, "dateTime"}};

template <typename E>
QString nameOf(const NameTable<E>& table, E value) {
  for (const auto& [v, name] : table) {
    if (v == value) return QString::fromLatin1(name);
  }
  // A value without an entry gives "", which matches no name when getEnum() reads it back and so
  // is reported as an error.
  return {};
}

// ---- writing: a member is written only when it differs from its default ----

void put(QJsonObject& o, const char* key, const QString& v, const QString& def = {}) {
  // QString treats null and empty as equal, so both are left out when the default is empty. Where
  // the default has text, as with the font family, an empty value is written as "" and so is kept.
  if (v != def) o.insert(QLatin1String(key), v);
}
void put(QJsonObject& o, const char* key, double v, double def) {
  // The comparison is exact, with no tolerance: a font size of 9.0 is left out and 9.01 is
  // written.
  if (v != def) o.insert(QLatin1String(key), v);
}
void put(QJsonObject& o, const char* key, int v, int def) {
  if (v != def) o.insert(QLatin1String(key), v);
}
void put(QJsonObject& o, const char* key, bool v, bool def) {
  if (v != def) o.insert(QLatin1String(key), v);
}
void putColor(QJsonObject& o, const char* key, const QColor& v, const QColor& def) {
  if (v == def) return;
  // An invalid colour that differs from the default is written as "", which getColor() turns back
  // into an invalid one. Opaque colours take the form #rrggbb; others need #aarrggbb, or their
  // alpha would be lost.
  o.insert(QLatin1String(key),
           v.isValid() ? v.name(v.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb) : QString());
}
template <typename E>
void putEnum(QJsonObject& o, const char* key, const NameTable<E>& table, E v, E def) {
  if (v != def) o.insert(QLatin1String(key), nameOf(table, v));
}

QJsonObject fontObject(const ReportFont& f) {
  // The base is the built-in default font, not the template's own. A box font equal to the
  // template's is still written out wherever it differs from the built-in one.
  const ReportFont d;
  QJsonObject o;
  put(o, "family", f.family, d.family);
  put(o, "size", f.size, d.size);
  put(o, "bold", f.bold, d.bold);
  put(o, "italic", f.italic, d.italic);
  put(o, "underline", f.underline, d.underline);
  return o;
}

void putFont(QJsonObject& o, const std::optional<ReportFont>& f) {
  // The object is inserted even when it is empty: "font": {} means an own font with all defaults,
  // while a missing member means the font is inherited. Skipping empty objects here would merge
  // the two.
  if (f) o.insert(QLatin1String("font"), fontObject(*f));
}

QJsonObject boxObject(const Box& b) {
  const Box d;
  QJsonObject o;
  // The default kind is Memo, so a box object without "kind" is a memo box.
  putEnum(o, "kind", kBoxKinds, b.kind, d.kind);
  put(o, "name", b.name);
  put(o, "left", b.left, d.left);
  put(o, "top", b.top, d.top);
  put(o, "width", b.width, d.width);
  put(o, "height", b.height, d.height);
  putEnum(o, "dock", kDocks, b.dock, d.dock);
  put(o, "centerH", b.centerH, d.centerH);
  put(o, "align", b.align, d.align);
  put(o, "wordWrap", b.wordWrap, d.wordWrap);
  putFont(o, b.font);
  putColor(o, "textColor", b.textColor, d.textColor);
  putColor(o, "backColor", b.backColor, d.backColor);
  put(o, "borderSides", b.borderSides, d.borderSides);
  put(o, "penWidth", b.penWidth, d.penWidth);
  put(o, "text", b.text);
  put(o, "dataName", b.dataName);
  put(o, "format", b.format);
  put(o, "pictureFile", b.pictureFile);
  // JSON text cannot hold raw bytes, so the image is stored as Base64, four characters for every
  // three bytes.
  if (!b.pictureData.isEmpty()) {
    o.insert(QLatin1String("pictureData"), QString::fromLatin1(b.pictureData.toBase64()));
  }
  put(o, "richText", b.richText);
  put(o, "canGrow", b.canGrow, d.canGrow);
  return o;
}

QJsonObject sectionObject(const Section& s) {
  const Section d;
  QJsonObject o;
  put(o, "height", s.height, d.height);
  put(o, "visible", s.visible, d.visible);
  if (!s.boxes.isEmpty()) {
    QJsonArray boxes;
    // Each box is appended even if its object is empty, so the array keeps the number and order of
    // the boxes.
    for (const Box& b : s.boxes) boxes.append(boxObject(b));
    o.insert(QLatin1String("boxes"), boxes);
  }
  return o;
}

QJsonArray sectionArray(const QList<Section>& sections) {
  QJsonArray a;
  for (const Section& s : sections) a.append(sectionObject(s));
  return a;
}

QJsonObject titleCellObject(const TitleCell& c) {
  const TitleCell d;
  QJsonObject o;
  put(o, "name", c.name);
  put(o, "text", c.text);
  put(o, "align", c.align, d.align);
  put(o, "wordWrap", c.wordWrap, d.wordWrap);
  putFont(o, c.font);
  if (!c.children.isEmpty()) {
    QJsonArray children;
    // Each level calls this function for its children, so the nesting of the arrays mirrors the
    // nesting of the groups.
    for (const TitleCell& child : c.children) children.append(titleCellObject(child));
    o.insert(QLatin1String("children"), children);
  }
  return o;
}

QJsonObject gridObject(const DetailGrid& g) {
  const DetailGrid d;
  QJsonObject o;
  QJsonArray fields;
  for (const Field& f : g.fields) {
    QJsonObject fo;
    // The name is inserted without a comparison, even when empty. The order of the array is the
    // order of the fields, which must follow the query's columns.
    fo.insert(QLatin1String("name"), f.name);
    putEnum(fo, "type", kFieldTypes, f.type, Field().type);
    fields.append(fo);
  }
  if (!fields.isEmpty()) o.insert(QLatin1String("fields"), fields);
  put(o, "querySql", g.querySql);
  QJsonArray columns;
  for (const Column& c : g.columns) {
    const Column dc;
    QJsonObject co;
    co.insert(QLatin1String("name"), c.name);
    put(co, "width", c.width, dc.width);
    put(co, "visible", c.visible, dc.visible);
    put(co, "dataField", c.dataField);
    put(co, "expression", c.expression);
    put(co, "align", c.align, dc.align);
    put(co, "format", c.format);
    put(co, "wordWrap", c.wordWrap, dc.wordWrap);
    put(co, "canGrow", c.canGrow, dc.canGrow);
    putFont(co, c.font);
    columns.append(co);
  }
  if (!columns.isEmpty()) o.insert(QLatin1String("columns"), columns);
  // The title gets an object of its own because the grid has a "rowHeight" too, with another
  // default: 0.8 for a title row, 0.6 for a detail row.
  QJsonObject title;
  put(title, "visible", g.title.visible, d.title.visible);
  put(title, "rowHeight", g.title.rowHeight, d.title.rowHeight);
  if (!g.title.cells.isEmpty()) {
    QJsonArray cells;
    for (const TitleCell& c : g.title.cells) cells.append(titleCellObject(c));
    title.insert(QLatin1String("cells"), cells);
  }
  // An empty object can be dropped here, since the reader takes a missing "title" as an empty one
  // and keeps the defaults.
  if (!title.isEmpty()) o.insert(QLatin1String("title"), title);
  put(o, "rowHeight", g.rowHeight, d.rowHeight);
  put(o, "cellPadding", g.cellPadding, d.cellPadding);
  putFont(o, g.font);
  put(o, "borderWidth", g.borderWidth, d.borderWidth);
  put(o, "appendBlankRows", g.appendBlankRows, d.appendBlankRows);
  put(o, "pageBreakField", g.pageBreakField);
  return o;
}

QJsonValue variantValue(const QVariant& v) {
  // The JSON kind alone tells the reader what the value was. All number types become a JSON number
  // and come back as a double, so an Int of 5 is read as 5.0.
  switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double: return v.toDouble();
    case QMetaType::QDateTime:
    case QMetaType::QDate:
      // The wrapping object marks a date, which as a bare string would be read back as text. A
      // plain QDate is stored with the time at the start of its day and returns as a QDateTime.
      return QJsonObject{{QStringLiteral("dateTime"), v.toDateTime().toString(Qt::ISODateWithMs)}};
    default: return v.toString();
  }
}

QJsonObject parameterObject(const Parameter& p) {
  const Parameter d;
  QJsonObject o;
  o.insert(QLatin1String("name"), p.name);
  putEnum(o, "type", kParameterTypes, p.type, d.type);
  // An unset value is left out, and the reader then leaves the parameter's value null.
  if (p.value.isValid() && !p.value.isNull()) o.insert(QLatin1String("value"), variantValue(p.value));
  put(o, "format", p.format);
  return o;
}

QJsonObject pageObject(const PageSetup& p) {
  const PageSetup d;
  QJsonObject o;
  put(o, "paper", p.paper, d.paper);
  // The custom size is written whenever it differs from its default, whatever the paper code is,
  // so it is kept while another paper is chosen.
  put(o, "paperWidth", p.paperWidth, d.paperWidth);
  put(o, "paperHeight", p.paperHeight, d.paperHeight);
  put(o, "landscape", p.landscape, d.landscape);
  put(o, "leftMargin", p.leftMargin, d.leftMargin);
  put(o, "rightMargin", p.rightMargin, d.rightMargin);
  put(o, "topMargin", p.topMargin, d.topMargin);
  put(o, "bottomMargin", p.bottomMargin, d.bottomMargin);
  return o;
}

// ---- reading: a missing member keeps its default; a member of the wrong kind is an error ----

class Reader {
 public:
  // Empty as long as nothing went wrong; failed() tests just this text, so an error must be set
  // with a non-empty message.
  QString error;

  bool failed() const { return !error.isEmpty(); }

  // where: the member whose value is of the wrong kind.
  void fail(const QString& where) {
    // Only the first problem is kept. Reading goes on after it with defaults or empty containers,
    // and later complaints must not hide the one met first.
    if (error.isEmpty()) error = QStringLiteral("报表格式不正确：“%1”一项的值不正确").arg(where);
  }

  void get(const QJsonObject& o, const char* key, QString& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    // Undefined means the member is missing, and out keeps its default. An explicit null is not
    // undefined, fails the kind test below and counts as an error. The other overloads work the
    // same way.
    if (v.isUndefined()) return;
    if (!v.isString()) return fail(QLatin1String(key));
    out = v.toString();
  }
  void get(const QJsonObject& o, const char* key, double& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    if (!v.isDouble()) return fail(QLatin1String(key));
    out = v.toDouble();
  }
  void get(const QJsonObject& o, const char* key, int& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    // JSON has a single number type, so integers are tested with isDouble() too.
    if (!v.isDouble()) return fail(QLatin1String(key));
    out = v.toInt();
  }
  void get(const QJsonObject& o, const char* key, bool& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    if (!v.isBool()) return fail(QLatin1String(key));
    out = v.toBool();
  }
  void getColor(const QJsonObject& o, const char* key, QColor& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    if (!v.isString()) return fail(QLatin1String(key));
    const QString text = v.toString();
    // The counterpart of putColor(): "" stands for an invalid colour, so it must be handled before
    // the validity test below, which would refuse it.
    if (text.isEmpty()) {
      out = QColor();
      return;
    }
    QColor c = QColor::fromString(text);
    if (!c.isValid()) return fail(QLatin1String(key));
    out = c;
  }
  template <typename E>
  void getEnum(const QJsonObject& o, const char* key, const NameTable<E>& table, E& out) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return;
    // A value that is not a string gives "" here, matches no table entry and ends in the failure
    // below. Names are compared with their letter case.
    const QString text = v.toString();
    for (const auto& [value, name] : table) {
      if (text == QLatin1String(name)) {
        out = value;
        return;
      }
    }
    fail(QLatin1String(key));
  }
  QJsonObject object(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    // After recording the error this still returns an empty object, so callers can read on without
    // a test of their own. A missing member gives the same empty object but no error. array()
    // follows the same pattern.
    if (!v.isObject()) fail(QLatin1String(key));
    return v.toObject();
  }
  QJsonArray array(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    if (!v.isArray()) fail(QLatin1String(key));
    return v.toArray();
  }
  QJsonObject element(const QJsonValue& v, const char* what) {
    // An element has no key of its own, so the message names the array that holds it.
    if (!v.isObject()) fail(QLatin1String(what));
    return v.toObject();
  }

  ReportFont font(const QJsonObject& o) {
    // Starts from the built-in defaults, matching what fontObject() left out.
    ReportFont f;
    get(o, "family", f.family);
    get(o, "size", f.size);
    get(o, "bold", f.bold);
    get(o, "italic", f.italic);
    get(o, "underline", f.underline);
    return f;
  }
  void optionalFont(const QJsonObject& o, std::optional<ReportFont>& out) {
    // The test is for presence, not content: "font": {} must give a font with default values, and
    // a missing member must leave the optional empty.
    if (o.contains(QLatin1String("font"))) out = font(object(o, "font"));
  }

  Box box(const QJsonObject& o) {
    Box b;
    getEnum(o, "kind", kBoxKinds, b.kind);
    get(o, "name", b.name);
    get(o, "left", b.left);
    get(o, "top", b.top);
    get(o, "width", b.width);
    get(o, "height", b.height);
    getEnum(o, "dock", kDocks, b.dock);
    get(o, "centerH", b.centerH);
    get(o, "align", b.align);
    get(o, "wordWrap", b.wordWrap);
    optionalFont(o, b.font);
    getColor(o, "textColor", b.textColor);
    getColor(o, "backColor", b.backColor);
    get(o, "borderSides", b.borderSides);
    get(o, "penWidth", b.penWidth);
    get(o, "text", b.text);
    get(o, "dataName", b.dataName);
    get(o, "format", b.format);
    get(o, "pictureFile", b.pictureFile);
    // Decoded through a local text because the struct holds raw bytes; without the member the text
    // stays empty, and so does the picture data.
    QString data;
    get(o, "pictureData", data);
    b.pictureData = QByteArray::fromBase64(data.toLatin1());
    get(o, "richText", b.richText);
    get(o, "canGrow", b.canGrow);
    return b;
  }

  Section section(const QJsonObject& o) {
    Section s;
    get(o, "height", s.height);
    get(o, "visible", s.visible);
    // A wrong element still appends a default box, which does no harm because the recorded error
    // discards the template in the end.
    for (const QJsonValue& v : array(o, "boxes")) s.boxes.append(box(element(v, "boxes")));
    return s;
  }

  QList<Section> sections(const QJsonObject& o, const char* key) {
    QList<Section> list;
    for (const QJsonValue& v : array(o, key)) list.append(section(element(v, key)));
    return list;
  }

  TitleCell titleCell(const QJsonObject& o) {
    TitleCell c;
    get(o, "name", c.name);
    get(o, "text", c.text);
    get(o, "align", c.align);
    get(o, "wordWrap", c.wordWrap);
    optionalFont(o, c.font);
    // A cell without "children" ends the recursion: array() returns an empty array for it, and the
    // cell is a leaf that heads a column.
    for (const QJsonValue& v : array(o, "children")) c.children.append(titleCell(element(v, "children")));
    return c;
  }

  DetailGrid grid(const QJsonObject& o) {
    DetailGrid g;
    for (const QJsonValue& v : array(o, "fields")) {
      const QJsonObject fo = element(v, "fields");
      Field f;
      get(fo, "name", f.name);
      // The type was left out for text fields, so a field without one is read as String.
      getEnum(fo, "type", kFieldTypes, f.type);
      g.fields.append(f);
    }
    get(o, "querySql", g.querySql);
    for (const QJsonValue& v : array(o, "columns")) {
      const QJsonObject co = element(v, "columns");
      Column c;
      get(co, "name", c.name);
      get(co, "width", c.width);
      get(co, "visible", c.visible);
      get(co, "dataField", c.dataField);
      get(co, "expression", c.expression);
      get(co, "align", c.align);
      get(co, "format", c.format);
      get(co, "wordWrap", c.wordWrap);
      get(co, "canGrow", c.canGrow);
      optionalFont(co, c.font);
      g.columns.append(c);
    }
    // Without a "title" member this is an empty object, and the reads below leave the title's
    // defaults untouched.
    const QJsonObject title = object(o, "title");
    get(title, "visible", g.title.visible);
    get(title, "rowHeight", g.title.rowHeight);
    for (const QJsonValue& v : array(title, "cells")) g.title.cells.append(titleCell(element(v, "cells")));
    get(o, "rowHeight", g.rowHeight);
    get(o, "cellPadding", g.cellPadding);
    optionalFont(o, g.font);
    get(o, "borderWidth", g.borderWidth);
    get(o, "appendBlankRows", g.appendBlankRows);
    get(o, "pageBreakField", g.pageBreakField);
    return g;
  }

  Parameter parameter(const QJsonObject& o) {
    Parameter p;
    get(o, "name", p.name);
    getEnum(o, "type", kParameterTypes, p.type);
    // The kind of the JSON value decides, not the parameter's declared type: a Float parameter
    // stored with the string "12" gets the text "12", not a number.
    const QJsonValue v = o.value(QLatin1String("value"));
    if (v.isBool()) {
      p.value = v.toBool();
    } else if (v.isDouble()) {
      p.value = v.toDouble();
    } else if (v.isString()) {
      p.value = v.toString();
    } else if (v.isObject()) {
      const QDateTime when =
          QDateTime::fromString(v.toObject().value(QLatin1String("dateTime")).toString(), Qt::ISODateWithMs);
      // An object without "dateTime" gives an empty text, which is no valid date either, so it is
      // refused here as well.
      if (!when.isValid()) fail(QStringLiteral("value"));
      // Assigned even after a failure; the error just recorded keeps the parameter from reaching a
      // caller.
      p.value = when;
    } else if (!v.isUndefined() && !v.isNull()) {
      fail(QStringLiteral("value"));
    }
    get(o, "format", p.format);
    return p;
  }

  PageSetup page(const QJsonObject& o) {
    PageSetup p;
    get(o, "paper", p.paper);
    get(o, "paperWidth", p.paperWidth);
    get(o, "paperHeight", p.paperHeight);
    get(o, "landscape", p.landscape);
    get(o, "leftMargin", p.leftMargin);
    get(o, "rightMargin", p.rightMargin);
    get(o, "topMargin", p.topMargin);
    get(o, "bottomMargin", p.bottomMargin);
    return p;
  }
};

}  // namespace

QJsonObject templateToJsonObject(const Template& tpl) {
  QJsonObject o;
  o.insert(QLatin1String("format"), kFormat);
  // The reader refuses a file without a version and one with a higher version than its own, so
  // this is written unconditionally.
  o.insert(QLatin1String("version"), kTemplateVersion);
  put(o, "title", tpl.title);
  const QJsonObject page = pageObject(tpl.page);
  if (!page.isEmpty()) o.insert(QLatin1String("page"), page);
  const QJsonObject font = fontObject(tpl.font);
  if (!font.isEmpty()) o.insert(QLatin1String("font"), font);
  if (!tpl.parameters.isEmpty()) {
    QJsonArray params;
    for (const Parameter& p : tpl.parameters) params.append(parameterObject(p));
    o.insert(QLatin1String("parameters"), params);
  }
  if (!tpl.reportHeaders.isEmpty()) o.insert(QLatin1String("reportHeaders"), sectionArray(tpl.reportHeaders));
  // The two page bands and the grid are written even as empty objects; the reader treats a missing
  // one the same way.
  o.insert(QLatin1String("pageHeader"), sectionObject(tpl.pageHeader));
  o.insert(QLatin1String("grid"), gridObject(tpl.grid));
  o.insert(QLatin1String("pageFooter"), sectionObject(tpl.pageFooter));
  if (!tpl.reportFooters.isEmpty()) o.insert(QLatin1String("reportFooters"), sectionArray(tpl.reportFooters));
  if (!tpl.groups.isEmpty()) {
    QJsonArray groups;
    for (const Group& g : tpl.groups) {
      QJsonObject go;
      // Groups are stored in list order, which carries meaning: the outermost comes first.
      go.insert(QLatin1String("field"), g.field);
      go.insert(QLatin1String("header"), sectionObject(g.header));
      go.insert(QLatin1String("footer"), sectionObject(g.footer));
      groups.append(go);
    }
    o.insert(QLatin1String("groups"), groups);
  }
  return o;
}

QByteArray templateToJson(const Template& tpl, bool indented) {
  return QJsonDocument(templateToJsonObject(tpl)).toJson(indented ? QJsonDocument::Indented
                                                                   : QJsonDocument::Compact);
}

std::optional<Template> templateFromJsonObject(const QJsonObject& o, QString* error) {
  Reader r;
  // The format mark is tested before the version, so a foreign JSON object is reported as such and
  // not as a report without a version number.
  if (o.value(QLatin1String("format")).toString() != kFormat) {
    r.error = QStringLiteral("报表格式不正确：不是本程序的报表");
  } else {
    const QJsonValue version = o.value(QLatin1String("version"));
    // toInt() gives 0 for a number with a fraction, so 1.5 is refused here just like 0 or a
    // missing version.
    if (!version.isDouble() || version.toInt() < 1) {
      r.error = QStringLiteral("报表格式不正确：没有版本号");
    } else if (version.toInt() > kTemplateVersion) {
      r.error = QStringLiteral("报表文件的版本 %1 高于本程序支持的版本 %2")
                    .arg(version.toInt())
                    .arg(kTemplateVersion);
    }
  }
  Template tpl;
  // The members are read only if format and version are accepted, so their messages are not
  // followed by complaints about single members.
  if (!r.failed()) {
    r.get(o, "title", tpl.title);
    tpl.page = r.page(r.object(o, "page"));
    tpl.font = r.font(r.object(o, "font"));
    for (const QJsonValue& v : r.array(o, "parameters")) {
      tpl.parameters.append(r.parameter(r.element(v, "parameters")));
    }
    tpl.reportHeaders = r.sections(o, "reportHeaders");
    tpl.pageHeader = r.section(r.object(o, "pageHeader"));
    tpl.grid = r.grid(r.object(o, "grid"));
    tpl.pageFooter = r.section(r.object(o, "pageFooter"));
    tpl.reportFooters = r.sections(o, "reportFooters");
    for (const QJsonValue& v : r.array(o, "groups")) {
      const QJsonObject go = r.element(v, "groups");
      Group g;
      r.get(go, "field", g.field);
      g.header = r.section(r.object(go, "header"));
      g.footer = r.section(r.object(go, "footer"));
      tpl.groups.append(g);
    }
  }
  // The single check for everything read above. The partly filled template is dropped, and on
  // success the caller's error text is left as it was.
  if (r.failed()) {
    if (error) *error = r.error;
    return std::nullopt;
  }
  return tpl;
}

namespace {

// What the JSON parser found wrong, in the user's words.
QString parseProblem(const QJsonParseError& e) {
  switch (e.error) {
    case QJsonParseError::UnterminatedObject: return QStringLiteral("缺少右花括号");
    case QJsonParseError::MissingNameSeparator: return QStringLiteral("缺少冒号");
    case QJsonParseError::UnterminatedArray: return QStringLiteral("缺少右方括号");
    case QJsonParseError::MissingValueSeparator: return QStringLiteral("缺少逗号");
    case QJsonParseError::IllegalValue: return QStringLiteral("有无法识别的内容");
    case QJsonParseError::TerminationByNumber: return QStringLiteral("内容在数字处中断");
    case QJsonParseError::IllegalNumber: return QStringLiteral("有不正确的数字");
    case QJsonParseError::IllegalEscapeSequence: return QStringLiteral("有不正确的转义字符");
    case QJsonParseError::IllegalUTF8String: return QStringLiteral("有编码不正确的文字");
    case QJsonParseError::UnterminatedString: return QStringLiteral("文字缺少结束的引号");
    case QJsonParseError::MissingObject: return QStringLiteral("缺少对象");
    case QJsonParseError::DeepNesting: return QStringLiteral("嵌套的层次太多");
    case QJsonParseError::DocumentTooLarge: return QStringLiteral("内容太大");
    case QJsonParseError::GarbageAtEnd: return QStringLiteral("结尾有多余的内容");
    case QJsonParseError::NoError: break;
  }
  // Reached for NoError and for codes without a case above; the message then gives the position
  // alone.
  return {};
}

}  // namespace

std::optional<Template> templateFromJson(const QByteArray& json, QString* error) {
  // Adds the common opening to the message, so the reasons passed in must not repeat it.
  const auto refuse = [error](const QString& why) -> std::optional<Template> {
    if (error) *error = QStringLiteral("报表格式不正确：") + why;
    return std::nullopt;
  };
  // Tested before parsing, so that an empty or blank file is called empty and not reported as a
  // syntax error.
  if (json.trimmed().isEmpty()) return refuse(QStringLiteral("内容是空的"));
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    // The parser counts offsets from 0 and the message from 1: offset 11 is shown as 12.
    return refuse(QStringLiteral("第%1个字符处%2").arg(parseError.offset + 1).arg(parseProblem(parseError)));
  }
  // A top-level array is valid JSON and passes the parser, but it cannot be a report.
  if (!doc.isObject()) return refuse(QStringLiteral("不是本程序的报表"));
  // The error pointer is passed straight on, since the messages from there already carry the
  // common opening.
  return templateFromJsonObject(doc.object(), error);
}

std::optional<Template> loadTemplateFile(const QString& path, QString* error) {
  const QFileInfo info(path);
  const QString name = info.fileName();
  QFile file(path);
  if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
    // The order of the tests matters: a missing file is not readable either, so existence must be
    // asked first to give the fitting reason.
    const QString why = !info.exists() ? QStringLiteral("文件不存在")
                        : info.isDir() ? QStringLiteral("这是文件夹")
                        : !info.isReadable() ? QStringLiteral("没有读取文件的权限")
                                             : QStringLiteral("文件不能打开");
    // Both texts go into one arg() call, which fills the places in a single pass. With chained
    // calls, a file name containing "%2" would be taken for a place to fill.
    if (error) *error = QStringLiteral("不能读取报表文件[%1]：%2").arg(name, why);
    return std::nullopt;
  }
  std::optional<Template> tpl = templateFromJson(file.readAll(), error);
  // The right-hand side is built from the inner message before the assignment replaces it, so the
  // user sees the file's name followed by the actual reason.
  if (!tpl && error) *error = QStringLiteral("报表文件[%1]不能使用：%2").arg(name, *error);
  return tpl;
}

bool saveTemplateFile(const Template& tpl, const QString& path, QString* error) {
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and puts it in place of the target only in commit(). If
  // any step fails, the chain stops, the report saved earlier stays as it was, and errorString()
  // describes the failure.
  if (!file.open(QIODevice::WriteOnly) || file.write(templateToJson(tpl, true)) < 0 || !file.commit()) {
    if (error) *error = QStringLiteral("无法保存报表文件 %1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

}  // namespace ostrel::report
