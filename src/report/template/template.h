#pragma once
// The report template: title, page setup, the sections with their boxes, the detail grid (fields,
// columns, column titles, query text) and the report parameters. Lengths are centimetres, font
// sizes points, pen widths pixels at 96 dpi. Names are looked up without regard to letter case.

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <optional>

namespace ostrel::report {

// Text alignment codes: the high digit gives the vertical position, the low digit the horizontal
// one, so 0x21 (33) is middle-left, 0x22 (34) middle-centre, 0x44 (68) bottom-right.
namespace Align {
inline constexpr int Left = 0x01;
inline constexpr int Center = 0x02;
inline constexpr int Right = 0x04;
inline constexpr int Top = 0x10;
inline constexpr int Middle = 0x20;
inline constexpr int Bottom = 0x40;
inline constexpr int TopLeft = Top | Left;
inline constexpr int TopCenter = Top | Center;
inline constexpr int MiddleLeft = Middle | Left;
inline constexpr int MiddleCenter = Middle | Center;
inline constexpr int MiddleRight = Middle | Right;
inline constexpr int BottomRight = Bottom | Right;
}  // namespace Align

struct ReportFont {
  QString family = QStringLiteral("WenQuanYi Micro Hei");
  double size = 9.0;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const ReportFont&) const = default;
};

// Paper codes as printers number them.
namespace Paper {
inline constexpr int Letter = 1;
inline constexpr int A3 = 8;
inline constexpr int A4 = 9;
inline constexpr int A5 = 11;
inline constexpr int B5 = 13;
inline constexpr int Custom = 256;  // paperWidth x paperHeight
}  // namespace Paper

struct PageSetup {
  int paper = Paper::A4;
  double paperWidth = 21.0;  // portrait size of a custom paper
  double paperHeight = 29.7;
  bool landscape = false;
  double leftMargin = 2.0;
  double rightMargin = 1.5;
  double topMargin = 1.5;
  double bottomMargin = 1.5;

  // Size of the sheet as printed (landscape swaps the sides).
  QSizeF paperSize() const;
  // Width and height between the margins: the extent of the sections.
  double pageWidth() const;
  double pageHeight() const;
  bool operator==(const PageSetup&) const = default;
};

enum class BoxKind {
  StaticText,  // text as it stands
  Memo,        // text with [#name#] references to parameters, fields and page numbers
  Field,       // the value of one field or parameter (dataName) in its display format
  Picture,     // an image file or embedded image data
  Line,        // from (left, top) to (left + width, top + height)
  RichText,    // Qt rich text (HTML)
};

enum class Dock { None, Left, Right };

// Sides of a box border.
namespace Side {
inline constexpr int Left = 1;
inline constexpr int Top = 2;
inline constexpr int Right = 4;
inline constexpr int Bottom = 8;
inline constexpr int All = Left | Top | Right | Bottom;
}  // namespace Side

struct Box {
  BoxKind kind = BoxKind::Memo;
  QString name;
  double left = 0;
  double top = 0;
  double width = 3;
  double height = 0.6;
  Dock dock = Dock::None;       // docked boxes stack from the section's left or right edge
  bool centerH = false;         // centred across the page width (ignored when docked)
  int align = Align::MiddleLeft;
  bool wordWrap = false;
  std::optional<ReportFont> font;  // none: the template's font
  QColor textColor = QColor(Qt::black);
  QColor backColor;              // invalid: transparent
  int borderSides = 0;           // Side flags
  double penWidth = 1;           // border or line width, pixels at 96 dpi
  QString text;                  // static text, or memo text with references
  QString dataName;              // field box: the field or parameter shown
  QString format;                // field box: display format of a number ("0.00", "0.000;;#")
  QString pictureFile;           // picture box: image file
  QByteArray pictureData;        // picture box: embedded image (PNG), used when no file is named
  QString richText;              // rich-text box: Qt rich text
  bool canGrow = false;          // rich-text box: grows with its text, continues on later pages
  bool operator==(const Box&) const = default;
};

struct Section {
  double height = 0;
  bool visible = true;
  QList<Box> boxes;

  // Pointers stay valid until the box list changes.
  Box* box(const QString& name);
  const Box* box(const QString& name) const;
  // Adds a box of that kind and name at the end and returns it.
  Box& addBox(BoxKind kind, const QString& name);
  bool removeBox(const QString& name);
  void clearBoxes() { boxes.clear(); }
  bool operator==(const Section&) const = default;
};

