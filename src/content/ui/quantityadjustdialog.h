#pragma once
// 统一调整工程量: the factor and the two choices of a uniform quantity adjustment. The dialog is
// kept between uses, so the factor and the check boxes are offered again, unless it was closed
// after a restoration.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ostrel::content {

class Frmtzgcl : public QDialog {
  Q_OBJECT

 public:
  // What OK runs once the factor passed its checks: the typed text, its value, whether only the
  // selected rows are adjusted, whether the factor restores. A store::StoreError it raises is shown
  // and the dialog stays open.
  using Adjust = std::function<void(const QString& typed, double factor, bool selected, bool restore)>;

  explicit Frmtzgcl(QWidget* parent = nullptr);

  void setAdjust(Adjust adjust) { adjust_ = std::move(adjust); }

  QLineEdit* Text1 = nullptr;   // the factor
  QCheckBox* Check1 = nullptr;  // 调整选择的子目
  QCheckBox* Check2 = nullptr;  // 按以上系数还原
  QPushButton* okButton = nullptr;

  void accept() override;
  void done(int result) override;

 private:
  Adjust adjust_;
};

}  // namespace ostrel::content
