#pragma once
// The supplementary sub-item picker Frmbcde ("选择输出的补充子目"): the entries "code\name" of the
// document's supplementary sub-items in List1; 确定 answers the code of the chosen entry, 取消 (or
// no entry chosen) the empty text. The list is filled each time for the document shown.

#include <QDialog>

class QListWidget;

namespace ostrel::report {

class Frmbcde : public QDialog {
  Q_OBJECT

 public:
  explicit Frmbcde(QWidget* parent = nullptr);

  void setEntries(const QStringList& entries);
  // The code of the selected entry (its text before the first "\"); empty when none is selected.
  QString chosenCode() const;
  QListWidget* list() const { return list_; }

  // Shows the dialog modally over the parent with the entries; the chosen code or "".
  static QString pick(QWidget* parent, const QStringList& entries);

 private:
  QListWidget* list_;
};

}  // namespace ostrel::report