// Field types of the detail recordset (the codes feeders branch on: 1 text, 3 and 5 numbers,
// 7 boolean, 8 date-time).
enum class FieldType : int { String = 1, Integer = 2, Float = 3, Currency = 5, Boolean = 7, DateTime = 8 };
bool isNumberType(FieldType type);

struct Field {
  QString name;
  FieldType type = FieldType::String;
  bool operator==(const Field&) const = default;
};

struct Column {
  QString name;
  double width = 2.0;
  bool visible = true;
  QString dataField;    // the field shown; when empty, expression is shown
  QString expression;   // text with [#name#] references
  int align = 0;        // 0: numbers middle-right, other values middle-left
  QString format;       // display format of numbers
  bool wordWrap = true;
  bool canGrow = false;  // the row grows until every line of this cell shows
  std::optional<ReportFont> font;  // none: the grid's font
  bool operator==(const Column&) const = default;
};

// A cell of the column-title rows. A cell without children heads the column of the same name
// and reaches down to the last title row; a group cell spans the columns of its children.
struct TitleCell {
  QString name;
  QString text;  // a line feed or carriage return starts a new line
  int align = Align::MiddleCenter;
  bool wordWrap = true;
  std::optional<ReportFont> font;
  QList<TitleCell> children;
  bool operator==(const TitleCell& other) const;  // children included
};

struct ColumnTitle {
  bool visible = true;
  double rowHeight = 0.8;  // height of one title row; the title has as many rows as its deepest cell
  QList<TitleCell> cells;

  TitleCell* cell(const QString& name);  // searched through the groups
  const TitleCell* cell(const QString& name) const;
  bool operator==(const ColumnTitle&) const = default;
};

struct DetailGrid {
  QList<Field> fields;   // the recordset's fields, in the order of the query's columns
  QString querySql;      // the record source's query text
  QList<Column> columns;
  ColumnTitle title;
  double rowHeight = 0.6;
  double cellPadding = 0.1;   // space between a cell's lines and its text, left and right
  std::optional<ReportFont> font;  // none: the template's font
  int borderWidth = 1;        // grid lines, pixels at 96 dpi
  bool appendBlankRows = false;  // fill a page that ends early with blank rows
  QString pageBreakField;     // a new page starts where this field's value changes

  int fieldIndex(const QString& name) const;  // -1 when absent
  Field* field(const QString& name);
  int columnIndex(const QString& name) const;
  Column* column(const QString& name);
  const Column* column(const QString& name) const;
  // Removes the column and its title cell; a group left without cells goes too.
  void removeColumn(int index);
  bool removeColumn(const QString& name);
  bool operator==(const DetailGrid&) const = default;
};

// A group of detail rows: the consecutive records with one value of the field, with a header
// before the first of them and a footer after the last. In the group's bands "[#Sum(field)#]"
// sums the group's records and "[#field#]" shows the first (header) or last (footer) record's value.
struct Group {
  QString field;  // a field the template's records lack makes the whole grid one group
  Section header;
  Section footer;
  bool operator==(const Group&) const = default;
};

enum class ParameterType { String, Float, Integer, Boolean, DateTime };

struct Parameter {
  QString name;
  ParameterType type = ParameterType::String;
  QVariant value;   // null until set
  QString format;   // display format of a number

  void setText(const QString& text) { value = text; }
  void setNumber(double number) { value = number; }
  // The value as plain text: numbers in their shortest form, null as "".
  QString asText() const;
  double asFloat() const;
  // The value as a report shows it: numbers in the display format.
  QString displayText() const;
  bool operator==(const Parameter&) const = default;
};

struct Template {
  QString title;
  PageSetup page;
  ReportFont font;
  QList<Section> reportHeaders;  // printed once, before the detail grid
  Section pageHeader;
  DetailGrid grid;
  QList<Group> groups;  // outermost first: a change of an outer field ends the inner groups too
  Section pageFooter;
  QList<Section> reportFooters;  // printed once, after the detail grid
  QList<Parameter> parameters;

  Parameter* parameter(const QString& name);
  const Parameter* parameter(const QString& name) const;
  // The parameter of that name, added at the end when there is none.
  Parameter& addParameter(const QString& name, ParameterType type = ParameterType::String);
  bool removeParameter(const QString& name);
  void clearParameters() { parameters.clear(); }
  bool operator==(const Template&) const = default;
};

}  // namespace ostrel::report
