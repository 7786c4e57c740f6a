/*
 * Keeps figure formulas in the table gs and builds the category tree from category and name pairs.
 * entries() supplies such pairs, trimmed, in the form formulaTree() takes. Look-ups and changes
 * compare names with the spaces around both sides removed, and add() checks through find() that a
 * name is new before it inserts. The other changes act on whichever rows match and do nothing when
 * none does.
 */
#include "library/handbooks/formulalibrary.h"

#include "base/keys.h"
#include "base/programfolder.h"

#include <QSet>

namespace ostrel::library {

// One key set serves categories and formulas alike. (A, x), (B, y), (A, z) gives A with x, and B
// with y and z. In (A, x), (x, y) the second category repeats a formula name, so it gets no node
// and y goes under A.
std::vector<FormulaCategory> formulaTree(const std::vector<std::pair<QString, QString>>& categoryAndName) {
  std::vector<FormulaCategory> tree;
  QSet<QString> keys;
  // A single space equals no trimmed category, so even an empty category in the first row gets its
  // node.
  QString previous = QStringLiteral(" ");
  FormulaCategory* current = nullptr;
  for (const auto& [category, name] : categoryAndName) {
    if (category != previous && !keys.contains(category)) {
      keys.insert(category);
      tree.push_back({category, {}});
      // The pointer is taken anew after each push_back, because growing the vector may move its
      // elements.
      current = &tree.back();
    }
    previous = category;
    if (current && !name.isEmpty() && !keys.contains(name)) {
      keys.insert(name);
      current->formulas << name;
    }
  }
  return tree;
}

FormulaLibrary FormulaLibrary::open(const QString& path) {
  FormulaLibrary lib;
  lib.db_ = store::Database::open(path, Keys::current().handbook, store::OpenMode::ReadWrite);
  return lib;
}

QString FormulaLibrary::defaultPath() { return ProgramFolder::path(QStringLiteral("定额文件/Ostrel公式.gsk")); }

std::vector<std::pair<QString, QString>> FormulaLibrary::entries() const {
  std::vector<std::pair<QString, QString>> out;
  for (const store::Row& r : db_.query(QStringLiteral("SELECT gsid, gsmc FROM gs ORDER BY rowid"))) {
    out.emplace_back(r[0].toString().trimmed(), r[1].toString().trimmed());
  }
  return out;
}

std::optional<GraphicFormulaRecord> FormulaLibrary::find(const QString& name) const {
  const auto r = db_.queryOne(QStringLiteral("SELECT gsid, gsmc, jsgs, bt1, pic FROM gs WHERE trim(gsmc) = ?"),
                              {name.trimmed()});
  if (!r) return std::nullopt;
  return GraphicFormulaRecord{(*r)[0].toString().trimmed(), (*r)[1].toString().trimmed(),
                              (*r)[2].toString().trimmed(), (*r)[3].toString(), (*r)[4].toByteArray()};
}

bool FormulaLibrary::hasCategory(const QString& category) const {
  return db_.queryOne(QStringLiteral("SELECT 1 FROM gs WHERE trim(gsid) = ?"), {category.trimmed()}).has_value();
}

bool FormulaLibrary::add(const GraphicFormulaRecord& record) {
  if (find(record.name)) return false;
  db_.execute(QStringLiteral("INSERT INTO gs (gsid, gsmc, jsgs, bt1, pic) VALUES (?, ?, ?, ?, ?)"),
              {record.category, record.name, record.formula, record.variables,
               record.picture.isEmpty() ? QVariant() : QVariant(record.picture)});
  return true;
}

void FormulaLibrary::save(const QString& name, const QString& formula, const QString& variables) {
  db_.execute(QStringLiteral("UPDATE gs SET jsgs = ?, bt1 = ? WHERE trim(gsmc) = ?"), {formula, variables, name.trimmed()});
}

void FormulaLibrary::setPicture(const QString& name, const QByteArray& picture) {
  db_.execute(QStringLiteral("UPDATE gs SET pic = ? WHERE trim(gsmc) = ?"), {picture, name.trimmed()});
}

void FormulaLibrary::remove(const QString& name) {
  db_.execute(QStringLiteral("DELETE FROM gs WHERE trim(gsmc) = ?"), {name.trimmed()});
}

}  // namespace ostrel::library
