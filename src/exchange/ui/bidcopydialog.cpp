/*
 * Builds a modal dialog of eight option boxes and a password line and turns their state into a
 * BidCopyOptions value. The constructor makes the boxes from one table and ties the four
 * sub-options to the first box. OK and Cancel merely close the dialog; after an accept the caller
 * asks options(), which reads the widgets at that moment. No choice is stored apart from the
 * widgets themselves.
 */
#include "exchange/ui/bidcopydialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ostrel::exchange {

Frmdcbs::Frmdcbs(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Frmdcbs"));
  setModal(true);
  setWindowTitle(QStringLiteral("生成招标文件"));

  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
  auto* bannerText = new QLabel(QStringLiteral("把标底文件生成为电子投标文件,直接发送给投标单位进行投标"), this);
  bannerText->setWordWrap(true);
  auto* banner = new QHBoxLayout;
  banner->addWidget(icon);
  banner->addWidget(bannerText, 1);

  // The boxes in the order shown: index, caption, checked at first, tooltip, indented.
  struct Box {
    // The slot in Check1 and the number in the object name, not the place on screen: the boxes are
    // shown as 0, 1, 2, 6, 7, 3, 4, 5. Each number from 0 to 7 must stand in the table once, or a
    // slot of Check1 stays null and options() dereferences it.
    int index;
    const char* caption;
    bool checked;
    const char* tip;
    bool sub;
  };
  static const Box boxes[] = {
      {0, "1.导出定额子目", false, "导出相关子目", false},
      {1, "1.1 保留定额子目工程量", false, "设置后投标人知道你子目的工程量", true},
      {2, "1.2 保留工料机市场", false, "设置后用投标人知道你的市场价格", true},
      {6, "1.3 保留子目换算信息", false, "选择后投标人知道你是如何换算的", true},
      {7, "1.4 保留子目费用调整信息", false, "选择后投标人知道你是如何进行工程费调整的", true},
      {3, "2.保留主要材料", true, "不删除已选取主要材料信息", false},
      {4, "3.保留投标指定材料", true, "不删除已选取指定材料信息", false},
      {5, "4.保留甲供材", true, "不删除已选取甲供材信息", false},
  };
  auto* frame = new QGroupBox(QStringLiteral("设置选项"), this);
  auto* frameLayout = new QVBoxLayout(frame);
  for (const Box& box : boxes) {
    auto* check = new QCheckBox(QString::fromUtf8(box.caption), frame);
    check->setObjectName(QStringLiteral("Check1_%1").arg(box.index));
    check->setChecked(box.checked);
    check->setToolTip(QString::fromUtf8(box.tip));
    // Box 0 starts unchecked, so its sub-options start disabled. The toggled connection is made
    // after this loop and reports later changes only, so it cannot set this first state.
    check->setEnabled(!box.sub);
    Check1[static_cast<size_t>(box.index)] = check;
    if (box.sub) {
      auto* row = new QHBoxLayout;
      row->addSpacing(20);
      row->addWidget(check);
      frameLayout->addLayout(row);
    } else {
      frameLayout->addWidget(check);
    }
  }
  // Check1_Click(0): the sub-options follow the first box; their marks stay as they are.
  connect(Check1[0], &QCheckBox::toggled, this, [this](bool on) {
    for (const int i : {1, 2, 6, 7}) Check1[static_cast<size_t>(i)]->setEnabled(on);
  });

  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setEchoMode(QLineEdit::Password);
  auto* password = new QHBoxLayout;
  password->addWidget(new QLabel(QStringLiteral("投标文件密码:"), this));
  password->addWidget(Text1, 1);

  const auto button = [this](const char* name, const char* tip, QStyle::StandardPixmap pixmap) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromUtf8(name));
    b->setText(QString::fromUtf8(tip));
    b->setToolTip(QString::fromUtf8(tip));
    b->setIcon(style()->standardIcon(pixmap));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return b;
  };
  cmdqd_0 = button("cmdqd_0", "确定", QStyle::SP_DialogOkButton);
  cmdqd_1 = button("cmdqd_1", "取消", QStyle::SP_DialogCancelButton);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdqd_0);
  buttons->addWidget(cmdqd_1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(banner);
  layout->addWidget(frame);
  layout->addLayout(password);
  layout->addLayout(buttons);

  connect(cmdqd_0, &QToolButton::clicked, this, &QDialog::accept);
  connect(cmdqd_1, &QToolButton::clicked, this, &QDialog::reject);
}

BidCopyOptions Frmdcbs::options() const {
  const auto on = [this](int i) { return Check1[static_cast<size_t>(i)]->isChecked(); };
  BidCopyOptions o;
  o.subItems = on(0);
  // Unticking box 0 disables box 1 but keeps its mark, so isChecked alone would still count it.
  // With box 0 off and box 1 marked, this gives false && true = false. subItems must be assigned
  // before these four lines read it.
  o.quantities = o.subItems && on(1);
  o.marketPrices = o.subItems && on(2);
  o.conversions = o.subItems && on(6);
  o.feeAdjustments = o.subItems && on(7);
  o.mainMaterials = on(3);
  o.bidMaterials = on(4);
  o.ownerMaterials = on(5);
  o.password = Text1->text();
  return o;
}

}  // namespace ostrel::exchange
