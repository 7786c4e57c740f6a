#pragma once
// A progress file (.qzjd): the periods of one project file, their figures, the project's estimate
// rows at division and the quantity of every row in every period. It is a keyed database made by
// copying the template 进度管理.qzjd; a new one never replaces a file that exists.

#include "store/database.h"

#include <QString>

#include <optional>
#include <vector>

namespace ostrel::progress {

// One period (a row of gcxx): syid is its number and its key; the amounts as stored.
struct Period {
  int syid = 0;
  QString mc;     // name: 16年3月, 16年2季度, 1期
  double zj = 0;  // project total at division (工程总造价)
  double jd = 0;  // planned cost (计划造价)
  double gq = 0;  // computed period cost (工期造价)
  double bf = 0;  // completion percentage (完成比例)
  double fk = 0;  // amount received (已收款)
  double sk = 0;  // amount receivable (应收款)
  QString kgrq;   // start date, free text
  double jhcb = 0;  // planned cost of the works (计划成本)
  double sjcb = 0;  // actual cost of the works (实际成本)
  QString note;

  // The stored value of a field column as the window shows it ("0.00" for the amounts).
  QString text(const QString& column) const;
};

class ProgressFile {
 public:
  enum class Creation { Made, Exists, NoTemplate };

  // Where the progress file of a project goes: folder + the project's base name + ".qzjd".
  static QString pathFor(const QString& projectPath, const QString& folder);
  // Copies the template to target. An existing target is left as it is (Exists); a missing
  // template gives NoTemplate. Raises store::StoreError when the copy fails.
  static Creation create(const QString& templatePath, const QString& target, const QString& key);
  // Opens a progress file for reading and writing (raises store::StoreError when it cannot).
  static ProgressFile open(const QString& path, const QString& key);

  ProgressFile() = default;
  bool isOpen() const { return db_.isOpen(); }
  void close() { db_.close(); }
  QString path() const { return db_.path(); }
  const store::Database& db() const { return db_; }

  // The project file the progress follows (second column of xtb's first row; empty when none).
  QString projectPath() const;
  // Stores it, adding the "gcmc" row when xtb is empty.
  void setProjectPath(const QString& path) const;

  // Periods in their order; one period by number.
  std::vector<Period> periods() const;
  std::optional<Period> period(int syid) const;
  // True once the project has been divided into periods.
  bool isDivided() const;

  // The columns of gcxx the window's fields edit (mc, zj, jd, gq, bf, fk, sk, kgrq, jhcb, sjcb, note).
  static bool isField(const QString& column);
  static bool isAmount(const QString& column);
  // Stores a field of a period. An amount must be a number (an empty text counts 0), else nothing
  // is stored and false comes back. A change of 计划造价 or 工期造价 recomputes 完成比例
  // (gq × 100 / jd, unchanged when jd is 0); of 工期造价 or 已收款 recomputes 应收款 (gq − fk);
  // both rounded to cents and stored in the same transaction.
  bool setField(int syid, const QString& column, const QString& text) const;

 private:
  explicit ProgressFile(store::Database db) : db_(std::move(db)) {}
  store::Database db_;
};

}  // namespace ostrel::progress
