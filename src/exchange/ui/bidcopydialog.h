#pragma once
// The bid-copy dialog Frmdcbs ("生成招标文件"): what the bid copy keeps, and its password. It is
// kept hidden between uses, so the options and the password stay as they were left. OK accepts
// the dialog; the caller then makes the copy with options().

#include "exchange/bidcopy.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace ostrel::exchange {

class Frmdcbs : public QDialog {
  Q_OBJECT

 public:
  explicit Frmdcbs(QWidget* parent = nullptr);

  // The options as the boxes stand (the sub-options count only while 1 is checked).
  BidCopyOptions options() const;

  // Check1(0) … Check1(7), as the system numbers them.
  std::array<QCheckBox*, 8> Check1{};
  QLineEdit* Text1;       // 投标文件密码
  QToolButton* cmdqd_0;   // 确定
  QToolButton* cmdqd_1;   // 取消
};

}  // namespace ostrel::exchange
