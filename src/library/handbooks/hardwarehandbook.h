#pragma once
// The hardware handbook 五金手册.wjk: a tree of reference tables (tabStructure) and the fields of
// each table (fieldtable). A table is looked up by choosing values of its locating fields one after
// another; each choice narrows the values offered below it and gives the result fields of the first
// matching record. Table and field names come from the metadata and are used only when they are
// real tables and columns of the file; values are always bound.

#include "store/database.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ostrel::library {

struct HandbookNode {
  qint64 nodeId = 0;
  QString describe;   // node text and lookup key
  QString tableName;  // empty on a grouping node
  qint64 tableId = 0;
  std::vector<HandbookNode> children;
};

struct HandbookField {
  QString name;     // column of the data table
  QString caption;
  bool result = false;
  bool locate = false;
  bool text = false;  // the column holds texts (values compared as texts)
};

// One criterion as the criteria grid holds it: a locating field with its chosen value (empty when
// none), or a result field.
struct HandbookCriterion {
  HandbookField field;
  QString value;
  QStringList choices;  // values offered for a locating field
};

struct HandbookTable {
  QString name;                              // real table name
  std::vector<HandbookCriterion> criteria;   // result and locating fields in field order
  std::vector<HandbookField> shown;          // columns of the listing
  std::vector<QStringList> records;          // the listing in ordNo order
};

class HardwareHandbook {
 public:
  // Opens the handbook file (no key); raises store::StoreError when it is missing or damaged.
  static HardwareHandbook open(const QString& path);

  // Three levels of the tree in ordNo order.
  std::vector<HandbookNode> tree() const;
  // The first node of that text.
  std::optional<HandbookNode> node(const QString& describe) const;
  // The table of a node; none when the name is no table of the file. Fields that are no column of
  // it are left out.
  std::optional<HandbookTable> load(const QString& tableName, qint64 tableId) const;
  // After the value of criterion `chosen` (an index into table.criteria) changed: the result
  // values of the first record that matches the chosen values (only criterion 0 when it was the
  // one chosen), and new choices for the locating fields below, narrowed by the values above them
  // (a value no longer offered is cleared). No match empties every result value.
  void choose(HandbookTable& table, int chosen) const;

 private:
  explicit HardwareHandbook(store::Database db) : db_(std::move(db)) {}
  QStringList distinct(const HandbookTable& table, const HandbookField& field, const std::vector<const HandbookCriterion*>& above) const;
  store::Database db_;
};

}  // namespace ostrel::library
