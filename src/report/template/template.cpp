/*
 * Implements the lookups, edits and page arithmetic behind the template's value types. Name
 * lookups in flat lists share one linear search, those in the column titles a recursive one, and
 * both use the same case-blind comparison. The lists hold their items by value and the lookups
 * hand out pointers into them, so a later insertion or removal can leave such a pointer dangling.
 * A column and its title cell are tied only by name, which is why removing a column edits two
 * lists.
 */
#include "report/template/template.h"

#include "report/layout/valuetext.h"
#include "store/numbers/values.h"

namespace ostrel::report {

namespace {

bool isIdeograph(QChar c) { return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF; }

bool sameName(const QString& a, const QString& b) {
  // Folding the case keeps the length: a name of another length is another name.
  if (a.size() != b.size()) return false;
  // Names are mostly Chinese, many of one length: two characters that fold to different ones tell
  // them apart without folding the whole of both (a surrogate is left to the whole comparison).
  for (qsizetype i = 0; i < a.size(); ++i) {
    const QChar x = a[i];
    const QChar y = b[i];
    if (x == y) continue;
    // A CJK ideograph has no case: no other character folds to it, nor it to another.
    if (isIdeograph(x) || isIdeograph(y)) return false;
    if (x.isSurrogate() || y.isSurrogate()) break;
    if (x.toCaseFolded() != y.toCaseFolded()) return false;
  }
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

template <typename List>
int indexByName(const List& list, const QString& name) {
  // The first match wins when two entries share a name; a later duplicate is reached by name only
  // once the first is gone.
  for (int i = 0; i < list.size(); ++i) {
    if (sameName(list[i].name, name)) return i;
  }
  return -1;
}

QSizeF portraitSize(const PageSetup& page) {
  switch (page.paper) {
    case Paper::Letter: return {21.59, 27.94};
    case Paper::A3: return {29.7, 42.0};
    case Paper::A4: return {21.0, 29.7};
    case Paper::A5: return {14.8, 21.0};
    case Paper::B5: return {18.2, 25.7};
    // Custom paper and any code without a case above take the stored size, so a newly added paper
    // code needs its own case.
    default: return {page.paperWidth, page.paperHeight};
  }
}

TitleCell* findCell(QList<TitleCell>& cells, const QString& name) {
  for (TitleCell& c : cells) {
    // A cell is tested before its children, so a group is found ahead of a nested column with the
    // same name.
    if (sameName(c.name, name)) return &c;
    if (TitleCell* inner = findCell(c.children, name)) return inner;
  }
  return nullptr;
}

// Removes the leaf heading that column; groups emptied by the removal go too.
bool removeLeaf(QList<TitleCell>& cells, const QString& name) {
  for (int i = 0; i < cells.size(); ++i) {
    TitleCell& c = cells[i];
    // Only leaves match: a group that bears the name is searched but not taken for the column's
    // heading.
    if (c.children.isEmpty()) {
      if (sameName(c.name, name)) {
        cells.removeAt(i);
        return true;
      }
    } else if (removeLeaf(c.children, name)) {
      // The inner call changed c.children and not this list, so c and i still fit here. Each level
      // of the recursion repeats the test, so a chain of groups holding just that one leaf
      // disappears entirely.
      if (c.children.isEmpty()) cells.removeAt(i);
      return true;
    }
  }
  return false;
}

}  // namespace

QSizeF PageSetup::paperSize() const {
  const QSizeF size = portraitSize(*this);
  return landscape ? size.transposed() : size;
}

double PageSetup::pageWidth() const {
  // Landscape swaps the sheet's sides but not the margins: the default A4 page gives 21.0 - 2.0 -
  // 1.5 = 17.5 cm upright and 29.7 - 2.0 - 1.5 = 26.2 cm in landscape.
  return paperSize().width() - leftMargin - rightMargin;
}

double PageSetup::pageHeight() const {
  return paperSize().height() - topMargin - bottomMargin;
}

Box* Section::box(const QString& name) {
  const int i = indexByName(boxes, name);
  return i < 0 ? nullptr : &boxes[i];
}

const Box* Section::box(const QString& name) const {
  const int i = indexByName(boxes, name);
  return i < 0 ? nullptr : &boxes[i];
}

Box& Section::addBox(BoxKind kind, const QString& name) {
  Box box;
  box.kind = kind;
  box.name = name;
  // The name is not compared with those of existing boxes; with a repeated name, box() and
  // removeBox() act on the earlier one.
  boxes.append(box);
  return boxes.last();
}

bool Section::removeBox(const QString& name) {
  const int i = indexByName(boxes, name);
  if (i < 0) return false;
  boxes.removeAt(i);
  return true;
}

bool isNumberType(FieldType type) {
  return type == FieldType::Integer || type == FieldType::Float || type == FieldType::Currency;
}

bool TitleCell::operator==(const TitleCell& other) const {
  // Comparing the children calls this operator again for each pair, so the whole tree is compared
  // in order. Letter case counts here, unlike in the lookups.
  return name == other.name && text == other.text && align == other.align && wordWrap == other.wordWrap &&
         font == other.font && children == other.children;
}

TitleCell* ColumnTitle::cell(const QString& name) {
  return findCell(cells, name);
}

const TitleCell* ColumnTitle::cell(const QString& name) const {
  return findCell(const_cast<QList<TitleCell>&>(cells), name);
}

int DetailGrid::fieldIndex(const QString& name) const {
  return indexByName(fields, name);
}

Field* DetailGrid::field(const QString& name) {
  const int i = fieldIndex(name);
  return i < 0 ? nullptr : &fields[i];
}

int DetailGrid::columnIndex(const QString& name) const {
  return indexByName(columns, name);
}

Column* DetailGrid::column(const QString& name) {
  const int i = columnIndex(name);
  return i < 0 ? nullptr : &columns[i];
}

const Column* DetailGrid::column(const QString& name) const {
  const int i = columnIndex(name);
  return i < 0 ? nullptr : &columns[i];
}

void DetailGrid::removeColumn(int index) {
  if (index < 0 || index >= columns.size()) return;
  // The title cell goes first, because its name is read from the column that the next line
  // removes.
  removeLeaf(title.cells, columns[index].name);
  columns.removeAt(index);
}

bool DetailGrid::removeColumn(const QString& name) {
  const int i = columnIndex(name);
  if (i < 0) return false;
  removeColumn(i);
  return true;
}

QString Parameter::asText() const {
  if (value.isNull() || !value.isValid()) return {};
  const int id = value.typeId();
  if (id == QMetaType::Double || id == QMetaType::Int || id == QMetaType::LongLong) {
    return numberText(value.toDouble());
  }
  // Booleans become "-1" and "0" here; toString() would give "true" and "false".
  if (id == QMetaType::Bool) return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
  return value.toString();
}

double Parameter::asFloat() const {
  return val(value);
}

QString Parameter::displayText() const {
  switch (type) {
    case ParameterType::Float: return displayValue(value, FieldType::Float, format);
    case ParameterType::Integer: return displayValue(value, FieldType::Integer, format);
    case ParameterType::Boolean: return displayValue(value, FieldType::Boolean, format);
    case ParameterType::DateTime: return displayValue(value, FieldType::DateTime, format);
    case ParameterType::String: break;
  }
  // A text parameter set as a number shows in its format like a number parameter.
  if (!format.isEmpty() && value.typeId() == QMetaType::Double) {
    return formatNumber(value.toDouble(), format);
  }
  return asText();
}

Parameter* Template::parameter(const QString& name) {
  const int i = indexByName(parameters, name);
  return i < 0 ? nullptr : &parameters[i];
}

const Parameter* Template::parameter(const QString& name) const {
  const int i = indexByName(parameters, name);
  return i < 0 ? nullptr : &parameters[i];
}

Parameter& Template::addParameter(const QString& name, ParameterType type) {
  // An existing parameter comes back as it is, and the type asked for is then ignored.
  if (Parameter* existing = parameter(name)) return *existing;
  Parameter p;
  p.name = name;
  p.type = type;
  parameters.append(p);
  return parameters.last();
}

bool Template::removeParameter(const QString& name) {
  const int i = indexByName(parameters, name);
  if (i < 0) return false;
  parameters.removeAt(i);
  return true;
}

}  // namespace ostrel::report
