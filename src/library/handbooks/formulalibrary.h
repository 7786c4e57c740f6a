#pragma once
// The formula library Ostrel公式.gsk (handbook key), table gs: one figure formula per name with its
// category, formula text, variables grid (clip text) and picture. Names are bound values.

#include "store/database.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ostrel::library {

struct GraphicFormulaRecord {
  QString category;   // gsid
  QString name;       // gsmc
  QString formula;    // jsgs
  QString variables;  // bt1
  QByteArray picture; // pic
};

// The category tree: categories in the order of their first formula, each with its formulas in
// table order. Keys are unique: a category met again later gets no second node (its later formulas
// go under the category added last), and a name that repeats a category or another name gets no node.
struct FormulaCategory {
  QString name;
  QStringList formulas;
};
std::vector<FormulaCategory> formulaTree(const std::vector<std::pair<QString, QString>>& categoryAndName);

class FormulaLibrary {
 public:
  FormulaLibrary() = default;
  // Opens the library file read-write with the handbook key. Raises store::StoreError.
  static FormulaLibrary open(const QString& path);
  // The library of the program folder: 定额文件/Ostrel公式.gsk.
  static QString defaultPath();

  bool isOpen() const { return db_.isOpen(); }
  // (category, name) of every formula in table order, trimmed.
  std::vector<std::pair<QString, QString>> entries() const;
  std::optional<GraphicFormulaRecord> find(const QString& name) const;
  bool hasCategory(const QString& category) const;
  // Adds a formula; false when the name exists already.
  bool add(const GraphicFormulaRecord& record);
  // Stores the formula text and variables grid of a formula.
  void save(const QString& name, const QString& formula, const QString& variables);
  void setPicture(const QString& name, const QByteArray& picture);
  void remove(const QString& name);

 private:
  store::Database db_;
};

}  // namespace ostrel::library
