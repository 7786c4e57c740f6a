#pragma once
// The related-quota dialog (选择相关定额): the library's concrete quotas by kind, grade and mixing
// method; OK merges the chosen quota into the current row (合并定额) or hands it to the caller to be
// inserted below the row. In its main-material mode (选择相关主材) the second list offers materials
// for the row's main material, several chosen at once, which OK hands to the caller. The kind,
// grade and check boxes stay as the user left them for the next use (while the program runs).

#include "content/combination/relatedquotas.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace ostrel::content {

class Frmlist : public QDialog {
  Q_OBJECT

 public:
  Frmlist(DocSlot& doc, QWidget* parent = nullptr);

  // The row OK works on; merged runs after a merge changed it, insert receives the quota to insert
  // below it (合并定额 not ticked). A store::StoreError raised by either is shown.
  void setRow(qint64 rowId, double unitFactor) {
    rowId_ = rowId;
    unitFactor_ = unitFactor;
  }
  std::function<void(qint64 rowId)> merged;
  std::function<void(const RelatedQuota& quota)> insert;
  // The caption part of a caller ("选择相关定额[" + part + "]").
  void setCaptionPart(const QString& part);

  // The main-material mode: caption 选择相关主材, the second list holding the materials offered
  // ("code\name\unit") with the focus, tag the row's material code. The first list keeps offering
  // the related quotas, several of which may be ticked. OK hands the tag, followed by "\" and the
  // first two ticked quotas when there are any ("M\q1\q2", "M\q1\"), and the codes of the
  // materials chosen up to the current one to mainMaterials.
  void setMainMaterials(const QString& tag, const QStringList& items);
  std::function<void(const QString& tag, const QStringList& codes)> mainMaterials;

  // xsxgde: lists the quotas of the chosen kind, grade and mixer.
  void xsxgde();

  QListWidget* list() const { return list_; }
  QListWidget* materialList() const { return list2_; }  // List1(1)
  QLineEdit* search() const { return search_; }
  QRadioButton* kindButton(int kind) const { return kinds_[size_t(kind)]; }
  QComboBox* grade() const { return grade_; }
  QCheckBox* mixer() const { return mixer_; }      // Check2 搅拌机
  QCheckBox* mergeBox() const { return merge_; }   // Check1 合并定额

  void accept() override;
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void findNext();
  bool mainMode() const;
  // The material code and the quotas ticked to go with the materials.
  QString mainTag() const;
  // The list that last had the focus: OK and the search work on it.
  QListWidget* activeList() const { return active_; }

  DocSlot& doc_;
  qint64 rowId_ = 0;
  double unitFactor_ = 1;
  QString captionPart_;
  std::vector<RelatedQuota> quotas_;
  QLineEdit* search_;
  QListWidget* list_;
  QListWidget* list2_;
  QListWidget* active_;
  QString tag_;
  std::array<QRadioButton*, 3> kinds_{};
  QComboBox* grade_;
  QCheckBox* mixer_;
  QCheckBox* merge_;
};

}  // namespace ostrel::content
