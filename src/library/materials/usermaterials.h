#pragma once
// The user supplementary material library (用户补充\用户补充材料.clk): the user's own materials by
// chapter, codes "B" + chapter + "0" + n that never repeat a code, and what is taken over from a
// project's content or given to it. Every value is bound; columns written are checked.

#include "store/database.h"

#include <QString>

#include <optional>
#include <vector>

namespace ostrel::library {

struct UserMaterial {
  qint64 id = 0;  // row id in the library
  QString cjid, mc, xhgg, dw;
  double dedj = 0, scdj = 0;
  QString cj;     // manufacturer
  int cjlb = 0;   // category
  QString sybh;   // chapter (cjsyb.sybid)
};

struct UserChapter {
  QString sybid;
  int lb = 0;  // category of materials added to the chapter
};

class UserMaterialLibrary {
 public:
  UserMaterialLibrary() = default;
  explicit UserMaterialLibrary(store::Database db) : db_(std::move(db)) {}
  // The library of the program folder, opened read-write with the library key; not open when the
  // file is missing.
  static UserMaterialLibrary openDefault();
  // A library file. A folder, an empty file, a damaged one or one without the material and chapter
  // tables raises store::StoreError with a message naming the file and what is wrong with it.
  static UserMaterialLibrary open(const QString& path);
  static QString defaultPath();

  const store::Database& db() const { return db_; }
  bool isOpen() const { return db_.isOpen(); }

  std::optional<UserChapter> chapter(const QString& sybid) const;
  // The materials of a chapter, or all materials without one, in stored order.
  std::vector<UserMaterial> list(const std::optional<QString>& sybid = std::nullopt) const;
  std::optional<UserMaterial> find(qint64 id) const;

  // The next code of a chapter: "B" + chapter + "0" + n, n counting from the chapter's number of
  // materials + 1 and passing over every code the library holds.
  QString nextCode(const QString& sybid) const;
  // Adds a material (code, name, ... as given; the chapter and category are m's); answers its row id.
  qint64 add(const UserMaterial& m);
  // Adds an empty material to a chapter with the next code and the chapter's category.
  UserMaterial addToChapter(const QString& sybid);
  void remove(qint64 id);
  // Stores a typed cell: cjid, mc, xhgg, dw, cj as text, dedj, scdj, cjlb as numbers. A number
  // column refuses a text that is no number (answers false, nothing stored).
  bool update(qint64 id, const QString& column, const QString& text);

 private:
  store::Database db_;
};

// The category of a code in a project's content (the first hlb line's cjlb), 2 when none has it.
int projectCategory(const store::Database& gcdb, const QString& code);
// Gives a project's resource table (cjb) the material: its row updated, or added when missing.
void storeInProject(const store::Database& gcdb, const UserMaterial& m);

}  // namespace ostrel::library
